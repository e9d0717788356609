/*
 * Splits a stream of text into separator-ended records, using offsets into one buffer instead of
 * cutting it after each record.
 */
#include "recordbuffer.h"

#include "hubmessage.h"
#include "messagelimit.h"

namespace qv::signalr {

bool RecordBuffer::append(const QString &text)
{
    m_pending += text;
    const qsizetype last = text.lastIndexOf(RecordSeparator);
    // Example: a separator followed by "cd" gives 2, and a next piece "ef" without a separator
    // makes it 4.
    m_unfinished = last < 0 ? m_unfinished + text.size() : text.size() - last - 1;
    return m_unfinished <= MaxMessageLength;
}

bool RecordBuffer::takeOne(QString *record)
{
    // Text before m_searched holds no separator, so a record arriving in many pieces is scanned once.
    const qsizetype end = m_pending.indexOf(RecordSeparator, qMax(m_start, m_searched));
    if (end < 0) {
        // Stored relative to the text that is left once the taken records are removed below.
        m_searched = m_pending.size() - m_start;
        if (m_start > 0) {
            m_pending.remove(0, m_start);
            m_start = 0;
        }
        return false;
    }
    *record = m_pending.mid(m_start, end - m_start);
    m_start = end + 1;
    m_searched = m_start;
    if (m_start == m_pending.size()) {
        m_pending.clear();
        m_start = 0;
        m_searched = 0;
    }
    return true;
}

} // namespace qv::signalr
