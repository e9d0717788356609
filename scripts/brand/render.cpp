// Renders an SVG to a PNG with the bundled fonts loaded: render <in.svg> <out.png> <fontdir> [<size>]
// (a size N makes a square image N pixels a side, xN an image N pixels high as wide as the SVG's proportions
// make it; otherwise the SVG's own size)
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
    const QByteArray sizeArg = argc > 4 ? QByteArray(argv[4]) : QByteArray();
    QSize size = svg.defaultSize();
    if (sizeArg.startsWith('x')) {
        const int height = sizeArg.mid(1).toInt();
        size = QSize(qRound(double(height) * size.width() / size.height()), height);
    } else if (sizeArg.toInt() > 0) {
        size = QSize(sizeArg.toInt(), sizeArg.toInt());
    }
    if (size.isEmpty())
        return 2;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
