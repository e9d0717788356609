#pragma once

#include "appdriver.h"
#include "app/app.h"
#include "demooptions.h"

#include <QSize>
#include <QString>
#include <memory>

namespace qv::demo {
class DemoBackend;
}

// The demo backend's teacher with two coachings and the live-host permission.
inline const QString demoTeacher = QStringLiteral("teacher@demo.test");

// A demo backend on a free port whose students and waits run as fast as the screens can follow.
qv::demo::DemoOptions fastDemoOptions(double pace = 0, double timeScale = 0.01);

// The program against the demo backend: its addresses and key, a fresh secure store, nothing remembered but
// the text size.
qv::App::Overrides demoOverrides(const qv::demo::DemoBackend &backend, double textScale = 1.0);

// The program signed in to the demo backend with the demo password, once the home screen shows.
std::unique_ptr<AppDriver> signedInToDemo(const qv::demo::DemoBackend &backend, QSize size = QSize(1440, 900),
                                          const QString &email = demoTeacher);
