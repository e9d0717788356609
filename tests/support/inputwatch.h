#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>
#include <unistd.h>

namespace qv::test {

// Quits the application once its standard input closes: a server that a test or a bench started ends with
// it, even when that one dies without a word.
inline void quitWhenInputCloses(QCoreApplication &app)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

} // namespace qv::test
