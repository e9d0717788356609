#include "ui/theme.h"

#include <QObject>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        qv::Theme::loadFonts();
        qv::Theme::buildTheme();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(qml_tst_components, Setup)
#include "main.moc"
