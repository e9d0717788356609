#pragma once

#include "api/autosettings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// What one press of "Open lobby and invite" asks the backend for: the test, the auto settings to send
// (none: the test's own), and the audience as whole courses or picked batches.
struct StartRequest {
    QString testId;
    std::optional<AutoSettings> autoSettings;
    bool wholeCourse = false;
    QStringList courseIds; // whole course only; empty for a test of one course
    QStringList batchIds;  // batches only, in the order they were picked

    friend bool operator==(const StartRequest &, const StartRequest &) = default;
};

} // namespace qv
