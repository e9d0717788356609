/*
 * Holds a test's auto mode settings as a value that QML can read but not write. An instance comes
 * from fromJson, is varied through copyWith, which leaves the original as it was, and goes back to
 * the backend through toJson.
 */
#pragma once

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// Auto mode settings of a test; also sent back when a run is started.
struct AutoSettings {
    Q_GADGET
    QML_VALUE_TYPE(autoSettings)
    Q_PROPERTY(bool autoReveal MEMBER autoReveal CONSTANT)
    Q_PROPERTY(bool autoNext MEMBER autoNext CONSTANT)
    Q_PROPERTY(int revealSeconds MEMBER revealSeconds CONSTANT)
    Q_PROPERTY(int autoStartSeconds MEMBER autoStartSeconds CONSTANT)

public:
    bool autoReveal = false;
    bool autoNext = false;
    // The same 8 that fromJson falls back to, so a default-built value and one read from an empty
    // object agree.
    int revealSeconds = 8;
    int autoStartSeconds = 0;

    // A set of edits for copyWith. An empty optional means "leave as it is", which keeps it
    // distinct from an explicit false or 0.
    struct Changes {
        std::optional<bool> autoReveal = {};
        std::optional<bool> autoNext = {};
        std::optional<int> revealSeconds = {};
        std::optional<int> autoStartSeconds = {};
    };

    static AutoSettings fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    AutoSettings copyWith(const Changes &changes) const;

    friend bool operator==(const AutoSettings &, const AutoSettings &) = default;
};

size_t qHash(const AutoSettings &settings, size_t seed = 0);

} // namespace qv
