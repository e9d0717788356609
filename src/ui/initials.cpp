#include "ui/initials.h"

#include <QStringList>

namespace qv {
namespace {

// The first character: a whole code point, never half of a surrogate pair. Composed first, so an accent
// typed as a separate mark stays on its letter.
QString firstCharacter(const QString &word)
{
    const QString composed = word.normalized(QString::NormalizationForm_C);
    const bool pair =
        composed.size() > 1 && composed.at(0).isHighSurrogate() && composed.at(1).isLowSurrogate();
    return composed.first(pair ? 2 : 1);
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
