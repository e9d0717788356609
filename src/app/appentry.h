#pragma once

#include <QCoroTask>

class QQuickView;

namespace qv {

// The App's entry. The host creates the UI engine's view, registers the platform plugins and hands the view
// over; from then on everything belongs to the App.
class AppEntry {
public:
    // Referenced by the host so the linker keeps the App library and its QML module.
    static void init();
    static QCoro::Task<void> main(QQuickView *view);
};

} // namespace qv
