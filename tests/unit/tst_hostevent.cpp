/*
 * Checks how messages of the live test hub, a name plus a JSON payload, become HostEvent values.
 * parseHostEvent gives an empty result for names it does not know and for payloads it cannot read,
 * while readHostEvent throws on the latter. serverNowOf is tested separately: it picks the server
 * time out of a payload. JSON is written as text in the rows and converted by jsonValue.
 */
#include "api/jsonreaders.h"
#include "live/hostevent.h"
#include "support/testjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace qv;
using qv::test::jsonValue;

class TstHostEvent : public QObject {
    Q_OBJECT
private slots:
    void kindByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("payload");
        // Indexes are taken from constructed events rather than written as numbers, so reordering
        // the alternatives of HostEvent does not break the rows.
        QTest::addColumn<int>("kind"); // index in HostEvent; -1: no event
        QTest::newRow("lobby") << "lobby"
                               << "{}" << int(HostEvent(LobbyEvent{}).index());
        // Names are matched without regard to case.
        QTest::newRow("Lobby any case") << "LoBBy"
                                        << "{}" << int(HostEvent(LobbyEvent{}).index());
        QTest::newRow("question") << "question"
                                  << "{}" << int(HostEvent(QuestionEvent{}).index());
        QTest::newRow("answered") << "answered"
                                  << "{}" << int(HostEvent(AnsweredEvent{}).index());
        QTest::newRow("locked") << "locked"
                                << "{}" << int(HostEvent(LockedEvent{}).index());
        QTest::newRow("revealed") << "Revealed"
                                  << "{}" << int(HostEvent(RevealedEvent{}).index());
        QTest::newRow("finished") << "finished"
                                  << "{}" << int(HostEvent(FinishedEvent{}).index());
        QTest::newRow("cancelled without payload") << "cancelled"
                                                   << "absent" << int(HostEvent(CancelledEvent{}).index());
        QTest::newRow("auto") << "AUTO"
                              << "{}" << int(HostEvent(AutoEvent{}).index());
        // An unknown name gives no event and is not an error.
        QTest::newRow("unknown") << "kicked"
                                 << "{}" << -1;
        QTest::newRow("empty name") << ""
                                    << "{}" << -1;
    }
    void kindByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, payload);
        QFETCH(int, kind);
        const auto event = parseHostEvent(name, jsonValue(payload));
        QCOMPARE(event ? int(event->index()) : -1, kind);
    }

    void payloadsAreRead()
    {
        const auto lobby = parseHostEvent("lobby", jsonValue(R"({"invited": 4, "joinedNames": ["a", "b"]})"));
        // The payload has no joined count, so 2 comes from the two names, not from the 4 invited.
        QCOMPARE(std::get<LobbyEvent>(*lobby).lobby.joined, 2);
        const auto locked = parseHostEvent("locked", jsonValue(R"({"questionId": "q2"})"));
        QCOMPARE(std::get<LockedEvent>(*locked).questionId, "q2");
        const auto revealed =
            parseHostEvent("revealed", jsonValue(R"({"questionId": "q2", "correctCount": 3})"));
        QCOMPARE(std::get<RevealedEvent>(*revealed).reveal.correctCount, 3);
        const auto autoEvent = parseHostEvent("auto", jsonValue(R"({"paused": true, "next": "reveal"})"));
        // Besides reading the payload, std::get throws if the event holds another alternative, so
        // these lines also check the kind.
        QCOMPARE(std::get<AutoEvent>(*autoEvent).autoInfo.next, std::optional(AutoStep::Reveal));
    }

    // A payload that is not an object still yields the event, with default fields. Compare the
    // test below, where an object with a bad number drops the event.
    void payloadOfAnotherKindReadsAsEmpty_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::newRow("text") << "\"q\"";
        QTest::newRow("array") << "[1, 2]";
        QTest::newRow("null") << "null";
        QTest::newRow("no argument") << "absent";
    }
    void payloadOfAnotherKindReadsAsEmpty()
    {
        QFETCH(QString, payload);
        const auto question = parseHostEvent("question", jsonValue(payload));
        QCOMPARE(std::get<QuestionEvent>(*question).question, LiveQuestion{});
        const auto locked = parseHostEvent("locked", jsonValue(payload));
        QCOMPARE(std::get<LockedEvent>(*locked).questionId, "");
    }

    void unreadablePayloadIsLoggedAndDropped()
    {
        // 1e300 is valid JSON but far beyond an integer count, so reading fails on the range and
        // not on the syntax.
        const QJsonValue bad = jsonValue(R"({"questionId": "q1", "correctCount": 1e300})");
        QVERIFY_THROWS_EXCEPTION(JsonReadError, readHostEvent("revealed", bad));

        // Has to be set before the call that logs. It also makes the test fail if the message does
        // not arrive. The plus sign is escaped because it is an operator in the pattern.
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression("^Live test hub: revealed unreadable: number out of range: 1e\\+300$"));
        QVERIFY(!parseHostEvent("revealed", bad));
        // The next message reads as usual.
        QVERIFY(parseHostEvent("revealed", jsonValue(R"({"questionId": "q1"})")));
    }

    void serverNow_data()
    {
        QTest::addColumn<QString>("payload");
        // -1 also serves as the fallback in value_or below, so it cannot be used as a real time in
        // a row.
        QTest::addColumn<qint64>("expected"); // -1: none
        QTest::newRow("number") << R"({"serverNow": 1700000000000})" << qint64(1700000000000);
        QTest::newRow("text") << R"({"serverNow": "1700000000000"})" << qint64(1700000000000);
        QTest::newRow("zero") << R"({"serverNow": 0})" << qint64(0);
        // A null value counts as present and reads as 0, whereas a missing key gives no time.
        QTest::newRow("null") << R"({"serverNow": null})" << qint64(0);
        QTest::newRow("absent") << R"({"count": 1})" << qint64(-1);
        QTest::newRow("not an object") << "[1]" << qint64(-1);
        // Text that is not a number falls back to 0, but the number out of range in the next row
        // gives no value.
        QTest::newRow("unreadable text") << R"({"serverNow": "soon"})" << qint64(0);
        QTest::newRow("beyond 64 bits") << R"({"serverNow": 1e300})" << qint64(-1);
    }
    void serverNow()
    {
        QFETCH(QString, payload);
        QFETCH(qint64, expected);
        QCOMPARE(serverNowOf(jsonValue(payload)).value_or(-1), expected);
    }
};

QTEST_GUILESS_MAIN(TstHostEvent)
#include "tst_hostevent.moc"
