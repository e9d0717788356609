/*
 * Splits raw bytes into lines and lines into events: feed() holds back an unfinished line in
 * m_partialLine, and readLine() gathers data values until an empty line hands them over.
 * MaxMessageLength bounds both buffers; passing it drops them and makes later feed() calls return
 * nothing until clear().
 */
#include "eventstreamreader.h"

#include "messagelimit.h"

namespace qv::signalr {

QStringList EventStreamReader::feed(const QByteArray &bytes)
{
    QStringList events;
    if (m_overflowed)
        return events;
    // Only the new bytes can end the line that was waiting.
    qsizetype from = m_partialLine.size();
    m_partialLine += bytes;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_partialLine.indexOf('\n', from);
        if (end < 0)
            break;
        QByteArray line = m_partialLine.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        from = start;
        readLine(line, events);
        if (m_overflowed)
            return events;
    }
    // Finished lines are cut off once here, so a piece with many short lines does not move the
    // remaining bytes for each of them.
    m_partialLine.remove(0, start);
    if (m_partialLine.size() > MaxMessageLength)
        overflow();
    return events;
}

void EventStreamReader::clear()
{
    m_partialLine.clear();
    m_eventData.clear();
    m_eventLength = 0;
    m_overflowed = false;
}

void EventStreamReader::overflow()
{
    m_partialLine.clear();
    m_eventData.clear();
    m_eventLength = 0;
    m_overflowed = true;
}

void EventStreamReader::readLine(const QByteArray &line, QStringList &events)
{
    if (line.isEmpty()) {
        if (m_eventData.isEmpty())
            return;
        events << m_eventData.join(QLatin1Char('\n'));
        m_eventData.clear();
        m_eventLength = 0;
        return;
    }
    if (line.startsWith(':'))
        return; // comment
    const qsizetype colon = line.indexOf(':');
    const QByteArray field = colon < 0 ? line : line.left(colon);
    if (field != "data")
        return; // event names, ids and retry hints mean nothing here
    QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
    if (value.startsWith(' '))
        value.remove(0, 1);
    // The extra 1 counts the newline that join() puts between values, and it keeps a run of empty
    // data lines from growing without limit.
    m_eventLength += value.size() + 1;
    if (m_eventLength > MaxMessageLength) {
        overflow();
        return;
    }
    m_eventData << QString::fromUtf8(value);
}

} // namespace qv::signalr
