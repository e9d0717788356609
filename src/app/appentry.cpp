#include "app/appentry.h"

#include "app/platform/platform.h"
#include "app/platform/platformerror.h"

#include <QQuickView>

namespace qv {

void AppEntry::init() {}

QCoro::Task<void> AppEntry::main(QQuickView *view)
{
    WindowControllerPlugin *window = Platform::windowController();
    window->ensureInitialized();
    try {
        co_await window->waitUntilReadyToShow(WindowOptions{
            .size = QSize(1440, 900),
            .minimumSize = QSize(1024, 640),
            .center = true,
            .title = QStringLiteral("Quorvant Teacher"),
        });
    } catch (const PlatformError &e) {
        qWarning().noquote() << "Window:" << e.message();
    }
    // Showing and focusing are requested, not awaited.
    window->show();
    window->focus();

    view->setSource(QUrl(QStringLiteral("qrc:/Quorvant/app/Main.qml")));
}

} // namespace qv
