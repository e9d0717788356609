#include "recordbuffer.h"

#include "hubmessage.h"

namespace qv::signalr {

bool RecordBuffer::takeOne(QString *record)
{
    const qsizetype end = m_pending.indexOf(RecordSeparator, m_start);
    if (end < 0) {
        if (m_start > 0) {
            m_pending.remove(0, m_start);
            m_start = 0;
        }
        return false;
    }
    *record = m_pending.mid(m_start, end - m_start);
    m_start = end + 1;
    if (m_start == m_pending.size()) {
        m_pending.clear();
        m_start = 0;
    }
    return true;
}

} // namespace qv::signalr
