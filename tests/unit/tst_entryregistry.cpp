/*
 * Tests the registry of shared entries, where a hold keeps an entry alive and the last one to go
 * discards it. Gate plays the loader: it records each request and leaves it open until the test
 * calls succeed() or fail() with the request's index, so the tests decide the order in which loads
 * end. Indexes count all requests of one gate, whichever entry made them. The tests cover sharing
 * by key, reloading, late outcomes, company changes, held objects and the QML element Loaded.
 */
#include "app/entryregistry.h"
#include "app/loaded.h"

#include <QCoroFuture>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <memory>
#include <stdexcept>

using namespace qv;

namespace {

// Requests of a fake loader, each completed by the test when it chooses.
class Gate {
public:
    // The promise is shared between this record and the waiting coroutine, since a QPromise can be
    // moved but not copied.
    struct Request {
        QVariant key;
        std::shared_ptr<QPromise<QVariant>> promise;
    };

    // The returned function refers to this gate, so the gate has to outlive the registry that
    // calls it. The tests declare the gate first for that reason.
    LoadedEntry::Loader loader()
    {
        return [this](QVariant key) -> QCoro::Task<QVariant> {
            auto promise = std::make_shared<QPromise<QVariant>>();
            promise->start();
            QFuture<QVariant> future = promise->future();
            // Recorded before the coroutine waits, and a QCoro task runs at once up to that point,
            // so count() includes the request as soon as hold() or invalidate() returns.
            m_requests.append({key, promise});
            co_return co_await future;
        };
    }

    int count() const { return int(m_requests.size()); }
    QVariant keyOf(int i) const { return m_requests.at(i).key; }

    // The outcome has reached the entry when this returns, because settle() lets the waiting
    // coroutine run.
    void succeed(int i, const QVariant &value)
    {
        auto &p = m_requests[i].promise;
        p->addResult(value);
        p->finish();
        settle();
    }
    void fail(int i, const QString &message)
    {
        auto &p = m_requests[i].promise;
        // The message travels as the text of the exception, where readError() finds it again.
        p->setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
        p->finish();
        settle();
    }
    ~Gate()
    {
        // Every promise ends, so no awaiter is left on a destroyed one.
        for (auto &r : m_requests) {
            // Requests the test has completed are left alone; the others end with an error.
            if (!r.promise->future().isFinished()) {
                r.promise->setException(std::make_exception_ptr(std::runtime_error("gone")));
                r.promise->finish();
            }
        }
    }

    static void settle()
    {
        // The awaiting coroutine resumes from the event loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private:
    QList<Request> m_requests;
};

// Turns a loader's exception into the error an entry shows. The text "expired" stands for an
// expired session here, and any other text is an ordinary failure.
LoadError readError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        return {text, text == QLatin1String("expired")};
    }
    return {};
}

} // namespace

class TstEntryRegistry : public QObject {
    Q_OBJECT

private slots:
    // Follows one entry from the first hold to the last and then holds the name anew.
    void entryLivesWhileHeldAndLoadsAfreshAfterItGoes()
    {
        Gate gate;
        EntryRegistry registry(readError);
        registry.defineLoaded("tests", {.loader = gate.loader()});

        EntryHold first = registry.hold("tests");
        QVERIFY(first);
        // The first hold creates the entry and starts its load without being asked.
        QCOMPARE(gate.count(), 1);
        QCOMPARE(first.loaded()->status(), LoadedEntry::Status::Loading);
        // A first load is not a reload: there is no earlier value to replace.
        QVERIFY(!first.loaded()->reloading());

        EntryHold second = registry.hold("tests");
        QCOMPARE(second.entry(), first.entry());
        // The second hold joins the running load instead of starting its own.
        QCOMPARE(gate.count(), 1);
        QCOMPARE(registry.holders("tests"), 2);

        gate.succeed(0, QStringList{"a"});
        QCOMPARE(first.loaded()->status(), LoadedEntry::Status::Ready);
        QCOMPARE(first.loaded()->value().toStringList(), QStringList{"a"});

        first.reset();
        // One of two holders is left, so the entry stays.
        QVERIFY(registry.find("tests"));
        second.reset();
        QVERIFY(!registry.find("tests"));

        EntryHold again = registry.hold("tests");
        QCOMPARE(gate.count(), 2);
        QCOMPARE(again.loaded()->status(), LoadedEntry::Status::Loading);
        // The new entry knows nothing of the value "a" its predecessor had.
        QVERIFY(!again.loaded()->hasValue());
    }

    void familiesShareOneEntryPerKey()
    {
        Gate gate;
        EntryRegistry registry(readError);
        registry.defineLoaded("batches", {.loader = gate.loader()});
        // Keys that are records: equal by one field, as run arguments are by session id.
        registry.defineLoaded("runs", {.loader = gate.loader(), .keyOf = [](const QVariant &k) {
                                           return k.toMap().value("sessionId").toString();
                                       }});

        EntryHold t1 = registry.hold("batches", "t1");
        EntryHold t2 = registry.hold("batches", "t2");
        EntryHold t1Again = registry.hold("batches", "t1");
        QVERIFY(t1.entry() != t2.entry());
        QCOMPARE(t1Again.entry(), t1.entry());
        // Three holds but two keys, so two loads.
        QCOMPARE(gate.count(), 2);
        QCOMPARE(gate.keyOf(0).toString(), "t1");
        QCOMPARE(gate.keyOf(1).toString(), "t2");

        EntryHold r1 = registry.hold("runs", QVariantMap{{"sessionId", "s1"}, {"title", "A"}});
        EntryHold r2 = registry.hold("runs", QVariantMap{{"sessionId", "s1"}, {"title", "B"}});
        // The titles differ, but keyOf reduces both maps to "s1", so the second hold finds the
        // first one's entry and starts no load.
        QCOMPARE(r1.entry(), r2.entry());
        QCOMPARE(gate.count(), 3);

        // One key going does not touch the other.
        t2.reset();
        QVERIFY(!registry.find("batches", "t2"));
        QVERIFY(registry.find("batches", "t1"));
    }

    void invalidateReloadsAndNothingRetriesByItself()
    {
        Gate gate;
        EntryRegistry registry(readError);
        registry.defineLoaded("tests", {.loader = gate.loader()});
        EntryHold hold = registry.hold("tests");
        LoadedEntry *entry = hold.loaded();

        gate.succeed(0, 1);
        registry.invalidate("tests");
        QCOMPARE(gate.count(), 2);
        // The last value stays on screen while the new one loads.
        QCOMPARE(entry->status(), LoadedEntry::Status::Ready);
        QVERIFY(entry->reloading());
        QCOMPARE(entry->value().toInt(), 1);

        // The first request had index 0, so 1 is the reload.
        gate.fail(1, "offline");
        QCOMPARE(entry->status(), LoadedEntry::Status::Failed);
        QCOMPARE(entry->error().message, "offline");
        QVERIFY(!entry->error().sessionExpired);
        QVERIFY(!entry->reloading());
        // A failed reload keeps the old value beside the error.
        QCOMPARE(entry->value().toInt(), 1);

        // A failure stays a failure until someone asks again: a load of another entry asked for after the
        // failure, and everything the event loop had queued before it, come and go without a new request.
        registry.defineLoaded("other", {.loader = gate.loader()});
        EntryHold other = registry.hold("other");
        QCOMPARE(gate.count(), 3);
        // The gate is shared, so index 2 is the request of "other".
        gate.succeed(2, 2);
        QCOMPARE(other.loaded()->status(), LoadedEntry::Status::Ready);
        QCOMPARE(gate.count(), 3);
        QCOMPARE(entry->status(), LoadedEntry::Status::Failed);
        other.reset();

        entry->invalidate();
        // After a failure the status goes back to Loading, whereas a reload from Ready stayed
        // Ready above.
        QCOMPARE(entry->status(), LoadedEntry::Status::Loading);
        QCOMPARE(gate.count(), 4);
        gate.fail(3, "expired");
        QVERIFY(entry->error().sessionExpired);

        // Invalidating what nobody holds does nothing; the next holder loads anyway.
        hold.reset();
        registry.invalidate("tests");
        QCOMPARE(gate.count(), 4);
    }

    void aSupersededOrDiscardedLoadDropsItsOutcome()
    {
        Gate gate;
        EntryRegistry registry(readError);
        registry.defineLoaded("tests", {.loader = gate.loader()});

        EntryHold hold = registry.hold("tests");
        // A QPointer, because the entry is deleted while the test still looks at it.
        QPointer<LoadedEntry> first = hold.loaded();
        hold.reset();
        // The entry is marked as discarded at once, but the object itself goes later, from the
        // event loop.
        QVERIFY(first->isDiscarded());
        EntryHold fresh = registry.hold("tests");
        QCOMPARE(gate.count(), 2);

        // The discarded entry's request ends after the new one started: nothing lands anywhere.
        gate.succeed(0, "old");
        QCOMPARE(fresh.loaded()->status(), LoadedEntry::Status::Loading);
        QVERIFY(!fresh.loaded()->hasValue());
        QTRY_VERIFY(first.isNull());

        // Of two loads of one entry, the later one decides, whichever ends first.
        fresh.loaded()->invalidate();
        QCOMPARE(gate.count(), 3);
        // Request 1 is the fresh entry's first load and 2 its reload. The reload ends first, and
        // the late "older" must not overwrite it.
        gate.succeed(2, "newest");
        gate.succeed(1, "older");
        QCOMPARE(fresh.loaded()->value().toString(), "newest");
    }

    void onlyACompanyChangeReloadsTheWatchingEntries()
    {
        // Two gates, so that the loads of the watching and the other entry are counted apart.
        Gate lists;
        Gate batches;
        EntryRegistry registry(readError);
        registry.defineLoaded("liveTests", {.loader = lists.loader(), .watchesCompanyId = true});
        registry.defineLoaded("batches", {.loader = batches.loader()});
        // Set before anything is held, so it causes no load.
        registry.setCompanyId(QString("c1"));

        EntryHold tests = registry.hold("liveTests");
        EntryHold batch = registry.hold("batches", "t1");
        lists.succeed(0, "c1 tests");
        batches.succeed(0, "b");

        // The same company again (a token refresh): nothing reloads.
        registry.setCompanyId(QString("c1"));
        QCOMPARE(lists.count(), 1);

        registry.setCompanyId(QString("c2"));
        QCOMPARE(lists.count(), 2);
        QCOMPARE(batches.count(), 1);
        // The old coaching's list is not shown as if it were the new one's.
        QCOMPARE(tests.loaded()->status(), LoadedEntry::Status::Loading);
        // Unlike after a plain invalidate, the status is Loading although the old value is still
        // there. A screen that goes by the status does not show it.
        QVERIFY(tests.loaded()->reloading());
        QCOMPARE(tests.loaded()->value().toString(), "c1 tests");
        lists.succeed(1, "c2 tests");
        QCOMPARE(tests.loaded()->value().toString(), "c2 tests");

        // Signing out is a change too.
        registry.setCompanyId(std::nullopt);
        QCOMPARE(lists.count(), 3);
        registry.setCompanyId(std::nullopt);
        // No company twice in a row is not a change.
        QCOMPARE(lists.count(), 3);
    }

    // A held entry wraps an object from a factory instead of a loaded value; holders of the same
    // key share that object.
    void heldObjectsAreDeletedWhenTheLastHoldGoes()
    {
        int made = 0;
        EntryRegistry registry(readError);
        registry.defineHeld("run", {.factory = [&made](const QVariant &key) {
                                ++made;
                                // Created without a parent, so its life depends on the holds
                                // alone.
                                auto *o = new QObject;
                                o->setObjectName(key.toString());
                                return o;
                            }});
        EntryHold a = registry.hold("run", "s1");
        EntryHold b = registry.hold("run", "s1");
        QCOMPARE(made, 1);
        QPointer<QObject> object = a.held()->object();
        QCOMPARE(object->objectName(), "s1");
        a.reset();
        QVERIFY(!object.isNull());
        b.reset();
        // Waits, as the deletion may come from the event loop.
        QTRY_VERIFY(object.isNull());
        EntryHold c = registry.hold("run", "s1");
        QCOMPARE(made, 2);
    }

    void theQmlElementHoldsTheEntryForItsOwnLifetime()
    {
        Gate gate;
        EntryRegistry registry(readError);
        registry.defineLoaded("liveTests", {.loader = gate.loader()});
        // The element finds its registry through this static pointer, so it has to be set before
        // the component is created.
        Loaded::setRegistry(&registry);

        QQmlEngine engine;
        engine.addImportPath(QCoreApplication::applicationDirPath() + "/../../qml");
        QQmlComponent component(&engine);
        // The alias makes the inner Loaded reachable from C++ as a property of the root item.
        component.setData("import QtQuick\nimport Quorvant\nItem { property alias tests: tests\n"
                          "Loaded { id: tests; entry: \"liveTests\" } }",
                          QUrl());
        std::unique_ptr<QObject> screen(component.create());
        QVERIFY2(screen, qPrintable(component.errorString()));
        auto *loaded = screen->property("tests").value<Loaded *>();
        QVERIFY(loaded);
        QCOMPARE(loaded->status(), Loaded::Loading);
        // Creating the element was enough to take a hold; nothing in the QML asks for it.
        QCOMPARE(registry.holders("liveTests"), 1);

        gate.fail(0, "offline");
        QVERIFY(loaded->failed());
        QCOMPARE(loaded->error().toMap().value("message").toString(), "offline");
        loaded->invalidate();
        QCOMPARE(gate.count(), 2);

        // Destroying the root item takes the Loaded element with it, and with that the only hold.
        screen.reset();
        QVERIFY(!registry.find("liveTests"));
        // The registry is local to this test, so the static pointer must not outlast it.
        Loaded::setRegistry(nullptr);
    }
};

QTEST_MAIN(TstEntryRegistry)
#include "tst_entryregistry.moc"
