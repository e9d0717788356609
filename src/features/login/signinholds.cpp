/*
 * Keeps a count of the living holds, which each Hold raises when made and lowers when destroyed,
 * emitting changed after the count has moved.
 */
#include "features/login/signinholds.h"

namespace qv {

SignInHolds::Hold::Hold(SignInHolds *holds) : m_holds(holds)
{
    if (!m_holds)
        return;
    ++m_holds->m_count;
    emit m_holds->changed();
}

SignInHolds::Hold::~Hold()
{
    if (!m_holds)
        return;
    --m_holds->m_count;
    emit m_holds->changed();
}

} // namespace qv
