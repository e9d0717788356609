#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace qv {

// How records hand optional values and lists to QML: none is undefined, a list is a plain array.
template <typename T> QVariant variantOf(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <typename T> QVariantList variantListOf(const QList<T> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const T &item : list)
        out.append(QVariant::fromValue(item));
    return out;
}

} // namespace qv
