// Renders an SVG to a PNG with the bundled fonts loaded: render <in.svg> <out.png> <fontdir> [<size>]
// (a size makes a square image of that many pixels a side; otherwise the SVG's own size)
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QDir fonts(QString::fromLocal8Bit(argv[3]));
    for (const QString &f : fonts.entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(fonts.filePath(f));
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid())
        return 1;
    const int side = argc > 4 ? QByteArray(argv[4]).toInt() : 0;
    QImage image(side > 0 ? QSize(side, side) : svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
