/*
 * Works out the answer grid from the option count, the height and the lowest row: the static
 * functions hold the arithmetic and need no object, the setters store an input and announce what
 * depends on it.
 */
#include "features/run/optiongridlayout.h"

#include <algorithm>

namespace qv {

int OptionGridLayout::columnsFor(int count)
{
    if (count <= 0)
        return 1;
    return count < 3 ? count : 2;
}

int OptionGridLayout::rowsFor(int count)
{
    if (count <= 0)
        return 0;
    const int columns = columnsFor(count);
    // Rounds up: 5 options in 2 columns give 6 / 2 = 3 rows.
    return (count + columns - 1) / columns;
}

qreal OptionGridLayout::rowHeightFor(qreal height, int rows, qreal minimumRowHeight)
{
    const qreal lowest = std::max(MinRowHeight, minimumRowHeight);
    if (rows <= 0)
        return lowest;
    // Three rows in 400 have two gaps: (400 - 36) / 3 = 121.3.
    const qreal share = (height - (rows - 1) * Spacing) / rows;
    // The upper bound rises with the lower, as std::clamp needs them in order.
    return std::clamp(share, lowest, std::max(MaxRowHeight, lowest));
}

void OptionGridLayout::setMinimumRowHeight(qreal height)
{
    if (qFuzzyCompare(m_minimumRowHeight, height))
        return;
    m_minimumRowHeight = height;
    emit changed();
    emit minimumHeightChanged();
}

qreal OptionGridLayout::minimumHeight() const
{
    const int count = rows();
    if (count <= 0)
        return 0;
    return count * std::max(MinRowHeight, m_minimumRowHeight) + (count - 1) * Spacing;
}

void OptionGridLayout::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    emit countChanged();
    emit changed();
    emit minimumHeightChanged();
}

void OptionGridLayout::setHeight(qreal height)
{
    if (qFuzzyCompare(m_height, height))
        return;
    m_height = height;
    emit heightChanged();
    emit changed();
}

} // namespace qv
