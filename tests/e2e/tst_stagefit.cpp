// The stage fits the room: the real run screen against the demo backend, over a table of window sizes, text
// sizes and contents. For each case: no text is cut unless it may be, nothing lies outside the window or
// under the buttons, no two option tiles or buttons overlap, and every option is in view where the table
// says it must be; where content may scroll, the part that scrolls shows that it does. The result screen and
// the results show are checked the same way at the smallest and the largest window.
#include "appdriver.h"
#include "demosession.h"
#include "fakeplatform.h"

#include "api/livetestapi.h"
#include "api/livetestsession.h"
#include "core/platform/platform.h"
#include "demobackend.h"
#include "demoworld.h"
#include "live/runargs.h"
#include "liverun.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "runengine.h"
#include "store/settingscontroller.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace qv;

namespace {

// These ids tie the set-up together: addFitWorld creates a test and a course under them, and
// initTestCase starts the run by the test's id.
const QString fitTest = QStringLiteral("lt-fit");
const QString fitCourse = QStringLiteral("crs-fit");

// 300 characters: a word problem whose question is its last sentence.
const QString longQuestion = QStringLiteral(
    "A train leaves the station at 9:15 with 240 passengers. At the first stop 35 get off and 48 get on; at "
    "the second stop a third of the passengers get off and 17 get on. The fare is 45 rupees for each "
    "passenger on board. How many passengers are on the train after the second stop, and what do they pay?");
// Four options of 60 characters.
const QStringList longOptions{QStringLiteral("168 passengers, who pay 7,560 rupees between them, in total."),
                              QStringLiteral("185 passengers, who pay 8,325 rupees between them, as fares."),
                              QStringLiteral("151 passengers, who together pay 6,795 rupees on the way out"),
                              QStringLiteral("253 passengers, who pay 11,385 rupees between them in fares.")};
// The shortest tiles in the table, for the rows that leave the room to the question or to the
// window size.
const QStringList shortOptions{QStringLiteral("54"), QStringLiteral("56"), QStringLiteral("58"),
                               QStringLiteral("64")};

// The contents of the table, one question each, in the order the run shows them.
struct Content {
    // Becomes part of the row's tag, so it shows up in failure messages and in the file name
    // keepPicture builds.
    const char *name;
    bool allInView; // every option and the whole question must be in view without scrolling
    // question() then calls reveal after showing the question, waits for "question.next" instead
    // of "question.reveal", and leaves out the comparison of letter and text size.
    bool revealed;
};
// The position in this table is also the position of the question in the run: question() uses one
// index for contents(), for run()->questions and for showQuestion. An entry added, moved or
// removed here needs the same change in the questions of addFitWorld. The longest question with
// the long options therefore stands there twice, at 3 as asked and at 4 to be revealed.
const QList<Content> &contents()
{
    static const QList<Content> table{
        {"short", true, false},
        {"300-char question", true, false},
        {"4 long options", true, false},
        {"300 chars and 4 long options", true, false},
        {"300 chars and 4 long options, revealed", true, true},
        {"7 options", false, false},
        {"image", false, false},
        {"passage", false, false},
    };
    return table;
}

// Builds a single-choice question whose ids follow from its index, so that no two questions or
// options of the test share one.
demo::DemoQuestion question(int index, const QString &text, const QStringList &options)
{
    demo::DemoQuestion q;
    q.id = QStringLiteral("q-fit-%1").arg(index);
    q.text = text;
    q.type = QStringLiteral("SINGLE");
    // Option ids count from 1 where the list counts from 0: question 3 with four options gets
    // q-fit-3-o1 to q-fit-3-o4.
    for (qsizetype i = 0; i < options.size(); ++i)
        q.options.append({q.id + QStringLiteral("-o%1").arg(i + 1), options.at(i)});
    // The first option is taken as the correct one whatever its text says, so the list must hold
    // at least one.
    q.correctOptionIds = {q.options.first().id};
    return q;
}

// The layout test's live test and a course of 1,200 students who join only when the test says so.
void addFitWorld(demo::DemoWorld &world)
{
    // The course has to be there under the same id that the students and the test name in their
    // courseIds.
    world.courses.append({fitCourse, QStringLiteral("co-sunrise"), QStringLiteral("Layout check")});
    static const QStringList given{"Aarav", "Ananya", "Priya", "Rohan", "Ishaan", "Meera", "Kabir", "Diya",
                                   "Arjun", "Saanvi", "Vivaan", "Aditi", "Reyansh", "Kavya", "Dhruv", "Tara",
                                   "Nikhil", "Zara", "Advait", "Myra", "Krishna", "Anika", "Yash", "Riya",
                                   "Omkar", "Sneha", "Harsh", "Pooja", "Farhan", "Lakshmi"};
    static const QStringList family{"Sharma", "Iyer", "Nair", "Reddy", "Banerjee", "Gupta", "Menon",
                                    "Pillai", "Joshi", "Kulkarni", "Desai", "Mehta", "Rao", "Bose",
                                    "Chatterjee", "Fernandes", "Kapoor", "Malhotra", "Mishra", "Patel",
                                    "Saxena", "Shetty", "Sinha", "Thakur", "Verma", "Yadav", "Agarwal",
                                    "Bhatt", "Chopra", "D'Souza", "Goyal", "Hegde", "Jain", "Khan",
                                    "Lal", "Mukherjee", "Naidu", "Oberoi", "Prasad", "Qureshi"};
    // The given name changes with each student and the family name after every 30, so 30 given and
    // 40 family names yield 1,200 different pairs before one repeats. Student 31 gets given name 1
    // and family name 1.
    for (int i = 0; i < 1200; ++i) {
        demo::DemoStudent student;
        // Padded to four digits, so that student 31 is st-fit-0031 and all the ids have the same
        // length.
        student.id = QStringLiteral("st-fit-%1").arg(i, 4, 10, QLatin1Char('0'));
        student.name = given.at(i % given.size()) + u' ' + family.at((i / given.size()) % family.size());
        student.courseIds = {fitCourse};
        world.students.insert(student.id, student);
    }

    demo::DemoTest test;
    test.id = fitTest;
    test.companyId = QStringLiteral("co-sunrise");
    test.title = QStringLiteral("Layout check · every kind of question");
    test.courseIds = {fitCourse};
    test.secondsPerQuestion = 900; // longer than the test, three digits on the ring
    int n = 0;
    // A braced list is evaluated from left to right, so n++ gives each question the number of its
    // place: q-fit-0 to q-fit-7. The order must stay that of contents().
    test.questions = {
        question(n++, QStringLiteral("What is 7 × 8?"), shortOptions),
        question(n++, longQuestion, shortOptions),
        question(n++, QStringLiteral("Which is right?"), longOptions),
        question(n++, longQuestion, longOptions),
        question(n++, longQuestion, longOptions),
        question(n++, QStringLiteral("Which of these is a unit of force?"),
                 {QStringLiteral("The newton"), QStringLiteral("The joule"), QStringLiteral("The watt"),
                  QStringLiteral("The pascal"), QStringLiteral("The kilogram"), QStringLiteral("The metre"),
                  QStringLiteral("The second")}),
        question(n++,
                 QStringLiteral("A block rests on the slope in the picture. Which force keeps it from sliding "
                                "down, and which way does that force point?"),
                 longOptions),
        question(n++, QStringLiteral("Why does the trolley slow down once she stops pushing it?"), longOptions),
    };
    // question() takes no picture or passage, so these two are filled in by position. The numbers
    // 6 and 7 are the "image" and "passage" entries of contents() and move with them.
    test.questions[6].mediaKind = QStringLiteral("image");
    test.questions[6].mediaUrl = QStringLiteral("media/questions/incline.png");
    test.questions[7].passage = QStringLiteral(
        "A student pushes a loaded trolley across a level floor. At first it is hard to get it moving; once it "
        "rolls, a gentle push keeps it going at a steady speed. When she stops pushing, the trolley slows down "
        "and comes to rest after a few metres. Her friend says the trolley stops because its force runs out; "
        "her teacher asks the class what really happens to it.");
    world.tests.append(test);
}

// The test id is taken by value because the coroutine is suspended at co_await: its own copy lives
// in the coroutine's frame until the call is finished, where a reference to a temporary would not.
QCoro::Task<LiveTestSession> startRun(LiveTestApi *api, QString testId)
{
    LiveTestSession session = co_await api->start(testId, std::nullopt, true);
    co_return session;
}

// Maps the item's own rectangle through its parents' positions and transforms, so that items from
// different branches of the tree can be compared in one coordinate system, the one m_window uses
// as well.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Drawn at all: visible, and neither it nor a parent faded out (a leaving view, a chip scrolled away).
bool drawn(const QQuickItem *item)
{
    // isVisible already takes hidden parents into account. An item without width or height has
    // nothing to check.
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    // opacity() gives only the item's own value, so a text at 1.0 inside a view faded to 0 is
    // found out only by going up through the parents.
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->opacity() < 0.01)
            return false;
    }
    return true;
}

// The part of the item that can be seen: its rectangle cut by every clipping parent.
QRectF seenRect(const QQuickItem *item)
{
    // An item scrolled fully out of its clipping parent ends up with an empty rectangle, which
    // checkAll takes as nothing to see.
    QRectF rect = sceneRect(item);
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip())
            rect &= sceneRect(p);
    }
    return rect;
}

// Compares the full rectangle with the seen one edge by edge, allowing less than 0.75 px for
// rounding. A tile from 500 to 560 in an area clipped at 540 is seen only to 540, so its bottom
// edge is 20 px off and it fails. The window is tested separately because seenRect cuts only by
// parent items that clip.
bool wholeInView(const QQuickItem *item, const QRectF &window)
{
    const QRectF full = sceneRect(item);
    const QRectF seen = seenRect(item);
    const auto near = [](qreal a, qreal b) { return std::abs(a - b) < 0.75; };
    return near(full.left(), seen.left()) && near(full.right(), seen.right()) && near(full.top(), seen.top()) &&
           near(full.bottom(), seen.bottom()) && window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(full);
}

// More than one pixel must be shared in both directions, so neighbours that touch or meet at a
// fraction of a pixel do not count. Two tiles spanning 0 to 100 and 99.5 to 200 share half a pixel
// and pass.
bool overlaps(const QRectF &a, const QRectF &b)
{
    const QRectF both = a & b;
    return both.width() > 1 && both.height() > 1;
}

// The item counts as below itself. checkAll uses this to keep a button's own label from being
// reported as lying under that button.
bool isBelow(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// Visits the item first and then its visual children, depth first. A null item is simply not
// visited, so the result of a find() can be passed in unchecked; the caller then has to notice
// that nothing was seen.
void walk(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    if (!item)
        return;
    visit(item);
    for (QQuickItem *child : item->childItems())
        walk(child, visit);
}

QString describe(const QQuickItem *item)
{
    // An item without a text property gives an empty string here and is described by its name
    // alone.
    const QString text = item->property("text").toString();
    // The object name if there is one, otherwise the class name, so that unnamed texts can still
    // be told apart by what they say.
    QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                 : item->objectName();
    if (!text.isEmpty())
        name += " \"" + text.left(24) + (text.size() > 24 ? "…\"" : "\"");
    return name;
}

// A scroll area that shows it scrolls: its scroll bar is on screen, not only while it moves.
bool scrollsVisibly(QQuickItem *flickable)
{
    // A missing area counts as one that shows no scroll bar, so question() reports it when its
    // content is not all in view.
    if (!flickable)
        return false;
    bool shown = false;
    walk(flickable, [&](QQuickItem *item) {
        // A scroll bar's size is the share of the content in view, so at 1 or more there is
        // nothing to scroll and the bar proves nothing. inherits() goes by class name, so types
        // built in QML on top of the control match too.
        if (!item->inherits("QQuickScrollBar") || !drawn(item) || item->property("size").toReal() >= 1)
            return;
        // The bar itself may be there while its thumb is faded out, so it is the thumb that has to
        // be drawn, and at more than half opacity.
        const auto *thumb = item->property("contentItem").value<QQuickItem *>();
        if (thumb && drawn(thumb) && thumb->opacity() > 0.5)
            shown = true;
    });
    return shown;
}

// What one case looks like, and what is wrong with it.
class Look {
public:
    Look(AppDriver &app, QStringList mayBeCut) : m_mayBeCut(std::move(mayBeCut))
    {
        // The window's size is read once, here, so a Look must be created after setLook or resize.
        // One made earlier would judge the items against the old window.
        m_window = QRectF(QPointF(0, 0), QSizeF(app.view()->size()));
    }

    // The checks add to this list instead of stopping, so one failing case names everything wrong
    // with it. The tests append findings of their own; an empty list at the end means the case
    // passes.
    QStringList problems;

    QRectF window() const { return m_window; }

    // The exemption holds for the named item and for everything inside it: "whoAnswered.panel"
    // lets each text in that panel be cut. Names must match exactly.
    bool mayBeCut(const QQuickItem *text) const
    {
        for (const QQuickItem *p = text; p; p = p->parentItem()) {
            if (m_mayBeCut.contains(p->objectName()))
                return true;
        }
        return false;
    }

    // Texts cut, items outside the window or under the buttons, buttons or tiles on top of each other.
    void checkAll(QQuickItem *root, const QList<QQuickItem *> &bottomButtons)
    {
        // Buttons and tiles are gathered during the walk and compared in pairs after it, once the
        // lists are complete.
        QList<QQuickItem *> buttons;
        QList<QQuickItem *> tiles;
        walk(root, [&](QQuickItem *item) {
            if (!drawn(item))
                return;
            const bool isText = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
            const bool isButton = item->inherits("QQuickAbstractButton");
            // An item named like option.2 is a tile, but option.2.count is not; taken for one, it
            // would be compared with the tiles for overlap.
            const bool isTile = item->objectName().startsWith("option.") && !item->objectName().endsWith(".count");
            if (isButton)
                buttons.append(item);
            if (isTile)
                tiles.append(item);
            if (!isText && !isButton && !isTile)
                return;
            // Asked before the item's place is looked at, so a text that is cut is reported even
            // while it is scrolled out of view.
            if (isText && item->property("truncated").toBool() && !mayBeCut(item))
                problems << "cut: " + describe(item);
            // From here on only the visible part counts. Content that runs on beyond a clipping
            // scroll area is neither outside the window nor under a button.
            const QRectF seen = seenRect(item);
            if (seen.isEmpty())
                return;
            if (!m_window.adjusted(-0.5, -0.5, 0.5, 0.5).contains(seen))
                problems << "outside the window: " + describe(item);
            // The button itself and whatever is inside it are skipped, since they naturally share
            // its rectangle.
            for (QQuickItem *button : bottomButtons) {
                if (item != button && !isBelow(item, button) && drawn(button) &&
                    overlaps(seen, sceneRect(button)))
                    problems << "under " + button->objectName() + ": " + describe(item);
            }
        });
        // Buttons are compared with buttons and tiles with tiles, each pair once, by their full
        // rectangles rather than the seen part. A button set inside another button would count as
        // an overlap too.
        for (const QList<QQuickItem *> &group : {buttons, tiles}) {
            for (qsizetype i = 0; i < group.size(); ++i) {
                for (qsizetype j = i + 1; j < group.size(); ++j) {
                    if (overlaps(sceneRect(group.at(i)), sceneRect(group.at(j))))
                        problems << "overlap: " + describe(group.at(i)) + " and " + describe(group.at(j));
                }
            }
        }
    }

    // Every area on the stage that holds more than it shows says so with its scroll bar.
    void checkScrolling(QQuickItem *root)
    {
        // Only the height is compared, with one pixel allowed for rounding: content of 700.5 px in
        // an area of 700 passes without a bar, content of 720 needs one. Lists and grids are
        // flickables as well, so they fall under the same rule.
        walk(root, [&](QQuickItem *item) {
            if (item->inherits("QQuickFlickable") && drawn(item) &&
                item->property("contentHeight").toReal() > item->height() + 1 && !scrollsVisibly(item))
                problems << "scrolls without showing it: " + describe(item);
        });
    }

    // Accepts null, so callers can hand over a find() result directly. An item that is missing or
    // faded out is reported differently from one that is there but partly cut off; "what" is the
    // wording used in the message.
    void mustShowWhole(QQuickItem *item, const QString &what)
    {
        if (!item || !drawn(item))
            problems << what + " not shown";
        else if (!wholeInView(item, m_window))
            problems << what + " not wholly in view";
    }

private:
    QStringList m_mayBeCut;
    QRectF m_window;
};

// The texts of an option tile: the letter in its badge and the option's own text.
std::pair<QQuickItem *, QQuickItem *> tileTexts(QQuickItem *tile)
{
    // The two texts are recognised by content, by comparing them with the tile's own letter and
    // text properties. Either pointer stays null when no text matches.
    const QString letter = tile->property("letter").toString();
    const QString text = tile->property("text").toString();
    QQuickItem *letterText = nullptr;
    QQuickItem *optionText = nullptr;
    walk(tile, [&](QQuickItem *item) {
        if (!item->inherits("QQuickText"))
            return;
        const QString shown = item->property("text").toString();
        // Each is taken at its first match, the letter first. Should an option's text equal its
        // letter, the first such text is the letter and the second the option.
        if (shown == letter && !letterText)
            letterText = item;
        else if (shown == text && !optionText)
            optionText = item;
    });
    return {letterText, optionText};
}

// A missing text gives 0, which is far from the sizes expected in these tests and so shows up as a
// failure. The font must be set in pixels: QFont reports -1 for one set in points.
qreal pixelSize(const QQuickItem *text)
{
    return text ? text->property("font").value<QFont>().pixelSize() : 0;
}

// Together with the three text scales these make 15 looks, which the lobby goes through once and
// the questions once for each entry of contents().
const QList<QSize> &windowSizes()
{
    static const QList<QSize> sizes{QSize(1024, 640), QSize(1280, 720), QSize(1440, 900), QSize(1920, 1080),
                                    QSize(2560, 1440)};
    return sizes;
}
const QList<double> &textScales()
{
    static const QList<double> scales{1.0, 1.35, 1.75};
    return scales;
}

QString sizeName(QSize size, double scale)
{
    // QSize(1024, 640) at 1.35 gives "1024x640 135%". The last percent sign has no digit after it,
    // so arg() leaves it alone.
    return QStringLiteral("%1x%2 %3%").arg(size.width()).arg(size.height()).arg(qRound(scale * 100));
}

} // namespace

// The test functions share one backend, one window and one run, and build on each other in the
// order they are declared. The lobby must come before the first question,
// largePanelsKeepTheNaturalSizes needs the last question still on screen, and results() leaves the
// run screen for good.
class TstStageFit : public QObject {
    Q_OBJECT

private:
    // Declared before the app, so that the app, which talks to it, is destroyed first.
    std::unique_ptr<demo::DemoBackend> m_backend;
    std::unique_ptr<AppDriver> m_app;
    QString m_runId;
    // The question now on screen, or -1 while the run is in the lobby. It lets the rows of one
    // content reuse the question instead of showing it again for each look.
    int m_shown = -1;

    // The backend's own run object, not the app's copy. Tests change it directly and then wait for
    // the app to catch up.
    demo::LiveRun *run() { return m_backend->engine().run(m_runId); }

    // The window at the size and the text at the scale, held still (text fitted, animations over).
    void setLook(QSize size, double scale)
    {
        if (m_app->view()->size() != size)
            m_app->view()->resize(size);
        m_app->container()->settingsController()->setTextScale(scale);
        settle();
    }

    // Waits until nothing on the run screen moves or changes size for a few frames.
    void settle()
    {
        // One line of numbers for the whole screen, compared with the one from the round before.
        QString last;
        int still = 0;
        // Four rounds in a row without a change end the wait, so it takes about 200 ms at best.
        // After 100 rounds, about four seconds, it returns without failing and the checks judge
        // the screen as it is.
        for (int i = 0; i < 100 && still < 4; ++i) {
            QTest::qWait(40);
            QString now;
            walk(m_app->view()->contentItem(), [&](QQuickItem *item) {
                // Top, height and opacity are rounded, so a shift of a fraction of a pixel does
                // not keep the wait going. Opacity counts in tenths: 0.52 and 0.54 both become 5.
                if (item->isVisible() && (item->inherits("QQuickText") || item->objectName().startsWith("option.")))
                    now += QString::number(qRound(sceneRect(item).top())) + u',' +
                           QString::number(qRound(item->height())) + u',' +
                           QString::number(qRound(item->opacity() * 10)) + u';';
            });
            // Any change starts the count again, so a pause shorter than four rounds in the middle
            // of an animation is not taken for its end.
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

    // With QV_STAGEFIT_PICTURES set to a folder, every case leaves its picture there ("fail-" before the name
    // of a failing one), to look at.
    void keepPicture(const Look &look)
    {
        // Call this after the last check, because the list of problems decides the file name, and
        // before QVERIFY2, which leaves the test function when it fails.
        const QString folder = qEnvironmentVariable("QV_STAGEFIT_PICTURES");
        if (folder.isEmpty())
            return;
        QString name = QString::fromLatin1(QTest::currentDataTag());
        // Each run of other characters becomes one dash: "short, 1024x640 135%" turns into
        // "short-1024x640-135-". The folder must already exist, as saving does not create it.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        const QString failed = look.problems.isEmpty() ? QString() : QStringLiteral("fail-");
        m_app->view()->grabWindow().save(folder + u'/' + failed + name + QStringLiteral(".png"));
    }

    // The buttons on screen depend on the state of the question, so callers list every candidate
    // and get back those drawn now. The list holds no null, which checkAll relies on.
    QList<QQuickItem *> bodyButtons(const QStringList &names)
    {
        QList<QQuickItem *> found;
        for (const QString &name : names) {
            if (QQuickItem *item = m_app->find(name); item && drawn(item))
                found.append(item);
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // The platform is replaced before the backend and the app are made, and put back in
        // cleanupTestCase only after both are gone.
        FakePlatform::install();
        demo::DemoOptions options = fastDemoOptions(1000, 1); // nobody joins or answers by themselves
        m_backend = std::make_unique<demo::DemoBackend>(options);
        // The world is filled before the backend starts.
        addFitWorld(m_backend->world());
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
        // The names in contents() promise these lengths, so an edit to the texts that changes them
        // fails here rather than quietly weakening the table.
        QCOMPARE(longQuestion.size(), 300);
        for (const QString &option : longOptions)
            QCOMPARE(option.size(), 60);

        m_app = signedInToDemo(*m_backend, QSize(1440, 900));
        // Runs the event loop until the coroutine is done, so the session is complete when its id
        // is read below.
        const LiveTestSession session = QCoro::waitFor(startRun(m_app->container()->liveTestApi(), fitTest));
        m_runId = session.id;
        const RunArgs args{session.id, session.title, session.questionCount, session.invited};
        m_app->container()->router()->replace(Routes::run(session.id), QVariant::fromValue(args));
        QVERIFY(QTest::qWaitFor([&] { return m_app->shows("lobby.view"); }, 10000));
        // The lobby's numbers rest on this: 1,000 of the 1,200 will join and 200 stay out.
        QCOMPARE(run()->invited.size(), 1200);
    }

    void cleanupTestCase()
    {
        // The app goes first, while the backend it is connected to still exists.
        m_app.reset();
        m_backend.reset();
        Platform::reset();
    }

    // A thousand joined and two hundred not: the count, who joined and who has not are each in view, and the
    // stage itself does not scroll.
    void lobby_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        for (const QSize &size : windowSizes())
            for (double scale : textScales())
                QTest::newRow(qPrintable("1000 joined, 200 not, " + sizeName(size, scale))) << size << scale;
    }

    void lobby()
    {
        QFETCH(QSize, size);
        QFETCH(double, scale);
        // Only the first row has to fill the lobby; later rows find the thousand already there.
        // The first 999 are set on the run in one step and the thousandth, at index 999, joins
        // through the engine. The wait then ends when the app's list has reached 1,000.
        if (run()->joined.size() < 1000) {
            run()->setJoined(run()->invited.first(999));
            QVERIFY(m_backend->engine().join(m_runId, run()->invited.at(999)));
            // Only the chips in view are made: the flow's rows are what is counted.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QQuickItem *flow = m_app->find("lobby.joinedFlow");
                    return flow && flow->property("count").toInt() == 1000;
                },
                30000));
        }
        setLook(size, scale);

        Look look(*m_app, {"stage.title", "stage.autoStatusSlot"});
        look.checkAll(m_app->find("run.screen"), bodyButtons({"lobby.sendAgain", "lobby.start"}));
        look.checkScrolling(m_app->find("run.screen"));
        look.mustShowWhole(m_app->find("lobby.count"), "the count");
        look.mustShowWhole(m_app->find("lobby.joinedOf"), "\"1000 of 1200 joined\"");
        look.mustShowWhole(m_app->find("lobby.start"), "the start button");
        look.mustShowWhole(m_app->find("lobby.sendAgain"), "the send-again button");
        look.mustShowWhole(m_app->find("stage.close"), "the stage bar");

        // One name wholly in view is enough, since a thousand cannot fit. With no chips at all
        // none_of is true, so an empty list is reported as well.
        const QList<QQuickItem *> joined = m_app->findAll("j-");
        if (std::none_of(joined.begin(), joined.end(), [&](QQuickItem *chip) {
                return drawn(chip) && wholeInView(chip, look.window());
            }))
            look.problems << "no joined name in view";
        QQuickItem *notJoined = m_app->find("lobby.notJoined");
        // The heading is recognised by its "200", and every other text wholly in view counts as a
        // name. If the area is missing, the walk visits nothing and both problems below are
        // reported.
        int notJoinedInView = 0;
        bool headingInView = false;
        walk(notJoined, [&](QQuickItem *item) {
            if (!item->inherits("QQuickText") || !drawn(item) || !wholeInView(item, look.window()))
                return;
            if (item->property("text").toString().contains(QStringLiteral("200")))
                headingInView = true;
            else
                ++notJoinedInView;
        });
        if (!headingInView)
            look.problems << "\"Not joined yet · 200\" not in view";
        if (notJoinedInView == 0)
            look.problems << "no name of those not joined in view";
        keepPicture(look);
        QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems.join("\n    ")));
    }

    void question_data()
    {
        // Content is the outermost loop, so the 15 looks of one question follow each other and
        // question() has to switch only eight times in 120 rows.
        QTest::addColumn<int>("content");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        for (int content = 0; content < contents().size(); ++content)
            for (const QSize &size : windowSizes())
                for (double scale : textScales())
                    QTest::newRow(qPrintable(QString::fromLatin1(contents().at(content).name) + ", " +
                                             sizeName(size, scale)))
                        << content << size << scale;
    }

    void question()
    {
        QFETCH(int, content);
        QFETCH(QSize, size);
        QFETCH(double, scale);
        const Content &c = contents().at(content);
        const demo::DemoQuestion &asked = run()->questions.at(content);
        // Only the first row of each content drives the run, in the host's name.
        if (m_shown != content) {
            QVERIFY(m_backend->engine().showQuestion(run()->hostUserId, m_runId, content).ok());
            if (c.revealed)
                QVERIFY(m_backend->engine().reveal(run()->hostUserId, m_runId).ok());
            m_shown = content;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // The text alone is not enough: the revealed entry repeats the question before
                    // it word for word, and only the change from "question.reveal" to
                    // "question.next" tells that the new state has arrived.
                    return m_app->text("question.text") == asked.text &&
                           m_app->shows(c.revealed ? "question.next" : "question.reveal");
                },
                10000));
            QTest::qWait(450); // a cross-fade from the lobby, a reveal's tiles
        }
        setLook(size, scale);

        Look look(*m_app, {"stage.title", "stage.autoStatusSlot", "whoAnswered.panel"});
        look.checkAll(m_app->find("run.screen"),
                      bodyButtons({"question.lock", "question.locked", "question.reveal", "question.next"}));
        look.checkScrolling(m_app->find("run.screen"));
        look.mustShowWhole(m_app->find("stage.close"), "the stage bar");
        look.mustShowWhole(m_app->find(c.revealed ? "question.next" : "question.reveal"), "the main button");

        QList<QQuickItem *> tiles;
        // A tile that is not found stays in the list as null, so the checks below can report it by
        // its number.
        for (int i = 0; i < asked.options.size(); ++i)
            tiles.append(m_app->find(QStringLiteral("option.%1").arg(i)));
        const bool allInView =
            wholeInView(m_app->find("question.text"), look.window()) &&
            std::all_of(tiles.begin(), tiles.end(), [&](QQuickItem *t) { return t && wholeInView(t, look.window()); });
        // A content that must fit has each piece checked by name, so the message says which one is
        // missing. The others, such as "7 options", pass either because everything is in view at
        // this size or because the scroll bar shows that there is more.
        if (c.allInView) {
            look.mustShowWhole(m_app->find("question.text"), "the question");
            for (int i = 0; i < tiles.size(); ++i)
                look.mustShowWhole(tiles.at(i), QStringLiteral("option %1").arg(i + 1));
        } else if (!allInView && !scrollsVisibly(m_app->find("question.scroll"))) {
            look.problems << "the answers run out of view without a visible scroll bar";
        }

        // The seconds left (three digits here) stay inside the ring's stroke.
        if (QQuickItem *seconds = m_app->find("question.timer"); seconds && drawn(seconds)) {
            // The number's parent is the ring, and its stroke takes room on both sides: a ring of
            // 96 with a stroke of 6 leaves 84. The painted size is what the digits really take up,
            // which can differ from the size of the text item.
            const QQuickItem *ring = seconds->parentItem();
            const qreal inside = ring->property("size").toReal() - 2 * ring->property("stroke").toReal();
            if (seconds->property("paintedWidth").toReal() > inside || seconds->property("paintedHeight").toReal() > inside)
                look.problems << QStringLiteral("the seconds left, %1 by %2 px, spill out of a ring %3 px across inside")
                                     .arg(seconds->property("paintedWidth").toReal())
                                     .arg(seconds->property("paintedHeight").toReal())
                                     .arg(inside);
        }

        // Option text follows the text size and keeps the proportion of its letter.
        for (QQuickItem *tile : tiles) {
            // Sizes may differ by one pixel for rounding: 40 beside 41 passes, 38 beside 41 does
            // not. A letter or text that cannot be found is a problem too, but not once the answer
            // is revealed.
            const auto [letter, text] = tileTexts(tile);
            if (!c.revealed && (!letter || !text || std::abs(pixelSize(text) - pixelSize(letter)) > 1))
                look.problems << QStringLiteral("%1: text at %2 px beside its letter at %3 px")
                                     .arg(describe(tile))
                                     .arg(pixelSize(text))
                                     .arg(pixelSize(letter));
        }
        keepPicture(look);
        QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems.join("\n    ")));
    }

    // Where the room allows, nothing is made smaller than its natural size.
    void largePanelsKeepTheNaturalSizes()
    {
        // The last question (a passage) is on screen; its options are long.
        QCOMPARE(m_shown, int(contents().size()) - 1);
        for (double scale : textScales()) {
            setLook(QSize(2560, 1440), scale);
            // Option text is 30 px at 100%, so 41 px is expected at 135% (40.5 rounded) and 53 px
            // at 175% (52.5 rounded), give or take one.
            const int natural = qRound(30 * scale);
            for (int i = 0; i < 4; ++i) {
                const auto [letter, text] = tileTexts(m_app->find(QStringLiteral("option.%1").arg(i)));
                QVERIFY2(std::abs(pixelSize(text) - natural) <= 1,
                         qPrintable(QStringLiteral("option text at %1 px, not %2").arg(pixelSize(text)).arg(natural)));
            }
            // The question starts from 44 px: 44, 59 and 77 px at the three scales.
            QVERIFY(std::abs(pixelSize(m_app->find("question.text")) - qRound(44 * scale)) <= 1);
        }
    }

    // The result screen and the results show of a past run of ten and more students.
    void results_data()
    {
        QTest::addColumn<QString>("location");
        // The name of the item whose appearance means the screen has arrived. results() also uses
        // it to tell the show from the result screen.
        QTest::addColumn<QString>("ready");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        // The two extremes only: the smallest window with the largest text, where room is
        // shortest, and the largest window with normal text, where it could be left empty.
        for (const auto &[size, scale] : {std::pair{QSize(1024, 640), 1.75}, std::pair{QSize(2560, 1440), 1.0}}) {
            QTest::newRow(qPrintable("result screen, " + sizeName(size, scale)))
                << "/results/run-1003" << "result.body" << size << scale;
            QTest::newRow(qPrintable("results show, " + sizeName(size, scale)))
                << "/results/run-1003/show" << "show.playAgain" << size << scale;
        }
    }

    void results()
    {
        QFETCH(QString, location);
        QFETCH(QString, ready);
        QFETCH(QSize, size);
        QFETCH(double, scale);
        m_app->view()->resize(size);
        m_app->container()->settingsController()->setTextScale(scale);
        m_app->container()->router()->go(location);
        // The checks below walk the whole window, so the run screen must be gone first or its
        // items would be judged along with the new ones. After the first row this holds at once.
        QVERIFY(QTest::qWaitFor([&] { return !m_app->find("run.screen"); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return m_app->shows(ready); }, 30000));
        settle();

        // One-line names and titles, and a question's two lines, may end in an ellipsis.
        Look look(*m_app, {"result.title", "leaderboard.name", "result.question.title", "result.award.title",
                           "show.rankRow.name", "show.podium.name", "show.award.name", "show.title"});
        // Starts from the window's root, and with no bottom buttons given the check for items
        // under them does nothing.
        look.checkAll(m_app->view()->contentItem(), {});
        // What does not fit a short window scrolls, and shows it.
        look.checkScrolling(m_app->find(ready == "show.playAgain" ? "show.body" : "result.body"));
        if (ready == "show.playAgain") {
            look.mustShowWhole(m_app->find("show.podium"), "the podium");
            look.mustShowWhole(m_app->find("show.close"), "the close button");
            // The ranks after the podium have to be in view only where there is width for them; of
            // the two sizes used here that is the 2560 one.
            if (size.width() >= 1440) {
                for (int rank = 4; rank <= 10; ++rank) {
                    QQuickItem *row = m_app->find(QStringLiteral("show.rankRow.%1").arg(rank));
                    look.mustShowWhole(row, QStringLiteral("rank %1").arg(rank));
                    // A tall row on a large panel is not a thin line of text.
                    QQuickItem *name = row ? AppDriver::findBelow(row, "show.rankRow.name") : nullptr;
                    // In a row 80 px high the name must be at least 20 px.
                    if (name && pixelSize(name) < row->height() * 0.25)
                        look.problems << QStringLiteral("rank %1's name at %2 px in a row %3 high")
                                             .arg(rank)
                                             .arg(pixelSize(name))
                                             .arg(row->height());
                }
            }
            // A large panel is filled, not left with a small show in one corner.
            QQuickItem *podium = m_app->find("show.podium");
            // At a window height of 1440 the podium must be at least 504 px high.
            if (podium && podium->height() < size.height() * 0.35)
                look.problems << QStringLiteral("the podium is %1 px high in a window of %2")
                                     .arg(podium->height())
                                     .arg(size.height());
        } else {
            look.mustShowWhole(m_app->find("result.back"), "the back button");
            look.mustShowWhole(m_app->find("result.playShow"), "\"Play results show\"");
            look.mustShowWhole(m_app->find("leaderboard.row.0"), "the leaderboard's first row");
            QQuickItem *card = m_app->find("result.leaderboardCard");
            // At least half the window's width: 512 px of 1024, 1280 px of 2560.
            if (card && card->width() < size.width() * 0.5)
                look.problems << QStringLiteral("the leaderboard is %1 px wide in a window of %2")
                                     .arg(card->width())
                                     .arg(size.width());
        }
        keepPicture(look);
        QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems.join("\n    ")));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included at the end, after the class.
QTEST_MAIN(TstStageFit)
#include "tst_stagefit.moc"
