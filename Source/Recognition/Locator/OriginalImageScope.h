// The page as it was before the located symbols were erased, in place for
// as long as the scope lives: passes that must see the erased ink (the
// heads of whole notes, the dots beside them, rests by their net) read it
// there, and the erased image is back whatever leaves them.
#pragma once

#include "Locator/LocPage.h"

namespace jx {

class COriginalImageScope {
public:
    explicit COriginalImageScope(CLocPage& page) : m_page(page), m_bSwapped(page.SwapWorkImage())
    {
        if (m_bSwapped)
            m_page.symbolMask.RebuildRle();
    }
    ~COriginalImageScope()
    {
        if (m_bSwapped && m_page.SwapWorkImage())
            m_page.symbolMask.RebuildRle();
    }
    COriginalImageScope(const COriginalImageScope&) = delete;
    COriginalImageScope& operator=(const COriginalImageScope&) = delete;

private:
    CLocPage& m_page;
    bool m_bSwapped;
};

} // namespace jx
