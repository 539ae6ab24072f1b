// One stave as the page locator keeps it while the passes run: its index on
// the page and the parameter block the passes refine. Created on first use
// and deleted after every page.
#pragma once

#include "Locator/StaveParams.h"

namespace jx {

class CLocPage;

class CLocStave {
public:
    CLocStave(CLocPage* page, int index) : m_pPage(page), m_nIndex(index) {}

    int GetIndex() const { return m_nIndex; }
    CLocPage* GetPage() const { return m_pPage; }
    CStaveParams& Params() { return m_params; }
    const CStaveParams& Params() const { return m_params; }

private:
    CLocPage* m_pPage;
    int m_nIndex;
    CStaveParams m_params;
};

} // namespace jx
