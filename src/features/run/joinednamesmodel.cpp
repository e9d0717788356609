#include "features/run/joinednamesmodel.h"

#include <QSet>
#include <algorithm>

namespace qv {

void JoinedNamesModel::setJoinedNames(const QStringList &joinedNames)
{
    if (m_joined == joinedNames)
        return;
    m_joined = joinedNames;

    QStringList target;
    target.reserve(joinedNames.size());
    QSet<QString> wanted;
    // Newest first; a name the backend repeats is shown once.
    for (auto it = joinedNames.crbegin(); it != joinedNames.crend(); ++it) {
        if (!wanted.contains(*it)) {
            wanted.insert(*it);
            target.append(*it);
        }
    }

    // Names gone from the list leave, from the end so the rows ahead keep their places.
    for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
        if (!wanted.contains(m_rows.at(row))) {
            beginRemoveRows({}, int(row), int(row));
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    // Then row by row: a shown name is moved into place, a new one is inserted there.
    for (qsizetype row = 0; row < target.size(); ++row) {
        const QString &name = target.at(row);
        if (row < m_rows.size() && m_rows.at(row) == name)
            continue;
        const qsizetype from = m_rows.indexOf(name, row);
        if (from >= 0) {
            beginMoveRows({}, int(from), int(from), {}, int(row));
            m_rows.move(from, row);
            endMoveRows();
        } else {
            beginInsertRows({}, int(row), int(row));
            m_rows.insert(row, name);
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
    return {};
}

QHash<int, QByteArray> JoinedNamesModel::roleNames() const
{
    return {{NameRole, "name"}};
}

} // namespace qv
