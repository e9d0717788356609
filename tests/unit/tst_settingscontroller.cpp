/*
 * Checks that a settings change takes effect in memory and is signalled first, and is then written
 * through the real secure store to a fake platform storage. The write is asynchronous, so tests
 * either await the task from update() or poll until the stored entry appears. storedSettings()
 * reads the entry straight from the fake, past the controller and the store. A failed write does
 * not undo the change.
 */
#include "core/platform/platform.h"
#include "store/securekeyvaluestore.h"
#include "store/settingscontroller.h"

#include "support/fakesecurestorage.h"
#include "support/logcapture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using qv::AppSettings;
using qv::KeyValueStore;
using qv::SettingsController;

class TstSettingsController : public QObject {
    Q_OBJECT

    FakeSecureStorage *m_fake = nullptr;

    // Empty when nothing was ever written, so a test can tell that apart from stored default
    // settings.
    std::optional<AppSettings> storedSettings() const
    {
        if (!m_fake->items.contains(KeyValueStore::settingsKey()))
            return std::nullopt;
        return AppSettings::fromJson(
            QJsonDocument::fromJson(m_fake->items.value(KeyValueStore::settingsKey()).toUtf8()).object());
    }

private slots:
    void init() { m_fake = FakeSecureStorage::install(); }
    void cleanup() { qv::Platform::reset(); }

    void startsFromTheInitialSettings()
    {
        qv::SecureKeyValueStore store;
        const AppSettings initial{.muted = true, .textScale = 1.5, .signOutAfterTest = true};
        // The settings passed in are used as they are. Without them the controller starts from the
        // defaults and does not read the store.
        QCOMPARE(SettingsController(&store, initial).settings(), initial);
        QCOMPARE(SettingsController(&store).settings(), AppSettings{});
        // Building the state writes nothing.
        QVERIFY(m_fake->calls.isEmpty());
    }

    void observersSeeTheChangeBeforeItIsStored()
    {
        qv::SecureKeyValueStore store;
        SettingsController controller(&store);
        std::optional<AppSettings> seen;
        // Starts as true so that the check below fails if the signal never comes.
        bool storedWhenSeen = true;
        connect(&controller, &SettingsController::settingsChanged, this, [&] {
            seen = controller.settings();
            storedWhenSeen = storedSettings().has_value();
        });

        // The call runs as far as the pending write before it returns, so the signal has already
        // fired when the next line looks at the result. In copyWith, no value means keep: only the
        // text scale changes.
        QCoro::Task<void> update =
            controller.update([](const AppSettings &s) { return s.copyWith(std::nullopt, 1.25); });
        QCOMPARE(seen, (AppSettings{.muted = false, .textScale = 1.25, .signOutAfterTest = false}));
        QVERIFY(!storedWhenSeen);
        QVERIFY(!update.isReady());

        QCoro::waitFor(std::move(update));
        QCOMPARE(storedSettings(), seen);
        // Pins the exact stored text. A QJsonObject would write its keys in sorted order, with
        // textScale last, so the order here matters to this check.
        QCOMPARE(m_fake->items.value(KeyValueStore::settingsKey()),
                 R"({"muted":false,"textScale":1.25,"signOutAfterTest":false})");
    }

    void failedWriteKeepsTheNewState()
    {
        // The store logs this failure and does not raise it, so update() finishes normally.
        m_fake->failure = QStringLiteral("keychain locked");
        qv::SecureKeyValueStore store;
        SettingsController controller(&store);
        QSignalSpy changed(&controller, &SettingsController::settingsChanged);
        LogCapture log;

        QCoro::waitFor(controller.update([](const AppSettings &s) { return s.copyWith(true); }));
        QVERIFY(controller.settings().muted);
        // One signal only: the change is announced once and not taken back after the failed write.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(log.lines, QStringList{"Secure store: qv.teacher.settings not written: keychain locked"});
    }

    void quickChangesApplyInOrder()
    {
        qv::SecureKeyValueStore store;
        SettingsController controller(&store);
        // None of the three is awaited. Each has to build on the settings left by the one before,
        // or a later change would drop an earlier one.
        controller.setMuted(true);
        controller.setTextScale(1.75);
        controller.setSignOutAfterTest(true);
        const AppSettings expected{.muted = true, .textScale = 1.75, .signOutAfterTest = true};
        QCOMPARE(controller.settings(), expected);
        QTRY_COMPARE(storedSettings(), std::optional<AppSettings>(expected));
        // Each setter makes its own write and they are not merged. They must also land in order,
        // as the last one carries all three changes.
        QCOMPARE(m_fake->calls.size(), 3);
    }

    void settingsReachQml()
    {
        qv::SecureKeyValueStore store;
        SettingsController controller(
            &store, AppSettings{.muted = false, .textScale = 1.5, .signOutAfterTest = false});
        // Read by name through the meta-object system, the way QML does it. The call to setMuted
        // below also works only while that method is invokable.
        const QVariant value = controller.property("settings");
        QVERIFY(value.canConvert<AppSettings>());
        QCOMPARE(value.value<AppSettings>().textScale, 1.5);
        QVERIFY(QMetaObject::invokeMethod(&controller, "setMuted", Q_ARG(bool, true)));
        QVERIFY(controller.settings().muted);
        // The setter returns before its write is done. The first half of the condition keeps an
        // empty optional from being dereferenced while polling.
        QTRY_VERIFY(storedSettings().has_value() && storedSettings()->muted);
    }
};

QTEST_GUILESS_MAIN(TstSettingsController)
#include "tst_settingscontroller.moc"
