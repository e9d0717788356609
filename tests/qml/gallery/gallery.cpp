// Renders the component gallery to a PNG: qv_gallery <out.png> [width height textScale [mode]]
// mode "dialog" opens a confirm dialog over it.
#include "app/loaded.h"
#include "scriptedentries.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int width = argc > 3 ? atoi(argv[2]) : 1440;
    const int height = argc > 3 ? atoi(argv[3]) : 900;
    qv::Theme::loadFonts();
    qv::Theme::buildTheme();
    const auto entries = qv::test::scriptedEntries();
    qv::Loaded::setRegistry(entries.get());
    if (argc > 4)
        qv::Theme::instance()->setTextScale(QString::fromLocal8Bit(argv[4]).toDouble());

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setInitialProperties(
        {{QStringLiteral("mode"), argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString()}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(QV_GALLERY_QML)));
    for (const auto &e : view.errors())
        qWarning() << e;
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    // Active, so a control the gallery focuses shows its focus ring.
    view.requestActivate();
    int status = 1;
    // The first frame can take long under a software GL: count the settle time from it.
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            QTimer::singleShot(1500, &view, [&] {
                status = view.grabWindow().save(out) ? 0 : 1;
                app.quit();
            });
        },
        Qt::SingleShotConnection);
    app.exec();
    return status;
}
