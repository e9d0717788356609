/*
 * Checks that the debug log limits the lines written per second and reports how many it dropped.
 * Each row sets a manual clock to the time of each message, logs it through Qt, and compares what
 * reached standard output. CapturedOutput redirects the process's real descriptor to a temporary
 * file in the meantime and must give it back before the file is read.
 */
#include "app/debuglog.h"
#include "core/localclock.h"
#include "support/manualclock.h"

#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace qv;

namespace {

// One message logged when the clock reads `atMs` after the start.
struct Logged {
    qint64 atMs;
    QString text;
};

// Everything the debug log writes to standard output while it is installed: the real descriptor, pointed at a
// file for the while.
class CapturedOutput {
public:
    CapturedOutput()
    {
        m_file.open();
        // Sends text already buffered to the real output, so that it does not end up in the file.
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
        // Called for its return value: it keeps the handler in use so far, which restore() puts
        // back after the debug log's own.
        m_previous = qInstallMessageHandler(nullptr);
        DebugLog::install();
    }
    ~CapturedOutput() { restore(); }

    QStringList lines()
    {
        restore();
        // The redirected descriptor shares its position with this file, which stands at the end
        // after the writing.
        m_file.seek(0);
        QStringList out = QString::fromUtf8(m_file.readAll()).split(QLatin1Char('\n'));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private:
    // Runs from both lines() and the destructor, and m_saved at -1 turns the second call into a
    // no-op. The flush has to come before the descriptor is switched back, or buffered log lines
    // would miss the file.
    void restore()
    {
        if (m_saved < 0)
            return;
        qInstallMessageHandler(m_previous);
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(QList<Logged>)

class TstDebugLog : public QObject {
    Q_OBJECT

private slots:
    // The limit belongs to the whole process, so each row's value is undone here.
    void cleanup() { DebugLog::setLimitPerSecond(200); }

    void linesPerSecondAreLimitedAndTheRestCounted_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<Logged>>("logged");
        QTest::addColumn<QStringList>("written");
        // Each row starts with a window of its own (the clock is far past the previous row's).
        QTest::newRow("up to the limit") << 3 << QList<Logged>{{0, "a"}, {10, "b"}, {20, "c"}}
                                         << QStringList{"a", "b", "c"};
        // a and b use up the limit, and c, d and e are dropped. f comes 1000 ms after a and opens
        // a new window, so the count of 3 is written just before it.
        QTest::newRow("a flood is cut and summed up when the next second begins")
            << 2 << QList<Logged>{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {999, "e"}, {1000, "f"}}
            << QStringList{"a", "b", "(3 log lines dropped)", "f"};
        QTest::newRow("a quiet second says nothing of drops")
            << 1 << QList<Logged>{{0, "a"}, {1500, "b"}, {2600, "c"}} << QStringList{"a", "b", "c"};
        // The window runs from 500 to 1499, so b is dropped at 1400 although a new clock second
        // has begun.
        QTest::newRow("a window starts at its first line, not on the second's mark")
            << 1 << QList<Logged>{{500, "a"}, {1400, "b"}, {1500, "c"}}
            << QStringList{"a", "(1 log lines dropped)", "c"};
        QTest::newRow("one message is one line") << 5 << QList<Logged>{{0, "first\nsecond\nthird"}, {1, "x\n"}}
                                                 << QStringList{"first second third", "x "};
    }
    void linesPerSecondAreLimitedAndTheRestCounted()
    {
        QFETCH(int, limit);
        QFETCH(QList<Logged>, logged);
        QFETCH(QStringList, written);
        // Static, so that it keeps growing: each row starts 1000 s after the one before, long
        // after any window left open in the log.
        static qint64 start = 1'700'000'000'000;
        start += 1'000'000;
        ManualClock clock(start);
        DebugLog::setLimitPerSecond(limit);
        QStringList lines;
        {
            CapturedOutput output;
            for (const Logged &l : logged) {
                clock.set(start + l.atMs);
                // noquote() passes the line breaks on unescaped, which the last row relies on.
                qWarning().noquote() << l.text;
            }
            lines = output.lines();
        }
        QCOMPARE(lines, written);
    }
};

QTEST_GUILESS_MAIN(TstDebugLog)
#include "tst_debuglog.moc"
