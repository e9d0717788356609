#pragma once

#include "api/livequestion.h"
#include "api/revealinfo.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qv {

// One group of the who-answered panel: a label, its colour, and a chip text per student.
struct AnswerGroup {
    QString label;
    QColor color;
    QStringList chips;

    friend bool operator==(const AnswerGroup &, const AnswerGroup &) = default;
};

// Who answered what, from the backend's reveal alone: right options first, then the others, in option order;
// for a number question who was right and who wrong; always last the students with no answer. Students keep
// the order the reveal gave them.
QList<AnswerGroup> whoAnsweredGroups(const LiveQuestion &question, const RevealInfo &reveal);
// "Asha  +120", "Asha · 42" for a typed number without points, else the name.
QString answerChipText(const StudentAnswer &answer);
// For QML: a list of {label, color, count, chips}.
QVariantList whoAnsweredVariant(const QList<AnswerGroup> &groups);

} // namespace qv
