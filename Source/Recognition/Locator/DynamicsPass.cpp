// The dynamics pass: the symbol pass over the gaps between the staves,
// where dynamics letters and pedal marks stand, before the stems are
// located; neighbouring boxes are offered again as pairs, which joins the
// letters of a group that the candidate boxes cut apart.
#include "Locator/PageRecognizer.h"
#include "Symbols/DynamicsRecognizer.h"
#include "Symbols/SymbolPass.h"

namespace jx {

void CPageRecognizer::RunDynamicsPass(const TStaveList& staves, CProgressInterface* progress)
{
    CLocPage& locator = Locator();
    CSymbolPass pass(m_image, staves, &locator);
    // 0x8000 of the pass's switches has no reader; it is kept with them.
    pass.SetFlags(CSymbolPass::kPairPass | 0x8000u | CSymbolPass::kDynamics | CSymbolPass::kRegionsBetweenStaves);
    CDynamicsRecognizer recognizer(m_image, staves, &locator);
    TSymbolAnalysers analysers;
    analysers.dynamics = [&recognizer](const CRect& box, int stave) { return recognizer.Recognize(box, stave); };
    pass.SetAnalysers(std::move(analysers));
    pass.Run(progress);
}

} // namespace jx
