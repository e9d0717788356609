/*
 * Runs the program in a given view against a scripted hub in the same process, so that a bench
 * drives the run screen by sending hub messages. open() comes first: it starts the hub, signs the
 * program in with a made-up token, goes to the run's route and waits for the screen to join and
 * settle. After that send() changes what the run reports, and find() and the wait methods look
 * through the window's item tree for the result.
 */
#include "runstagehost.h"

#include "app/app.h"
#include "app/appentry.h"
#include "auth/authsession.h"
#include "core/appconfig.h"
#include "core/localclock.h"
#include "live/runargs.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "support/testjwt.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <cstdio>

namespace qv::bench {

namespace {

// Depth first over the visual children, so an item nested in another is found whatever its QObject
// parent; with duplicate names the first in that order wins.
QQuickItem *findBelow(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findBelow(child, name))
            return found;
    }
    return nullptr;
}

// Walks up to the root because an item's own opacity stays 1 while a faded-out ancestor hides it.
bool showing(const QQuickItem *item)
{
    if (!item)
        return false;
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() <= 0)
            return false;
    }
    return true;
}

} // namespace

RunStageHost::RunStageHost(QQuickView *view) : m_view(view) {}

RunStageHost::~RunStageHost() = default;

bool RunStageHost::open(const QJsonObject &snapshot, const QString &shownView)
{
    if (!m_hub.listen()) {
        std::fprintf(stderr, "the scripted hub could not listen\n");
        return false;
    }
    QJsonObject answer = snapshot;
    answer.insert(QStringLiteral("serverNow"), LocalClock::nowMs());
    m_hub.snapshot = answer;

    // One address serves as both the API and the auth base, so both kinds of request go to the
    // scripted hub's HTTP side.
    const QString base = m_hub.http().baseUrl().toString();
    AppSettings quiet;
    quiet.muted = true;
    const QString token = test::makeJwt({{"sub", "bench-teacher"}, {"company_id", "bench-coaching"}});
    m_app = AppEntry::start(
        m_view, {.store = std::make_shared<test::MemoryKeyValueStore>(),
                 .initialSession = AuthSession::fromTokens(token, "bench-refresh", LocalClock::now().addSecs(3600)),
                 .initialSettings = quiet,
                 .config = AppConfig(base, base, QStringLiteral("bench-key"))});
    // The invited count comes from the snapshot's lobby, so the arguments agree with what the hub
    // answers; without a lobby it is 0.
    const RunArgs args{QString::fromLatin1(SessionId), QStringLiteral("Forces and motion, unit test 4"), 10,
                       snapshot.value(u"lobby").toObject().value(u"invited").toInt()};
    m_app->router()->push(Routes::run(args.sessionId), QVariant::fromValue(args));
    // The screen may show its first view before the hub has answered; what it shows then is not the run's yet.
    const bool hosted = QTest::qWaitFor(
        [&] { return m_hub.count(QStringLiteral("Host")) > 0 && !m_hub.connectionIds().isEmpty(); }, 10000);
    if (!hosted) {
        std::fprintf(stderr, "the run screen did not join the run as host\n");
        return false;
    }
    QTest::qWait(300);
    if (!waitShows(shownView) || !waitSettled()) {
        std::fprintf(stderr, "the run screen did not show %s\n", qPrintable(shownView));
        return false;
    }
    return true;
}

void RunStageHost::send(const QString &message, QJsonObject payload)
{
    payload.insert(QStringLiteral("serverNow"), LocalClock::nowMs());
    m_hub.send(message, QJsonArray{payload});
}

QQuickItem *RunStageHost::find(const QString &objectName) const
{
    return findBelow(m_view->contentItem(), objectName);
}

bool RunStageHost::waitShows(const QString &objectName, int ms) const
{
    return QTest::qWaitFor([&] { return showing(find(objectName)); }, ms);
}

// Settled means that exactly one layer holds an item and that layer is fully opaque. During a
// cross-fade both hold one, or the one coming in is still below opacity 1, so the wait goes on.
bool RunStageHost::waitSettled(int ms) const
{
    return QTest::qWaitFor(
        [&] {
            const QQuickItem *layers[] = {find(QStringLiteral("run.layer0")), find(QStringLiteral("run.layer1"))};
            int shown = 0;
            for (const QQuickItem *layer : layers) {
                if (!layer)
                    return false;
                const bool holds = layer->property("item").value<QQuickItem *>() != nullptr;
                if (holds && layer->opacity() < 1)
                    return false;
                shown += holds ? 1 : 0;
            }
            return shown == 1;
        },
        ms);
}

} // namespace qv::bench
