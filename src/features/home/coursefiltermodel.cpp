/*
 * Derives the course list and the visible cards from the live test cards. setCards() unpacks the
 * variants once into m_list and builds m_courses from it, while visibleCards() filters m_list anew
 * on each read. Both a new list and a new choice therefore have to emit visibleCardsChanged().
 */
#include "features/home/coursefiltermodel.h"

namespace qv {

CourseFilterModel::CourseFilterModel(QObject *parent) : QObject(parent) {}

QList<CourseFilterModel::Course> CourseFilterModel::courseMap(const QList<LiveTestCard> &cards)
{
    QList<Course> courses;
    for (const LiveTestCard &card : cards) {
        for (qsizetype i = 0; i < card.courseIds.size(); ++i) {
            const QString &id = card.courseIds.at(i);
            // Ids and titles are paired by position: ids a, b with the single title "Physics" give
            // a "Physics" and b "b".
            const QString title = i < card.courseTitles.size() ? card.courseTitles.at(i) : id;
            auto it =
                std::find_if(courses.begin(), courses.end(), [&id](const Course &c) { return c.id == id; });
            // Changing the title in place keeps the course at the position where its id was first
            // met.
            if (it == courses.end())
                courses.append({id, title});
            else
                it->title = title;
        }
    }
    return courses;
}

QList<LiveTestCard> CourseFilterModel::filtered(const QList<LiveTestCard> &cards,
                                                const std::optional<QString> &courseId)
{
    if (!courseId)
        return cards;
    QList<LiveTestCard> result;
    for (const LiveTestCard &card : cards) {
        if (card.courseIds.contains(*courseId))
            result.append(card);
    }
    return result;
}

void CourseFilterModel::setCards(const QVariantList &cards)
{
    m_cards = cards;
    m_list.clear();
    for (const QVariant &v : cards)
        m_list.append(v.value<LiveTestCard>());
    // Both derived lists must be ready before the signals, since handlers may read them at once.
    m_courses = courseMap(m_list);
    emit cardsChanged();
    emit visibleCardsChanged();
}

void CourseFilterModel::select(const QString &courseId)
{
    if (courseId == m_selected)
        return;
    m_selected = courseId;
    emit selectedChanged();
    emit visibleCardsChanged();
}

QVariantList CourseFilterModel::courses() const
{
    QVariantList list;
    for (const Course &c : m_courses)
        list.append(QVariantMap{{QStringLiteral("id"), c.id}, {QStringLiteral("title"), c.title}});
    return list;
}

QVariantList CourseFilterModel::visibleCards() const
{
    // The property marks "all courses" with an empty string, filtered() with no value; passing the
    // empty string on would look for a course with an empty id.
    const std::optional<QString> courseId = m_selected.isEmpty() ? std::nullopt : std::optional(m_selected);
    QVariantList list;
    for (const LiveTestCard &card : filtered(m_list, courseId))
        list.append(QVariant::fromValue(card));
    return list;
}

} // namespace qv
