#pragma once

#include "api/livetestcard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The live tests tab's course filter: the courses met in the list, the chosen one, and the cards it lets
// through. It lives as long as the tab, so the choice survives refreshes of the list but not the tab.
class CourseFilterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The loaded list of LiveTestCard values.
    Q_PROPERTY(QVariantList cards READ cards WRITE setCards NOTIFY cardsChanged)
    // The chosen course id; empty for all courses.
    Q_PROPERTY(QString selected READ selected WRITE select NOTIFY selectedChanged)
    // [{ id, title }] in the order the ids were first met.
    Q_PROPERTY(QVariantList courses READ courses NOTIFY cardsChanged)
    // The chip row shows only when there is more than one course.
    Q_PROPERTY(bool showsRow READ showsRow NOTIFY cardsChanged)
    Q_PROPERTY(QVariantList visibleCards READ visibleCards NOTIFY visibleCardsChanged)

public:
    struct Course {
        QString id;
        QString title;
        friend bool operator==(const Course &, const Course &) = default;
    };

    explicit CourseFilterModel(QObject *parent = nullptr);

    // Ids in the order first met; the title of an id met again is the one met last; a card with fewer
    // titles than ids names the rest by their ids.
    static QList<Course> courseMap(const QList<LiveTestCard> &cards);
    // The cards that carry the course, in list order; all of them without one.
    static QList<LiveTestCard> filtered(const QList<LiveTestCard> &cards,
                                        const std::optional<QString> &courseId);

    QVariantList cards() const { return m_cards; }
    void setCards(const QVariantList &cards);
    QString selected() const { return m_selected; }
    void select(const QString &courseId);
    QVariantList courses() const;
    bool showsRow() const { return m_courses.size() > 1; }
    QVariantList visibleCards() const;

signals:
    void cardsChanged();
    void selectedChanged();
    void visibleCardsChanged();

private:
    QVariantList m_cards;
    QList<LiveTestCard> m_list;
    QList<Course> m_courses;
    QString m_selected;
};

} // namespace qv
