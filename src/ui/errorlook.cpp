/*
 * Turns a failure value from QML into what a pane shows: a kind, a message, an icon and a button
 * text. kind() classifies the value and message() relies on that same answer, while the icon and
 * action functions take a kind the caller already has. Nothing is stored between calls.
 */
#include "ui/errorlook.h"

#include "l10n/l10n.h"

#include <QJSValue>
#include <QVariantMap>

namespace qv {

namespace {

// A value from QML may arrive wrapped as a script value.
QVariant unwrapped(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

bool isNothing(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool isObject(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QVariantMap>();
}

} // namespace

ErrorLook::ErrorLook(QObject *parent) : QObject(parent) {}

ErrorLook::Kind ErrorLook::kind(const QVariant &error)
{
    const QVariant value = unwrapped(error);
    if (isNothing(value))
        return Kind::None;
    if (isObject(value)) {
        const QVariant expired = value.toMap().value(QStringLiteral("sessionExpired"));
        // The type is checked before the value, since toBool() alone would also accept the number
        // 1 or the text "true".
        if (expired.metaType() == QMetaType::fromType<bool>() && expired.toBool())
            return Kind::SessionExpired;
    }
    return Kind::Other;
}

QString ErrorLook::message(const QVariant &error)
{
    const QVariant value = unwrapped(error);
    // kind() unwraps again, which changes nothing on a value that is already plain.
    switch (kind(value)) {
    case Kind::None:
        return {};
    case Kind::SessionExpired:
        return l10n().sessionExpired();
    case Kind::Other:
        break;
    }
    if (!isObject(value))
        return value.toString();
    const QVariant text = value.toMap().value(QStringLiteral("message"));
    // An object without a usable message gives an empty string, though its kind is still Other.
    return isNothing(text) ? QString() : text.toString();
}

QString ErrorLook::iconName(Kind kind)
{
    return kind == Kind::SessionExpired ? QStringLiteral("lock_clock") : QStringLiteral("cloud_off");
}

QString ErrorLook::actionText(Kind kind)
{
    return kind == Kind::SessionExpired ? l10n().signInButton() : l10n().tryAgain();
}

QString ErrorLook::actionIconName(Kind kind)
{
    return kind == Kind::SessionExpired ? QString() : QStringLiteral("refresh");
}

} // namespace qv
