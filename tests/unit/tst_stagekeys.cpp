/*
 * Checks stageKeyAction() with a table: each row gives a key, its modifiers and the action
 * expected. The function is called directly with these values, so no window or key event is
 * involved.
 */
#include "features/run/stagekeys.h"

#include <QTest>

using namespace qv;

// Lets the enum be used as a column type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(qv::StageKeyAction)

class TestStageKeys : public QObject {
    Q_OBJECT

private slots:
    // What a presentation clicker and the keyboard do on the stage: forward keys press the main action, F5
    // enters full screen and Escape leaves it; back and blank keys do nothing, and nothing cancels or ends.
    void clickerAndKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // Carried as int and turned back into Qt::KeyboardModifiers for the call.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<StageKeyAction>("action");

        const int none = Qt::NoModifier;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << StageKeyAction::MainAction;
        QTest::newRow("right") << int(Qt::Key_Right) << none << StageKeyAction::MainAction;
        QTest::newRow("space") << int(Qt::Key_Space) << none << StageKeyAction::MainAction;
        // Qt sets KeypadModifier for keys on the number pad, so a plain comparison with NoModifier
        // would wrongly reject this one.
        QTest::newRow("keypad page down")
            << int(Qt::Key_PageDown) << int(Qt::KeypadModifier) << StageKeyAction::MainAction;
        QTest::newRow("f5") << int(Qt::Key_F5) << none << StageKeyAction::EnterFullScreen;
        // Shift does not block F5, while Control does in the last row.
        QTest::newRow("shift f5") << int(Qt::Key_F5) << int(Qt::ShiftModifier)
                                  << StageKeyAction::EnterFullScreen;
        QTest::newRow("escape") << int(Qt::Key_Escape) << none << StageKeyAction::LeaveFullScreen;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << StageKeyAction::None;
        QTest::newRow("left") << int(Qt::Key_Left) << none << StageKeyAction::None;
        QTest::newRow("b") << int(Qt::Key_B) << none << StageKeyAction::None;
        QTest::newRow("period") << int(Qt::Key_Period) << none << StageKeyAction::None;
        // Key_Return is the main Enter key. The keypad's is Key_Enter, which has no row here.
        QTest::newRow("enter") << int(Qt::Key_Return) << none << StageKeyAction::None;
        QTest::newRow("delete") << int(Qt::Key_Delete) << none << StageKeyAction::None;
        // Same key as the first row: Control alone turns MainAction into None.
        QTest::newRow("ctrl page down is another shortcut")
            << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << StageKeyAction::None;
        QTest::newRow("alt right is the back/forward gesture")
            << int(Qt::Key_Right) << int(Qt::AltModifier) << StageKeyAction::None;
        QTest::newRow("ctrl f5") << int(Qt::Key_F5) << int(Qt::ControlModifier) << StageKeyAction::None;
    }
    void clickerAndKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTEST(stageKeyAction(key, Qt::KeyboardModifiers(modifiers)), "action");
    }
};

QTEST_APPLESS_MAIN(TestStageKeys)
#include "tst_stagekeys.moc"
