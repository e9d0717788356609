#include "ui/brandimageprovider.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

namespace qv {
namespace {

QImage readPng(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Whether an image of this size has fewer pixels than asked for, in a dimension that is asked for.
bool smallerThan(const QSize &have, const QSize &asked)
{
    return (asked.width() > 0 && have.width() < asked.width()) ||
           (asked.height() > 0 && have.height() < asked.height());
}

// The size asked for, a side left at zero following the image's aspect ratio.
QSize fitted(const QSize &have, const QSize &asked)
{
    if (asked.width() <= 0)
        return QSize(have.width() * asked.height() / have.height(), asked.height());
    if (asked.height() <= 0)
        return QSize(asked.width(), have.height() * asked.width() / have.width());
    return asked;
}

} // namespace

BrandImageProvider::BrandImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage BrandImageProvider::requestImage(const QString &name, QSize *size, const QSize &requestedSize)
{
    // A file name stem, nothing that could step out of the brand folder.
    static const QRegularExpression stem(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    QImage image;
    if (stem.match(name).hasMatch()) {
        const QString base = QStringLiteral(":/assets/brand/") + name;
        image = readPng(base + QStringLiteral(".png"));
        if (!image.isNull() && smallerThan(image.size(), requestedSize)) {
            const QImage sharper = readPng(base + QStringLiteral("@2x.png"));
            if (!sharper.isNull())
                image = sharper;
        }
    }
    if (!image.isNull() && (requestedSize.width() > 0 || requestedSize.height() > 0)) {
        const QSize target = fitted(image.size(), requestedSize);
        if (target != image.size())
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (size)
        *size = image.size();
    return image;
}

} // namespace qv
