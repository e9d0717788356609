/*
 * Binds a run screen to a run controller: each state change is copied into the model, announced to
 * QML, then compared with the previous state to trigger sounds and toasts. User actions go the
 * other way, from buttons or keys to controller commands, some of them after a dialog. While such
 * a dialog is open, m_asking blocks a second question and the forward key. All collaborators are
 * held in QPointers, since they and the model itself can disappear while a coroutine is suspended.
 */
#include "features/run/runstagemodel.h"

#include "auth/sessioncontroller.h"
#include "features/entries.h"
#include "features/entryreloader.h"
#include "features/run/stagekeys.h"
#include "features/run/stagereactions.h"
#include "l10n/l10n.h"
#include "live/runcontroller.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "sound/soundboard.h"
#include "store/settingscontroller.h"
#include "ui/dialogs.h"

#include <QCoroFuture>
#include <QCoroTask>

namespace qv {
namespace {

// Asks; when the answer is yes and the stage is still there, runs the command. Without dialogs to ask
// through, the answer is no.
QCoro::Task<void> askThen(QPointer<RunStageModel> stage, QString title, QString message, QString confirmLabel,
                          bool danger, std::function<void(RunStageModel *)> onYes,
                          std::function<void(RunStageModel *, bool)> setAsking)
{
    // Reads stage before any suspension, so it must be alive on entry. The task starts running at
    // once, so asking is already true when the caller gets control back. All parameters are taken
    // by value because the coroutine outlives the call that started it.
    Dialogs *dialogs = stage->dialogs();
    if (!dialogs)
        co_return;
    setAsking(stage.data(), true);
    QFuture<bool> answer = dialogs->ask(title, message, confirmLabel, danger);
    // The screen may be destroyed while the dialog is open; the QPointer is then null and the
    // answer is dropped.
    const bool yes = co_await answer;
    if (!stage)
        co_return;
    // Cleared for yes and no alike, before the command runs; left set, it would block every later
    // question and the forward key.
    setAsking(stage.data(), false);
    if (yes)
        onYes(stage.data());
}

} // namespace

RunStageModel::RunStageModel(QObject *parent) : QObject(parent) {}

template <typename T> void RunStageModel::setService(QPointer<T> &slot, T *service)
{
    // Shared by all service setters: an unchanged pointer emits nothing, and a deleted service
    // reads as null through its QPointer.
    if (slot == service)
        return;
    slot = service;
    emit servicesChanged();
}

void RunStageModel::setSounds(SoundBoard *sounds)
{
    setService(m_sounds, sounds);
}

void RunStageModel::setDialogs(Dialogs *dialogs)
{
    setService(m_dialogs, dialogs);
}

void RunStageModel::setEntries(EntryReloader *entries)
{
    setService(m_entries, entries);
}

void RunStageModel::setSettings(SettingsController *settings)
{
    setService(m_settings, settings);
}

void RunStageModel::setSession(SessionController *session)
{
    setService(m_session, session);
}

void RunStageModel::setRouter(Router *router)
{
    setService(m_router, router);
}

QObject *RunStageModel::controllerObject() const
{
    return m_controller.data();
}

RunController *RunStageModel::controller() const
{
    // Gives null when no controller is set, when it was destroyed, or when the object is of
    // another type, so callers check the result.
    return qobject_cast<RunController *>(m_controller.data());
}

void RunStageModel::setController(QObject *controller)
{
    if (m_controller == controller)
        return;
    // Without this the old controller would go on driving follow() alongside the new one.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (RunController *run = this->controller()) {
        connect(run, &RunController::stateChanged, this, &RunStageModel::follow);
        connect(run, &RunController::commandWaitingChanged, this, &RunStageModel::commandWaitingChanged);
    }
    emit controllerChanged();
    emit commandWaitingChanged();
    // The connections report only later changes, so the current state is fetched here. With no
    // usable controller, follow() returns early and the last state stays.
    follow();
}

bool RunStageModel::commandWaiting() const
{
    const RunController *run = controller();
    return run && run->commandWaiting();
}

void RunStageModel::follow()
{
    RunController *run = controller();
    if (!run)
        return;
    // The old state is copied before being overwritten, since the reactions depend on the
    // difference. QML is told first, then the reactions run.
    const RunState previous = m_state;
    m_state = run->state();
    emit stateChanged();
    react(previous, m_state);
}

void RunStageModel::react(const RunState &previous, const RunState &next)
{
    // Worked out once, before any effect: next refers to m_state, which another follow() would
    // overwrite.
    const StageReactions reactions = StageReactions::between(previous, next);
    if (m_sounds && reactions.ding)
        m_sounds->fire(Sfx::Ding);
    if (m_sounds && reactions.lock)
        m_sounds->fire(Sfx::Lock);
    if (reactions.toast) {
        toast(*reactions.toast);
        // Cleared, so the same failure toasts again next time.
        if (RunController *run = controller())
            run->clearError();
    }
    if (reactions.invitedAgain)
        toast(l10n().sentAgain(*reactions.invitedAgain));
}

void RunStageModel::toast(const QString &text)
{
    if (m_dialogs)
        m_dialogs->toast(text);
}

void RunStageModel::setAsking(bool asking)
{
    if (m_asking == asking)
        return;
    m_asking = asking;
    emit askingChanged();
}

void RunStageModel::cancel()
{
    if (m_asking)
        return;
    const L10n &t = l10n();
    askThen(
        QPointer<RunStageModel>(this), t.cancelTestTitle(), t.cancelTestBody(), t.cancelTest(), true,
        [](RunStageModel *stage) {
            // The controller is looked up again on confirmation, because it may have been replaced
            // or destroyed while the dialog was open.
            if (RunController *run = stage->controller())
                run->cancel();
        },
        [](RunStageModel *stage, bool asking) { stage->setAsking(asking); });
}

void RunStageModel::finishEarly()
{
    if (m_asking)
        return;
    const L10n &t = l10n();
    askThen(
        QPointer<RunStageModel>(this), t.endTestTitle(), t.endTestBody(), t.endAndShowResults(), false,
        [](RunStageModel *stage) {
            if (RunController *run = stage->controller())
                run->finish();
        },
        [](RunStageModel *stage, bool asking) { stage->setAsking(asking); });
}

void RunStageModel::start()
{
    RunController *run = controller();
    if (!run || m_asking)
        return;
    // With one or more joined the run starts directly; with 0 the same command waits for a yes.
    if (m_state.lobby.joined > 0) {
        run->next();
        return;
    }
    const L10n &t = l10n();
    askThen(
        QPointer<RunStageModel>(this), t.nobodyJoinedYet(), t.startAnywayQuestion(), t.startAnyway(), false,
        [](RunStageModel *stage) {
            if (RunController *run = stage->controller())
                run->next();
        },
        [](RunStageModel *stage, bool asking) { stage->setAsking(asking); });
}

void RunStageModel::next()
{
    RunController *run = controller();
    if (!run)
        return;
    // The qv:: prefix is needed because the member of the same name hides the free function.
    if (qv::nextIsFinish(m_state))
        run->finish();
    else
        run->next();
}

void RunStageModel::closePressed()
{
    if (live())
        cancel();
    else
        close();
}

// The lambda captures nothing and takes the pointers as parameters: parameters are copied into the
// coroutine's frame, while captures would die with the temporary lambda at the first suspension.
void RunStageModel::close()
{
    // The services are taken now: the screen, and this model with it, may go while the sounds stop.
    [](QPointer<RunStageModel> self, QPointer<EntryReloader> entries, QPointer<SoundBoard> sounds,
       QPointer<SettingsController> settings, QPointer<SessionController> session,
       QPointer<Router> router) -> QCoro::Task<void> {
        if (entries) {
            entries->invalidate(Entries::pastSessions());
            entries->invalidate(Entries::liveTests());
        }
        if (sounds)
            co_await sounds->stopAll();
        // Read after the sounds have stopped, so the setting's value at that moment decides. This
        // branch ends the coroutine and never navigates home.
        if (settings && settings->settings().signOutAfterTest) {
            if (session)
                co_await session->signOut();
            co_return;
        }
        // If the model vanished during the wait, the screen is already gone and no navigation is
        // forced.
        if (self && router)
            router->go(Routes::home());
    }(QPointer<RunStageModel>(this), m_entries, m_sounds, m_settings, m_session, m_router);
}

bool RunStageModel::handleKey(int key, int modifiers)
{
    // Returning false leaves the key unused. A main-action key counts as used even when
    // pressMain() does nothing, for instance while busy.
    switch (stageKeyAction(key, Qt::KeyboardModifiers(modifiers))) {
    case StageKeyAction::None:
        return false;
    case StageKeyAction::EnterFullScreen:
        emit fullScreenWanted(true);
        return true;
    case StageKeyAction::LeaveFullScreen:
        emit fullScreenWanted(false);
        return true;
    case StageKeyAction::MainAction:
        pressMain();
        return true;
    }
    return false;
}

void RunStageModel::pressMain()
{
    RunController *run = controller();
    // While a command is under way or a question is open to the teacher, the forward key waits.
    if (!run || m_state.busy || m_asking)
        return;
    switch (mainAction(m_state)) {
    case StageAction::None:
        break;
    case StageAction::Start:
        // Goes through start(), so the key gets the same empty-lobby question as the button.
        start();
        break;
    case StageAction::Reveal:
        run->reveal();
        break;
    case StageAction::Next:
        run->next();
        break;
    case StageAction::Finish:
        run->finish();
        break;
    }
}

} // namespace qv
