/*
 * Draws four pictures for questions when the object is constructed and keeps them as PNG bytes in
 * m_files, keyed by file name. drawing supplies a white canvas and the encoding, and each paint
 * function fills in the shapes. Their coordinates are fixed for a canvas of 480 by 320, so a
 * change of its size means changing them all.
 */
#include "questionimages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace qv::demo {

namespace {

// Shapes only: text would need a font database, which a console program does not have.
QByteArray drawing(void (*paint)(QPainter &))
{
    QImage image(480, 320, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter's life before the image is saved, so that all drawing
        // is complete by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void incline(QPainter &p)
{
    p.setPen(QPen(QColor(0x33, 0x41, 0x55), 4));
    p.setBrush(QColor(0xe2, 0xe8, 0xf0));
    p.drawPolygon(QPolygonF{{40, 280}, {440, 280}, {440, 80}});
    // Moves the origin to the middle of the slope and turns the axes along it: the slope rises 200
    // over 400, and atan(0.5) is 26.565 degrees. From here on y = 0 is the surface, so the block
    // sits just above it and the arrow towards negative x points downhill.
    p.translate(240, 180);
    p.rotate(-26.565);
    p.setBrush(QColor(0xf5, 0x9e, 0x0b));
    p.drawRect(QRectF(-35, -62, 70, 60));
    p.setPen(QPen(QColor(0xdc, 0x26, 0x26), 5));
    p.drawLine(QPointF(-40, -4), QPointF(-110, -4));
    p.drawLine(QPointF(-110, -4), QPointF(-95, -14));
    p.drawLine(QPointF(-110, -4), QPointF(-95, 6));
}

void reactionRates(QPainter &p)
{
    p.setPen(QPen(QColor(0x33, 0x41, 0x55), 3));
    p.drawLine(60, 280, 450, 280);
    p.drawLine(60, 280, 60, 30);
    const int heights[] = {50, 95, 160, 235};
    const QColor colours[] = {QColor(0x38, 0xbd, 0xf8), QColor(0x22, 0xc5, 0x5e), QColor(0xf5, 0x9e, 0x0b),
                              QColor(0xef, 0x44, 0x44)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        // y grows downwards, so a bar starts at 280 minus its height to stand on the axis: the
        // first, 50 high, starts at 230.
        p.drawRect(90 + i * 90, 280 - heights[i], 60, heights[i]);
    }
}

// Later shapes cover earlier ones, so the large body has to be drawn before what lies inside it.
void cell(QPainter &p)
{
    p.setPen(QPen(QColor(0x16, 0xa3, 0x4a), 5));
    p.setBrush(QColor(0xdc, 0xfc, 0xe7));
    p.drawEllipse(QPointF(240, 160), 200, 130);
    p.setPen(QPen(QColor(0x4c, 0x1d, 0x95), 3));
    p.setBrush(QColor(0x7c, 0x3a, 0xed));
    p.drawEllipse(QPointF(240, 160), 48, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf9, 0x73, 0x16));
    for (const QPointF c : {QPointF(130, 120), QPointF(350, 210), QPointF(330, 100)})
        p.drawEllipse(c, 22, 11);
    p.setBrush(QColor(0x0f, 0x17, 0x2a));
    for (const QPointF c : {QPointF(160, 200), QPointF(180, 215), QPointF(300, 80), QPointF(120, 160)})
        p.drawEllipse(c, 4, 4);
}

void graph(QPainter &p)
{
    p.setPen(QPen(QColor(0xcb, 0xd5, 0xe1), 1));
    for (int x = 40; x <= 440; x += 40)
        p.drawLine(x, 20, x, 300);
    for (int y = 20; y <= 300; y += 40)
        p.drawLine(40, y, 440, y);
    p.setPen(QPen(QColor(0x33, 0x41, 0x55), 3));
    p.drawLine(240, 20, 240, 300);
    p.drawLine(40, 180, 440, 180);
    // y = 2x on a grid of 40 px per unit: through (0, 0) and (2, 4)... clipped to the canvas.
    p.setPen(QPen(QColor(0x25, 0x63, 0xeb), 5));
    // The origin is at (240, 180), and y is subtracted because it grows downwards. The line runs
    // from x = -1.5 at (180, 300) to x = 2 at (320, 20), the bottom and top edges of the grid.
    p.drawLine(QPointF(240 - 40 * 1.5, 180 + 80 * 1.5), QPointF(240 + 40 * 2, 180 - 80 * 2));
    p.setBrush(QColor(0x25, 0x63, 0xeb));
    p.drawEllipse(QPointF(240, 180), 6, 6);
    // Marks the point (1, 2): 40 px to the right of the origin and 80 px up.
    p.drawEllipse(QPointF(280, 100), 6, 6);
}

} // namespace

QuestionImages::QuestionImages()
{
    m_files.insert(QStringLiteral("incline.png"), drawing(incline));
    m_files.insert(QStringLiteral("reaction-rates.png"), drawing(reactionRates));
    m_files.insert(QStringLiteral("cell.png"), drawing(cell));
    m_files.insert(QStringLiteral("graph.png"), drawing(graph));
}

} // namespace qv::demo
