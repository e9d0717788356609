/*
 * Keeps one run state and a backend address, and works out from them, on each read, the values a
 * QML question view binds to. Both setters ignore an equal value; otherwise they store it and emit
 * the one shared changed signal, after which bindings read the getters again. No derived value is
 * cached, so none can lag behind the state. Getters that depend on the outcome go through
 * reveal(), which filters by phase, so stale results stay hidden everywhere at once.
 */
#include "features/run/questionmodel.h"

#include "features/run/questionimageurl.h"
#include "features/run/stagenumber.h"
#include "features/run/whoansweredgroups.h"
#include "l10n/l10n.h"
#include "ui/theme.h"

#include <QVariantMap>
#include <algorithm>

namespace qv {

QuestionModel::QuestionModel(QObject *parent) : QObject(parent) {}

int QuestionModel::textSizeFor(const QString &text)
{
    // size() counts UTF-16 units, so a character such as an emoji can count twice: 140 units give
    // 44, 141 give 34.
    return text.size() < LongTextFrom ? 44 : 34;
}

void QuestionModel::setApiBase(const QString &apiBase)
{
    if (m_apiBase == apiBase)
        return;
    m_apiBase = apiBase;
    emit changed();
}

void QuestionModel::setState(const RunState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit changed();
}

std::optional<RevealInfo> QuestionModel::reveal() const
{
    // A reveal left over from an earlier phase is not this question's.
    if (m_state.phase != RunPhase::Revealed)
        return std::nullopt;
    return m_state.reveal;
}

bool QuestionModel::revealed() const
{
    return reveal().has_value();
}

int QuestionModel::total() const
{
    if (m_state.total >= 1)
        return m_state.total;
    return m_state.question ? m_state.question->total : 0;
}

bool QuestionModel::isLast() const
{
    // Uses the run's own total, not total() with its fallback: while the run total is 0 no
    // question counts as last. The index starts at 0, so index 9 of 10 is the last.
    return m_state.total >= 1 && m_state.question && m_state.question->index + 1 >= m_state.total;
}

QString QuestionModel::header() const
{
    if (!m_state.question)
        return QString();
    return l10n().questionOf(m_state.question->index + 1, total());
}

bool QuestionModel::multi() const
{
    return m_state.question && m_state.question->type == QuestionType::Multi;
}

bool QuestionModel::numeric() const
{
    return m_state.question && m_state.question->type == QuestionType::Numeric;
}

QString QuestionModel::text() const
{
    return m_state.question ? m_state.question->text : QString();
}

QString QuestionModel::passage() const
{
    return m_state.question ? m_state.question->passageText() : QString();
}

QUrl QuestionModel::imageSource() const
{
    if (!m_state.question)
        return {};
    const std::optional<QString> url = m_state.question->imageUrl();
    // An empty base yields no picture even when the question carries a full web address.
    if (!url || m_apiBase.isEmpty())
        return {};
    return questionImageUrl(m_apiBase, *url);
}

int QuestionModel::answeredOf() const
{
    // Until the state carries a positive answer target, the number who joined the lobby stands in
    // for it.
    return m_state.answered.of >= 1 ? m_state.answered.of : m_state.lobby.joined;
}

QString QuestionModel::answeredText() const
{
    return l10n().answeredOf(m_state.answered.count, answeredOf());
}

qreal QuestionModel::answeredFraction() const
{
    const int of = answeredOf();
    if (of <= 0)
        return 0;
    // The early return avoids dividing by zero; the clamp keeps the meter full, not overfull, when
    // 6 answers arrive for 5 expected.
    return std::clamp(qreal(m_state.answered.count) / qreal(of), 0.0, 1.0);
}

QString QuestionModel::correctText() const
{
    const auto r = reveal();
    return l10n().correctCount(r ? r->correctCount : 0);
}

QString QuestionModel::wrongText() const
{
    const auto r = reveal();
    return l10n().wrongCount(r ? r->wrongCount : 0);
}

QString QuestionModel::noAnswerText() const
{
    const auto r = reveal();
    return l10n().noAnswerCount(r ? r->noAnswerCount : 0);
}

// Three cases: the typing prompt before the reveal, the number once it is revealed, and a plain
// reveal label when the reveal carries no number.
QString QuestionModel::numericText() const
{
    const auto r = reveal();
    if (!r)
        return l10n().typeANumber();
    if (r->correctNumeric)
        return l10n().correctAnswerIs(stageNumber(*r->correctNumeric));
    return l10n().revealAnswer();
}

QVariantList QuestionModel::tiles() const
{
    QVariantList list;
    if (!m_state.question)
        return list;
    const auto r = reveal();
    const QList<LiveOption> &options = m_state.question->options;
    list.reserve(options.size());
    for (int i = 0; i < options.size(); ++i) {
        const LiveOption &option = options.at(i);
        TileLook look = TileLook::Plain;
        int count = 0;
        if (r) {
            // After a reveal each option is Right or Wrong, picked or not; Plain with count 0
            // appears only before it.
            look = r->correctOptionIds.contains(option.id) ? TileLook::Right : TileLook::Wrong;
            count = int(r->pickedBy(option.id).size());
        }
        // The position, counted from 0, also selects the letter and colour, so both follow the
        // option order.
        list.append(QVariantMap{{QStringLiteral("position"), i},
                                {QStringLiteral("letter"), Theme::optionLetter(i)},
                                {QStringLiteral("text"), option.text},
                                {QStringLiteral("color"), Theme::optionColor(i)},
                                {QStringLiteral("look"), int(look)},
                                {QStringLiteral("count"), count}});
    }
    return list;
}

QStringList QuestionModel::optionTexts() const
{
    QStringList texts;
    if (m_state.question) {
        for (const LiveOption &option : m_state.question->options)
            texts.append(option.text);
    }
    return texts;
}

QVariantList QuestionModel::whoAnswered() const
{
    const auto r = reveal();
    if (!r || !m_state.question)
        return {};
    return whoAnsweredVariant(whoAnsweredGroups(*m_state.question, *r));
}

} // namespace qv
