#include "eventstreamreader.h"

namespace qv::signalr {

QStringList EventStreamReader::feed(const QByteArray &bytes)
{
    QStringList events;
    m_partialLine += bytes;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_partialLine.indexOf('\n', start);
        if (end < 0)
            break;
        QByteArray line = m_partialLine.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        readLine(line, events);
    }
    m_partialLine.remove(0, start);
    return events;
}

void EventStreamReader::clear()
{
    m_partialLine.clear();
    m_eventData.clear();
}

void EventStreamReader::readLine(const QByteArray &line, QStringList &events)
{
    if (line.isEmpty()) {
        if (m_eventData.isEmpty())
            return;
        events << m_eventData.join(QLatin1Char('\n'));
        m_eventData.clear();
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
    m_eventData << QString::fromUtf8(value);
}

} // namespace qv::signalr
