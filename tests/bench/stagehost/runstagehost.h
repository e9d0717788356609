#pragma once

#include "support/memorykeyvaluestore.h"
#include "support/scriptedlivetesthub.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <memory>

class QQuickItem;
class QQuickView;

namespace qv {
class App;
}

namespace qv::bench {

// The program in a window, signed in, hosting one run on its real run screen (stage bar, auto status, the
// cross-fade between views) against a scripted live test hub on loopback: the bench says what the hub sends.
class RunStageHost {
public:
    explicit RunStageHost(QQuickView *view);
    ~RunStageHost();

    // Starts the program in the view and opens the run screen on the run the hub's "Host" answers with
    // `snapshot` (serverNow added); true once the screen shows a view with the given name.
    bool open(const QJsonObject &snapshot, const QString &shownView);

    // A hub message to the run screen, with the hub's server time added to the payload.
    void send(const QString &message, QJsonObject payload);

    // The first item with the name in the window; null when there is none.
    QQuickItem *find(const QString &objectName) const;
    // Waits up to `ms` for an item with the name that is showing.
    bool waitShows(const QString &objectName, int ms = 10000) const;
    // Waits until the run screen's two layers have ended their cross-fade.
    bool waitSettled(int ms = 5000) const;

    static constexpr const char *SessionId = "bench-run";

private:
    QQuickView *m_view;
    test::ScriptedLiveTestHub m_hub;
    QPointer<App> m_app;
};

} // namespace qv::bench
