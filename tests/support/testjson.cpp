#include "testjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace qv::test {

namespace {

// A fixture that does not parse is the test's own fault: it fails the test in every build type, instead of
// reaching the code under test as a null value.
QJsonDocument parsed(const QString &text, const char *file, int line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        const QByteArray message = "malformed JSON fixture (" + error.errorString().toUtf8() + " at " +
                                   QByteArray::number(error.offset) + "): " + text.toUtf8();
        QTest::qFail(message.constData(), file, line);
    }
    return doc;
}

} // namespace

QJsonValue jsonValue(const QString &text)
{
    if (text == u"absent")
        return QJsonValue(QJsonValue::Undefined);
    return parsed("[" + text + "]", __FILE__, __LINE__).array().at(0);
}

QJsonObject jsonObject(const QString &text)
{
    const QJsonDocument doc = parsed(text, __FILE__, __LINE__);
    if (!doc.isNull() && !doc.isObject())
        QTest::qFail(qPrintable("JSON fixture is not an object: " + text), __FILE__, __LINE__);
    return doc.object();
}

} // namespace qv::test
