/*
 * Holds the demo data (companies, accounts, courses, batches, students and tests) and the lookups
 * over it. DemoWorld::seeded() fills the fixed tables, draws the students from one seeded
 * generator and then lets seedTests() add the tests, so the same seed and class size give the same
 * class. The parts refer to one another by string id: a test names its company and courses, a
 * student their courses. Nothing checks these ids while seeding, so a mistyped one simply finds
 * nothing later.
 */
#include "demoworld.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSet>

namespace qv::demo {

namespace {

// The seeded accounts all share this password; DemoBackend::demoPassword must hold the same text.
const QString demoPassword = QStringLiteral("quorvant-demo");

// Seeding and checkPassword() both hash through here, so the two results match as long as prefix
// and algorithm are changed in this one place.
QByteArray hashPassword(const QString &password)
{
    return QCryptographicHash::hash("qv-demo:" + password.toUtf8(), QCryptographicHash::Sha256);
}

// 60 first names and 40 surnames give 2400 pairs. They are picked by index, so adding, removing or
// moving an entry changes the names a seed produces.
const char *const firstNames[] = {
    "Aarav",  "Diya",  "Vivaan",  "Ananya", "Aditya",    "Ishita", "Arjun", "Saanvi", "Kabir",  "Meera",
    "Rohan",  "Priya", "Reyansh", "Kavya",  "Ayaan",     "Nisha",  "Krish", "Riya",   "Dev",    "Tara",
    "Ishaan", "Zara",  "Nikhil",  "Aisha",  "Omar",      "Sara",   "Yusuf", "Fatima", "Rahul",  "Sneha",
    "Vikram", "Pooja", "Arnav",   "Aditi",  "Siddharth", "Neha",   "Kunal", "Maya",   "Harsh",  "Anika",
    "Samir",  "Leela", "Tanvi",   "Varun",  "Asha",      "Manav",  "Jiya",  "Rehan",  "Noor",   "Aryan",
    "Gauri",  "Dhruv", "Myra",    "Parth",  "Ira",       "Yash",   "Kiara", "Aniket", "Shreya", "Farhan"};
const char *const surnames[] = {
    "Sharma",  "Patel",      "Rao",     "Iyer",  "Khan",     "Singh",    "Gupta",  "Nair",
    "Reddy",   "Das",        "Mehta",   "Joshi", "Kapoor",   "Menon",    "Bose",   "Chopra",
    "Pillai",  "Verma",      "Malik",   "Sen",   "Kulkarni", "Banerjee", "Shah",   "Hegde",
    "Qureshi", "Fernandes",  "Dutta",   "Bhat",  "Saxena",   "Ahmed",    "Naidu",  "Pandey",
    "Mishra",  "Chatterjee", "D'Souza", "Kaur",  "Thomas",   "Varghese", "Ansari", "Goyal"};

// correct is an index from 0, while option ids count from 1: for q-mo-1 with correct 1, the right
// option is q-mo-1-o2, "4 m/s²". The index must lie inside options, as it is used unchecked.
DemoQuestion single(const QString &id, const QString &text, const QStringList &options, int correct,
                    double difficulty = 0)
{
    // The values go to the fields by position, so a field added or moved in DemoQuestion shifts
    // them here and in numeric().
    DemoQuestion q{id, text, QStringLiteral("SINGLE"), {}, {}, std::nullopt, 0, {}, {}, {}, difficulty};
    for (qsizetype i = 0; i < options.size(); ++i)
        q.options.append({id + QStringLiteral("-o") + QString::number(i + 1), options[i]});
    q.correctOptionIds = {q.options[correct].id};
    return q;
}

// Lets single() build the options and their ids, then replaces its provisional answer 0. Indexes
// {0, 2, 4} on q-mo-2 become -o1, -o3 and -o5. options must not be empty, since single() looks up
// option 0 before the list is cleared.
DemoQuestion multi(const QString &id, const QString &text, const QStringList &options,
                   const QList<int> &correct, double difficulty = 0.1)
{
    DemoQuestion q = single(id, text, options, 0, difficulty);
    q.type = QStringLiteral("MULTI");
    q.correctOptionIds.clear();
    for (int c : correct)
        q.correctOptionIds.append(q.options[c].id);
    return q;
}

// True is option -o1 and False is -o2 in each such question, so the answer false gives the correct
// index 1.
DemoQuestion trueFalse(const QString &id, const QString &text, bool answer, double difficulty = -0.15)
{
    DemoQuestion q =
        single(id, text, {QStringLiteral("True"), QStringLiteral("False")}, answer ? 0 : 1, difficulty);
    q.type = QStringLiteral("TRUE_FALSE");
    return q;
}

// Has neither options nor correct option ids; the expected value and its tolerance take their
// place.
DemoQuestion numeric(const QString &id, const QString &text, double answer, double tolerance = 0,
                     double difficulty = 0.15)
{
    DemoQuestion q{id, text, QStringLiteral("NUMERIC"), {}, {}, answer, tolerance, {}, {}, {}, difficulty};
    return q;
}

// Takes the question by value and returns the changed copy, so it can wrap any of the builders
// above, as withPassage() does. The url is stored as given, with or without a leading slash.
DemoQuestion withImage(DemoQuestion q, const QString &url)
{
    q.mediaKind = QStringLiteral("image");
    q.mediaUrl = url;
    return q;
}

DemoQuestion withPassage(DemoQuestion q, const QString &passage)
{
    q.passage = passage;
    return q;
}

// Course ids used here must match those in seeded(), or batchesOfTest() and studentsOfCourses()
// find nobody for the test. Option ids are derived from question ids, so a repeated question id
// would repeat its option ids too.
void seedTests(DemoWorld &w)
{
    const QString motionPassage = QStringLiteral("A student pushes a loaded trolley across a level floor. At "
                                                 "first it is hard to get it moving; once it "
                                                 "rolls, a gentle push keeps it going at a steady speed. "
                                                 "When she stops pushing, the trolley slows down "
                                                 "and comes to rest after a few metres.");
    // Covers each question type, plus one question with an image and one with a passage. The
    // answers follow from the texts: 20 / 5 = 4 m/s² is the option at index 1, 10 / 2 = 5 is the
    // numeric answer, and the vectors sit at 0, 2 and 4.
    w.tests.append(
        {QStringLiteral("lt-motion"),
         QStringLiteral("co-sunrise"),
         QStringLiteral("Motion and Forces · Quick Quiz"),
         {QStringLiteral("crs-phy11")},
         QStringLiteral("Physics"),
         20,
         {},
         {single(QStringLiteral("q-mo-1"),
                 QStringLiteral("A car speeds up from 0 to 20 m/s in 5 s. What is its acceleration?"),
                 {QStringLiteral("2 m/s²"), QStringLiteral("4 m/s²"), QStringLiteral("5 m/s²"),
                  QStringLiteral("100 m/s²")},
                 1, -0.1),
          multi(QStringLiteral("q-mo-2"), QStringLiteral("Which of these are vector quantities?"),
                {QStringLiteral("Velocity"), QStringLiteral("Speed"), QStringLiteral("Force"),
                 QStringLiteral("Mass"), QStringLiteral("Displacement")},
                {0, 2, 4}),
          trueFalse(QStringLiteral("q-mo-3"),
                    QStringLiteral("An object moving at constant velocity has zero net force on it."), true),
          numeric(QStringLiteral("q-mo-4"),
                  QStringLiteral("A net force of 10 N acts on a 2 kg block. What is its acceleration "
                                 "in m/s²?"),
                  5),
          withImage(single(QStringLiteral("q-mo-5"),
                           QStringLiteral("The block rests on the incline shown. Which force keeps it "
                                          "from sliding down?"),
                           {QStringLiteral("Friction"), QStringLiteral("The normal force"),
                            QStringLiteral("Gravity"), QStringLiteral("Tension")},
                           0),
                    QStringLiteral("media/questions/incline.png")),
          withPassage(
              single(QStringLiteral("q-mo-6"), QStringLiteral("Why does the trolley come to rest?"),
                     {QStringLiteral("Friction acts against its motion"),
                      QStringLiteral("Its inertia runs out"), QStringLiteral("Gravity pulls it backwards")},
                     0, 0.1),
              motionPassage)}});

    // Spans three courses and leaves the subject empty. Its choice questions have from two to
    // seven options, and the primes sit at indexes 0, 2, 4 and 6. For the moles, 36 / 18.015 is
    // about 1.998, which a tolerance of 0.01 around 2 still covers.
    w.tests.append(
        {QStringLiteral("lt-mixed"),
         QStringLiteral("co-sunrise"),
         QStringLiteral("Science Olympiad Warm-up"),
         {QStringLiteral("crs-phy11"), QStringLiteral("crs-chem11"), QStringLiteral("crs-math11")},
         {},
         25,
         {true, true, 8, 0},
         {single(QStringLiteral("q-mx-1"), QStringLiteral("Which particle has no electric charge?"),
                 {QStringLiteral("Proton"), QStringLiteral("Electron"), QStringLiteral("Neutron"),
                  QStringLiteral("Positron")},
                 2, -0.2),
          withImage(
              single(QStringLiteral("q-mx-2"),
                     QStringLiteral("The chart shows how fast a reaction runs at four temperatures. At which "
                                    "temperature is it fastest?"),
                     {QStringLiteral("20 °C"), QStringLiteral("30 °C"), QStringLiteral("40 °C"),
                      QStringLiteral("50 °C")},
                     3),
              QStringLiteral("/media/questions/reaction-rates.png")),
          single(QStringLiteral("q-mx-3"),
                 QStringLiteral("Which colour of visible light has the longest wavelength?"),
                 {QStringLiteral("Violet"), QStringLiteral("Blue"), QStringLiteral("Green"),
                  QStringLiteral("Yellow"), QStringLiteral("Orange"), QStringLiteral("Red")},
                 5, 0.05),
          numeric(QStringLiteral("q-mx-4"), QStringLiteral("What is the value of 3² + 4²?"), 25, 0, -0.1),
          trueFalse(QStringLiteral("q-mx-5"),
                    QStringLiteral("Water boils at a lower temperature on a high mountain."), true, 0.05),
          multi(QStringLiteral("q-mx-6"), QStringLiteral("Which of these numbers are prime?"),
                {QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("15"),
                 QStringLiteral("17"), QStringLiteral("21"), QStringLiteral("23")},
                {0, 2, 4, 6}, 0.2),
          single(QStringLiteral("q-mx-7"),
                 QStringLiteral(
                     "A ball is thrown straight up. Ignoring air resistance, which statement about the "
                     "ball at the very top of its flight, just before it starts to fall back, is true?"),
                 {QStringLiteral("Its velocity and acceleration are both zero"),
                  QStringLiteral("Its velocity is zero, its acceleration is g downwards"),
                  QStringLiteral("Its velocity is g, its acceleration is zero"),
                  QStringLiteral("Both point upwards")},
                 1, 0.25),
          numeric(QStringLiteral("q-mx-8"), QStringLiteral("How many moles are in 36 g of water (H₂O)?"), 2,
                  0.01, 0.2)}});

    w.tests.append(
        {QStringLiteral("lt-bonds"),
         QStringLiteral("co-sunrise"),
         QStringLiteral("Chemical Bonding"),
         {QStringLiteral("crs-chem11")},
         QStringLiteral("Chemistry"),
         30,
         {},
         {single(QStringLiteral("q-bo-1"), QStringLiteral("Which bond holds the atoms of NaCl together?"),
                 {QStringLiteral("Ionic"), QStringLiteral("Covalent"), QStringLiteral("Metallic"),
                  QStringLiteral("Hydrogen")},
                 0),
          multi(QStringLiteral("q-bo-2"), QStringLiteral("Which molecules are polar?"),
                {QStringLiteral("H₂O"), QStringLiteral("CO₂"), QStringLiteral("NH₃"), QStringLiteral("CH₄")},
                {0, 2}, 0.2),
          numeric(QStringLiteral("q-bo-3"),
                  QStringLiteral("How many covalent bonds does carbon form in "
                                 "methane?"),
                  4, 0, -0.2),
          trueFalse(QStringLiteral("q-bo-4"),
                    QStringLiteral("A triple bond is shorter than a single bond "
                                   "between the same atoms."),
                    true),
          single(QStringLiteral("q-bo-5"), QStringLiteral("What is the shape of a water molecule?"),
                 {QStringLiteral("Linear"), QStringLiteral("Bent"), QStringLiteral("Tetrahedral"),
                  QStringLiteral("Trigonal planar")},
                 1, 0.1)}});

    const QString cellPassage = QStringLiteral("Every living thing is made of cells. Plant cells have a "
                                               "rigid cell wall and chloroplasts, where light is "
                                               "turned into food. Animal cells have neither, but both kinds "
                                               "keep their genetic material in a nucleus and "
                                               "release energy in their mitochondria.");
    // The biology course has students but no batch, so batchesOfTest() returns an empty list for
    // this test while studentsOfCourses() still finds its class. Hourly doubling gives 2 · 2 · 2 =
    // 8 cells.
    w.tests.append(
        {QStringLiteral("lt-cells"),
         QStringLiteral("co-sunrise"),
         QStringLiteral("The Cell: Basics"),
         {QStringLiteral("crs-bio11")},
         QStringLiteral("Biology"),
         20,
         {},
         {withImage(single(QStringLiteral("q-ce-1"),
                           QStringLiteral("The small dark body in the middle of the cell shown is the …"),
                           {QStringLiteral("Nucleus"), QStringLiteral("Vacuole"), QStringLiteral("Cell wall"),
                            QStringLiteral("Ribosome")},
                           0, -0.1),
                    QStringLiteral("/media/questions/cell.png")),
          withPassage(multi(QStringLiteral("q-ce-2"),
                            QStringLiteral("Which parts do plant cells have "
                                           "and animal cells lack?"),
                            {QStringLiteral("Cell wall"), QStringLiteral("Nucleus"),
                             QStringLiteral("Chloroplasts"), QStringLiteral("Mitochondria")},
                            {0, 2}),
                      cellPassage),
          withPassage(trueFalse(QStringLiteral("q-ce-3"),
                                QStringLiteral("Animal cells release energy in their mitochondria."), true),
                      cellPassage),
          numeric(QStringLiteral("q-ce-4"),
                  QStringLiteral("A cell divides every hour. Starting from one "
                                 "cell, how many cells are there after 3 hours?"),
                  8),
          single(QStringLiteral("q-ce-5"), QStringLiteral("Which organelle makes proteins?"),
                 {QStringLiteral("Ribosome"), QStringLiteral("Golgi body"), QStringLiteral("Lysosome"),
                  QStringLiteral("Centriole")},
                 0, 0.15)}});

    // 2x = 14 gives x = 7, and 0.15 · 240 = 36. √2 is about 1.4142, which differs from 1.41 by
    // 0.0042, so a more exact answer also lies within the tolerance of 0.005.
    w.tests.append(
        {QStringLiteral("lt-algebra"),
         QStringLiteral("co-sunrise"),
         QStringLiteral("Algebra Sprint #3"),
         {QStringLiteral("crs-math11")},
         QStringLiteral("Mathematics"),
         15,
         {true, true, 5, 60},
         {numeric(QStringLiteral("q-al-1"), QStringLiteral("Solve for x: 2x + 6 = 20"), 7, 0, -0.2),
          numeric(QStringLiteral("q-al-2"), QStringLiteral("What is 15 % of 240?"), 36),
          withImage(
              single(QStringLiteral("q-al-3"), QStringLiteral("What is the slope of the line shown?"),
                     {QStringLiteral("1/2"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("-2")},
                     2, 0.1),
              QStringLiteral("media/questions/graph.png")),
          numeric(QStringLiteral("q-al-4"), QStringLiteral("Give √2 to two decimal places."), 1.41, 0.005,
                  0.2),
          multi(QStringLiteral("q-al-5"), QStringLiteral("Which are solutions of x² = 9?"),
                {QStringLiteral("3"), QStringLiteral("-3"), QStringLiteral("9"), QStringLiteral("0")},
                {0, 1})}});

    const QString lighthouse = QStringLiteral(
        "For forty years Mr Fernandes kept the lighthouse on the point. Each evening he climbed the hundred "
        "and "
        "twelve steps, trimmed the wick and wound the clockwork that turned the lens. When the electric lamp "
        "came, "
        "he stayed on to watch it, because, he said, a light needs someone who cares whether it shines.");
    // The one test of co-lakeside. Its three questions share the passage, which states 112 steps
    // and forty years, so the claim of twenty years is false.
    w.tests.append(
        {QStringLiteral("lt-reading"),
         QStringLiteral("co-lakeside"),
         QStringLiteral("Reading Comprehension: The Lighthouse"),
         {QStringLiteral("crs-eng9")},
         QStringLiteral("English"),
         40,
         {},
         {withPassage(numeric(QStringLiteral("q-rd-1"),
                              QStringLiteral("How many steps did he climb each "
                                             "evening?"),
                              112, 0, -0.1),
                      lighthouse),
          withPassage(single(QStringLiteral("q-rd-2"),
                             QStringLiteral("Why did he stay on \"to watch it\", after the electric "
                                            "lamp came?"),
                             {QStringLiteral("He had nowhere else to go"),
                              QStringLiteral("He believed a light needs someone who cares"),
                              QStringLiteral("The lamp often broke")},
                             1),
                      lighthouse),
          withPassage(trueFalse(QStringLiteral("q-rd-3"),
                                QStringLiteral("He kept the lighthouse for twenty years."), false),
                      lighthouse)}});
}

} // namespace

bool DemoAccount::checkPassword(const QString &password) const
{
    return hashPassword(password) == passwordHash;
}

// A membership whose active flag is false does not count: the teacher account is listed in
// co-oldtown but is not an active member there. No memberships at all gives false.
bool DemoAccount::isActiveMember(const QString &companyId) const
{
    return std::any_of(memberships.begin(), memberships.end(),
                       [&](const DemoMembership &m) { return m.active && m.companyId == companyId; });
}

// One of the three codes is enough. Membership is not looked at: u-nocoaching passes through TTSM
// although it has no company, so the company is a separate check.
bool DemoAccount::canHostLiveTests() const
{
    return permissions.contains(QStringLiteral("*")) || permissions.contains(QStringLiteral("TTSM")) ||
           permissions.contains(QStringLiteral("TLVH"));
}

QJsonObject DemoAutoSettings::toJson() const
{
    return {{QStringLiteral("autoReveal"), autoReveal},
            {QStringLiteral("autoNext"), autoNext},
            {QStringLiteral("revealSeconds"), revealSeconds},
            {QStringLiteral("autoStartSeconds"), autoStartSeconds}};
}

// Random values come from one generator read in a fixed order: the students of each batch in plan
// order, then those without a batch, course by course. An added or moved draw therefore changes
// the students after it. With 24 per batch there are 8 · 24 = 192 batch students, 24 in biology
// and 3 in each of the other four courses, 228 in all.
DemoWorld DemoWorld::seeded(quint32 seed, int classSize)
{
    DemoWorld w;
    w.companies = {{QStringLiteral("co-sunrise"), QStringLiteral("Sunrise Coaching Centre")},
                   {QStringLiteral("co-lakeside"), QStringLiteral("Lakeside Tutorials")},
                   {QStringLiteral("co-oldtown"), QStringLiteral("Old Town Academy")}};

    const QByteArray pw = hashPassword(demoPassword);
    // One account per sign-in situation: a host with two active companies and an inactive one, a
    // member without a hosting permission, a user in no company, and one not confirmed, whom
    // passwordGrant() turns away. The last value is the active company, which issue() puts into
    // the token if the membership is active.
    w.accounts = {
        {QStringLiteral("u-teacher"),
         QStringLiteral("teacher@demo.test"),
         pw,
         QStringLiteral("Asha Rao"),
         true,
         {QStringLiteral("TTSM"), QStringLiteral("TLVH")},
         {{QStringLiteral("co-sunrise"), QStringLiteral("Teacher"), true},
          {QStringLiteral("co-lakeside"), QStringLiteral("Head of English"), true},
          {QStringLiteral("co-oldtown"), QStringLiteral("Teacher"), false}},
         QStringLiteral("co-sunrise")},
        {QStringLiteral("u-viewer"),
         QStringLiteral("viewer@demo.test"),
         pw,
         QStringLiteral("Vikram Menon"),
         true,
         {QStringLiteral("RPTV")},
         {{QStringLiteral("co-sunrise"), QStringLiteral("Counsellor"), true}},
         QStringLiteral("co-sunrise")},
        {QStringLiteral("u-nocoaching"),
         QStringLiteral("nocoaching@demo.test"),
         pw,
         QStringLiteral("Neha Joshi"),
         true,
         {QStringLiteral("TTSM")},
         {},
         {}},
        {QStringLiteral("u-unconfirmed"),
         QStringLiteral("unconfirmed@demo.test"),
         pw,
         QStringLiteral("Omar Khan"),
         false,
         {QStringLiteral("TTSM")},
         {{QStringLiteral("co-sunrise"), QStringLiteral("Teacher"), true}},
         QStringLiteral("co-sunrise")},
    };

    // These ids are repeated in the batch plans, in the tests and in the special cases for
    // crs-bio11 and crs-chem11 below, so a rename has to be made in each place.
    w.courses = {
        {QStringLiteral("crs-phy11"), QStringLiteral("co-sunrise"), QStringLiteral("Physics · Class 11")},
        {QStringLiteral("crs-chem11"), QStringLiteral("co-sunrise"), QStringLiteral("Chemistry · Class 11")},
        {QStringLiteral("crs-math11"), QStringLiteral("co-sunrise"),
         QStringLiteral("Mathematics · Class 11")},
        {QStringLiteral("crs-bio11"), QStringLiteral("co-sunrise"), QStringLiteral("Biology · Class 11")},
        {QStringLiteral("crs-eng9"), QStringLiteral("co-lakeside"), QStringLiteral("English · Grade 9")}};

    // Batches per course: many, one, two, none, two. Each course also has a few students in no batch.
    struct BatchPlan {
        const char *id;
        const char *course;
        const char *name;
    };
    // The first entry has to stay a physics batch: the students who also take chemistry are picked
    // from the first batch below.
    const BatchPlan plans[] = {
        {"b-phy-ma", "crs-phy11", "Morning A"},   {"b-phy-mb", "crs-phy11", "Morning B"},
        {"b-phy-ev", "crs-phy11", "Evening"},     {"b-chem-we", "crs-chem11", "Weekend"},
        {"b-math-ma", "crs-math11", "Morning A"}, {"b-math-ev", "crs-math11", "Evening"},
        {"b-eng-a", "crs-eng9", "Section A"},     {"b-eng-b", "crs-eng9", "Section B"}};

    QRandomGenerator rng(seed);
    int nextStudent = 1;
    QSet<QString> usedNames;
    // Creates one student, stores it in w.students and returns the id, which goes into a batch or
    // is ignored for a student without one. It advances rng, nextStudent and usedNames, so the
    // order of calls matters.
    auto makeStudent = [&](const QString &courseId) {
        DemoStudent s;
        // Padding to four digits, as in st-0001, makes the text sort in studentsOfCourses() a
        // numeric one too. That holds up to 9999, and the largest class size gives 8000 + 1000 + 4
        // · 125 = 9500.
        s.id = QStringLiteral("st-%1").arg(nextStudent++, 4, 10, QLatin1Char('0'));
        for (int attempt = 0;; ++attempt) {
            // Each attempt draws a new pair. Attempts 0 to 7 use it plain; from attempt 8 an
            // initial is added, first I (A + 8), reaching Z at 25 and going on with A at 26.
            const QString name = QString::fromUtf8(firstNames[rng.bounded(int(std::size(firstNames)))]) +
                                 u' ' + QString::fromUtf8(surnames[rng.bounded(int(std::size(surnames)))]);
            // Large classes run out of distinct pairs; an initial keeps names apart as a register would.
            const QString candidate = attempt < 8 ? name : name + u' ' + QChar(u'A' + attempt % 26) + u'.';
            // Attempt 41 accepts a name even if it is taken, which bounds the loop; the id, not
            // the name, tells students apart.
            if (!usedNames.contains(candidate) || attempt > 40) {
                s.name = candidate;
                usedNames.insert(candidate);
                break;
            }
        }
        s.courseIds = {courseId};
        // generateDouble() gives 0 up to but not including 1, so skill runs from 0.35 to below
        // 0.95, speed from 0.55 to below 1.45 and the join delay from 1500 to below 29500 ms.
        // Multiplying two draws favours short delays: their mean product is 0.25, which gives 1500
        // + 7000 = 8500 ms on average.
        s.skill = 0.35 + rng.generateDouble() * 0.6;
        s.speed = 0.55 + rng.generateDouble() * 0.9;
        // Most join within half a minute, a few dawdle, and some only after a second invitation.
        s.joinDelayMs = 1500 + qint64(rng.generateDouble() * rng.generateDouble() * 28000);
        s.joinsOnlyWhenInvitedAgain = rng.bounded(100) < 8;
        w.students.insert(s.id, s);
        return s.id;
    };

    for (const auto &p : plans) {
        DemoBatch b{QString::fromLatin1(p.id), QString::fromLatin1(p.course), QString::fromUtf8(p.name), {}};
        for (int i = 0; i < classSize; ++i)
            b.studentIds.append(makeStudent(b.courseId));
        w.batches.append(b);
    }
    for (const auto &c : std::as_const(w.courses)) {
        // Biology has no batch and gets a whole class here. The other courses get an eighth,
        // rounded down but at least one: 24 gives 3, and 5 gives 0, raised to 1.
        const int loose = c.id == QLatin1String("crs-bio11") ? classSize : std::max(1, classSize / 8);
        for (int i = 0; i < loose; ++i)
            makeStudent(c.id);
    }
    // A few physics students also take chemistry: a whole-course run of both counts them once.
    const DemoBatch &phy = w.batches.constFirst();
    // The bound covers classes of fewer than three. Only w.students changes, so phy stays valid,
    // and these students are not added to the chemistry batch.
    for (int i = 0; i < std::min<qsizetype>(3, phy.studentIds.size()); ++i)
        w.students[phy.studentIds[i]].courseIds.append(QStringLiteral("crs-chem11"));

    seedTests(w);
    return w;
}

// Like the other lookups by id, scans the list and returns a pointer into it, or nullptr for an
// unknown id. The pointer holds as long as the list is not changed.
const DemoCompany *DemoWorld::company(const QString &id) const
{
    for (const auto &c : companies)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Returns a mutable account, so changes made through the pointer reach the world itself. Case is
// ignored, so callers need not lower-case the email first.
DemoAccount *DemoWorld::accountByEmail(const QString &email)
{
    for (auto &a : accounts)
        if (a.email.compare(email, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

DemoAccount *DemoWorld::account(const QString &userId)
{
    for (auto &a : accounts)
        if (a.userId == userId)
            return &a;
    return nullptr;
}

const DemoCourse *DemoWorld::course(const QString &id) const
{
    for (const auto &c : courses)
        if (c.id == id)
            return &c;
    return nullptr;
}

const DemoBatch *DemoWorld::batch(const QString &id) const
{
    for (const auto &b : batches)
        if (b.id == id)
            return &b;
    return nullptr;
}

const DemoTest *DemoWorld::test(const QString &id) const
{
    for (const auto &t : tests)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Follows the order of the test's courses, then that of the batches. For lt-mixed this gives three
// physics batches, one in chemistry and two in mathematics.
QList<const DemoBatch *> DemoWorld::batchesOfTest(const DemoTest &test) const
{
    QList<const DemoBatch *> out;
    for (const auto &courseId : test.courseIds)
        for (const auto &b : batches)
            if (b.courseId == courseId)
                out.append(&b);
    return out;
}

// Lists a student once even when enrolled in several of the courses, because the break ends the
// search at the first match. The sort makes the result independent of how the container orders its
// entries.
QStringList DemoWorld::studentsOfCourses(const QStringList &courseIds) const
{
    QStringList out;
    for (auto it = students.cbegin(); it != students.cend(); ++it) {
        for (const auto &c : it->courseIds) {
            if (courseIds.contains(c)) {
                out.append(it.key());
                break;
            }
        }
    }
    out.sort();
    return out;
}

// Falls back to the id, so an unknown course still has a text to show.
QString DemoWorld::courseTitle(const QString &id) const
{
    const DemoCourse *c = course(id);
    return c ? c->title : id;
}

} // namespace qv::demo
