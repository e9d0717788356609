/*
 * Computes the confetti's fall as a pure function of time. make() draws a piece's fixed values
 * from its index, all() builds the pieces once and shares them, and place() works out a position
 * for any t without remembering earlier frames.
 */
#include "features/results/show/confettipiece.h"

#include "ui/theme.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace qv {

ConfettiPiece ConfettiPiece::make(int index)
{
    // The order of the draws is part of the result: adding or moving one changes every value after
    // it.
    QRandomGenerator random{quint32(index)};
    ConfettiPiece p;
    p.u = random.generateDouble();
    p.delay = 0.35 * random.generateDouble();
    p.speed = 0.45 + 0.5 * random.generateDouble();
    p.sway = 20 + 50 * random.generateDouble();
    p.spin = 18 * (random.generateDouble() - 0.5);
    p.size = 8 + 10 * random.generateDouble();
    const QColor colors[] = {Theme::gold(), Theme::aqua(), Theme::coral(), Theme::brand(), Theme::sky(), QColor(Qt::white)};
    // Six equal shares, so 0.5 picks index 3; the min keeps the index inside the array.
    p.color = colors[std::min(5, int(random.generateDouble() * 6))];
    return p;
}

const QList<ConfettiPiece> &ConfettiPiece::all()
{
    static const QList<ConfettiPiece> pieces = [] {
        QList<ConfettiPiece> out;
        for (int i = 0; i < Count; ++i)
            out.append(make(i));
        return out;
    }();
    return pieces;
}

std::optional<ConfettiPlacement> ConfettiPiece::place(double t, double width, double height) const
{
    // The piece's own progress after its delay: with delay 0.2, t = 0.6 gives 0.5. The delay stays
    // below 0.35, so the divisor cannot reach 0.
    const double p = std::clamp((t - delay) / (1 - delay), 0.0, 1.0);
    if (p <= 0)
        return std::nullopt;
    // Starts 40 above the top edge. At height 600, speed 0.5 and p = 0.5 this is 272 - 40 = 232.
    const double y = p * (height + 80) * speed * 1.6 - 40;
    if (y > height + 20)
        return std::nullopt;
    const double x = u * width + std::sin(p * 10 + u * 20) * sway;
    // Fades over the last fifth, 0.5 at p = 0.9, because slow pieces never reach the bottom.
    const double opacity = p <= 0.8 ? 1.0 : std::max(0.0, 1 - (p - 0.8) * 5);
    return ConfettiPlacement{QPointF(x, y), p * spin, opacity};
}

} // namespace qv
