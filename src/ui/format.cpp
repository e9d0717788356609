/*
 * Forwards each QML call to the free function of the same name; the explicit qv:: is needed
 * because the bare name would find the member itself. Only percent() does work of its own, turning
 * a loose QML value into an optional number.
 */
#include "ui/format.h"

#include "ui/displaytexts.h"
#include "ui/initials.h"

namespace qv {

Format::Format(QObject *parent) : QObject(parent) {}

QString Format::relativeTime(const QDateTime &time) const
{
    return qv::relativeTime(time);
}

QString Format::dateTime(const QDateTime &time) const
{
    return qv::dateTime(time);
}

QString Format::percent(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return qv::percent(std::nullopt);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A text that reads as a number, such as "0.5", converts too and counts as one.
    return qv::percent(ok ? std::optional<double>(number) : std::nullopt);
}

QString Format::seconds(qint64 ms) const
{
    return qv::seconds(ms);
}

QString Format::badgeLabel(qv::LiveBadge badge) const
{
    return qv::badgeLabel(badge);
}

QString Format::initials(const QString &name) const
{
    return qv::initials(name);
}

} // namespace qv
