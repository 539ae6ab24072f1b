/*
 * Lends callers one engine that it keeps and owns.
 */
#include "TextOcr/CropEngine.h"

namespace jx {

CTextOcr* CCropEngine::Fresh()
{
    // After a null result, the next call asks the maker again.
    if (m_engine != nullptr)
        m_engine->Restart();
    else if (m_make)
        m_engine = m_make();
    return m_engine.get();
}

} // namespace jx
