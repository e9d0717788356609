#pragma once

#include "app/app.h"
#include "auth/authsession.h"
#include "store/appsettings.h"
#include "store/keyvaluestore.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickView;

namespace qv {

// What start-up reads before the first screen: the one store of the program and what it held.
struct StartupValues {
    std::shared_ptr<KeyValueStore> store;
    std::optional<AuthSession> session;
    AppSettings settings;
};

// The App's entry. The host registers the platform plugins, makes the UI engine and its view and hands the
// view over; from then on everything belongs to the App.
class AppEntry {
public:
    // The process-wide look: bundled fonts, controls style, palette. The host calls it before it makes the
    // window (which also makes the linker keep the App library and its QML module); start() makes sure of it.
    static void init();
    // The same, with the fonts still loading on a thread of their own when it returns: the host goes on with
    // its own set-up meanwhile and calls init() before it makes the window, which waits for them.
    static void beginInit();
    // Starts what the first screen waits for, while the host goes on making the window (which takes the
    // graphics stack's own set-up, tens of milliseconds): the store's reads, and the root's QML compiled on
    // the engine's loader thread. The engine is the one the view will use; the secure storage must be
    // registered. It needs what beginInit() does, and does it; main() does it all when the host has not.
    static void prepare(QQmlEngine *engine);
    static QCoro::Task<void> main(QQuickView *view);

    // Reads the session and the settings from the store, both at once. Never fails.
    static QCoro::Task<StartupValues> readStartupValues(std::shared_ptr<KeyValueStore> store);
    // Makes the program's one container with the start-up values, owned by the view, and shows the app
    // root in the view. Tests call it with their own store, session, settings and endpoints.
    static App *start(QQuickView *view, App::Overrides overrides);

    // What start-up read; null until it has read it.
    static const StartupValues *startupValues();
};

} // namespace qv
