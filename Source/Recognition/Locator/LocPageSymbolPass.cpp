// The page locator's symbol-pass step: the second look at the erased page
// without the dynamics recognizer, its leftover boxes handed to the caller,
// and the managers it fed put in order.
#include "Locator/LocPage.h"
#include "Symbols/SymbolPass.h"
#include "Threads/CMacProgressThread.h"

namespace jx {

void CLocPage::RunSymbolPass(const TStaveList& staves, std::vector<TXYWHRect>* out, CProgressInterface* progress)
{
    CSymbolPass pass(*m_pImage, staves, this);
    if (progress != nullptr)
        progress->BeginRange(2);
    pass.SetFlags(pass.GetFlags() & ~(0x20u | CSymbolPass::kDynamics));
    pass.Run(progress);
    if (out != nullptr)
        pass.GetBoxes(*out);
    if (progress != nullptr)
        progress->Step(1);
    rests.Sort();
    keySigns.Sort();
    clefs.Sort();
    if (progress != nullptr) {
        progress->Step(1);
        progress->EndRange();
    }
}

} // namespace jx
