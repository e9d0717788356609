#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::demo {

struct DemoCompany {
    QString id;
    QString name;
};

struct DemoMembership {
    QString companyId;
    QString roleName;
    bool active = true;
};

struct DemoAccount {
    QString userId;
    QString email;
    QByteArray passwordHash;
    QString fullName;
    bool confirmed = true;
    QStringList permissions;
    QList<DemoMembership> memberships;
    QString activeCompanyId; // empty: no coaching

    bool checkPassword(const QString &password) const;
    bool isActiveMember(const QString &companyId) const;
    bool canHostLiveTests() const;
};

struct DemoCourse {
    QString id;
    QString companyId;
    QString title;
};

struct DemoBatch {
    QString id;
    QString courseId;
    QString name;
    QStringList studentIds;
};

// A simulated student: who they are and how they behave in a run.
struct DemoStudent {
    QString id;
    QString name;
    QStringList courseIds;
    double skill = 0.7; // chance of a right answer on an average question
    double speed = 1.0; // factor on answer times
    qint64 joinDelayMs = 5000;
    bool joinsOnlyWhenInvitedAgain = false;
};

struct DemoOption {
    QString id;
    QString text;
};

struct DemoQuestion {
    QString id;
    QString text;
    QString type; // SINGLE, MULTI, TRUE_FALSE, NUMERIC
    QList<DemoOption> options;
    QStringList correctOptionIds;
    std::optional<double> correctNumeric;
    double tolerance = 0;
    QString mediaKind;
    QString mediaUrl;
    QString passage;
    double difficulty = 0; // -0.3 (easy) to 0.3 (hard)

    bool isNumeric() const { return type == QLatin1String("NUMERIC"); }
};

struct DemoAutoSettings {
    bool autoReveal = false;
    bool autoNext = false;
    int revealSeconds = 8;
    int autoStartSeconds = 0;

    bool any() const { return autoReveal || autoNext || autoStartSeconds > 0; }
    QJsonObject toJson() const;
};

struct DemoTest {
    QString id;
    QString companyId;
    QString title;
    QStringList courseIds;
    QString subjectTitle; // empty: none
    int secondsPerQuestion = 20;
    DemoAutoSettings autoSettings;
    QList<DemoQuestion> questions;
};

// Everything the demo backend knows that is not a run: coachings, accounts, courses, batches, students
// and tests. Built once at start from the seed.
class DemoWorld {
public:
    static DemoWorld seeded(quint32 seed, int classSize);

    QList<DemoCompany> companies;
    QList<DemoAccount> accounts;
    QList<DemoCourse> courses;
    QList<DemoBatch> batches;
    QList<DemoTest> tests;
    QHash<QString, DemoStudent> students;

    const DemoCompany *company(const QString &id) const;
    DemoAccount *accountByEmail(const QString &email);
    DemoAccount *account(const QString &userId);
    const DemoCourse *course(const QString &id) const;
    const DemoBatch *batch(const QString &id) const;
    const DemoTest *test(const QString &id) const;
    QList<const DemoBatch *> batchesOfTest(const DemoTest &test) const;
    // Every student enrolled in one of the courses, in a batch or not, each once.
    QStringList studentsOfCourses(const QStringList &courseIds) const;
    QString courseTitle(const QString &id) const;
};

} // namespace qv::demo
