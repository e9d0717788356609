#pragma once

#include <Qt>

namespace qv {

// What a key does on the stage. Presentation clickers send Page Down / Page Up, the arrows, F5, Shift+F5,
// Escape, B and period; none of them may cancel or end a run, so only the forward keys act, and only
// through the stage's visible main action.
enum class StageKeyAction { None, MainAction, EnterFullScreen, LeaveFullScreen };

StageKeyAction stageKeyAction(int key, Qt::KeyboardModifiers modifiers);

} // namespace qv
