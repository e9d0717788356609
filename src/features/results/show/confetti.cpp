/*
 * Draws falling confetti as one batch of coloured triangles in the scene graph. An animation
 * started on completion moves progress from 0 to 1; each change requests a repaint, and
 * updatePaintNode then asks every piece for its place at that progress. The pieces hold no state
 * here, so a frame depends only on progress and the item's size. One vertex buffer, sized for all
 * pieces, is reused from frame to frame.
 */
#include "features/results/show/confetti.h"

#include "features/results/show/confettipiece.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <cmath>

namespace qv {

namespace {

constexpr int VerticesPerPiece = 6; // two triangles

} // namespace

Confetti::Confetti(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // Takes no buttons, so every press reaches what lies below.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
    // Progress is plain elapsed time as a fraction, hence the linear curve: halfway through
    // DurationMs it is 0.5.
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(ConfettiPiece::DurationMs);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(&m_animation, &QAbstractAnimation::stateChanged, this, &Confetti::runningChanged);
}

Confetti::~Confetti() = default;

void Confetti::componentComplete()
{
    // The base class must finish its own completion first. Starting here rather than in the
    // constructor means the properties set in QML are already in place.
    QQuickItem::componentComplete();
    m_animation.start();
}

bool Confetti::running() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

void Confetti::setProgress(qreal progress)
{
    if (qFuzzyCompare(progress, m_progress))
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

// Runs on the render thread while the GUI thread is blocked, which is why members may be read here
// without a lock.
QSGNode *Confetti::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGGeometryNode *>(old);
    // Only the first call, or one after the scene graph dropped the node, builds it; later calls
    // get the same node back.
    if (!node) {
        node = new QSGGeometryNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(),
                                         ConfettiPiece::Count * VerticesPerPiece);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // With the two ownership flags the node deletes its geometry and material along with
        // itself.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }

    QSGGeometry *geometry = node->geometry();
    auto *v = geometry->vertexDataAsColoredPoint2D();
    const double w = width();
    const double h = height();
    int used = 0;
    for (const ConfettiPiece &piece : ConfettiPiece::all()) {
        const auto at = piece.place(m_progress, w, h);
        // A piece without a place at this progress, or fully transparent, takes no vertices, so
        // used grows by six only for drawn ones.
        if (!at || at->opacity <= 0)
            continue;
        // A rectangle of size by size / 2, turned about its centre.
        const double c = std::cos(at->angle);
        const double s = std::sin(at->angle);
        // Half of each side, as corners are measured from the centre: size 8 gives 4 and 2, a
        // rectangle of 8 by 4.
        const double hx = piece.size / 2;
        const double hy = piece.size / 4;
        auto corner = [&](double dx, double dy) {
            return QPointF(at->center.x() + dx * c - dy * s, at->center.y() + dx * s + dy * c);
        };
        // The corners run around the rectangle in order; the name c is already taken by the
        // cosine.
        const QPointF a = corner(-hx, -hy), b = corner(hx, -hy), d = corner(hx, hy), e = corner(-hx, hy);
        // The material wants premultiplied colours.
        const double alpha = at->opacity * piece.color.alphaF();
        // Red 200 at opacity 0.5 with an opaque colour is stored as 100, and alpha as 128.
        const auto r = uchar(std::lround(piece.color.red() * alpha));
        const auto g = uchar(std::lround(piece.color.green() * alpha));
        const auto bl = uchar(std::lround(piece.color.blue() * alpha));
        const auto al = uchar(std::lround(255 * alpha));
        // Both triangles share the diagonal from a to d, so together they cover the rectangle
        // without overlap.
        for (const QPointF &p : {a, b, d, a, d, e})
            v[used++].set(float(p.x()), float(p.y()), r, g, bl, al);
    }
    // Pieces that are not drawn collapse to nothing at the end of the buffer.
    for (int i = used; i < ConfettiPiece::Count * VerticesPerPiece; ++i)
        v[i].set(0, 0, 0, 0, 0, 0);
    // The vertices were changed in place, which the renderer does not notice by itself; without
    // this mark it could go on drawing the old ones.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace qv
