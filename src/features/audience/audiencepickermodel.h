#pragma once

#include "api/autosettings.h"
#include "api/enums.h"
#include "api/livetestapi.h"
#include "api/livetestbatch.h"
#include "api/livetestcard.h"
#include "api/livetestsession.h"
#include "features/audience/startrequest.h"
#include "features/entryreloader.h"
#include "live/runargs.h"
#include "nav/router.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The audience picker of one screen: who takes the test (whole course, with the courses it covers, or
// picked batches), the auto settings, and the start of the run. Made by the screen and gone with it.
// Inputs: testId, card (the route's card, or none), cards (the live tests list, read when there is no
// route card) and batches (the loaded batch list; the first one seeds the choice once).
// Services, handed in by the screen: api starts the run, entries reloads the lists it changes, router
// shows the run; without an api nothing starts.
class AudiencePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::LiveTestApi *api READ api WRITE setApi NOTIFY servicesChanged)
    Q_PROPERTY(qv::EntryReloader *entries READ entries WRITE setEntries NOTIFY servicesChanged)
    Q_PROPERTY(qv::Router *router READ router WRITE setRouter NOTIFY servicesChanged)
    Q_PROPERTY(QString testId READ testId WRITE setTestId NOTIFY inputsChanged)
    Q_PROPERTY(QVariant card READ cardValue WRITE setCard NOTIFY inputsChanged)
    Q_PROPERTY(QVariant cards READ cardsValue WRITE setCards NOTIFY inputsChanged)
    Q_PROPERTY(QVariant batches READ batchesValue WRITE setBatches NOTIFY inputsChanged)

    Q_PROPERTY(bool hasCard READ hasCard NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList pillTexts READ pillTexts NOTIFY changed)
    Q_PROPERTY(bool wholeCourseChosen READ wholeCourseChosen NOTIFY changed)
    Q_PROPERTY(bool batchesChosen READ batchesChosen NOTIFY changed)
    Q_PROPERTY(QString wholeCourseTitle READ wholeCourseTitle NOTIFY changed)
    Q_PROPERTY(QString wholeCourseHint READ wholeCourseHint NOTIFY changed)
    Q_PROPERTY(bool showsCourses READ showsCourses NOTIFY changed)
    Q_PROPERTY(QVariantList courseRows READ courseRows NOTIFY inputsChanged)
    Q_PROPERTY(QStringList chosenCourses READ chosenCourseIds NOTIFY changed)
    Q_PROPERTY(bool batchesSelectable READ batchesSelectable NOTIFY changed)
    Q_PROPERTY(QString batchesHint READ batchesHint NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY inputsChanged)
    // QList<QString>, not its other name QStringList: this Qt's qmllint matches a list<string> by the name.
    Q_PROPERTY(QList<QString> selectedBatches READ selectedBatchIds NOTIFY changed)
    Q_PROPERTY(QVariantMap groupActions READ groupActions NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(qv::AutoSettings autoSettings READ effectiveAutoSettings NOTIFY changed)

public:
    explicit AudiencePickerModel(QObject *parent = nullptr);

    LiveTestApi *api() const { return m_api; }
    void setApi(LiveTestApi *api);
    EntryReloader *entries() const { return m_entries; }
    void setEntries(EntryReloader *entries);
    Router *router() const { return m_router; }
    void setRouter(Router *router);

    QString testId() const { return m_testId; }
    void setTestId(const QString &testId);
    QVariant cardValue() const;
    void setCard(const QVariant &card);
    QVariant cardsValue() const { return m_cardsValue; }
    void setCards(const QVariant &cards);
    QVariant batchesValue() const { return m_batchesValue; }
    void setBatches(const QVariant &batches);

    // The card given by the route, else the live tests list's entry for the test.
    std::optional<LiveTestCard> card() const;
    bool hasCard() const { return card().has_value(); }
    QString title() const;
    QStringList pillTexts() const;

    std::optional<Audience> audience() const { return m_audience; }
    bool wholeCourseChosen() const { return m_audience == Audience::WholeCourse; }
    bool batchesChosen() const { return m_audience == Audience::Batches; }
    QStringList selectedBatchIds() const { return m_selected; }
    // The test's courses chosen for the whole-course choice; all of them until the teacher unchecks one.
    QStringList chosenCourseIds() const;
    bool seeded() const { return m_seeded; }

    // (id, title) of the test's courses, in the card's order.
    QList<std::pair<QString, QString>> testCourses() const;
    bool severalCourses() const { return testCourses().size() >= 2; }
    QString courseLabel() const;
    QString wholeCourseTitle() const;
    QString wholeCourseHint() const;
    bool showsCourses() const { return wholeCourseChosen() && severalCourses(); }
    // {id, title} per test course. Rows change only with the inputs, so a row keeps its focus while
    // checked and unchecked (chosenCourses says which are checked).
    QVariantList courseRows() const;
    bool batchesSelectable() const { return !m_batches.isEmpty(); }
    QString batchesHint() const;
    // Per course label, in order of first appearance: {label, batches: [{batchId, batchName, countText}]}.
    // Like the course rows, they change only with the inputs; selectedBatches says which are checked.
    QVariantList groups() const;
    bool groupAllSelected(const QString &label) const;
    // Label -> "Clear" when all of the group's batches are selected, else "Select all".
    QVariantMap groupActions() const;
    QString summary() const;
    bool ready() const;
    bool busy() const { return m_busy; }
    bool canStart() const { return ready() && !m_busy; }
    QString errorMessage() const { return m_error; }
    AutoSettings effectiveAutoSettings() const;

    Q_INVOKABLE void chooseWholeCourse();
    Q_INVOKABLE void chooseBatches();
    Q_INVOKABLE void toggleCourse(const QString &courseId);
    Q_INVOKABLE void toggleBatch(const QString &batchId);
    // "Select all" adds the group's batches; "Clear" (all already picked) removes exactly them.
    Q_INVOKABLE void toggleGroup(const QString &label);
    Q_INVOKABLE void setAutoSettings(const qv::AutoSettings &settings);

    // The request that a start would send now.
    StartRequest startRequest() const;
    // The run screen's arguments for the session the backend started.
    RunArgs runArgsFor(const LiveTestSession &session) const;

    // Starts the run: the request, then the lists invalidated and the route replaced by the run's.
    // Does nothing while busy or not ready.
    Q_INVOKABLE void start();
    QCoro::Task<void> startRun();

signals:
    void servicesChanged();
    void inputsChanged();
    void changed();

private:
    void seed();
    void edit();
    static QString labelOf(const LiveTestBatch &batch);
    QStringList labelsInOrder() const;
    QStringList idsOfGroup(const QString &label) const;

    QPointer<LiveTestApi> m_api;
    QPointer<EntryReloader> m_entries;
    QPointer<Router> m_router;
    QString m_testId;
    std::optional<LiveTestCard> m_routeCard;
    QList<LiveTestCard> m_cards;
    QVariant m_cardsValue;
    QList<LiveTestBatch> m_batches;
    QVariant m_batchesValue;
    bool m_seeded = false;

    std::optional<Audience> m_audience;
    QStringList m_selected;
    mutable std::optional<QStringList> m_chosenCourses;
    std::optional<AutoSettings> m_autoOverride;
    bool m_busy = false;
    QString m_error;
};

} // namespace qv
