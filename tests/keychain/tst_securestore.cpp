/*
 * Exercises the keychain-backed store in two environments, told apart by QV_KEYCHAIN_MODE. With a
 * keyring, an entry is written, replaced and removed without a log line; without a session bus,
 * calls return normally and leave one warning each. Both tests also search the home folder for the
 * value in clear text. init() gives each test a fresh key and value and starts collecting
 * messages, which the tests compare at their end. A test skips itself outside its own mode, so one
 * run covers at most one of them.
 */
#include "core/platform/platform.h"
#include "plugins/qtkeychainstorage.h"
#include "store/securekeyvaluestore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QUuid>

using qv::SecureKeyValueStore;

namespace {

QStringList capturedLines;

// Does not pass messages on, so they show up only in the list.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLines << message;
}

// Files under HOME (the throw-away one of run-isolated.sh) that hold the text in the clear.
QStringList filesHolding(const QByteArray &text)
{
    QStringList found;
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

} // namespace

class TstSecureStore : public QObject {
    Q_OBJECT

    QString m_key;
    QString m_value;

    bool inMode(const char *mode) const { return qgetenv("QV_KEYCHAIN_MODE") == mode; }

private slots:
    void init()
    {
        const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_key = QStringLiteral("qv.test.") + unique;
        // Shares the key's UUID but has its own prefix, so a key stored in clear text does not
        // count as a hit when searching for the value.
        m_value = QStringLiteral("refresh-") + unique;
        qv::Platform::registerSecureStorage(std::make_unique<qv::host::QtKeychainStorage>());
        capturedLines.clear();
        qInstallMessageHandler(capture);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        qv::Platform::reset();
    }

    void secretServiceRoundTrip()
    {
        if (!inMode("secret-service"))
            QSKIP("needs the private keyring of run-isolated.sh");
        SecureKeyValueStore store;

        QCOMPARE(QCoro::waitFor(store.read(m_key)), std::nullopt);
        QCoro::waitFor(store.write(m_key, m_value));
        QCOMPARE(QCoro::waitFor(store.read(m_key)), std::optional<QString>(m_value));

        // Starts with the old value, so the single file search below covers both. The accents, the
        // euro sign and the quotes check that text survives the round trip unchanged.
        const QString replaced = m_value + QStringLiteral("-2 \u00e9\u20ac {\"json\": true}");
        QCoro::waitFor(store.write(m_key, replaced));
        QCOMPARE(QCoro::waitFor(store.read(m_key)), std::optional<QString>(replaced));

        // A second store instance sees the same entry: it lives in the keychain, not in the object.
        QCOMPARE(QCoro::waitFor(SecureKeyValueStore().read(m_key)), std::optional<QString>(replaced));
        QCOMPARE(filesHolding(m_value.toUtf8()), QStringList());

        QCoro::waitFor(store.write(m_key, std::nullopt));
        QCOMPARE(QCoro::waitFor(store.read(m_key)), std::nullopt);
        // Removing an entry that is already gone must be silent as well, which the empty list
        // below confirms.
        QCoro::waitFor(store.write(m_key, std::nullopt));
        QCOMPARE(capturedLines, QStringList());
    }

    void withoutSessionBus()
    {
        if (!inMode("no-session-bus"))
            QSKIP("needs the bus-less environment of run-isolated.sh");
        QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        SecureKeyValueStore store;

        QCoro::waitFor(store.write(m_key, m_value));
        QCOMPARE(QCoro::waitFor(store.read(m_key)), std::nullopt);
        QCoro::waitFor(store.write(m_key, std::nullopt));

        // One line per call, in call order: write, read, removal. The removal also says "not
        // written" because it goes through write() with no value.
        QCOMPARE(capturedLines.size(), 3);
        QVERIFY2(capturedLines.at(0).startsWith("Secure store: " + m_key + " not written: "),
                 qPrintable(capturedLines.at(0)));
        QVERIFY2(capturedLines.at(1).startsWith("Secure store: " + m_key + " unreadable: "),
                 qPrintable(capturedLines.at(1)));
        QVERIFY2(capturedLines.at(2).startsWith("Secure store: " + m_key + " not written: "),
                 qPrintable(capturedLines.at(2)));
        // The warnings may name the key, but not the value.
        QVERIFY(!capturedLines.join('\n').contains(m_value));
        QCOMPARE(filesHolding(m_value.toUtf8()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstSecureStore)
#include "tst_securestore.moc"
