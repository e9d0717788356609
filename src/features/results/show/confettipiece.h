#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <optional>

namespace qv {

// Where one piece is in a frame.
struct ConfettiPlacement {
    QPointF center;
    double angle = 0.0; // radians
    double opacity = 1.0;
};

// One falling piece of the winner's confetti, with its values drawn once from a generator seeded by its
// index, so every show rains the same way.
struct ConfettiPiece {
    double u = 0.0;     // start position, a fraction of the width
    double delay = 0.0; // of the whole fall, 0 to 0.35
    double speed = 0.0;
    double sway = 0.0;
    double spin = 0.0;
    double size = 0.0;
    QColor color;

    static constexpr int Count = 160;
    static constexpr int DurationMs = 6000;

    static ConfettiPiece make(int index);
    static const QList<ConfettiPiece> &all();
    // At time t (0 to 1) on a layer of the size; none when the piece has not started or has left the
    // bottom.
    std::optional<ConfettiPlacement> place(double t, double width, double height) const;
};

} // namespace qv
