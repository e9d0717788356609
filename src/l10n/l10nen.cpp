/*
 * Builds English wording for a panel on which a teacher runs live tests. Fixed texts come back as
 * literals, while texts that carry a count, a name or a time are joined from fragments around the
 * arguments. Most counted nouns go through plural(), which picks one of several ready-made
 * strings, and num() turns integers into digits. No method reads or writes object state, so the
 * order of calls is free and a result depends on its arguments alone. QString arguments are
 * inserted as they come, so percentages, clock times and fractional seconds must be formatted by
 * the caller.
 */
#include "l10n/l10nen.h"

namespace qv {
namespace {

// English plural rule: an explicit text for 0 when the entry has one, the singular for exactly 1, else the
// general form.
QString plural(int n, const QString &one, const QString &other, const QString &zero = {})
{
    // The test is for null, not for empty: the default argument is a null QString, which marks "no
    // text for 0". An entry that passes an empty but non-null string would get that empty string
    // back. Without a text, 0 falls through to the general form, so questionsCount(0) gives "0
    // questions" while runsCount(0) gives "Not run yet".
    if (n == 0 && !zero.isNull())
        return zero;
    // Only exactly 1 is singular; 0 without its own text and negative numbers take the general
    // form. The forms arrive fully built, because the caller's arguments are evaluated before the
    // choice is made here.
    return n == 1 ? one : other;
}

// QString::number ignores the locale: plain digits, a leading minus if negative, and no thousands
// separator, so 1200 becomes "1200".
QString num(int n)
{
    return QString::number(n);
}

} // namespace

QString L10nEn::localeName() const
{
    // A language code rather than a text to show, so it must not be reworded like the other
    // entries. QStringLiteral builds the string data at compile time, which is why the fixed
    // entries can be returned by value without a heap allocation.
    return QStringLiteral("en");
}

QString L10nEn::appTitle() const
{
    return QStringLiteral("Quorvant Teacher");
}
QString L10nEn::signInTitle() const
{
    return QStringLiteral("Sign in to run live tests");
}
QString L10nEn::signInHint() const
{
    return QStringLiteral("Use the same email and password as the Quorvant web admin.");
}
QString L10nEn::emailLabel() const
{
    return QStringLiteral("Email");
}
QString L10nEn::passwordLabel() const
{
    return QStringLiteral("Password");
}
QString L10nEn::showPassword() const
{
    return QStringLiteral("Show password");
}
QString L10nEn::hidePassword() const
{
    return QStringLiteral("Hide password");
}
QString L10nEn::enterEmailPassword() const
{
    return QStringLiteral("Enter your email and password.");
}
QString L10nEn::noCoaching() const
{
    return QStringLiteral(
        "This account is not part of a coaching yet. Open the Quorvant web admin to set it up.");
}
QString L10nEn::signInButton() const
{
    return QStringLiteral("Sign in");
}
QString L10nEn::refreshTooltip() const
{
    return QStringLiteral("Refresh");
}
QString L10nEn::liveTestsTab() const
{
    return QStringLiteral("Live tests");
}
QString L10nEn::pastResultsTab() const
{
    return QStringLiteral("Past results");
}
QString L10nEn::noLiveHostPermission() const
{
    return QStringLiteral(
        "This account may not run live tests. Ask your admin for the \"Tests\" or \"Live host\" permission.");
}
QString L10nEn::liveTestsEmpty() const
{
    return QStringLiteral("No live tests yet");
}
QString L10nEn::liveTestsEmptyHint() const
{
    return QStringLiteral(
        "Create a test with mode \"Live\" on the web admin and publish it. It shows up here.");
}
QString L10nEn::allCourses() const
{
    return QStringLiteral("All courses");
}
QString L10nEn::startTest() const
{
    return QStringLiteral("Start");
}
QString L10nEn::pastEmpty() const
{
    return QStringLiteral("No results yet");
}
QString L10nEn::pastEmptyHint() const
{
    return QStringLiteral("Run a live test and its result shows here.");
}
QString L10nEn::allStudents() const
{
    return QStringLiteral("All students");
}
QString L10nEn::whoTakesTest() const
{
    return QStringLiteral("Who takes this test?");
}
QString L10nEn::pickOneCourse() const
{
    return QStringLiteral("Pick at least one course");
}
QString L10nEn::whoGetsIt() const
{
    return QStringLiteral("Who gets it?");
}
QString L10nEn::joinPopupHint() const
{
    return QStringLiteral(
        "The students get a Join popup in the Quorvant app and a notification. No code needed.");
}
QString L10nEn::wholeCourseOption() const
{
    return QStringLiteral("All students of the course");
}
// The plural twin of wholeCourseOption(). Neither takes a count, so the caller chooses between
// them by how many courses are picked.
QString L10nEn::wholeCoursesOption() const
{
    return QStringLiteral("All students of the courses");
}
QString L10nEn::pickBatchesOption() const
{
    return QStringLiteral("Pick batches");
}
QString L10nEn::noBatches() const
{
    return QStringLiteral("No batches in this course");
}
QString L10nEn::pickBatchesHint() const
{
    return QStringLiteral("Only the students of the batches you pick");
}
QString L10nEn::openLobby() const
{
    return QStringLiteral("Open lobby and invite");
}
QString L10nEn::clearSelection() const
{
    return QStringLiteral("Clear");
}
QString L10nEn::selectAllButton() const
{
    return QStringLiteral("Select all");
}
QString L10nEn::autoRunTitle() const
{
    return QStringLiteral("Run by itself");
}
QString L10nEn::autoRunHint() const
{
    return QStringLiteral(
        "Let the test go on without anyone at the panel. You can still take over during the test.");
}
QString L10nEn::autoRevealTitle() const
{
    return QStringLiteral("Show the answer by itself");
}
QString L10nEn::autoRevealHint() const
{
    // The delay of 2 seconds is written into the sentence and not passed in, so this text has to
    // be edited by hand if the real delay changes. Compare autoNextHint(), which receives its
    // number.
    return QStringLiteral("When the time is up, the right answer shows 2 seconds later.");
}
QString L10nEn::autoNextTitle() const
{
    return QStringLiteral("Next question by itself");
}
QString L10nEn::timeOnAnswer() const
{
    return QStringLiteral("Time on the answer");
}
QString L10nEn::firstQuestion() const
{
    return QStringLiteral("First question");
}
QString L10nEn::autoWholeTestHint() const
{
    return QStringLiteral("The whole test runs by itself. Once the lobby is open you can leave the panel.");
}
QString L10nEn::whenIPressStart() const
{
    return QStringLiteral("When I press Start");
}
QString L10nEn::autoPaused() const
{
    // Says that a person has taken over, the case autoRunHint() promises is possible during a
    // test. resumeAutoButton() carries the wording for going back.
    return QStringLiteral("Auto paused: you are in control");
}
QString L10nEn::autoRunning() const
{
    return QStringLiteral("Running by itself");
}
QString L10nEn::autoWaitingForStudent() const
{
    return QStringLiteral("Starting when a student joins");
}
QString L10nEn::autoLabel() const
{
    return QStringLiteral("Auto");
}
QString L10nEn::resumeAutoButton() const
{
    return QStringLiteral("Resume auto");
}
QString L10nEn::pauseAutoButton() const
{
    return QStringLiteral("Pause auto");
}
QString L10nEn::connectingCaption() const
{
    // The ellipsis is one non-ASCII character, as are the middle dots further down. The compiler
    // must read this source as UTF-8, or the text shows as garbage.
    return QStringLiteral("Connecting to the live test…");
}
QString L10nEn::endTestNow() const
{
    return QStringLiteral("End test now");
}
QString L10nEn::endTestTitle() const
{
    return QStringLiteral("End the test now?");
}
QString L10nEn::endTestBody() const
{
    // Ending keeps the results of the questions already asked. That is the difference from
    // cancelTestBody(), so the two confirmation texts must not be swapped or merged.
    return QStringLiteral("The questions not asked yet are skipped. Results are saved for what was asked.");
}
QString L10nEn::endAndShowResults() const
{
    return QStringLiteral("End and show results");
}
QString L10nEn::cancelTest() const
{
    return QStringLiteral("Cancel test");
}
QString L10nEn::cancelTestTitle() const
{
    return QStringLiteral("Cancel this test?");
}
QString L10nEn::cancelTestBody() const
{
    // Tells the user that cancelling discards the run for everyone. testCancelledBody() repeats
    // the promise afterwards, so a change in what is saved affects both texts.
    return QStringLiteral("The test ends for every student and no result is saved.");
}
QString L10nEn::reconnecting() const
{
    return QStringLiteral("Reconnecting…");
}
QString L10nEn::turnSoundsOn() const
{
    return QStringLiteral("Turn sounds on");
}
QString L10nEn::muteSounds() const
{
    return QStringLiteral("Mute sounds");
}
QString L10nEn::fullScreen() const
{
    return QStringLiteral("Full screen");
}
QString L10nEn::exitFullScreen() const
{
    return QStringLiteral("Exit full screen");
}
QString L10nEn::testCancelled() const
{
    return QStringLiteral("Test cancelled");
}
QString L10nEn::testCancelledBody() const
{
    return QStringLiteral("This run was cancelled. No result was saved.");
}

QString L10nEn::backTooltip() const
{
    return QStringLiteral("Back");
}

QString L10nEn::backToLiveTests() const
{
    return QStringLiteral("Back to live tests");
}
QString L10nEn::closeButton() const
{
    return QStringLiteral("Close");
}
QString L10nEn::lobbyTitle() const
{
    return QStringLiteral("Lobby");
}
QString L10nEn::howStudentsJoin() const
{
    return QStringLiteral("How students join");
}
QString L10nEn::howStudentsJoinBody() const
{
    // The compiler joins the two adjacent literals into one. The space before the first closing
    // quote keeps "class" and "too" apart, so it has to stay when the text is wrapped differently.
    return QStringLiteral("The invited students get a Join popup in the Quorvant app (inside the live class "
                          "too) and a notification. They tap Join. No code needed.");
}
QString L10nEn::joinedTitle() const
{
    return QStringLiteral("Joined");
}
QString L10nEn::waitingForStudents() const
{
    return QStringLiteral("Waiting for students to join…");
}
QString L10nEn::notJoinedYet() const
{
    return QStringLiteral("Not joined yet");
}
QString L10nEn::sendAgainButton() const
{
    return QStringLiteral("Send again");
}
QString L10nEn::startFirstQuestion() const
{
    // The 1 is part of the literal, because this text is for the first question only; questionOf()
    // is the entry for a variable number.
    return QStringLiteral("Start · question 1");
}
QString L10nEn::startAnywayQuestion() const
{
    return QStringLiteral("Start the first question anyway?");
}
QString L10nEn::nobodyJoinedYet() const
{
    return QStringLiteral("Nobody has joined yet");
}
QString L10nEn::startAnyway() const
{
    return QStringLiteral("Start anyway");
}
QString L10nEn::multipleCorrect() const
{
    return QStringLiteral("More than one answer is right");
}
QString L10nEn::typeANumber() const
{
    return QStringLiteral("Students type a number");
}
QString L10nEn::lockNow() const
{
    return QStringLiteral("Lock now");
}
QString L10nEn::answersLocked() const
{
    return QStringLiteral("Answers locked");
}
QString L10nEn::revealAnswer() const
{
    return QStringLiteral("Reveal answer");
}
QString L10nEn::revealResults() const
{
    return QStringLiteral("Reveal results");
}
QString L10nEn::nextQuestion() const
{
    return QStringLiteral("Next question");
}
QString L10nEn::whoAnswered() const
{
    return QStringLiteral("Who answered what");
}
QString L10nEn::noAnswerHeader() const
{
    return QStringLiteral("No answer");
}
QString L10nEn::nobody() const
{
    return QStringLiteral("Nobody");
}
QString L10nEn::resultsTitle() const
{
    return QStringLiteral("Results");
}
QString L10nEn::playAgain() const
{
    return QStringLiteral("Play again");
}
QString L10nEn::skipButton() const
{
    return QStringLiteral("Skip");
}
QString L10nEn::fullLeaderboard() const
{
    return QStringLiteral("Full leaderboard");
}
QString L10nEn::reportButton() const
{
    return QStringLiteral("Report");
}
QString L10nEn::nobodyTookPart() const
{
    return QStringLiteral("Nobody took part in this run.");
}
QString L10nEn::fastestTitle() const
{
    return QStringLiteral("Fastest");
}
QString L10nEn::longestStreak() const
{
    return QStringLiteral("Longest streak");
}
QString L10nEn::downloadReportButton() const
{
    return QStringLiteral("Download report");
}
QString L10nEn::playResultsShow() const
{
    return QStringLiteral("Play results show");
}
QString L10nEn::leaderboardTitle() const
{
    return QStringLiteral("Leaderboard");
}
QString L10nEn::awardsTitle() const
{
    return QStringLiteral("Awards");
}
QString L10nEn::questionsTitle() const
{
    return QStringLiteral("Questions");
}
QString L10nEn::columnRank() const
{
    // A bare number sign keeps the heading as narrow as the ranks below it.
    return QStringLiteral("#");
}
QString L10nEn::columnName() const
{
    return QStringLiteral("Name");
}
QString L10nEn::columnBadge() const
{
    return QStringLiteral("Badge");
}
QString L10nEn::columnPoints() const
{
    return QStringLiteral("Points");
}
QString L10nEn::columnCorrect() const
{
    return QStringLiteral("Correct");
}
QString L10nEn::columnTime() const
{
    return QStringLiteral("Time");
}
QString L10nEn::badgeGold() const
{
    return QStringLiteral("Gold");
}
QString L10nEn::badgeSilver() const
{
    return QStringLiteral("Silver");
}
QString L10nEn::badgeBronze() const
{
    return QStringLiteral("Bronze");
}
QString L10nEn::keepGoing() const
{
    return QStringLiteral("Keep going");
}
QString L10nEn::statusLobby() const
{
    return QStringLiteral("In lobby");
}
QString L10nEn::statusRunning() const
{
    return QStringLiteral("Running");
}
QString L10nEn::statusFinished() const
{
    return QStringLiteral("Finished");
}
QString L10nEn::statusCancelled() const
{
    return QStringLiteral("Cancelled");
}
QString L10nEn::somethingWentWrong() const
{
    return QStringLiteral("Something went wrong");
}
QString L10nEn::sessionExpired() const
{
    return QStringLiteral("Your sign-in has expired. Sign in again.");
}
QString L10nEn::tryAgain() const
{
    return QStringLiteral("Try again");
}
QString L10nEn::openFile() const
{
    return QStringLiteral("Open");
}
QString L10nEn::soundsTitle() const
{
    return QStringLiteral("Sounds");
}
QString L10nEn::soundsHint() const
{
    return QStringLiteral("Ding, drum roll and applause on this panel");
}
QString L10nEn::signOutAfterTestTitle() const
{
    return QStringLiteral("Sign out after each test");
}
QString L10nEn::signOutAfterTestHint() const
{
    return QStringLiteral("For a shared classroom panel");
}
QString L10nEn::textSizeTitle() const
{
    return QStringLiteral("Text size");
}
QString L10nEn::fullScreenF11() const
{
    // Names the key in the text itself, unlike fullScreen(). Nothing here binds the key, so the
    // wording must be kept in step with the actual shortcut.
    return QStringLiteral("Full screen  (F11)");
}
QString L10nEn::switchCoaching() const
{
    return QStringLiteral("Switch coaching");
}
QString L10nEn::signOutButton() const
{
    return QStringLiteral("Sign out");
}

QString L10nEn::questionsCount(int count) const
{
    // 1 gives "1 question", 12 gives "12 questions", and 0 gives "0 questions" because no zero
    // text is passed.
    return plural(count, QStringLiteral("1 question"), num(count) + QStringLiteral(" questions"));
}

QString L10nEn::secondsEach(int seconds) const
{
    // The unit is abbreviated and reads the same for any number, so plural() is not needed: 30
    // gives "30 s each".
    return num(seconds) + QStringLiteral(" s each");
}

QString L10nEn::selectedSummary(int batches, int students) const
{
    // The two counts are inflected independently: (1, 24) gives "1 batch · 24 students" and (2, 1)
    // gives "2 batches · 1 student". The second half comes from studentsCount(), so a change to
    // that wording shows up here too.
    return plural(batches, QStringLiteral("1 batch"), num(batches) + QStringLiteral(" batches")) +
           QStringLiteral(" · ") + studentsCount(students);
}

QString L10nEn::wholeCourseSummary(const QString &courseTitle) const
{
    // Plain joining instead of arg() means a title that happens to contain "%1" is shown as it is.
    // An empty title leaves the sentence ending in "of ".
    return QStringLiteral("All students of ") + courseTitle;
}

QString L10nEn::wholeCourseOptionHint(const QString &courseTitle) const
{
    // The title sits mid-sentence, so the fragment after it starts with its own comma: "Physics"
    // gives "Everyone enrolled in Physics, in a batch or not".
    return QStringLiteral("Everyone enrolled in ") + courseTitle + QStringLiteral(", in a batch or not");
}

QString L10nEn::studentsCount(int count) const
{
    return plural(count, QStringLiteral("1 student"), num(count) + QStringLiteral(" students"));
}

QString L10nEn::tookPart(int count) const
{
    // The verb does not change with the number, so the forms read alike: "1 took part", "5 took
    // part", and "0 took part" for none.
    return plural(count, QStringLiteral("1 took part"), num(count) + QStringLiteral(" took part"));
}

QString L10nEn::averageScore(const QString &percentage) const
{
    // The percent sign is added here, so the argument must come without one: "72.5" gives "Average
    // 72.5%".
    return QStringLiteral("Average ") + percentage + QStringLiteral("%");
}

QString L10nEn::runsCount(int runs) const
{
    // Uses all three forms: 0 gives "Not run yet", 1 gives "Run once" and 4 gives "Run 4 times".
    // The singular is a word of its own, so it could not be made by dropping a letter from the
    // general form.
    return plural(runs, QStringLiteral("Run once"),
                  QStringLiteral("Run ") + num(runs) + QStringLiteral(" times"),
                  QStringLiteral("Not run yet"));
}

QString L10nEn::lastRun(const QString &when) const
{
    // Starts in lower case, so it reads as the continuation of another text rather than as a line
    // of its own: "3 May" gives "last 3 May".
    return QStringLiteral("last ") + when;
}

QString L10nEn::joinedOf(int joined, int invited) const
{
    // 3 and 20 give "3 of 20 joined". With no noun after the numbers there is nothing to inflect.
    // The numbers are not compared, so the caller has to keep joined within invited.
    return num(joined) + QStringLiteral(" of ") + num(invited) + QStringLiteral(" joined");
}

QString L10nEn::sentAgain(int count) const
{
    // A count of 0 is read as "nobody was left to invite" and gives "Everyone has joined". A
    // caller must therefore not pass 0 for another reason, such as a failed request, since the
    // text would then be untrue.
    return plural(count, QStringLiteral("Invite sent again to 1 student"),
                  QStringLiteral("Invite sent again to ") + num(count) + QStringLiteral(" students"),
                  QStringLiteral("Everyone has joined"));
}

QString L10nEn::autoStartAfter(int minutes) const
{
    // 1 gives "By itself after 1 minute" and 5 gives "By itself after 5 minutes". There is no zero
    // text, so a choice without a delay needs another entry, such as whenIPressStart().
    return plural(minutes, QStringLiteral("By itself after 1 minute"),
                  QStringLiteral("By itself after ") + num(minutes) + QStringLiteral(" minutes"));
}

QString L10nEn::secondsShort(int seconds) const
{
    return num(seconds) + QStringLiteral(" s");
}

QString L10nEn::autoNextHint(int seconds) const
{
    // The number lands inside the first sentence: 8 gives "After 8 seconds on the answer. After
    // the last question, the results."
    return QStringLiteral("After ") + num(seconds) +
           QStringLiteral(" seconds on the answer. After the last question, the results.");
}

QString L10nEn::autoStartIn(const QString &time) const
{
    // The time is a finished string, so "0:45" gives "Question 1 in 0:45". As in
    // startFirstQuestion(), the question number is fixed.
    return QStringLiteral("Question 1 in ") + time;
}

QString L10nEn::autoRevealIn(const QString &time) const
{
    return QStringLiteral("Answer in ") + time;
}

QString L10nEn::autoNextIn(const QString &time) const
{
    return QStringLiteral("Next question in ") + time;
}

QString L10nEn::autoFinishIn(const QString &time) const
{
    // The countdown for the step after the last question, where autoNextIn() would announce a
    // question that does not exist.
    return QStringLiteral("Results in ") + time;
}

QString L10nEn::questionOf(int number, int total) const
{
    // The number is printed as given, so it must count from 1: 3 and 10 give "Question 3 of 10". A
    // zero-based index has to be raised by one before the call.
    return QStringLiteral("Question ") + num(number) + QStringLiteral(" of ") + num(total);
}

QString L10nEn::answeredOf(int answered, int total) const
{
    // The total is only printed and not divided by, so 0 is harmless and gives "Answered 0 / 0".
    return QStringLiteral("Answered ") + num(answered) + QStringLiteral(" / ") + num(total);
}

QString L10nEn::correctAnswerIs(const QString &answer) const
{
    // The answer goes in unaltered. When several options are right, the caller has to join them
    // into one string first.
    return QStringLiteral("Correct answer: ") + answer;
}

QString L10nEn::correctCount(int count) const
{
    // Putting the label before the number avoids a plural: "Correct 1" and "Correct 12" both read
    // well. wrongCount() and noAnswerCount() follow the same pattern.
    return QStringLiteral("Correct ") + num(count);
}

QString L10nEn::wrongCount(int count) const
{
    return QStringLiteral("Wrong ") + num(count);
}

QString L10nEn::noAnswerCount(int count) const
{
    return QStringLiteral("No answer ") + num(count);
}

QString L10nEn::points(int points) const
{
    // The parameter hides the method of the same name inside this body, so the name means the
    // number here. A negative score keeps its minus: -5 gives "-5 pts".
    return num(points) + QStringLiteral(" pts");
}

QString L10nEn::fastestValue(const QString &seconds) const
{
    // The caller works out and rounds the average; "3.2" gives "3.2 s per correct answer".
    return seconds + QStringLiteral(" s per correct answer");
}

QString L10nEn::streakValue(int count) const
{
    return num(count) + QStringLiteral(" correct in a row");
}

QString L10nEn::correctPercent(const QString &percentage) const
{
    return percentage + QStringLiteral("% correct");
}

QString L10nEn::reportSaved(const QString &filePath) const
{
    return QStringLiteral("Report saved: ") + filePath;
}

QString L10nEn::secondsText(const QString &seconds) const
{
    // Same suffix as secondsShort(), but for a value already turned into text, which lets it carry
    // decimals that num() cannot: "4.7" gives "4.7 s".
    return seconds + QStringLiteral(" s");
}

QString L10nEn::correctOfAnswered(int correct, int answered) const
{
    // Gives bare numbers, such as "7 / 9", so the heading or label beside it has to say what they
    // count.
    return num(correct) + QStringLiteral(" / ") + num(answered);
}

QString L10nEn::reportNotSaved(const QString &reason) const
{
    // The reason completes the sentence after the colon, so it should be a clause in lower case.
    // The two entries below are worded to fit this slot.
    return QStringLiteral("The report could not be saved: ") + reason;
}

QString L10nEn::reportNoFolder() const
{
    // Lower case and without a full stop, so that placed in reportNotSaved() it gives "The report
    // could not be saved: there is no downloads or documents folder".
    return QStringLiteral("there is no downloads or documents folder");
}

QString L10nEn::reportFolderNotMade(const QString &folder) const
{
    // Also worded as a reason clause. The folder name stands in the middle without quotes, so it
    // is shown exactly as passed.
    return QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be made");
}

} // namespace qv
