// The brand images served to QML: the file that suits the size asked for, scaled to it, nothing outside the
// brand folder, and no image format plugin loaded to read them.
#include "ui/brandimageprovider.h"
#include "ui/theme.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

using qv::BrandImageProvider;

class TstBrandImageProvider : public QObject {
    Q_OBJECT

private slots:
    void servesTheFileThatSuits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("served"); // empty: no image
        QTest::addColumn<QString>("file"); // whose pixels are served unscaled; empty: scaled or none

        const QString logo = QStringLiteral("quorvant-logo-on-dark-52");
        const QString icon = QStringLiteral("quorvant-icon-44");
        QTest::newRow("no size asked: the plain file") << logo << QSize() << QSize(153, 52) << logo + ".png";
        QTest::newRow("height of the plain file") << logo << QSize(0, 52) << QSize(153, 52) << logo + ".png";
        QTest::newRow("twice the height: the @2x file")
            << logo << QSize(0, 104) << QSize(305, 104) << logo + "@2x.png";
        QTest::newRow("between: the @2x file scaled down")
            << logo << QSize(0, 78) << QSize(228, 78) << QString();
        QTest::newRow("smaller: the plain file scaled down")
            << logo << QSize(0, 26) << QSize(76, 26) << QString();
        QTest::newRow("both sides asked") << icon << QSize(88, 88) << QSize(88, 88) << icon + "@2x.png";
        QTest::newRow("width only") << icon << QSize(44, 0) << QSize(44, 44) << icon + ".png";
        QTest::newRow("unknown name")
            << QStringLiteral("no-such-image") << QSize(0, 52) << QSize() << QString();
        QTest::newRow("a path out of the folder")
            << QStringLiteral("../fonts/PublicSans-OFL") << QSize() << QSize() << QString();
        QTest::newRow("upper case is not a file name here")
            << QStringLiteral("Quorvant-icon-44") << QSize() << QSize() << QString();
    }

    void servesTheFileThatSuits()
    {
        QFETCH(QString, name);
        QFETCH(QSize, asked);
        QFETCH(QSize, served);
        QFETCH(QString, file);

        BrandImageProvider provider;
        QSize reported(-1, -1);
        const QImage image = provider.requestImage(name, &reported, asked);
        if (served.isEmpty()) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.size(), served);
        QCOMPARE(reported, served);
        if (!file.isEmpty()) {
            // Read the same way, so that this comparison loads no plugin either.
            QImageReader reader(QStringLiteral(":/assets/brand/") + file, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage expected = reader.read();
            QVERIFY(!expected.isNull());
            QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                     expected.convertToFormat(QImage::Format_ARGB32));
        }
        // Read as PNG outright: Qt did not load its image format plugins to find a reader.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image format plugin was loaded");
    }

    void qmlImagesFindTheProvider()
    {
        // Any engine that uses the theme has the brand images.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Quorvant\n"
            "Image { source: Theme.brandImage(\"quorvant-icon-44\"); sourceSize: Qt.size(44, 44) }",
            QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("implicitWidth").toReal(), 44.0);
        QCOMPARE(image->property("implicitHeight").toReal(), 44.0);
    }
};

QTEST_MAIN(TstBrandImageProvider)
#include "tst_brandimageprovider.moc"
