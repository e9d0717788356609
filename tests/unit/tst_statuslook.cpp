/*
 * Checks the label, icon name and colour that StatusLook gives for a session status. Each row of
 * look_data() holds one status with its three expected values, and look() asks for them one by
 * one.
 */
#include "ui/theme.h"
#include "ui/statuslook.h"

#include <QTest>

using namespace qv;

class TstStatusLook : public QObject {
    Q_OBJECT
private slots:
    void look_data()
    {
        QTest::addColumn<SessionStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        QTest::newRow("lobby") << SessionStatus::Lobby << "In lobby" << "groups" << Theme::sky();
        QTest::newRow("running") << SessionStatus::Running << "Running" << "play_circle" << Theme::coral();
        QTest::newRow("finished") << SessionStatus::Finished << "Finished" << "check_circle"
                                  << Theme::deepGreen();
        QTest::newRow("cancelled") << SessionStatus::Cancelled << "Cancelled" << "cancel" << Theme::inkMuted();
        // A value no status has (a newer backend) shows as the lobby, like a status never read.
        QTest::newRow("unknown") << static_cast<SessionStatus>(42) << "In lobby" << "groups" << Theme::sky();
    }

    // The row made from 42 must reach a fallback in all three functions, so none of them may
    // assume that a status is one of the four named values.
    void look()
    {
        // QFETCH finds its column by the variable's name, so these names and types must match
        // those in look_data().
        QFETCH(SessionStatus, status);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        QCOMPARE(StatusLook::label(status), label);
        QCOMPARE(StatusLook::iconName(status), icon);
        QCOMPARE(StatusLook::color(status), color);
    }
};

QTEST_MAIN(TstStatusLook)
#include "tst_statuslook.moc"
