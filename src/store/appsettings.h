#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The user's preferences for this panel, kept per installation (not per account).
struct AppSettings {
    Q_GADGET
    QML_VALUE_TYPE(appSettings)
    Q_PROPERTY(bool muted MEMBER muted CONSTANT)
    Q_PROPERTY(double textScale MEMBER textScale CONSTANT)
    Q_PROPERTY(bool signOutAfterTest MEMBER signOutAfterTest CONSTANT)

public:
    static constexpr double minTextScale = 0.85;
    static constexpr double maxTextScale = 2.0;

    bool muted = false;
    // Applied on top of the system's text size.
    double textScale = 1.0;
    bool signOutAfterTest = false;

    // The stored record. Only JSON true switches a flag on; a numeric "textScale" is clamped, a missing or
    // null one is 1.0, and one of any other type makes the whole record unreadable (nothing).
    static std::optional<AppSettings> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The stored record as compact JSON text: "muted", "textScale" (always a real number),
    // "signOutAfterTest".
    QByteArray toJsonText() const;

    // No clamping here: the caller chose the value.
    AppSettings copyWith(std::optional<bool> muted = std::nullopt,
                         std::optional<double> textScale = std::nullopt,
                         std::optional<bool> signOutAfterTest = std::nullopt) const;

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};

} // namespace qv
