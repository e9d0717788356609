/*
 * Declares one language's implementation of the L10n interface, through which callers ask for a
 * text by its meaning and not by its wording. The texts are const virtual overrides, so code that
 * holds an L10n gets English without naming this class. The class adds no data members, and its
 * parameters follow a pattern: whole numbers come as int and are formatted here, while values the
 * caller has already formatted come as QString. Because of override, a renamed or changed
 * signature in the base stops this class from compiling until it matches again.
 */
#pragma once

#include "l10n/l10n.h"

namespace qv {

// The English catalogue.
class L10nEn final : public L10n {
    Q_OBJECT
public:
    // Takes no parent, so whoever creates the object has to settle its ownership. Q_OBJECT above
    // needs L10n to derive from QObject and this header to be run through moc.
    L10nEn() = default;

    QString localeName() const override;

    // Window and home header
    QString appTitle() const override;

    // Sign-in screen
    QString signInTitle() const override;
    QString signInHint() const override;
    QString emailLabel() const override;
    QString passwordLabel() const override;
    QString showPassword() const override;
    QString hidePassword() const override;
    QString enterEmailPassword() const override;
    QString noCoaching() const override;
    QString signInButton() const override;

    // Home screen and live tests
    QString refreshTooltip() const override;
    QString liveTestsTab() const override;
    QString pastResultsTab() const override;
    QString noLiveHostPermission() const override;
    QString liveTestsEmpty() const override;
    QString liveTestsEmptyHint() const override;
    QString allCourses() const override;
    QString startTest() const override;

    // Past results
    QString pastEmpty() const override;
    QString pastEmptyHint() const override;
    QString allStudents() const override;

    // Audience picker
    QString whoTakesTest() const override;
    QString pickOneCourse() const override;
    QString whoGetsIt() const override;
    QString joinPopupHint() const override;
    QString wholeCourseOption() const override;
    // For more than one picked course; wholeCourseOption() is for exactly one. The caller makes
    // the choice, since no count is passed.
    QString wholeCoursesOption() const override;
    QString pickBatchesOption() const override;
    QString noBatches() const override;
    QString pickBatchesHint() const override;
    QString openLobby() const override;
    QString clearSelection() const override;
    QString selectAllButton() const override;

    // Auto mode
    QString autoRunTitle() const override;
    QString autoRunHint() const override;
    QString autoRevealTitle() const override;
    // States a fixed delay, so it depends on the timing used by the code that reveals the answer.
    QString autoRevealHint() const override;
    QString autoNextTitle() const override;
    QString timeOnAnswer() const override;
    QString firstQuestion() const override;
    QString autoWholeTestHint() const override;
    QString whenIPressStart() const override;
    QString autoPaused() const override;
    QString autoRunning() const override;
    QString autoWaitingForStudent() const override;
    QString autoLabel() const override;
    QString resumeAutoButton() const override;
    QString pauseAutoButton() const override;

    // Run screen
    QString connectingCaption() const override;
    QString endTestNow() const override;
    QString endTestTitle() const override;
    // Explains an ending that keeps results, in contrast to cancelTestBody(), which announces that
    // none are saved.
    QString endTestBody() const override;
    QString endAndShowResults() const override;
    QString cancelTest() const override;
    QString cancelTestTitle() const override;
    QString cancelTestBody() const override;
    QString reconnecting() const override;
    QString turnSoundsOn() const override;
    QString muteSounds() const override;
    QString fullScreen() const override;
    QString exitFullScreen() const override;
    QString testCancelled() const override;
    QString testCancelledBody() const override;
    QString backToLiveTests() const override;
    QString backTooltip() const override;
    QString closeButton() const override;

    // Lobby
    QString lobbyTitle() const override;
    QString howStudentsJoin() const override;
    QString howStudentsJoinBody() const override;
    QString joinedTitle() const override;
    QString waitingForStudents() const override;
    QString notJoinedYet() const override;
    QString sendAgainButton() const override;
    QString startFirstQuestion() const override;
    QString startAnywayQuestion() const override;
    QString nobodyJoinedYet() const override;
    QString startAnyway() const override;

    // Question view
    QString multipleCorrect() const override;
    QString typeANumber() const override;
    QString lockNow() const override;
    QString answersLocked() const override;
    QString revealAnswer() const override;
    QString revealResults() const override;
    QString nextQuestion() const override;

    // Who answered
    QString whoAnswered() const override;
    QString noAnswerHeader() const override;
    // Stands for an empty group of people, where a list of names would otherwise be blank.
    QString nobody() const override;

    // Results show
    QString resultsTitle() const override;
    QString playAgain() const override;
    QString skipButton() const override;
    QString fullLeaderboard() const override;
    QString reportButton() const override;
    QString nobodyTookPart() const override;
    QString fastestTitle() const override;
    QString longestStreak() const override;

    // Result screen
    QString downloadReportButton() const override;
    QString playResultsShow() const override;
    QString leaderboardTitle() const override;
    QString awardsTitle() const override;
    QString questionsTitle() const override;
    QString columnRank() const override;
    QString columnName() const override;
    QString columnBadge() const override;
    QString columnPoints() const override;
    QString columnCorrect() const override;
    QString columnTime() const override;

    // Shared components
    QString badgeGold() const override;
    QString badgeSilver() const override;
    QString badgeBronze() const override;
    QString keepGoing() const override;
    QString statusLobby() const override;
    QString statusRunning() const override;
    QString statusFinished() const override;
    QString statusCancelled() const override;
    QString somethingWentWrong() const override;
    QString sessionExpired() const override;
    QString tryAgain() const override;

    // Report download
    QString openFile() const override;

    // Settings
    QString soundsTitle() const override;
    QString soundsHint() const override;
    QString signOutAfterTestTitle() const override;
    QString signOutAfterTestHint() const override;
    QString textSizeTitle() const override;
    // A variant of fullScreen() that also names the shortcut key.
    QString fullScreenF11() const override;
    QString switchCoaching() const override;
    QString signOutButton() const override;

    // From here on the texts depend on arguments. Nothing checks the ranges: counts are expected
    // to be 0 or more, and a negative one would simply be printed.
    QString questionsCount(int count) const override;
    QString secondsEach(int seconds) const override;
    // Batches come first, students second. Both are int, so swapped arguments compile and only
    // show up as a wrong text.
    QString selectedSummary(int batches, int students) const override;
    QString wholeCourseSummary(const QString &courseTitle) const override;
    QString wholeCourseOptionHint(const QString &courseTitle) const override;
    QString studentsCount(int count) const override;
    QString tookPart(int count) const override;
    // Expects the digits alone, already rounded, as correctPercent() does; the percent sign is
    // added by the method.
    QString averageScore(const QString &percentage) const override;
    // Has a text of its own for 0, so callers need no separate check for a test that was never
    // run.
    QString runsCount(int runs) const override;
    QString lastRun(const QString &when) const override;
    QString joinedOf(int joined, int invited) const override;
    // The count is the number of students invited again, and 0 is worded as everyone having
    // joined.
    QString sentAgain(int count) const override;
    QString autoStartAfter(int minutes) const override;
    // For whole seconds. secondsText() is the counterpart for a value already formatted with
    // decimals.
    QString secondsShort(int seconds) const override;
    QString autoNextHint(int seconds) const override;
    // The four countdown texts take a remaining time that is ready to show. They differ in what
    // happens when it runs out: the first question, the answer, the next question or the results.
    // The caller picks the one that matches the pending step and asks again whenever the time
    // changes, since the returned string does not update itself.
    QString autoStartIn(const QString &time) const override;
    QString autoRevealIn(const QString &time) const override;
    QString autoNextIn(const QString &time) const override;
    QString autoFinishIn(const QString &time) const override;
    // Both numbers are shown as passed, so the first counts from 1.
    QString questionOf(int number, int total) const override;
    QString answeredOf(int answered, int total) const override;
    QString correctAnswerIs(const QString &answer) const override;
    QString correctCount(int count) const override;
    QString wrongCount(int count) const override;
    QString noAnswerCount(int count) const override;
    QString points(int points) const override;
    QString fastestValue(const QString &seconds) const override;
    QString streakValue(int count) const override;
    QString correctPercent(const QString &percentage) const override;
    QString reportSaved(const QString &filePath) const override;
    QString secondsText(const QString &seconds) const override;
    // The part comes before the whole, the same order as in joinedOf() and answeredOf().
    QString correctOfAnswered(int correct, int answered) const override;
    // Wraps a reason in a full sentence. reportNoFolder() and reportFolderNotMade() return clauses
    // meant for such a place, so they look unfinished when shown alone.
    QString reportNotSaved(const QString &reason) const override;
    QString reportNoFolder() const override;
    QString reportFolderNotMade(const QString &folder) const override;
};

} // namespace qv
