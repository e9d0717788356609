// The smallest Qt Quick program this project can build: one window of the program's size showing one
// rectangle, reporting its first frame the way the program does. The start-up bench compares against it.
#include "firstframeexit.h"

#include <QGuiApplication>
#include <QQuickView>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    qv::host::FirstFrameExit::installFromEnvironment(&view);
    view.setSource(QUrl(QStringLiteral("qrc:/Minimal.qml")));
    view.resize(1440, 900);
    view.show();
    return QGuiApplication::exec();
}
