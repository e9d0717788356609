#include "fuzzinput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

QJsonValue jsonValueOf(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue::Undefined;
}

namespace {

// Keeps the warnings and debug lines that garbage input causes off the output, where they would slow the
// fuzzer down and bury its report; a fatal message still ends the run.
[[maybe_unused]] const bool quiet = [] {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(message));
            abort();
        }
    });
    return true;
}();

} // namespace

} // namespace qv::fuzz
