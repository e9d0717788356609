#pragma once

#include "api/awards.h"
#include "api/finishedinfo.h"
#include "api/livetestresult.h"
#include "api/questionstat.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// A pill of the results' header rows: its text, icon and colour.
struct ResultPill {
    QString text;
    QString icon;
    QColor color;

    friend bool operator==(const ResultPill &, const ResultPill &) = default;
};

// One award as the show's awards row and the result screen's awards card write it.
struct AwardLine {
    QString kind;  // "fastest" or "streak"
    QString label; // "Fastest", "Longest streak"
    QString name;  // the student
    QString value; // empty when the award carries no value
    QString icon;
    QColor color;

    friend bool operator==(const AwardLine &, const AwardLine &) = default;
};

// The texts and colours of a finished run's results, shared by the results show and the result screen.
class ResultRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ResultRules(QObject *parent = nullptr);

    // The show's header: how many took part, the average when known, the question count when above 0.
    static QList<ResultPill> showPills(const FinishedInfo &finished, int questionCount);
    // The result screen's: start time, joined, average, questions, audience.
    static QList<ResultPill> resultPills(const LiveTestResult &result);
    // Fastest first; only the awards present.
    static QList<AwardLine> awardLines(const Awards &awards);

    // How a question went: the bar's fill (0 to 1), its colour and its label.
    static double statFraction(double correctPercent);
    static QColor statColor(double correctPercent);
    static QString statLabel(double correctPercent);
    // "3. What is 2 + 2?" for the statistic of index 2.
    static QString statTitle(const QuestionStat &stat);

    // For QML: pills and awards as lists of maps with the members' names.
    Q_INVOKABLE static QVariantList showPillList(const qv::FinishedInfo &finished, int questionCount);
    Q_INVOKABLE static QVariantList resultPillList(const qv::LiveTestResult &result);
    Q_INVOKABLE static QVariantList awardList(const qv::Awards &awards);
    Q_INVOKABLE static double fractionOf(double correctPercent) { return statFraction(correctPercent); }
    Q_INVOKABLE static QColor colorOf(double correctPercent) { return statColor(correctPercent); }
    Q_INVOKABLE static QString labelOf(double correctPercent) { return statLabel(correctPercent); }
    Q_INVOKABLE static QString titleOf(const qv::QuestionStat &stat) { return statTitle(stat); }
    // A medal's colour (inkFaint without a badge) and a badge label's ink.
    Q_INVOKABLE static QColor medalColor(qv::LiveBadge badge);
    Q_INVOKABLE static QColor badgeInk(qv::LiveBadge badge);
    // The replayed show's input made from a stored result.
    Q_INVOKABLE static qv::FinishedInfo finishedOf(const qv::LiveTestResult &result);
};

} // namespace qv
