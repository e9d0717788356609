#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace qv::fuzz {

// Takes a fuzzer's bytes apart: small choices from the front, pieces of the rest in order. Once the bytes
// run out every choice is zero and every piece is empty, so any input is a valid plan.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    // A value in [0, bound) from one byte; 0 for a bound of 0.
    int pick(int bound) { return bound <= 0 ? 0 : byte() % bound; }
    // The next piece: its length from one byte (at most 255), then that many bytes.
    QByteArray piece()
    {
        const size_t length = byte();
        const size_t take = length < m_size - m_pos ? length : m_size - m_pos;
        const QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(take));
        m_pos += take;
        return out;
    }
    // Everything not taken yet.
    QByteArray rest()
    {
        const QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(m_size - m_pos));
        m_pos = m_size;
        return out;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The document in bytes as a JSON value: its object or array, Undefined when it is neither.
QJsonValue jsonValueOf(const QByteArray &bytes);

} // namespace qv::fuzz
