/*
 * Turns a demo backend's address and key into the overrides an AppDriver starts with, then drives
 * that window through sign-in; the backend should already be listening, because its address is
 * read only once.
 */
#include "demosession.h"

#include "core/appconfig.h"
#include "demobackend.h"
#include "store/securekeyvaluestore.h"

#include <QTest>

qv::demo::DemoOptions fastDemoOptions(double pace, double timeScale)
{
    qv::demo::DemoOptions options;
    options.port = 0;
    options.pace = pace;
    options.timeScale = timeScale;
    return options;
}

qv::App::Overrides demoOverrides(const qv::demo::DemoBackend &backend, double textScale)
{
    const QString base = backend.baseUrl().toString();
    qv::AppSettings settings;
    settings.textScale = textScale;
    // Each call makes its own store, so two drivers never share a saved session.
    return {.store = std::make_shared<qv::SecureKeyValueStore>(),
            .initialSession = std::nullopt,
            .initialSettings = settings,
            .config = qv::AppConfig(base, base, backend.options().apikey)};
}

std::unique_ptr<AppDriver> signedInToDemo(const qv::demo::DemoBackend &backend, QSize size, const QString &email)
{
    auto app = std::make_unique<AppDriver>(demoOverrides(backend), size);
    app->signIn(email, qv::demo::DemoBackend::demoPassword);
    // Running out the ten seconds only logs a warning: the driver is still returned, so callers
    // check for the screen they need.
    if (!QTest::qWaitFor([&] { return app->shows("home.screen"); }, 10000))
        qWarning("the home screen did not show");
    return app;
}
