/*
 * On destruction the event has its source, if any, detach it.
 */
#include "CMidiScoreControlEvent.h"

namespace jx {

CMidiScoreControlEvent::~CMidiScoreControlEvent()
{
    if (m_pSource)
        m_pSource->DetachEvent(*this);
}

} // namespace jx
