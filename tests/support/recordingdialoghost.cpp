/*
 * Attaches to a Dialogs in place of a window and records what it asks to show. A question is
 * answered inside its own signal or kept in m_open for answerOpen(). The Dialogs must outlive this
 * host, whose destructor detaches from it.
 */
#include "support/recordingdialoghost.h"

namespace qv::test {

RecordingDialogHost::RecordingDialogHost(Dialogs *dialogs, QObject *parent) : QObject(parent), m_dialogs(dialogs)
{
    m_dialogs->attachHost(this);
    connect(m_dialogs, &Dialogs::toastRequested, this, [this](const QString &text) { toasts.append(text); });
    connect(m_dialogs, &Dialogs::messageRequested, this,
            [this](int id, const QString &text, const QString &actionLabel, int durationMs, bool persist) {
                messages.append(Message{id, text, actionLabel, durationMs, persist});
            });
    connect(m_dialogs, &Dialogs::confirmRequested, this,
            [this](int id, const QString &title, const QString &message, const QString &confirmLabel,
                   bool danger) {
                questions.append(Question{id, title, message, confirmLabel, danger});
                if (answer)
                    m_dialogs->answer(id, *answer);
                else
                    m_open = id;
            });
}

RecordingDialogHost::~RecordingDialogHost()
{
    m_dialogs->detachHost(this);
}

void RecordingDialogHost::answerOpen(bool yes)
{
    // Emptied before answering, so a question raised by the answer keeps its place in m_open; with
    // none open, nothing happens.
    if (const std::optional<int> id = std::exchange(m_open, std::nullopt))
        m_dialogs->answer(*id, yes);
}

} // namespace qv::test
