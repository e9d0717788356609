#include "ui/initials.h"

#include <QStringList>

namespace qv {
namespace {

// The first character as a reader sees it: a whole code point (never half of a surrogate pair) with the
// combining marks that sit on it, so "e" + acute accent stays "é".
QString firstCharacter(const QString &word)
{
    qsizetype end = 1;
    if (word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate())
        end = 2;
    while (end < word.size()) {
        const QChar::Category c = word.at(end).category();
        if (c != QChar::Mark_NonSpacing && c != QChar::Mark_Enclosing)
            break;
        ++end;
    }
    return word.first(end);
}

} // namespace

QString initials(const QString &name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString letters = firstCharacter(words.constFirst());
    if (words.size() >= 2)
        letters += firstCharacter(words.constLast());
    return letters.toUpper();
}

} // namespace qv
