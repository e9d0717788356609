#include "features/run/joinednamesmodel.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qv {

namespace {

// A row's key: the name and which of the students of that name it is.
QString keyOf(const QString &name, int occurrence)
{
    return name + QChar(0) + QString::number(occurrence);
}

} // namespace

void JoinedNamesModel::setJoinedNames(const QStringList &joinedNames)
{
    if (m_joined == joinedNames)
        return;
    m_joined = joinedNames;

    // Occurrences count from the first to join, so a student's key stays as later ones arrive.
    QStringList keys;
    keys.reserve(joinedNames.size());
    QHash<QString, int> seen;
    for (const QString &name : joinedNames)
        keys.append(keyOf(name, ++seen[name]));
    QStringList targetKeys;
    QStringList targetNames;
    targetKeys.reserve(keys.size());
    targetNames.reserve(keys.size());
    for (qsizetype i = keys.size() - 1; i >= 0; --i) { // newest first
        targetKeys.append(keys.at(i));
        targetNames.append(joinedNames.at(i));
    }
    const QSet<QString> wanted(targetKeys.cbegin(), targetKeys.cend());

    // Students gone from the list leave, from the end so the rows ahead keep their places.
    for (qsizetype row = m_keys.size() - 1; row >= 0; --row) {
        if (!wanted.contains(m_keys.at(row))) {
            beginRemoveRows({}, int(row), int(row));
            m_keys.removeAt(row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    // Then row by row: a shown student is moved into place, a new one is inserted there.
    for (qsizetype row = 0; row < targetKeys.size(); ++row) {
        const QString &key = targetKeys.at(row);
        if (row < m_keys.size() && m_keys.at(row) == key)
            continue;
        const qsizetype from = m_keys.indexOf(key, row);
        if (from >= 0) {
            beginMoveRows({}, int(from), int(from), {}, int(row));
            m_keys.move(from, row);
            m_rows.move(from, row);
            endMoveRows();
        } else {
            beginInsertRows({}, int(row), int(row));
            m_keys.insert(row, key);
            m_rows.insert(row, targetNames.at(row));
            endInsertRows();
        }
    }
    emit joinedNamesChanged();
}

int JoinedNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant JoinedNamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == NameRole || role == Qt::DisplayRole)
        return m_rows.at(index.row());
    if (role == KeyRole)
        return m_keys.at(index.row());
    return {};
}

QHash<int, QByteArray> JoinedNamesModel::roleNames() const
{
    return {{NameRole, "name"}, {KeyRole, "key"}};
}

} // namespace qv
