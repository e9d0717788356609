/*
 * Puts a lobby's joined and invited counts into the model row by row and compares the fraction,
 * the caption and the heading over the missing names.
 */
#include "features/run/lobbymodel.h"

#include <QTest>

using namespace qv;

class TestLobbyModel : public QObject {
    Q_OBJECT

private slots:
    void lobbyShare_data()
    {
        QTest::addColumn<int>("joined");
        QTest::addColumn<int>("invited");
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<QString>("line");
        QTest::newRow("nobody invited") << 0 << 0 << 0.0 << "0 of 0 joined";
        QTest::newRow("half") << 6 << 12 << 0.5 << "6 of 12 joined";
        // 13 / 12 is more than 1, so the fraction is capped at 1.0 while the caption keeps the
        // real count.
        QTest::newRow("more joined than invited") << 13 << 12 << 1.0 << "13 of 12 joined";
    }
    void lobbyShare()
    {
        QFETCH(int, joined);
        QFETCH(int, invited);
        LobbyModel facts;
        LobbyInfo lobby;
        lobby.joined = joined;
        lobby.invited = invited;
        lobby.notJoinedNames = {"Dev", "Eli"};
        facts.setLobby(lobby);
        QTEST(facts.fraction(), "fraction");
        QTEST(facts.joinedOfText(), "line");
        QCOMPARE(facts.notJoinedHeading(), "Not joined yet · 2");
    }
};

QTEST_APPLESS_MAIN(TestLobbyModel)
#include "tst_lobbymodel.moc"
