#pragma once

#include <QtGlobal>

namespace qv {

// The program's diagnostic output: every qDebug/qInfo/qWarning line goes to standard output, one line per
// message, at most a fixed number of lines per second; what floods past that is counted and summarised.
// Nothing secret may be passed to it: callers log texts and error messages, never tokens or passwords.
class DebugLog {
public:
    static void install();
    // Lines allowed per one-second window (tests lower it).
    static void setLimitPerSecond(int limit);
};

} // namespace qv
