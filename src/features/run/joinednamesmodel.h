#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The lobby's joined names, newest first, as a list whose rows are keyed by name and occurrence: the lobby
// carries names only, so the second "Priya Shah" to join is her own row (the name's second occurrence, counted
// from the first to join). A new list is applied as removals, moves and inserts, never a reset, so a chip
// already on screen keeps its delegate and does not play its entrance again; only students not shown before
// arrive as inserted rows.
class JoinedNamesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // In the order the backend joined them (oldest first), as the lobby carries them.
    Q_PROPERTY(QStringList joinedNames READ joinedNames WRITE setJoinedNames NOTIFY joinedNamesChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY joinedNamesChanged)

public:
    // The name, and the key that tells two students of one name apart.
    enum Role { NameRole = Qt::UserRole + 1, KeyRole };

    using QAbstractListModel::QAbstractListModel;

    QStringList joinedNames() const { return m_joined; }
    void setJoinedNames(const QStringList &joinedNames);
    // The rows as shown, newest first.
    const QStringList &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void joinedNamesChanged();

private:
    QStringList m_joined;
    QStringList m_rows;
    QStringList m_keys; // per row: the name and its occurrence

};

} // namespace qv
