#pragma once

#include <QByteArray>
#include <QStringList>

namespace qv::signalr {

// Reads a server-sent event stream that arrives in pieces of any size: lines end in LF or CRLF, an empty
// line ends an event, and only "data" fields carry anything here.
class EventStreamReader {
public:
    // Takes the next bytes of the stream and gives the data of every event they complete, in order.
    QStringList feed(const QByteArray &bytes);
    void clear();
    // A line or an event grew past the longest message kept: the stream is not what it claims to be, and
    // everything after the events already given is dropped.
    bool overflowed() const { return m_overflowed; }

private:
    void readLine(const QByteArray &line, QStringList &events);
    void overflow();

    QByteArray m_partialLine;
    QStringList m_eventData;
    qsizetype m_eventLength = 0;
    bool m_overflowed = false;
};

} // namespace qv::signalr
