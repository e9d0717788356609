#include "nav/routes.h"

#include <cstring>

namespace qv {

QString Routes::encodeComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          (c != 0 && std::strchr("-_.!~*'()", c) != nullptr);
        if (keep) {
            out += QLatin1Char(c);
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

QString Routes::start(const QString &testId)
{
    return QStringLiteral("/start/") + encodeComponent(testId);
}

QString Routes::run(const QString &sessionId)
{
    return QStringLiteral("/run/") + encodeComponent(sessionId);
}

QString Routes::result(const QString &sessionId)
{
    return QStringLiteral("/results/") + encodeComponent(sessionId);
}

QString Routes::show(const QString &sessionId)
{
    return QStringLiteral("/results/") + encodeComponent(sessionId) + QStringLiteral("/show");
}

} // namespace qv
