#include "fuzzinput.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace qv::fuzz {

void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            fprintf(stderr, "%s\n", qPrintable(message));
            abort();
        }
    });
}

} // namespace qv::fuzz
