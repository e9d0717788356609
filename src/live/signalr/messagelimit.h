#pragma once

#include <QtGlobal>

namespace qv::signalr {

// The longest hub message the client keeps waiting for its end: far beyond the largest snapshot of a big
// class, small enough that a peer streaming without separators cannot exhaust memory. Counted in characters
// of received text (bytes for a WebSocket frame).
inline constexpr qsizetype MaxMessageMiB = 16;
inline constexpr qsizetype MaxMessageLength = MaxMessageMiB * 1024 * 1024;

} // namespace qv::signalr
