#pragma once

#include <QString>

namespace qv::signalr {

// Collects received text and hands out whole records: a frame may hold several, a record may span frames.
class RecordBuffer {
public:
    // Takes received text; false once an unfinished record is longer than the longest message kept.
    bool append(const QString &text);
    // Takes the next complete record (without its separator), if any, leaving the rest buffered.
    bool takeOne(QString *record);
    void clear()
    {
        m_pending.clear();
        m_start = 0;
        m_searched = 0;
        m_unfinished = 0;
    }

private:
    QString m_pending;
    qsizetype m_start = 0;      // records before this were taken
    qsizetype m_searched = 0;   // where the search for the next separator goes on
    qsizetype m_unfinished = 0; // characters after the last separator received
};

} // namespace qv::signalr
