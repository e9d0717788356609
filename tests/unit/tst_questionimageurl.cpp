/*
 * Checks how a question's media address is resolved against the backend's base address, which here
 * ends in a slash.
 */
#include "features/run/questionimageurl.h"

#include <QTest>

using namespace qv;

class TestQuestionImageUrl : public QObject {
    Q_OBJECT

private slots:
    void imageAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("address");
        QTest::newRow("relative without a slash") << "media/questions/a.png"
                                                  << "http://backend.test/api/media/questions/a.png";
        // The leading slash neither doubles the one in the base nor drops its /api part.
        QTest::newRow("relative with a slash") << "/media/questions/a.png"
                                               << "http://backend.test/api/media/questions/a.png";
        QTest::newRow("http unchanged") << "http://cdn.test/a.png"
                                        << "http://cdn.test/a.png";
        // The scheme is recognised in capitals too, and comes out in lower case as QUrl normalises
        // it.
        QTest::newRow("https unchanged") << "HTTPS://cdn.test/a.png"
                                         << "https://cdn.test/a.png";
        // Not taken as absolute: the whole text becomes a path under the base.
        QTest::newRow("a local file stays on the backend") << "file:///etc/passwd"
                                                           << "http://backend.test/api/file:///etc/passwd";
        // Empty gives an empty URL, not the bare base.
        QTest::newRow("none") << ""
                              << "";
    }
    void imageAddress()
    {
        QFETCH(QString, url);
        QTEST(questionImageUrl(QStringLiteral("http://backend.test/api/"), url).toString(), "address");
    }
};

QTEST_APPLESS_MAIN(TestQuestionImageUrl)
#include "tst_questionimageurl.moc"
