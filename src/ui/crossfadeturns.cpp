/*
 * Keeps the indexes of two layers: show() chooses the one for a view, and finishFade() releases
 * the one that faded.
 */
#include "ui/crossfadeturns.h"

namespace qv {

CrossFadeTurns::CrossFadeTurns(QObject *parent) : QObject(parent) {}

int CrossFadeTurns::show(const QString &key)
{
    if (m_shownKey == key || m_shownKey.isEmpty()) {
        if (m_shownKey != key) {
            m_shownKey = key;
            emit changed();
        }
        return m_current;
    }
    m_shownKey = key;
    m_current = 1 - m_current;
    // From layer 0 a new key gives current 1, leaving 0; another new key during that fade gives
    // current 0, leaving 1.
    m_leaving = 1 - m_current;
    emit changed();
    return m_current;
}

int CrossFadeTurns::finishFade()
{
    const int gone = m_leaving != m_current ? m_leaving : -1;
    if (m_leaving != -1) {
        m_leaving = -1;
        emit changed();
    }
    return gone;
}

} // namespace qv
