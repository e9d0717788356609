/*
 * Checks that the secure store turns each read, write and null write into one platform call, and
 * that a platform failure ends as a log line and an empty result, never as an exception. init()
 * installs a fake storage whose items, calls and failure text the tests inspect or set through
 * m_fake, and cleanup() resets the platform. Tests that reset the platform themselves no longer
 * touch m_fake afterwards. The store's methods are coroutines, so each call is driven to its end
 * with QCoro::waitFor before the next check.
 */
#include "core/platform/platform.h"
#include "store/securekeyvaluestore.h"

#include "support/fakesecurestorage.h"
#include "support/logcapture.h"

#include <QTest>
#include <stdexcept>

using qv::SecureKeyValueStore;

namespace {

// A platform binding that fails with something other than a platform error.
class BrokenStorage : public qv::SecureStoragePlugin {
public:
    QCoro::Task<std::optional<QString>> read(QString, qv::SecureItemOptions) override
    {
        throw std::runtime_error("binding broke");
        // Never reached, but its presence makes this a coroutine. The exception is therefore kept
        // in the task and raised where the store awaits it, and not at the call itself. The two
        // methods below do the same.
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QString, qv::SecureItemOptions) override
    {
        throw std::runtime_error("binding broke");
        co_return;
    }
    QCoro::Task<void> remove(QString, qv::SecureItemOptions) override
    {
        throw std::runtime_error("binding broke");
        co_return;
    }
};

} // namespace

class TstSecureKeyValueStore : public QObject {
    Q_OBJECT

    FakeSecureStorage *m_fake = nullptr;

private slots:
    void init() { m_fake = FakeSecureStorage::install(); }
    void cleanup() { qv::Platform::reset(); }

    void writesReadsReplacesAndDeletes()
    {
        SecureKeyValueStore store;
        LogCapture log;
        const QString key = SecureKeyValueStore::sessionKey();

        // A key that was never written reads as no value, which is different from an empty string.
        QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
        QCoro::waitFor(store.write(key, QStringLiteral("first")));
        QCOMPARE(QCoro::waitFor(store.read(key)), std::optional<QString>("first"));
        QCoro::waitFor(store.write(key, QStringLiteral("second")));
        QCOMPARE(QCoro::waitFor(store.read(key)), std::optional<QString>("second"));
        // The second write replaced the first under the same key and did not add an entry.
        QCOMPARE(m_fake->items.size(), 1);

        // Writing no value is how an entry is deleted. It reaches the platform as "remove", as the
        // list of operations below shows.
        QCoro::waitFor(store.write(key, std::nullopt));
        QVERIFY(m_fake->items.isEmpty());
        QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
        // Deleting what is not there is no failure.
        QCoro::waitFor(store.write(key, std::nullopt));

        // The eight store calls above must give eight platform calls in the same order. A write
        // does not look the entry up first, and a replacement does not remove it first.
        QStringList operations;
        for (const FakeSecureStorage::Call &call : m_fake->calls) {
            operations << call.operation;
            // Key, service and flags are checked on reads and removes as well as on writes, so
            // that every operation addresses the entry in the same way.
            QCOMPARE(call.key, key);
            QCOMPARE(call.options.service, SecureKeyValueStore::serviceName());
            QVERIFY(call.options.readableOnlyWhenUnlocked);
            QVERIFY(!call.options.synchronizable);
            QVERIFY(!call.options.dataProtectionKeychain);
            QVERIFY(!call.options.secureEnclave);
        }
        QCOMPARE(operations,
                 (QStringList{"read", "write", "read", "write", "read", "remove", "read", "remove"}));
        // Reading and deleting an absent entry also stay silent.
        QCOMPARE(log.lines, QStringList());
    }

    void keysAreSeparateEntries()
    {
        SecureKeyValueStore store;
        QCoro::waitFor(store.write(SecureKeyValueStore::sessionKey(), QStringLiteral("s")));
        QCoro::waitFor(store.write(SecureKeyValueStore::settingsKey(), QStringLiteral("t")));
        // Deleting the session must leave the settings entry alone: "t" is still there and "s" is
        // gone.
        QCoro::waitFor(store.write(SecureKeyValueStore::sessionKey(), std::nullopt));
        QCOMPARE(QCoro::waitFor(store.read(SecureKeyValueStore::settingsKey())), std::optional<QString>("t"));
        QCOMPARE(QCoro::waitFor(store.read(SecureKeyValueStore::sessionKey())), std::nullopt);
    }

    void failuresAreLoggedNeverRaised_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("line");
        QTest::newRow("read") << "read"
                              << "Secure store: qv.teacher.session unreadable: keychain locked";
        QTest::newRow("write") << "write"
                               << "Secure store: qv.teacher.session not written: keychain locked";
        // Same line as for "write", because a delete is a write of no value and fails on the same
        // path.
        QTest::newRow("delete") << "delete"
                                << "Secure store: qv.teacher.session not written: keychain locked";
    }
    void failuresAreLoggedNeverRaised()
    {
        QFETCH(QString, operation);
        QFETCH(QString, line);
        const QString key = SecureKeyValueStore::sessionKey();
        const QString secret = QStringLiteral("refresh-token-value");
        // Put straight into the fake, so the read has something to find and returns nothing only
        // because of the failure.
        m_fake->items.insert(key, secret);
        m_fake->failure = QStringLiteral("keychain locked");

        SecureKeyValueStore store;
        LogCapture log;
        // Any other name means delete. An exception leaving the store would be rethrown by waitFor
        // and fail the test.
        if (operation == "read")
            QCOMPARE(QCoro::waitFor(store.read(key)), std::nullopt);
        else if (operation == "write")
            QCoro::waitFor(store.write(key, secret));
        else
            QCoro::waitFor(store.write(key, std::nullopt));

        QCOMPARE(log.lines, QStringList{line});
        // The value is in play in two rows, stored for the read and passed in for the write, and
        // must not reach the log in either.
        QVERIFY(!log.lines.join('\n').contains(secret));
    }

    void otherErrorsAreCaughtToo()
    {
        // The fake from init() has to go before the broken binding takes its place.
        qv::Platform::reset();
        qv::Platform::registerSecureStorage(std::make_unique<BrokenStorage>());
        SecureKeyValueStore store;
        LogCapture log;
        QCOMPARE(QCoro::waitFor(store.read("k")), std::nullopt);
        QCoro::waitFor(store.write("k", QStringLiteral("v")));
        // The text of a plain std::exception is logged in the same form as a platform error's
        // message.
        QCOMPARE(log.lines, (QStringList{"Secure store: k unreadable: binding broke",
                                         "Secure store: k not written: binding broke"}));
    }

    void withoutPlatformStorageNothingIsKept()
    {
        qv::Platform::reset();
        SecureKeyValueStore store;
        LogCapture log;
        QCoro::waitFor(store.write("k", QStringLiteral("v")));
        QCOMPARE(QCoro::waitFor(store.read("k")), std::nullopt);
        // One line per call, in call order. Only the beginnings are compared, which leaves the
        // wording of the reason free.
        QCOMPARE(log.lines.size(), 2);
        QVERIFY(log.lines.at(0).startsWith("Secure store: k not written: "));
        QVERIFY(log.lines.at(1).startsWith("Secure store: k unreadable: "));
    }
};

QTEST_GUILESS_MAIN(TstSecureKeyValueStore)
#include "tst_securekeyvaluestore.moc"
