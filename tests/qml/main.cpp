/*
 * Runs the QML component tests against a scripted entry registry, with fonts and theme set up
 * first.
 */
#include "app/loaded.h"
#include "scriptedentries.h"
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
        m_entries = qv::test::scriptedEntries();
        qv::Loaded::setRegistry(m_entries.get());
    }

    // Clears the raw pointer handed to Loaded while m_entries still owns the registry.
    void cleanupTestCase() { qv::Loaded::setRegistry(nullptr); }

private:
    std::unique_ptr<qv::EntryRegistry> m_entries;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_tst_components, Setup)
#include "main.moc"
