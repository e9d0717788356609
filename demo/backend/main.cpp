/*
 * Reads the options, starts the demo backend, prints its banner and runs the event loop until the
 * application quits.
 */
#include "demobackend.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-demo-backend"));

    QString error;
    const auto options = qv::demo::DemoOptions::fromArguments(QCoreApplication::arguments(), &error);
    if (!options) {
        // A request for help also ends without options, so the flag decides: help goes to stdout
        // with code 0, a bad argument to stderr with code 2.
        const bool help = QCoreApplication::arguments().contains(QStringLiteral("--help")) ||
                          QCoreApplication::arguments().contains(QStringLiteral("-h"));
        QTextStream(help ? stdout : stderr) << error << Qt::endl;
        return help ? 0 : 2;
    }
    qv::demo::DemoBackend backend(*options);
    if (!backend.start(&error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << backend.banner() << Qt::flush;
    return app.exec();
}
