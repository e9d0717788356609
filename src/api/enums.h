#pragma once

#include <QJsonValue>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {
Q_NAMESPACE
QML_NAMED_ELEMENT(Live)
// Several enums share value names (Lobby, Finished, …): QML reaches them only as Live.Enum.Value.
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

// A run's status on the backend.
enum class SessionStatus { Lobby, Running, Finished, Cancelled };
Q_ENUM_NS(SessionStatus)

// A leaderboard medal.
enum class LiveBadge { Gold, Silver, Bronze, None };
Q_ENUM_NS(LiveBadge)

// How a question is answered.
enum class QuestionType { Single, Multi, TrueFalse, Numeric };
Q_ENUM_NS(QuestionType)

// The next step the backend's auto mode will take.
enum class AutoStep { Start, Reveal, Next, Finish };
Q_ENUM_NS(AutoStep)

// Who takes a run: chosen batches or every student of the test's courses.
enum class Audience { Batches, WholeCourse };
Q_ENUM_NS(Audience)

// Where a run stands, as the run screen draws it.
enum class RunPhase { Connecting, Lobby, Question, Locked, Revealed, Finished, Cancelled };
Q_ENUM_NS(RunPhase)

// Parsers of any JSON value: case-insensitive, with aliases and a fixed default.
SessionStatus parseSessionStatus(const QJsonValue &value);
LiveBadge parseLiveBadge(const QJsonValue &value);
QuestionType parseQuestionType(const QJsonValue &value);
std::optional<AutoStep> parseAutoStep(const QJsonValue &value);

} // namespace qv
