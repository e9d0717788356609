/*
 * Diverts Qt's log messages into a list for as long as an object lives. Qt takes a plain function
 * as handler, so the static handler finds its object through one shared pointer, which serves one
 * capture at a time.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every log message while it lives (instead of printing it).
class LogCapture {
public:
    LogCapture()
    {
        // Set before the handler is installed, so the very first message already finds its list.
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;

private:
    static LogCapture *&instance()
    {
        static LogCapture *current = nullptr;
        return current;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (instance())
            instance()->lines.append(message);
    }

    QtMessageHandler m_previous = nullptr;
};
