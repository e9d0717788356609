#include "l10n/l10n.h"

#include "l10n/l10nen.h"

#include <QJSEngine>
#include <algorithm>
#include <stdexcept>

namespace qv {
namespace {

L10nEn &english()
{
    static L10nEn catalogue;
    return catalogue;
}

} // namespace

L10n::~L10n() = default;

L10n *L10n::create(QQmlEngine *, QJSEngine *)
{
    // Every engine gets the same catalogue; no engine may delete it.
    L10n *catalogue = &english();
    QJSEngine::setObjectOwnership(catalogue, QJSEngine::CppOwnership);
    return catalogue;
}

QList<QLocale> L10n::supportedLocales()
{
    return {QLocale(QLocale::English)};
}

bool L10n::isSupported(const QLocale &locale)
{
    // QLocale already maps deprecated language codes (iw, in, mo ...) to their current languages.
    const auto supported = supportedLocales();
    return std::any_of(supported.begin(), supported.end(),
                       [&](const QLocale &s) { return s.language() == locale.language(); });
}

QLocale L10n::resolve(const QLocale &preferred)
{
    for (const QLocale &s : supportedLocales()) {
        if (s.language() == preferred.language())
            return s;
    }
    return supportedLocales().constFirst();
}

const L10n &lookupL10n(const QLocale &locale)
{
    if (locale.language() == QLocale::English)
        return english();
    throw std::invalid_argument("No strings catalogue for the unsupported locale " +
                                locale.name().toStdString());
}

const L10n &l10n()
{
    return lookupL10n(L10n::resolve(QLocale::system()));
}

} // namespace qv
