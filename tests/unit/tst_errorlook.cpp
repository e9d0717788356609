/*
 * Checks how an error value of loose type is turned into what a screen shows: a kind, a message,
 * an icon and an action. kind() and message() read the error itself, while the icon and action
 * functions depend on the kind alone. The first table feeds in exceptions packed into maps as well
 * as bare and malformed values; the second feeds in script values still wrapped as QJSValue. Both
 * expect odd input to end in a usable look instead of a failure.
 */
#include "api/graphqlexception.h"
#include "api/messageof.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"
#include "ui/errorlook.h"

#include <QJSEngine>
#include <QTest>

using namespace qv;
using Kind = ErrorLook::Kind;

namespace {

// A loaded entry's error, as the screens get it.
QVariant loadedError(const std::exception &error, bool expired)
{
    // The exception is reduced to text here, so ErrorLook never sees its type; that is why expiry
    // travels as a separate flag.
    return QVariantMap{{QStringLiteral("message"), messageOf(error)},
                       {QStringLiteral("sessionExpired"), expired}};
}

// Takes both fields as QVariant so that rows can put in wrong types, such as text or a number for
// the flag.
QVariant object(const QVariant &message, const QVariant &expired)
{
    return QVariantMap{{QStringLiteral("message"), message}, {QStringLiteral("sessionExpired"), expired}};
}

} // namespace

class TstErrorLook : public QObject {
    Q_OBJECT
private slots:
    void look_data()
    {
        QTest::addColumn<QVariant>("error");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("actionIcon");

        const QString retry = QStringLiteral("Try again");
        const QString signIn = QStringLiteral("Sign in");
        const QString expiredText = QStringLiteral("Your sign-in has expired. Sign in again.");
        const QString offline = QStringLiteral("No connection to the server. Check the internet and try again.");

        // None has the same icon and action as Other, so a caller must go by the kind to know that
        // there is nothing to show.
        QTest::newRow("no error") << QVariant() << Kind::None << "" << "cloud_off" << retry << "refresh";
        // A QVariant holding nullptr is valid, so isValid() alone would not sort it under None.
        QTest::newRow("null") << QVariant::fromValue(nullptr) << Kind::None << "" << "cloud_off" << retry
                              << "refresh";
        // The technical text "Connection refused" must not reach the user, whereas the backend's
        // own text in the next row passes unchanged.
        QTest::newRow("lost connection")
            << loadedError(NetworkException(QStringLiteral("Connection refused")), false) << Kind::Other
            << offline << "cloud_off" << retry << "refresh";
        QTest::newRow("backend's own error")
            << loadedError(GraphqlException(QStringLiteral("Live test not found")), false) << Kind::Other
            << "Live test not found" << "cloud_off" << retry << "refresh";
        // An expired sign-in has no action icon, and its action leads to signing in, as trying
        // again would not help.
        QTest::newRow("expired sign-in says so in the catalogue's words")
            << loadedError(SessionExpiredException(), true) << Kind::SessionExpired << expiredText
            << "lock_clock" << signIn << "";
        QTest::newRow("plain text") << QVariant(QStringLiteral("Network down")) << Kind::Other
                                    << "Network down" << "cloud_off" << retry << "refresh";
        // A value that isn't an object is turned into text and becomes the message.
        QTest::newRow("a number as text") << QVariant(3) << Kind::Other << "3" << "cloud_off" << retry
                                          << "refresh";
        // QVariant::toBool() would make true of this text, and of the 1 in the next row, so the
        // flag's type has to be checked and not just its converted value.
        QTest::newRow("expired written as text is not expired")
            << object(QStringLiteral("odd"), QStringLiteral("true")) << Kind::Other << "odd" << "cloud_off"
            << retry << "refresh";
        QTest::newRow("expired as a number is not expired")
            << object(QStringLiteral("odd"), 1) << Kind::Other << "odd" << "cloud_off" << retry << "refresh";
        // Without a message the kind is still Other: an empty text doesn't mean that there is no
        // error.
        QTest::newRow("object without a message")
            << QVariant(QVariantMap{{QStringLiteral("sessionExpired"), false}}) << Kind::Other << ""
            << "cloud_off" << retry << "refresh";
        QTest::newRow("null message") << object(QVariant::fromValue(nullptr), false) << Kind::Other << ""
                                      << "cloud_off" << retry << "refresh";
    }

    void look()
    {
        QFETCH(QVariant, error);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, icon);
        QFETCH(QString, action);
        QFETCH(QString, actionIcon);
        QCOMPARE(ErrorLook::kind(error), kind);
        QCOMPARE(ErrorLook::message(error), message);
        // The three lookups get the expected kind, which the first comparison has already matched
        // with the computed one.
        QCOMPARE(ErrorLook::iconName(kind), icon);
        QCOMPARE(ErrorLook::actionText(kind), action);
        QCOMPARE(ErrorLook::actionIconName(kind), actionIcon);
    }

    // A script object handed over as it is reads like the object it holds.
    void scriptObjects_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        // The parentheses make the script parser read the braces as an object, not as a block. The
        // script's own message 'x' gives way to the sign-in text, so the replacement depends on
        // the flag alone.
        QTest::newRow("expired") << "({ message: 'x', sessionExpired: true })" << Kind::SessionExpired
                                 << "Your sign-in has expired. Sign in again.";
        QTest::newRow("other") << "({ message: 'Server busy', sessionExpired: false })" << Kind::Other
                               << "Server busy";
        // Wrapped in a QVariant, even undefined is a valid variant; the QJSValue inside has to be
        // looked at.
        QTest::newRow("undefined") << "undefined" << Kind::None << "";
    }

    void scriptObjects()
    {
        QFETCH(QString, script);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        // Declared before the value, so the engine outlives the QJSValue that belongs to it.
        QJSEngine engine;
        // fromValue() wraps the QJSValue itself; toVariant() would already have turned it into a
        // map and skipped the case under test.
        const QVariant error = QVariant::fromValue(engine.evaluate(script));
        QCOMPARE(ErrorLook::kind(error), kind);
        QCOMPARE(ErrorLook::message(error), message);
    }
};

QTEST_MAIN(TstErrorLook)
#include "tst_errorlook.moc"
