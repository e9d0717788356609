#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The answer tiles' grid: up to two options side by side in one row, more in two columns; each row shares
// the height, held between a readable minimum and a maximum that keeps tall windows from stretching tiles.
// A row that must hold more (large text, long options) raises both to what it needs.
class OptionGridLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Columns and rows follow the count alone, so what is bound to them is not re-evaluated when the height
    // changes (a grid whose height follows its own minimum would otherwise be a binding loop).
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY heightChanged)
    // The lowest row that holds the options' text; never below 72.
    Q_PROPERTY(qreal minimumRowHeight READ minimumRowHeight WRITE setMinimumRowHeight NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY countChanged)
    Q_PROPERTY(int rows READ rows NOTIFY countChanged)
    Q_PROPERTY(qreal rowHeight READ rowHeight NOTIFY changed)
    // The height the rows take at their lowest; follows the count and the lowest row, not the height.
    Q_PROPERTY(qreal minimumHeight READ minimumHeight NOTIFY minimumHeightChanged)
    Q_PROPERTY(qreal spacing READ spacing CONSTANT)

public:
    static constexpr qreal Spacing = 18;
    static constexpr qreal MinRowHeight = 72;
    static constexpr qreal MaxRowHeight = 150;

    using QObject::QObject;

    static int columnsFor(int count);
    static int rowsFor(int count);
    static qreal rowHeightFor(qreal height, int rows, qreal minimumRowHeight = MinRowHeight);

    qreal spacing() const { return Spacing; }
    int count() const { return m_count; }
    void setCount(int count);
    qreal height() const { return m_height; }
    void setHeight(qreal height);
    int columns() const { return columnsFor(m_count); }
    int rows() const { return rowsFor(m_count); }
    qreal minimumRowHeight() const { return m_minimumRowHeight; }
    void setMinimumRowHeight(qreal height);
    qreal rowHeight() const { return rowHeightFor(m_height, rows(), m_minimumRowHeight); }
    qreal minimumHeight() const;

signals:
    void countChanged();
    void heightChanged();
    // Either input changed (the row height follows both).
    void changed();
    void minimumHeightChanged();

private:
    int m_count = 0;
    qreal m_height = 0;
    qreal m_minimumRowHeight = MinRowHeight;
};

} // namespace qv
