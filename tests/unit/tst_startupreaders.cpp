/*
 * Checks how the saved session and settings are read at startup, with a fake in place of the
 * platform's secure storage. A test puts raw text into the fake under the store's keys, reads it
 * through a real SecureKeyValueStore and waits for the coroutine to finish. Text that cannot be
 * used gives no session or default settings and logs nothing, while a refusal by the storage
 * itself is logged. The fake has to be installed before a store is used, which init() sees to.
 */
#include "app/appentry.h"
#include "auth/startupsessionreader.h"
#include "core/localclock.h"
#include "core/platform/platform.h"
#include "store/securekeyvaluestore.h"
#include "store/startupreaders.h"

#include "support/fakesecurestorage.h"
#include "support/logcapture.h"
#include "support/manualclock.h"

#include <QTest>

using qv::AppSettings;
using qv::AuthSession;
using qv::KeyValueStore;

namespace {

// In UTC this is 22:13:20, so the expiry in the "record" row, read as UTC, lies 6 minutes 40
// seconds ahead.
constexpr qint64 kNowMs = 1'700'000'000'000;

// A payload of {"email":"t@q.in"}.
const QString kAccessToken = QStringLiteral("h.eyJlbWFpbCI6InRAcS5pbiJ9.s");

} // namespace

class TstStartupReaders : public QObject {
    Q_OBJECT

    FakeSecureStorage *m_fake = nullptr;

private slots:
    // Qt Test calls init() and cleanup() around each data row as well, so m_fake is replaced every
    // time. The "nothing stored" rows depend on starting without items.
    void init() { m_fake = FakeSecureStorage::install(); }
    void cleanup() { qv::Platform::reset(); }

    void loadSession_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("signedIn");

        // Both markers are filled by one arg() call with two values, so nothing inside the token
        // can be taken for a marker.
        const QString record = QStringLiteral(R"({"accessToken":"%1","refreshToken":"r","expiresAt":"%2"})");
        // The optional separates a key that is absent from one that holds an empty text, which is
        // a row of its own below.
        QTest::newRow("nothing stored") << std::optional<QString>() << false;
        QTest::newRow("not JSON") << std::optional<QString>("{accessToken") << false;
        QTest::newRow("empty text") << std::optional<QString>("") << false;
        // This and the next two rows are valid JSON but not objects, so a successful parse must
        // not be enough.
        QTest::newRow("JSON list") << std::optional<QString>(R"(["a","r"])") << false;
        QTest::newRow("JSON string") << std::optional<QString>(R"("token")") << false;
        QTest::newRow("JSON number") << std::optional<QString>("42") << false;
        QTest::newRow("record") << std::optional<QString>(record.arg(kAccessToken, "2023-11-14T22:20:00.000"))
                                << true;
        // Loading does not judge the expiry: a record long out of date still gives a session.
        QTest::newRow("expired record is kept")
            << std::optional<QString>(record.arg(kAccessToken, "2001-01-01T00:00:00.000")) << true;
    }
    void loadSession()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, signedIn);
        // Nothing below refers to the clock; it only has to exist while the session is loaded.
        qv::ManualClock clock(kNowMs);
        if (stored)
            m_fake->items.insert(KeyValueStore::sessionKey(), *stored);

        qv::SecureKeyValueStore store;
        // Has to exist before the load, or lines written during it would be missed.
        LogCapture log;
        const std::optional<AuthSession> session = QCoro::waitFor(qv::loadSession(&store));
        QCOMPARE(session.has_value(), signedIn);
        if (session) {
            QCOMPARE(session->accessToken(), kAccessToken);
            QCOMPARE(session->email(), "t@q.in");
        }
        // A bad entry is neither reported nor removed.
        QCOMPARE(log.lines, QStringList());
        // For an absent key value() gives an empty string, which matches the fallback on the other
        // side.
        QCOMPARE(m_fake->items.value(KeyValueStore::sessionKey()), stored.value_or(QString()));
    }

    void loadSettings_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<AppSettings>("settings");

        QTest::newRow("nothing stored") << std::optional<QString>() << AppSettings{};
        QTest::newRow("not JSON") << std::optional<QString>("muted") << AppSettings{};
        QTest::newRow("JSON list") << std::optional<QString>("[true,1.5,true]") << AppSettings{};
        // One field of the wrong type costs the whole record: muted and signOutAfterTest are valid
        // and true here, yet both come back as defaults.
        QTest::newRow("textScale as text drops every field")
            << std::optional<QString>(R"({"muted":true,"textScale":"1.25","signOutAfterTest":true})")
            << AppSettings{};
        QTest::newRow("record") << std::optional<QString>(
                                       R"({"muted":true,"textScale":1.25,"signOutAfterTest":false})")
                                << AppSettings{.muted = true, .textScale = 1.25, .signOutAfterTest = false};
        // 3 is above the upper limit and becomes 2.0. The two fields missing from the text keep
        // their default, false.
        QTest::newRow("clamped") << std::optional<QString>(R"({"textScale":3})")
                                 << AppSettings{.muted = false, .textScale = 2.0, .signOutAfterTest = false};
    }
    void loadSettings()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(AppSettings, settings);
        if (stored)
            m_fake->items.insert(KeyValueStore::settingsKey(), *stored);
        qv::SecureKeyValueStore store;
        LogCapture log;
        QCOMPARE(QCoro::waitFor(qv::loadSettings(&store)), settings);
        QCOMPARE(log.lines, QStringList());
    }

    void startUpReadsSessionAndSettingsAtOnce()
    {
        qv::ManualClock clock(kNowMs);
        // Written with toJsonText() instead of by hand, so this also checks that the readers
        // accept what the app's own types write.
        m_fake->items.insert(KeyValueStore::sessionKey(),
                             AuthSession::fromTokens(kAccessToken, "r").toJsonText());
        m_fake->items.insert(KeyValueStore::settingsKey(), AppSettings{.muted = true}.toJsonText());

        auto store = std::make_shared<qv::SecureKeyValueStore>();
        // A QCoro task starts running when it is called and goes on to its first suspension. Two
        // calls at this point show that the second read does not wait for the first; awaiting them
        // in turn would leave the count at 1.
        QCoro::Task<qv::StartupValues> reading = qv::AppEntry::readStartupValues(store);
        // Both reads are asked for before the store has answered either.
        QCOMPARE(m_fake->calls.size(), 2);
        // A task can be moved but not copied, so it is handed over to waitFor().
        const qv::StartupValues values = QCoro::waitFor(std::move(reading));
        QCOMPARE(values.store, store);
        QVERIFY(values.session);
        QCOMPARE(values.session->refreshToken(), "r");
        QVERIFY(values.settings.muted);
        // Still two: collecting the answers must not read anything again. The order is fixed too,
        // session first.
        QCOMPARE(m_fake->calls.size(), 2);
        QCOMPARE(m_fake->calls.at(0).key, KeyValueStore::sessionKey());
        QCOMPARE(m_fake->calls.at(1).key, KeyValueStore::settingsKey());
    }

    void refusedKeychainStartsSignedOutWithDefaults()
    {
        // A usable session is stored, so its absence below is due to the refusal and not to an
        // empty store.
        m_fake->items.insert(KeyValueStore::sessionKey(),
                             AuthSession::fromTokens(kAccessToken, "r").toJsonText());
        m_fake->failure = QStringLiteral("access denied");
        LogCapture log;
        const qv::StartupValues values =
            QCoro::waitFor(qv::AppEntry::readStartupValues(std::make_shared<qv::SecureKeyValueStore>()));
        QVERIFY(!values.session);
        QCOMPARE(values.settings, AppSettings{});
        // Each key is reported once, in the order of the reads. The first failure therefore does
        // not stop the second read.
        QCOMPARE(log.lines, (QStringList{"Secure store: qv.teacher.session unreadable: access denied",
                                         "Secure store: qv.teacher.settings unreadable: access denied"}));
    }
};

// Waiting for a coroutine spins an event loop, which needs a core application but no GUI.
QTEST_GUILESS_MAIN(TstStartupReaders)
#include "tst_startupreaders.moc"
