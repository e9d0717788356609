#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The answer tiles' grid: up to two options side by side in one row, more in two columns; each row shares
// the height, held between a readable minimum and a maximum that keeps tall windows from stretching tiles.
class OptionGridLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Columns and rows follow the count alone, so what is bound to them is not re-evaluated when the height
    // changes (a grid whose height follows its own minimum would otherwise be a binding loop).
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int columns READ columns NOTIFY countChanged)
    Q_PROPERTY(int rows READ rows NOTIFY countChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight NOTIFY changed)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)

public:
    static constexpr qreal Spacing = 18;
    static constexpr qreal MinRowHeight = 72;
    static constexpr qreal MaxRowHeight = 150;

    using QObject::QObject;

    static int columnsFor(int count);
    static int rowsFor(int count);
    static qreal rowHeightFor(qreal height, int rows);

    qreal spacing() const { return Spacing; }
    int count() const { return m_count; }
    void setCount(int count);
    qreal height() const { return m_height; }
    void setHeight(qreal height);
    int columns() const { return columnsFor(m_count); }
    int rows() const { return rowsFor(m_count); }
    qreal rowHeight() const { return rowHeightFor(m_height, rows()); }

signals:
    void countChanged();
    void heightChanged();
    // Either input changed (the row height follows both).
    void changed();

private:
    int m_count = 0;
    qreal m_height = 0;
};

} // namespace qv
