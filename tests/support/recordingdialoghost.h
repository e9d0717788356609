#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

namespace qv::test {

// Stands where the window's DialogHost does: attached to a Dialogs while it lives, it keeps every toast,
// message bar and question shown, and answers each question at once with `answer`, or leaves it open for
// answerOpen() while `answer` is unset.
class RecordingDialogHost : public QObject {
    Q_OBJECT
public:
    struct Question {
        int id = 0;
        QString title;
        QString message;
        QString confirmLabel;
        bool danger = false;
    };
    struct Message {
        int id = 0;
        QString text;
        QString actionLabel;
        int durationMs = 0;
        bool persist = false;
    };

    explicit RecordingDialogHost(Dialogs *dialogs, QObject *parent = nullptr);
    ~RecordingDialogHost() override;

    // Answers the question still open (the last one asked).
    void answerOpen(bool yes);

    std::optional<bool> answer;
    QStringList toasts;
    QList<Message> messages;
    QList<Question> questions;

private:
    Dialogs *m_dialogs;
    std::optional<int> m_open;
};

} // namespace qv::test
