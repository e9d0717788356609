/*
 * Defines the one interface through which screens and C++ code get their texts; the wording itself
 * comes from the overrides of a language's subclass. QML reaches the object through create(),
 * which hands every engine the same shared instance. C++ goes through l10n(), which resolves the
 * system locale to a shipped one and passes it to lookupL10n(). With English as the sole shipped
 * language, both paths end at the same object. A further language has to be made known to
 * create(), supportedLocales() and lookupL10n() alike, because lookupL10n() throws for a locale it
 * has no catalogue for.
 */
#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough here, since the engines appear only as pointers in create().
// They must stand outside namespace qv: inside it they would declare new types qv::QJSEngine and
// qv::QQmlEngine, and create() would no longer have the signature that the QML type registration
// looks for.
class QJSEngine;
class QQmlEngine;

namespace qv {

// The strings catalogue: every text the screens show. One subclass per language; the screens reach the
// catalogue of the window's language as the QML singleton L10n, C++ through qv::l10n(). Plain texts are
// constant properties, texts with numbers or names are invokable functions that also choose the plural form.
class L10n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
    Q_PROPERTY(QString appTitle READ appTitle CONSTANT)
    Q_PROPERTY(QString signInTitle READ signInTitle CONSTANT)
    Q_PROPERTY(QString signInHint READ signInHint CONSTANT)
    Q_PROPERTY(QString emailLabel READ emailLabel CONSTANT)
    Q_PROPERTY(QString passwordLabel READ passwordLabel CONSTANT)
    Q_PROPERTY(QString showPassword READ showPassword CONSTANT)
    Q_PROPERTY(QString hidePassword READ hidePassword CONSTANT)
    Q_PROPERTY(QString enterEmailPassword READ enterEmailPassword CONSTANT)
    Q_PROPERTY(QString noCoaching READ noCoaching CONSTANT)
    Q_PROPERTY(QString signInButton READ signInButton CONSTANT)
    Q_PROPERTY(QString refreshTooltip READ refreshTooltip CONSTANT)
    Q_PROPERTY(QString liveTestsTab READ liveTestsTab CONSTANT)
    Q_PROPERTY(QString pastResultsTab READ pastResultsTab CONSTANT)
    Q_PROPERTY(QString noLiveHostPermission READ noLiveHostPermission CONSTANT)
    Q_PROPERTY(QString liveTestsEmpty READ liveTestsEmpty CONSTANT)
    Q_PROPERTY(QString liveTestsEmptyHint READ liveTestsEmptyHint CONSTANT)
    Q_PROPERTY(QString allCourses READ allCourses CONSTANT)
    Q_PROPERTY(QString startTest READ startTest CONSTANT)
    Q_PROPERTY(QString pastEmpty READ pastEmpty CONSTANT)
    Q_PROPERTY(QString pastEmptyHint READ pastEmptyHint CONSTANT)
    Q_PROPERTY(QString allStudents READ allStudents CONSTANT)
    Q_PROPERTY(QString whoTakesTest READ whoTakesTest CONSTANT)
    Q_PROPERTY(QString pickOneCourse READ pickOneCourse CONSTANT)
    Q_PROPERTY(QString whoGetsIt READ whoGetsIt CONSTANT)
    Q_PROPERTY(QString joinPopupHint READ joinPopupHint CONSTANT)
    Q_PROPERTY(QString wholeCourseOption READ wholeCourseOption CONSTANT)
    Q_PROPERTY(QString wholeCoursesOption READ wholeCoursesOption CONSTANT)
    Q_PROPERTY(QString pickBatchesOption READ pickBatchesOption CONSTANT)
    Q_PROPERTY(QString noBatches READ noBatches CONSTANT)
    Q_PROPERTY(QString pickBatchesHint READ pickBatchesHint CONSTANT)
    Q_PROPERTY(QString openLobby READ openLobby CONSTANT)
    Q_PROPERTY(QString clearSelection READ clearSelection CONSTANT)
    Q_PROPERTY(QString selectAllButton READ selectAllButton CONSTANT)
    Q_PROPERTY(QString autoRunTitle READ autoRunTitle CONSTANT)
    Q_PROPERTY(QString autoRunHint READ autoRunHint CONSTANT)
    Q_PROPERTY(QString autoRevealTitle READ autoRevealTitle CONSTANT)
    Q_PROPERTY(QString autoRevealHint READ autoRevealHint CONSTANT)
    Q_PROPERTY(QString autoNextTitle READ autoNextTitle CONSTANT)
    Q_PROPERTY(QString timeOnAnswer READ timeOnAnswer CONSTANT)
    Q_PROPERTY(QString firstQuestion READ firstQuestion CONSTANT)
    Q_PROPERTY(QString autoWholeTestHint READ autoWholeTestHint CONSTANT)
    Q_PROPERTY(QString whenIPressStart READ whenIPressStart CONSTANT)
    Q_PROPERTY(QString autoPaused READ autoPaused CONSTANT)
    Q_PROPERTY(QString autoRunning READ autoRunning CONSTANT)
    Q_PROPERTY(QString autoWaitingForStudent READ autoWaitingForStudent CONSTANT)
    Q_PROPERTY(QString autoLabel READ autoLabel CONSTANT)
    Q_PROPERTY(QString resumeAutoButton READ resumeAutoButton CONSTANT)
    Q_PROPERTY(QString pauseAutoButton READ pauseAutoButton CONSTANT)
    Q_PROPERTY(QString connectingCaption READ connectingCaption CONSTANT)
    Q_PROPERTY(QString endTestNow READ endTestNow CONSTANT)
    Q_PROPERTY(QString endTestTitle READ endTestTitle CONSTANT)
    Q_PROPERTY(QString endTestBody READ endTestBody CONSTANT)
    Q_PROPERTY(QString endAndShowResults READ endAndShowResults CONSTANT)
    Q_PROPERTY(QString cancelTest READ cancelTest CONSTANT)
    Q_PROPERTY(QString cancelTestTitle READ cancelTestTitle CONSTANT)
    Q_PROPERTY(QString cancelTestBody READ cancelTestBody CONSTANT)
    Q_PROPERTY(QString reconnecting READ reconnecting CONSTANT)
    Q_PROPERTY(QString turnSoundsOn READ turnSoundsOn CONSTANT)
    Q_PROPERTY(QString muteSounds READ muteSounds CONSTANT)
    Q_PROPERTY(QString fullScreen READ fullScreen CONSTANT)
    Q_PROPERTY(QString exitFullScreen READ exitFullScreen CONSTANT)
    Q_PROPERTY(QString testCancelled READ testCancelled CONSTANT)
    Q_PROPERTY(QString testCancelledBody READ testCancelledBody CONSTANT)
    Q_PROPERTY(QString backToLiveTests READ backToLiveTests CONSTANT)
    Q_PROPERTY(QString backTooltip READ backTooltip CONSTANT)
    Q_PROPERTY(QString closeButton READ closeButton CONSTANT)
    Q_PROPERTY(QString lobbyTitle READ lobbyTitle CONSTANT)
    Q_PROPERTY(QString howStudentsJoin READ howStudentsJoin CONSTANT)
    Q_PROPERTY(QString howStudentsJoinBody READ howStudentsJoinBody CONSTANT)
    Q_PROPERTY(QString joinedTitle READ joinedTitle CONSTANT)
    Q_PROPERTY(QString waitingForStudents READ waitingForStudents CONSTANT)
    Q_PROPERTY(QString notJoinedYet READ notJoinedYet CONSTANT)
    Q_PROPERTY(QString sendAgainButton READ sendAgainButton CONSTANT)
    Q_PROPERTY(QString startFirstQuestion READ startFirstQuestion CONSTANT)
    Q_PROPERTY(QString startAnywayQuestion READ startAnywayQuestion CONSTANT)
    Q_PROPERTY(QString nobodyJoinedYet READ nobodyJoinedYet CONSTANT)
    Q_PROPERTY(QString startAnyway READ startAnyway CONSTANT)
    Q_PROPERTY(QString multipleCorrect READ multipleCorrect CONSTANT)
    Q_PROPERTY(QString typeANumber READ typeANumber CONSTANT)
    Q_PROPERTY(QString lockNow READ lockNow CONSTANT)
    Q_PROPERTY(QString answersLocked READ answersLocked CONSTANT)
    Q_PROPERTY(QString revealAnswer READ revealAnswer CONSTANT)
    Q_PROPERTY(QString revealResults READ revealResults CONSTANT)
    Q_PROPERTY(QString nextQuestion READ nextQuestion CONSTANT)
    Q_PROPERTY(QString whoAnswered READ whoAnswered CONSTANT)
    Q_PROPERTY(QString noAnswerHeader READ noAnswerHeader CONSTANT)
    Q_PROPERTY(QString nobody READ nobody CONSTANT)
    Q_PROPERTY(QString resultsTitle READ resultsTitle CONSTANT)
    Q_PROPERTY(QString playAgain READ playAgain CONSTANT)
    Q_PROPERTY(QString skipButton READ skipButton CONSTANT)
    Q_PROPERTY(QString fullLeaderboard READ fullLeaderboard CONSTANT)
    Q_PROPERTY(QString reportButton READ reportButton CONSTANT)
    Q_PROPERTY(QString nobodyTookPart READ nobodyTookPart CONSTANT)
    Q_PROPERTY(QString fastestTitle READ fastestTitle CONSTANT)
    Q_PROPERTY(QString longestStreak READ longestStreak CONSTANT)
    Q_PROPERTY(QString downloadReportButton READ downloadReportButton CONSTANT)
    Q_PROPERTY(QString playResultsShow READ playResultsShow CONSTANT)
    Q_PROPERTY(QString leaderboardTitle READ leaderboardTitle CONSTANT)
    Q_PROPERTY(QString awardsTitle READ awardsTitle CONSTANT)
    Q_PROPERTY(QString questionsTitle READ questionsTitle CONSTANT)
    Q_PROPERTY(QString columnRank READ columnRank CONSTANT)
    Q_PROPERTY(QString columnName READ columnName CONSTANT)
    Q_PROPERTY(QString columnBadge READ columnBadge CONSTANT)
    Q_PROPERTY(QString columnPoints READ columnPoints CONSTANT)
    Q_PROPERTY(QString columnCorrect READ columnCorrect CONSTANT)
    Q_PROPERTY(QString columnTime READ columnTime CONSTANT)
    Q_PROPERTY(QString badgeGold READ badgeGold CONSTANT)
    Q_PROPERTY(QString badgeSilver READ badgeSilver CONSTANT)
    Q_PROPERTY(QString badgeBronze READ badgeBronze CONSTANT)
    Q_PROPERTY(QString keepGoing READ keepGoing CONSTANT)
    Q_PROPERTY(QString statusLobby READ statusLobby CONSTANT)
    Q_PROPERTY(QString statusRunning READ statusRunning CONSTANT)
    Q_PROPERTY(QString statusFinished READ statusFinished CONSTANT)
    Q_PROPERTY(QString statusCancelled READ statusCancelled CONSTANT)
    Q_PROPERTY(QString somethingWentWrong READ somethingWentWrong CONSTANT)
    Q_PROPERTY(QString sessionExpired READ sessionExpired CONSTANT)
    Q_PROPERTY(QString tryAgain READ tryAgain CONSTANT)
    Q_PROPERTY(QString openFile READ openFile CONSTANT)
    Q_PROPERTY(QString soundsTitle READ soundsTitle CONSTANT)
    Q_PROPERTY(QString soundsHint READ soundsHint CONSTANT)
    Q_PROPERTY(QString signOutAfterTestTitle READ signOutAfterTestTitle CONSTANT)
    Q_PROPERTY(QString signOutAfterTestHint READ signOutAfterTestHint CONSTANT)
    Q_PROPERTY(QString textSizeTitle READ textSizeTitle CONSTANT)
    Q_PROPERTY(QString fullScreenF11 READ fullScreenF11 CONSTANT)
    Q_PROPERTY(QString switchCoaching READ switchCoaching CONSTANT)
    Q_PROPERTY(QString signOutButton READ signOutButton CONSTANT)

public:
    // The catalogue is a function-local static in l10n.cpp, so it is built on first use and
    // destroyed at program exit. Nobody may delete it earlier; create() marks it as owned by C++
    // so that a QML engine leaves it alone when the engine goes.
    ~L10n() override;

    // The catalogue of the program's language, owned by C++ and shared by every engine.
    static L10n *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // The languages the program ships; the app root installs the toolkit's own texts for the same ones.
    static QList<QLocale> supportedLocales();
    // True for a locale of a shipped language; country and script do not matter.
    static bool isSupported(const QLocale &locale);
    // The shipped locale that serves a user who prefers the given one: the first shipped one as fallback.
    static QLocale resolve(const QLocale &preferred);

    // The canonical name of the catalogue's locale ("en"), which its plural rules follow.
    virtual QString localeName() const = 0;

    // Window and home header
    virtual QString appTitle() const = 0;

    // Sign-in screen
    virtual QString signInTitle() const = 0;
    // Adding a plain text takes three steps: the pure virtual here, a Q_PROPERTY with the same
    // name above, and an override in every language's subclass. A missing override leaves the
    // subclass abstract, so its static instance does not compile. A missing Q_PROPERTY is not
    // caught by the C++ compiler; QML then reads undefined.
    virtual QString signInHint() const = 0;
    // The accessors are const because C++ receives the catalogue as a const L10n &. A text
    // declared without const could not be called through l10n() or lookupL10n().
    virtual QString emailLabel() const = 0;
    // The property getters are called virtually: moc's code for this base class reads
    // passwordLabel() and lands in the subclass's override. A subclass therefore does not have to
    // repeat the Q_PROPERTY lines.
    virtual QString passwordLabel() const = 0;
    // showPassword and hidePassword are two texts because a CONSTANT property has no change
    // signal. A binding has to choose between them by a state of its own, which it does watch; an
    // override that changed its answer at run time would leave the old text on screen.
    virtual QString showPassword() const = 0;
    virtual QString hidePassword() const = 0;
    virtual QString enterEmailPassword() const = 0;
    virtual QString noCoaching() const = 0;
    virtual QString signInButton() const = 0;

    // Home screen and live tests
    virtual QString refreshTooltip() const = 0;
    virtual QString liveTestsTab() const = 0;
    virtual QString pastResultsTab() const = 0;
    virtual QString noLiveHostPermission() const = 0;
    virtual QString liveTestsEmpty() const = 0;
    virtual QString liveTestsEmptyHint() const = 0;
    virtual QString allCourses() const = 0;
    virtual QString startTest() const = 0;

    // Past results
    virtual QString pastEmpty() const = 0;
    virtual QString pastEmptyHint() const = 0;
    virtual QString allStudents() const = 0;

    // Audience picker
    virtual QString whoTakesTest() const = 0;
    virtual QString pickOneCourse() const = 0;
    virtual QString whoGetsIt() const = 0;
    virtual QString joinPopupHint() const = 0;
    virtual QString wholeCourseOption() const = 0;
    // The plural is a separate text because a property takes no count. The caller chooses between
    // this and wholeCourseOption; BatchPicker::severalCourses(), for example, is true from two
    // courses up.
    virtual QString wholeCoursesOption() const = 0;
    virtual QString pickBatchesOption() const = 0;
    virtual QString noBatches() const = 0;
    virtual QString pickBatchesHint() const = 0;
    virtual QString openLobby() const = 0;
    virtual QString clearSelection() const = 0;
    virtual QString selectAllButton() const = 0;

    // Auto mode
    virtual QString autoRunTitle() const = 0;
    virtual QString autoRunHint() const = 0;
    virtual QString autoRevealTitle() const = 0;
    virtual QString autoRevealHint() const = 0;
    // autoNextTitle is fixed and so a property, while autoNextHint needs a number of seconds and
    // is an invokable function further down. autoRevealTitle and autoRevealHint are both fixed
    // texts.
    virtual QString autoNextTitle() const = 0;
    virtual QString timeOnAnswer() const = 0;
    virtual QString firstQuestion() const = 0;
    virtual QString autoWholeTestHint() const = 0;
    virtual QString whenIPressStart() const = 0;
    // autoPaused, autoRunning and autoWaitingForStudent carry no time. The texts that do, such as
    // autoStartIn and autoRevealIn, take it as an argument and must be asked for again whenever it
    // changes.
    virtual QString autoPaused() const = 0;
    virtual QString autoRunning() const = 0;
    virtual QString autoWaitingForStudent() const = 0;
    virtual QString autoLabel() const = 0;
    // Like showPassword and hidePassword, a pair of fixed texts from which the caller picks by its
    // own state.
    virtual QString resumeAutoButton() const = 0;
    virtual QString pauseAutoButton() const = 0;

    // Run screen
    virtual QString connectingCaption() const = 0;
    virtual QString endTestNow() const = 0;
    // Ending and cancelling a test have separate titles and bodies, so rewording one leaves the
    // other as it is.
    virtual QString endTestTitle() const = 0;
    virtual QString endTestBody() const = 0;
    virtual QString endAndShowResults() const = 0;
    virtual QString cancelTest() const = 0;
    virtual QString cancelTestTitle() const = 0;
    virtual QString cancelTestBody() const = 0;
    virtual QString reconnecting() const = 0;
    virtual QString turnSoundsOn() const = 0;
    virtual QString muteSounds() const = 0;
    virtual QString fullScreen() const = 0;
    virtual QString exitFullScreen() const = 0;
    virtual QString testCancelled() const = 0;
    virtual QString testCancelledBody() const = 0;
    virtual QString backToLiveTests() const = 0;
    virtual QString backTooltip() const = 0;
    virtual QString closeButton() const = 0;

    // Lobby
    virtual QString lobbyTitle() const = 0;
    virtual QString howStudentsJoin() const = 0;
    virtual QString howStudentsJoinBody() const = 0;
    // Holds no numbers; those come from joinedOf(joined, invited).
    virtual QString joinedTitle() const = 0;
    virtual QString waitingForStudents() const = 0;
    virtual QString notJoinedYet() const = 0;
    virtual QString sendAgainButton() const = 0;
    virtual QString startFirstQuestion() const = 0;
    virtual QString startAnywayQuestion() const = 0;
    virtual QString nobodyJoinedYet() const = 0;
    virtual QString startAnyway() const = 0;

    // Question view
    virtual QString multipleCorrect() const = 0;
    virtual QString typeANumber() const = 0;
    virtual QString lockNow() const = 0;
    virtual QString answersLocked() const = 0;
    virtual QString revealAnswer() const = 0;
    virtual QString revealResults() const = 0;
    virtual QString nextQuestion() const = 0;

    // Who answered
    virtual QString whoAnswered() const = 0;
    // A fixed text without a number; noAnswerCount(int) is the one that states how many.
    virtual QString noAnswerHeader() const = 0;
    virtual QString nobody() const = 0;

    // Results show
    virtual QString resultsTitle() const = 0;
    virtual QString playAgain() const = 0;
    virtual QString skipButton() const = 0;
    virtual QString fullLeaderboard() const = 0;
    virtual QString reportButton() const = 0;
    virtual QString nobodyTookPart() const = 0;
    // The award titles are fixed and their values come from other functions: fastestValue goes
    // with fastestTitle and streakValue with longestStreak.
    virtual QString fastestTitle() const = 0;
    virtual QString longestStreak() const = 0;

    // Result screen
    virtual QString downloadReportButton() const = 0;
    virtual QString playResultsShow() const = 0;
    virtual QString leaderboardTitle() const = 0;
    virtual QString awardsTitle() const = 0;
    virtual QString questionsTitle() const = 0;
    // Each column has its own text, and the order of these declarations does not set the order of
    // the columns on screen.
    virtual QString columnRank() const = 0;
    virtual QString columnName() const = 0;
    virtual QString columnBadge() const = 0;
    virtual QString columnPoints() const = 0;
    virtual QString columnCorrect() const = 0;
    virtual QString columnTime() const = 0;

    // Shared components
    virtual QString badgeGold() const = 0;
    // The badge texts take no rank or score. Which badge applies is decided by the caller, and the
    // catalogue holds no rule for it.
    virtual QString badgeSilver() const = 0;
    virtual QString badgeBronze() const = 0;
    virtual QString keepGoing() const = 0;
    // One text per status instead of a function that takes the status. A new status needs a new
    // text here and also a new case wherever a status is turned into its text.
    virtual QString statusLobby() const = 0;
    virtual QString statusRunning() const = 0;
    virtual QString statusFinished() const = 0;
    // Separate from testCancelled, so a change of wording may have to be made in both.
    virtual QString statusCancelled() const = 0;
    virtual QString somethingWentWrong() const = 0;
    virtual QString sessionExpired() const = 0;
    virtual QString tryAgain() const = 0;

    // Report download
    virtual QString openFile() const = 0;

    // Settings
    virtual QString soundsTitle() const = 0;
    virtual QString soundsHint() const = 0;
    virtual QString signOutAfterTestTitle() const = 0;
    virtual QString signOutAfterTestHint() const = 0;
    virtual QString textSizeTitle() const = 0;
    // A text of its own beside fullScreen and exitFullScreen; rewording those does not change it.
    virtual QString fullScreenF11() const = 0;
    virtual QString switchCoaching() const = 0;
    virtual QString signOutButton() const = 0;

    // Texts with numbers or names
    Q_INVOKABLE virtual QString questionsCount(int count) const = 0;
    // Numbers come as int so that the override can choose the plural form. A JavaScript number
    // loses its fraction on the way in, so 7.5 arrives as 7; values that may have a fraction
    // belong in a function that takes text, such as secondsText.
    Q_INVOKABLE virtual QString secondsEach(int seconds) const = 0;
    // Both numbers need a plural form of their own, as in 1 batch with 30 students or 2 batches
    // with 1 student. Building the whole sentence in one function lets a language choose both
    // forms and the word order, which joined fragments would not allow.
    Q_INVOKABLE virtual QString selectedSummary(int batches, int students) const = 0;
    Q_INVOKABLE virtual QString wholeCourseSummary(const QString &courseTitle) const = 0;
    Q_INVOKABLE virtual QString wholeCourseOptionHint(const QString &courseTitle) const = 0;
    // Zero is a valid count and needs the right form too: English uses the plural for 0 and the
    // singular for 1.
    Q_INVOKABLE virtual QString studentsCount(int count) const = 0;
    Q_INVOKABLE virtual QString tookPart(int count) const = 0;
    // The percentage comes as finished text, so rounding and the number of decimals are settled by
    // the caller before this call.
    Q_INVOKABLE virtual QString averageScore(const QString &percentage) const = 0;
    Q_INVOKABLE virtual QString runsCount(int runs) const = 0;
    // Takes the moment as text, not as a date, so the caller has to format it first.
    Q_INVOKABLE virtual QString lastRun(const QString &when) const = 0;
    // Both arguments are int, so the compiler does not notice a swap: with 3 of 20 students
    // present the call is joinedOf(3, 20). The same care is needed for questionOf, answeredOf and
    // correctOfAnswered.
    Q_INVOKABLE virtual QString joinedOf(int joined, int invited) const = 0;
    Q_INVOKABLE virtual QString sentAgain(int count) const = 0;
    // Counts in minutes, unlike its neighbours that take seconds. A delay of 120 seconds has to be
    // passed as 2.
    Q_INVOKABLE virtual QString autoStartAfter(int minutes) const = 0;
    Q_INVOKABLE virtual QString secondsShort(int seconds) const = 0;
    Q_INVOKABLE virtual QString autoNextHint(int seconds) const = 0;
    // The four countdown texts take the remaining time already formatted. A QML binding that calls
    // one is evaluated again when the property passed as time changes; the catalogue itself sends
    // no signal.
    Q_INVOKABLE virtual QString autoStartIn(const QString &time) const = 0;
    Q_INVOKABLE virtual QString autoRevealIn(const QString &time) const = 0;
    Q_INVOKABLE virtual QString autoNextIn(const QString &time) const = 0;
    Q_INVOKABLE virtual QString autoFinishIn(const QString &time) const = 0;
    Q_INVOKABLE virtual QString questionOf(int number, int total) const = 0;
    Q_INVOKABLE virtual QString answeredOf(int answered, int total) const = 0;
    Q_INVOKABLE virtual QString correctAnswerIs(const QString &answer) const = 0;
    Q_INVOKABLE virtual QString correctCount(int count) const = 0;
    Q_INVOKABLE virtual QString wrongCount(int count) const = 0;
    Q_INVOKABLE virtual QString noAnswerCount(int count) const = 0;
    // Inside an override that keeps this parameter name, points means the number and hides the
    // function.
    Q_INVOKABLE virtual QString points(int points) const = 0;
    Q_INVOKABLE virtual QString fastestValue(const QString &seconds) const = 0;
    Q_INVOKABLE virtual QString streakValue(int count) const = 0;
    Q_INVOKABLE virtual QString correctPercent(const QString &percentage) const = 0;
    Q_INVOKABLE virtual QString reportSaved(const QString &filePath) const = 0;
    // Takes text where secondsShort takes an int, so a value such as 2.4 can be shown with its
    // fraction.
    Q_INVOKABLE virtual QString secondsText(const QString &seconds) const = 0;
    Q_INVOKABLE virtual QString correctOfAnswered(int correct, int answered) const = 0;
    // The next three have neither Q_INVOKABLE nor a property, so QML cannot reach them. C++ code
    // reads them through l10n() and has to pass the finished text on if a screen is to show it.
    virtual QString reportNotSaved(const QString &reason) const = 0;
    // A fixed text without arguments, yet without a Q_PROPERTY; a screen that wants to read it
    // directly needs one added above.
    virtual QString reportNoFolder() const = 0;
    virtual QString reportFolderNotMade(const QString &folder) const = 0;

protected:
    // Protected, so that only a language's subclass can build a catalogue. It also matters to QML:
    // for a singleton type that can be default-constructed, the engine would use the constructor
    // instead of create() and make its own instance. No parent is passed to QObject, so no parent
    // object will try to delete the static catalogue.
    L10n() = default;
};

// The catalogue for a locale. Asking for a language the program does not ship is a program error:
// throws std::invalid_argument naming the locale.
const L10n &lookupL10n(const QLocale &locale);

// The catalogue of the program: the shipped language that serves the system locale.
const L10n &l10n();

} // namespace qv
