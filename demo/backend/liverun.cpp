/*
 * Scores answers and turns the state of a run into JSON messages and a CSV report. score settles
 * whether an answer is right and what it earns; standings later adds those stored figures up per
 * joined student, resultsJson ranks the sums, and sessionJson, snapshotJson and reportCsv take
 * their results from there. Apart from addJoined and setJoined nothing here changes the run, and
 * no clock is read: times come from the caller. Each index in asked, and current once it is not
 * negative, must exist in both questions and answers.
 */
#include "liverun.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qv::demo {

namespace {

QJsonValue isoOrNull(qint64 ms)
{
    // Zero is the default of the time fields and stands for a moment that has not come, so it
    // becomes null rather than a date in 1970.
    if (ms <= 0)
        return QJsonValue::Null;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Quotes a field only when a comma, quote, line break or outer space demands it, and doubles the
// quotes inside: say "hi" becomes "say ""hi""".
QString csvField(const QString &value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = value.startsWith(u' ') || value.endsWith(u' ');
    for (QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    QString escaped = value;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// A text cell (a name, a question, an answer) that a spreadsheet must show as text, never run as a
// formula: a leading =, +, -, @ or control character is escaped with an apostrophe.
QString csvText(const QString &value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe goes in before the quoting, so it lands inside the quotes: =A1,B1 becomes
    // "'=A1,B1". A negative numeric answer such as -5 (right) gets the apostrophe too.
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        return csvField(u'\'' + value);
    return csvField(value);
}

QString numberText(double v)
{
    // The C locale keeps the decimal point a dot on every machine, and 12 significant digits hide
    // binary rounding, so 0.1 + 0.2 reads 0.3.
    return QLocale::c().toString(v, 'g', 12);
}

} // namespace

// The list does not drop repeats, so check hasJoined first: a student added twice would be counted
// twice and stand twice on the leaderboard.
void LiveRun::addJoined(const QString &studentId)
{
    joined.append(studentId);
    m_joinedSet.insert(studentId);
}

void LiveRun::setJoined(const QStringList &studentIds)
{
    // List and set are replaced together, since hasJoined reads the set while the counts and
    // standings read the list.
    joined = studentIds;
    m_joinedSet = QSet<QString>(studentIds.begin(), studentIds.end());
}

// Returns the scored answer without storing it; the caller puts it into answers. The index must be
// valid, and a negative elapsed time counts as 0.
RunAnswer LiveRun::score(int index, const QStringList &optionIds, std::optional<double> numeric,
                         qint64 elapsedMs) const
{
    const DemoQuestion &q = questions.at(index);
    RunAnswer a{optionIds, numeric, std::max<qint64>(0, elapsedMs), false, 0};
    if (q.isNumeric()) {
        a.optionIds.clear();
        // The extra 1e-9 absorbs binary rounding at the edge of the tolerance: with 0.3 as the
        // right value and a tolerance of 0.1, the answer 0.4 differs by slightly more than 0.1 and
        // still counts. If the answer or the right value is absent, the result is wrong.
        a.correct =
            numeric && q.correctNumeric && std::abs(*numeric - *q.correctNumeric) <= q.tolerance + 1e-9;
    } else {
        a.numeric.reset();
        // Order and repeats do not matter: picking c, a, a matches a, c. The whole set has to
        // match, so there is no credit for a part of it, and an empty pick is wrong even for a
        // question that lists no right options.
        QStringList picked = optionIds;
        picked.removeDuplicates();
        QStringList right = q.correctOptionIds;
        picked.sort();
        right.sort();
        // The stored answer keeps the order of picking; the sorted copy serves the comparison
        // only.
        a.optionIds = optionIds;
        a.optionIds.removeDuplicates();
        a.correct = !picked.isEmpty() && picked == right;
    }
    if (a.correct) {
        // Right answers earn 500 to 1000 points: the faster, the more.
        const double share =
            std::clamp(double(a.elapsedMs) / double(std::max<qint64>(1, timeLimitMs)), 0.0, 1.0);
        // With a limit of 20000 ms, an answer after 5000 ms has a share of 0.25 and earns 1000 *
        // (1 - 0.125) = 875. The share is clamped to 1, so a right answer at or after the limit
        // still earns 500, and a limit of 0 is treated as 1 ms to avoid dividing by zero.
        a.points = int(std::lround(1000.0 * (1.0 - share / 2.0)));
    }
    return a;
}

QString LiveRun::statusText(Status s)
{
    switch (s) {
    case Status::Lobby:
        return QStringLiteral("LOBBY");
    case Status::Running:
        return QStringLiteral("RUNNING");
    case Status::Finished:
        return QStringLiteral("FINISHED");
    case Status::Cancelled:
        return QStringLiteral("CANCELLED");
    }
    return {};
}

QJsonObject LiveRun::sessionJson(int questionCount) const
{
    // The average stays null until the run is finished, which also spares the walk through all
    // standings for runs in other states.
    QJsonValue average = QJsonValue::Null;
    if (status == Status::Finished)
        average = resultsJson().value(QStringLiteral("averagePercent"));
    return {{QStringLiteral("id"), id},
            {QStringLiteral("testId"), testId},
            {QStringLiteral("title"), title},
            {QStringLiteral("status"), statusText(status)},
            {QStringLiteral("startedAt"), isoOrNull(startedAt)},
            {QStringLiteral("finishedAt"), isoOrNull(finishedAt)},
            {QStringLiteral("batchNames"), QJsonArray::fromStringList(batchNames)},
            {QStringLiteral("invited"), int(invited.size())},
            {QStringLiteral("joined"), int(joined.size())},
            {QStringLiteral("averagePercent"), average},
            {QStringLiteral("questionCount"), questionCount},
            {QStringLiteral("secondsPerQuestion"), secondsPerQuestion},
            {QStringLiteral("runNumber"), runNumber},
            {QStringLiteral("hostName"), hostName},
            {QStringLiteral("wholeCourse"), wholeCourse}};
}

// joinedNames follows the order of joining and notJoinedNames the order of the invitations.
QJsonObject LiveRun::lobbyJson() const
{
    QJsonArray joinedNames, notJoined;
    for (const auto &id : joined)
        joinedNames.append(names.value(id));
    for (const auto &id : invited)
        if (!hasJoined(id))
            notJoined.append(names.value(id));
    return {{QStringLiteral("invited"), int(invited.size())},
            {QStringLiteral("joined"), int(joined.size())},
            {QStringLiteral("joinedNames"), joinedNames},
            {QStringLiteral("notJoinedNames"), notJoined}};
}

// Only the id and text of each option go out; the right answers are left to revealedJson.
// serverNow travels beside deadlineTs so that a client whose clock differs can still work out the
// time left.
QJsonObject LiveRun::questionJson(qint64 now) const
{
    if (current < 0)
        return {};
    const DemoQuestion &q = questions.at(current);
    QJsonArray options;
    for (const auto &o : q.options)
        options.append(QJsonObject{{QStringLiteral("id"), o.id}, {QStringLiteral("text"), o.text}});
    return {{QStringLiteral("index"), current},
            {QStringLiteral("total"), int(questions.size())},
            {QStringLiteral("questionId"), q.id},
            {QStringLiteral("text"), q.text},
            {QStringLiteral("type"), q.type},
            {QStringLiteral("options"), options},
            {QStringLiteral("timeLimitMs"), timeLimitMs},
            {QStringLiteral("serverStartTs"), questionOpenedAt},
            {QStringLiteral("deadlineTs"), deadline},
            {QStringLiteral("mediaKind"), q.mediaKind.isEmpty() ? QJsonValue() : QJsonValue(q.mediaKind)},
            {QStringLiteral("mediaUrl"), q.mediaUrl.isEmpty() ? QJsonValue() : QJsonValue(q.mediaUrl)},
            {QStringLiteral("passage"), q.passage.isEmpty() ? QJsonValue() : QJsonValue(q.passage)},
            {QStringLiteral("serverNow"), now}};
}

QJsonObject LiveRun::answeredJson() const
{
    // "of" never falls below the count: three answers with only two students in joined give 3 of
    // 3.
    const int count = current >= 0 ? int(answers.at(current).size()) : 0;
    return {{QStringLiteral("questionId"), current >= 0 ? questions.at(current).id : QString()},
            {QStringLiteral("count"), count},
            {QStringLiteral("of"), std::max(count, int(joined.size()))}};
}

// Lists the given answers from fastest to slowest, then the joined students who gave none. Those
// carry correct = false and 0 points but are counted in noAnswerCount, not in wrongCount.
QJsonObject LiveRun::revealedJson() const
{
    if (current < 0)
        return {};
    const DemoQuestion &q = questions.at(current);
    const auto &given = answers.at(current);
    // Hash keys come in no fixed order, so they are sorted by time and then by student id, which
    // gives the same list on each call even when times are equal.
    QStringList order = given.keys();
    std::sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
        return std::pair(given[a].elapsedMs, a) < std::pair(given[b].elapsedMs, b);
    });
    QJsonArray list;
    int right = 0, wrong = 0, none = 0;
    for (const auto &sid : order) {
        const RunAnswer &a = given[sid];
        (a.correct ? right : wrong)++;
        list.append(
            QJsonObject{{QStringLiteral("studentId"), sid},
                        {QStringLiteral("name"), names.value(sid)},
                        {QStringLiteral("optionIds"), QJsonArray::fromStringList(a.optionIds)},
                        {QStringLiteral("numeric"), a.numeric ? QJsonValue(*a.numeric) : QJsonValue()},
                        {QStringLiteral("correct"), a.correct},
                        {QStringLiteral("points"), a.points}});
    }
    for (const auto &sid : joined) {
        if (given.contains(sid))
            continue;
        ++none;
        list.append(QJsonObject{{QStringLiteral("studentId"), sid},
                                {QStringLiteral("name"), names.value(sid)},
                                {QStringLiteral("optionIds"), QJsonArray()},
                                {QStringLiteral("numeric"), QJsonValue()},
                                {QStringLiteral("correct"), false},
                                {QStringLiteral("points"), 0}});
    }
    return {
        {QStringLiteral("questionId"), q.id},
        {QStringLiteral("correctOptionIds"), QJsonArray::fromStringList(q.correctOptionIds)},
        {QStringLiteral("correctNumeric"), q.correctNumeric ? QJsonValue(*q.correctNumeric) : QJsonValue()},
        {QStringLiteral("correctCount"), right},
        {QStringLiteral("wrongCount"), wrong},
        {QStringLiteral("noAnswerCount"), none},
        {QStringLiteral("answers"), list}};
}

QJsonObject LiveRun::autoJson() const
{
    QJsonObject o = autoSettings.toJson();
    o.insert(QStringLiteral("paused"), autoPaused);
    o.insert(QStringLiteral("next"), autoNext.isEmpty() ? QJsonValue() : QJsonValue(autoNext));
    // While paused, next still names the coming step but nextAt is null, as no moment is set for
    // it.
    o.insert(QStringLiteral("nextAt"),
             autoNext.isEmpty() || autoNextAt <= 0 || autoPaused ? QJsonValue() : QJsonValue(autoNextAt));
    return o;
}

// Adds up the stored scores of the joined students over the questions asked; answers of students
// outside joined are ignored.
QList<LiveRun::Standing> LiveRun::standings() const
{
    QList<Standing> out;
    for (const auto &sid : joined) {
        Standing s{sid, names.value(sid)};
        int streak = 0;
        // asked holds the order of showing, so a streak follows that order and not the question
        // index. A missing answer ends it like a wrong one: right, right, none, right gives a best
        // streak of 2.
        for (int index : asked) {
            const auto it = answers.at(index).constFind(sid);
            if (it == answers.at(index).cend()) {
                streak = 0;
                continue;
            }
            // Wrong answers count towards answered and totalMs as well, so they affect the time
            // tie-break and the average behind the fastest award.
            ++s.answered;
            s.totalMs += it->elapsedMs;
            s.points += it->points;
            if (it->correct) {
                ++s.correct;
                s.bestStreak = std::max(s.bestStreak, ++streak);
            } else {
                streak = 0;
            }
        }
        out.append(s);
    }
    // More points come first, then more right answers, then less total time. The name only fixes
    // the order of rows that are otherwise equal; resultsJson does not look at it for the rank.
    std::sort(out.begin(), out.end(), [](const Standing &a, const Standing &b) {
        if (a.points != b.points)
            return a.points > b.points;
        if (a.correct != b.correct)
            return a.correct > b.correct;
        if (a.totalMs != b.totalMs)
            return a.totalMs < b.totalMs;
        return a.name < b.name;
    });
    return out;
}

QJsonObject LiveRun::resultsJson() const
{
    // A cancelled run gets an empty table, which leaves the leaderboard empty and the awards and
    // average null, while the figures per question are still filled in.
    const QList<Standing> table = status == Status::Cancelled ? QList<Standing>() : standings();
    QJsonArray leaderboard;
    int rank = 0;
    // The table must be sorted, because each row is compared only with the one before it. Two
    // equal leaders followed by a third student get ranks 1, 1 and 3.
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Standing &s = table[i];
        // Equal points, right answers and time share a rank.
        if (i == 0 || s.points != table[i - 1].points || s.correct != table[i - 1].correct ||
            s.totalMs != table[i - 1].totalMs)
            rank = int(i) + 1;
        QString badge = QStringLiteral("NONE");
        // Badges go by rank, not by row, so two students tied at rank 1 both get GOLD and the next
        // one, at rank 3, gets BRONZE. Without points there is no badge, whatever the rank.
        if (s.points > 0 && rank <= 3)
            badge = rank == 1   ? QStringLiteral("GOLD")
                    : rank == 2 ? QStringLiteral("SILVER")
                                : QStringLiteral("BRONZE");
        leaderboard.append(QJsonObject{{QStringLiteral("rank"), rank},
                                       {QStringLiteral("studentId"), s.studentId},
                                       {QStringLiteral("name"), s.name},
                                       {QStringLiteral("points"), s.points},
                                       {QStringLiteral("correct"), s.correct},
                                       {QStringLiteral("answered"), s.answered},
                                       {QStringLiteral("totalMs"), s.totalMs},
                                       {QStringLiteral("badge"), badge}});
    }

    // Fastest: lowest average answer time among those with at least one right answer.
    const Standing *fastest = nullptr;
    const Standing *streak = nullptr;
    // Both pointers refer into table, which must not change while they are in use. The comparisons
    // are strict, so on a tie the student higher in the table keeps the award.
    for (const auto &s : table) {
        // Multiplying crosswise compares the averages without division: 9000 ms over 3 answers
        // against 8000 ms over 2 is 18000 < 24000, so the first is faster.
        if (s.correct > 0 && s.answered > 0 &&
            (!fastest || s.totalMs * fastest->answered < fastest->totalMs * s.answered))
            fastest = &s;
        if (s.bestStreak > 0 && (!streak || s.bestStreak > streak->bestStreak))
            streak = &s;
    }
    QJsonObject awards{{QStringLiteral("fastest"), QJsonValue()}, {QStringLiteral("streak"), QJsonValue()}};
    if (fastest)
        awards[QStringLiteral("fastest")] =
            QJsonObject{{QStringLiteral("studentId"), fastest->studentId},
                        {QStringLiteral("name"), fastest->name},
                        {QStringLiteral("averageMs"),
                         qint64(std::llround(double(fastest->totalMs) / fastest->answered))}};
    if (streak)
        awards[QStringLiteral("streak")] = QJsonObject{{QStringLiteral("studentId"), streak->studentId},
                                                       {QStringLiteral("name"), streak->name},
                                                       {QStringLiteral("count"), streak->bestStreak}};

    QJsonValue average = QJsonValue::Null;
    // The mean of each student's share of right answers, where a question left unanswered lowers
    // the share like a wrong one. Students with 2 and 3 right out of 3 give (66.67 + 100) / 2,
    // rounded to 83.3.
    if (!table.isEmpty() && !asked.isEmpty()) {
        double sum = 0;
        for (const auto &s : table)
            sum += 100.0 * s.correct / double(asked.size());
        average = std::round(sum / double(table.size()) * 10.0) / 10.0;
    }

    QJsonArray stats;
    for (int index : asked) {
        int right = 0;
        for (const auto &a : answers.at(index))
            right += a.correct ? 1 : 0;
        // The share is taken of all who joined, not of those who answered: one right answer among
        // three students gives 1000 / 3, rounded to 333, and so 33.3.
        const double percent =
            joined.isEmpty() ? 0.0 : std::round(1000.0 * right / double(joined.size())) / 10.0;
        stats.append(QJsonObject{{QStringLiteral("index"), index},
                                 {QStringLiteral("text"), questions.at(index).text},
                                 {QStringLiteral("correctPercent"), percent},
                                 {QStringLiteral("answered"), int(answers.at(index).size())}});
    }
    return {{QStringLiteral("leaderboard"), leaderboard},
            {QStringLiteral("awards"), awards},
            {QStringLiteral("averagePercent"), average},
            {QStringLiteral("questions"), stats}};
}

// Gathers the whole state at one moment. Parts that do not apply are null: no question before the
// first is shown, no right answers until the reveal, no results before the finish, and no auto
// block when autoSettings has nothing switched on.
QJsonObject LiveRun::snapshotJson(qint64 now) const
{
    // Indexed by the numeric value of QuestionState, so the texts must stay in the order of that
    // enum; None maps to the empty string.
    static const char *const states[] = {"", "OPEN", "LOCKED", "REVEALED"};
    QJsonObject o{
        {QStringLiteral("status"), statusText(status)},
        {QStringLiteral("session"), sessionJson(int(questions.size()))},
        {QStringLiteral("serverNow"), now},
        {QStringLiteral("lobby"), lobbyJson()},
        {QStringLiteral("total"), int(questions.size())},
        {QStringLiteral("questionCount"), int(questions.size())},
        {QStringLiteral("question"), current >= 0 ? QJsonValue(questionJson(now)) : QJsonValue()},
        {QStringLiteral("answered"), answeredJson()},
        {QStringLiteral("locked"), questionState == QuestionState::Locked},
        {QStringLiteral("questionState"), QString::fromLatin1(states[int(questionState)])},
        {QStringLiteral("revealed"),
         questionState == QuestionState::Revealed ? QJsonValue(revealedJson()) : QJsonValue()},
        {QStringLiteral("finished"), status == Status::Finished ? QJsonValue(resultsJson()) : QJsonValue()},
        {QStringLiteral("auto"), autoSettings.any() ? QJsonValue(autoJson()) : QJsonValue()}};
    return o;
}

// Picked options appear in the order of the question, not of picking. An answer with nothing
// picked leaves just " (wrong)", whose leading space makes csvField quote it.
QString LiveRun::answerText(int index, const RunAnswer &a) const
{
    const DemoQuestion &q = questions.at(index);
    QString text;
    if (q.isNumeric()) {
        text = a.numeric ? numberText(*a.numeric) : QString();
    } else {
        QStringList picked;
        for (const auto &o : q.options)
            if (a.optionIds.contains(o.id))
                picked.append(o.text);
        text = picked.join(QStringLiteral("; "));
    }
    return text + (a.correct ? QStringLiteral(" (right)") : QStringLiteral(" (wrong)"));
}

QByteArray LiveRun::reportCsv() const
{
    QStringList header{QStringLiteral("Rank"),    QStringLiteral("Name"),     QStringLiteral("Points"),
                       QStringLiteral("Correct"), QStringLiteral("Answered"), QStringLiteral("Time (s)"),
                       QStringLiteral("Badge")};
    // The number is filled in before the text, so a %1 inside a question's text is not mistaken
    // for a placeholder.
    for (int index : asked)
        header.append(QStringLiteral("Q%1: %2").arg(index + 1).arg(questions.at(index).text));

    QStringList lines;
    auto addLine = [&](const QStringList &cells) {
        QStringList quoted;
        for (const auto &c : cells)
            quoted.append(csvText(c));
        lines.append(quoted.join(u','));
    };
    addLine(header);
    // Rows come from resultsJson, so rank, order and badge agree with the leaderboard; a cancelled
    // run yields the header line alone.
    const QJsonArray board = resultsJson().value(QStringLiteral("leaderboard")).toArray();
    for (const auto &v : board) {
        const QJsonObject e = v.toObject();
        const QString sid = e.value(QStringLiteral("studentId")).toString();
        const QString badge = e.value(QStringLiteral("badge")).toString();
        // The time turns from milliseconds into seconds with one decimal, 12345 into 12.3, and the
        // badge GOLD into Gold, with an empty cell for NONE.
        QStringList row{QString::number(e.value(QStringLiteral("rank")).toInt()),
                        e.value(QStringLiteral("name")).toString(),
                        QString::number(e.value(QStringLiteral("points")).toInt()),
                        QString::number(e.value(QStringLiteral("correct")).toInt()),
                        QString::number(e.value(QStringLiteral("answered")).toInt()),
                        QLocale::c().toString(e.value(QStringLiteral("totalMs")).toDouble() / 1000.0, 'f', 1),
                        badge == QLatin1String("NONE") ? QString() : badge.at(0) + badge.mid(1).toLower()};
        // Walks asked in the same order as the header, so each answer falls under its question. An
        // empty cell means that no answer was given.
        for (int index : asked) {
            const auto it = answers.at(index).constFind(sid);
            row.append(it == answers.at(index).cend() ? QString() : answerText(index, *it));
        }
        addLine(row);
    }
    // The byte order mark makes spreadsheets read the names as UTF-8 rather than a local code page.
    return "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace qv::demo
