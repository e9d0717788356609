#pragma once

#include <QQuickImageProvider>

namespace qv {

// The brand images, as "image://brand/<name>": the PNG files assets/brand/<name>.png and <name>@2x.png.
// Give the Image a sourceSize: the provider then serves the file that suits the screen's pixel density
// (the @2x file when more pixels are asked for than the plain one has), scaled to the size asked for.
// Read as PNG outright: a plain image source makes Qt load every image format plugin to ask which one
// reads the file, before the first screen is drawn.
class BrandImageProvider : public QQuickImageProvider {
public:
    static constexpr const char *id = "brand";

    BrandImageProvider();
    QImage requestImage(const QString &name, QSize *size, const QSize &requestedSize) override;
};

} // namespace qv
