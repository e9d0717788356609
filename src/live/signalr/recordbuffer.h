#pragma once

#include <QString>

namespace qv::signalr {

// Collects received text and hands out whole records: a frame may hold several, a record may span frames.
class RecordBuffer {
public:
    void append(const QString &text) { m_pending += text; }
    // Takes the next complete record (without its separator), if any, leaving the rest buffered.
    bool takeOne(QString *record);
    void clear()
    {
        m_pending.clear();
        m_start = 0;
    }

private:
    QString m_pending;
    qsizetype m_start = 0; // records before this were taken
};

} // namespace qv::signalr
