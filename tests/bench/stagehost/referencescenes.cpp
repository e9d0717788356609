/*
 * Measures two plain scenes in the window under test, as a baseline for the scenes that follow.
 * Each is a line of QML that show() builds and makes the view's content before the meter runs on
 * it and a shot is saved. Both import the program's own module, so the import path and
 * AppEntry::init() come first.
 */
#include "referencescenes.h"

#include "app/appentry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <cstdio>

namespace qv::bench {

namespace {

bool show(QQuickView &view, const QByteArray &qml)
{
    // Parented to the view, so a component that fails to build is still freed with it.
    auto *component = new QQmlComponent(view.engine(), &view);
    component->setData(qml, QUrl(QStringLiteral("qrc:/bench/Reference.qml")));
    auto *root = qobject_cast<QQuickItem *>(component->create());
    if (!root) {
        std::fprintf(stderr, "reference scene not made: %s\n", qPrintable(component->errorString()));
        return false;
    }
    view.setContent(component->url(), component, root);
    return true;
}

} // namespace

QList<MeasuredScene> measureReferenceScenes(QQuickView &view, FrameMeter &meter, int ms)
{
    // The program's module and look, as the program itself has them when its window is made.
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    AppEntry::init();
    QList<MeasuredScene> out;
    if (!show(view, "import QtQuick\nimport Quorvant\nRectangle { color: Theme.stageDeep }"))
        return {};
    out.append({"bare window", meter.measure(ms)});
    meter.saveShot(QStringLiteral("bare window"));
    if (!show(view, "import QtQuick\nimport Quorvant\nStage {}"))
        return {};
    out.append({"empty stage", meter.measure(ms)});
    meter.saveShot(QStringLiteral("empty stage"));
    return out;
}

} // namespace qv::bench
