#include "features/run/stagekeys.h"

namespace qv {

StageKeyAction stageKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys count as the plain ones; any other modifier makes it someone else's shortcut.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_F5 && (held == Qt::NoModifier || held == Qt::ShiftModifier))
        return StageKeyAction::EnterFullScreen;
    if (held != Qt::NoModifier)
        return StageKeyAction::None;
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
        return StageKeyAction::MainAction;
    case Qt::Key_Escape:
        return StageKeyAction::LeaveFullScreen;
    default:
        // Page Up, Left, B and period (a clicker's back and blank-screen keys) do nothing here.
        return StageKeyAction::None;
    }
}

} // namespace qv
