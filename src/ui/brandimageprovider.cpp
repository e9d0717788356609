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
    if (!image.isNull() && (requestedSize.width() > 0 || requestedSize.height() > 0) &&
        image.size() != requestedSize) {
        const QSize fitted = requestedSize.width() <= 0    ? image.size().scaled(INT_MAX, requestedSize.height(), Qt::KeepAspectRatio)
                             : requestedSize.height() <= 0 ? image.size().scaled(requestedSize.width(), INT_MAX, Qt::KeepAspectRatio)
                                                           : requestedSize;
        if (fitted != image.size())
            image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (size)
        *size = image.size();
    return image;
}

} // namespace qv
