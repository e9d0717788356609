/*
 * Throws one failure per row and compares the text messageOf() makes of it with the text a user
 * should read. Rows carry a function that throws, so typed exceptions, plain runtime errors and
 * even an int take the same path through the catch-all below. Typed failures are told apart by
 * class, the rest by markers and words in their text, and several rows pin down which rule wins
 * when two could match.
 */
#include "api/graphqlexception.h"
#include "api/messageof.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"
#include "core/timeoutexception.h"
#include "auth/authexception.h"

#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace qv;

namespace {

const QString NotOnServer = QStringLiteral(
    "Live tests are not on this server yet. Ask your admin to update Quorvant Study, then try again.");
const QString NoServer = QStringLiteral("No connection to the server. Check the internet and try again.");
const QString NoHub =
    QStringLiteral("No connection to the live test server. Check the internet and try again.");

using Thrower = std::function<void()>;

} // namespace

// Makes the alias known to Qt's meta-type system, through which test columns are stored and
// fetched.
Q_DECLARE_METATYPE(Thrower)

class TestMessageOf : public QObject {
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<Thrower>("failure");
        QTest::addColumn<QString>("message");

        // The lambda keeps the pointer and not a copy of the text, so pass string literals, which
        // outlive the rows.
        auto text = [](const char *what) -> Thrower { return [what] { throw std::runtime_error(what); }; };

        QTest::newRow("graphql own message")
            << Thrower([] { throw GraphqlException("Test is not published"); }) << "Test is not published";
        QTest::newRow("graphql missing field") << Thrower([] {
            throw GraphqlException("The field `Quorvant_tutorLiveTests` does not exist on the type `Query`.",
                                   "FIELD");
        }) << NotOnServer;
        QTest::newRow("session expired")
            << Thrower([] { throw SessionExpiredException(); }) << "Your sign-in has expired.";
        // As a plain runtime error this text would match the 404 rule; the exception's class takes
        // precedence.
        QTest::newRow("graphql with 404 and connection stays its own")
            << Thrower([] { throw GraphqlException("connection 404"); }) << "connection 404";
        QTest::newRow("network") << Thrower([] { throw NetworkException("HTTP 502"); }) << NoServer;
        // The class decides here too: a time-out reported as a NetworkException reads as a lost
        // connection, unlike the TimeoutException row below.
        QTest::newRow("network time-out")
            << Thrower([] { throw NetworkException("The request timed out after 30 seconds"); }) << NoServer;
        QTest::newRow("time-out") << Thrower([] { throw TimeoutException("Invocation timed out"); })
                                  << "The server did not answer in time. Try again.";
        QTest::newRow("auth refusal")
            << Thrower([] { throw AuthException("Wrong email or password."); }) << "Wrong email or password.";
        // What follows the marker is kept, and the trailing space is trimmed.
        QTest::newRow("hub marker at the end")
            << text("Error: HubException: Session not found ") << "Session not found";
        QTest::newRow("hub marker in the middle of a longer text")
            << text("Error: An unexpected error occurred invoking 'Lock' on the server. HubException: Only "
                    "the "
                    "host may do that.  ")
            << "Only the host may do that.";
        QTest::newRow("hub marker on the last line")
            << text("Invocation failed\nServer said: HubException: Run already finished")
            << "Run already finished";
        // The hub marker is looked at before the 404, so a hub's own message is not mistaken for a
        // server without live tests.
        QTest::newRow("hub marker then 404") << text("HubException: Not found 404") << "Not found 404";
        QTest::newRow("404") << text("Negotiate failed with status 404") << NotOnServer;
        QTest::newRow("404 before connection words") << text("WebSocket failed: 404") << NotOnServer;
        QTest::newRow("socket") << text("SocketException: refused") << NoHub;
        QTest::newRow("websocket") << text("WebSocket closed") << NoHub;
        QTest::newRow("failed to") << text("Failed to start the transport") << NoHub;
        QTest::newRow("connection") << text("The connection was lost") << NoHub;
        // Differs from the row above in its capital C, which keeps it from matching, so the text
        // comes through unchanged.
        QTest::newRow("Connection is case-sensitive") << text("Connection lost") << "Connection lost";
        QTest::newRow("leading Exception marker") << text("Exception: Something odd") << "Something odd";
        // Cutting the first "Exception: " joins "State" to "bad Exception: state"; the second
        // marker stays.
        QTest::newRow("first Exception marker only")
            << text("StateException: bad Exception: state") << "Statebad Exception: state";
        QTest::newRow("plain text") << text("Something odd") << "Something odd";
        QTest::newRow("not a std::exception") << Thrower([] { throw 42; }) << "Unknown error";
    }

    void messages()
    {
        QFETCH(Thrower, failure);
        QFETCH(QString, message);
        std::exception_ptr error;
        try {
            failure();
        } catch (...) {
            // Keeps the thrown object, with its real type, alive after the handler ends, so
            // messageOf() can still tell the classes apart.
            error = std::current_exception();
        }
        // Null here would mean the row's function threw nothing.
        QVERIFY(error);
        QCOMPARE(messageOf(error), message);
    }
};

QTEST_GUILESS_MAIN(TestMessageOf)
#include "tst_messageof.moc"
