// The page locator's erasing: what the passes located is painted out of
// the page's work image, the image from before is kept, and the two can be
// exchanged by the passes that must look at the page as it was.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"

#include <memory>
#include <vector>

namespace jx {

bool CLocPage::SwapWorkImage()
{
    if (!symbolMask.IsBuilt() || savedImage.empty())
        return false;
    symbolMask.SwapImage(savedImage);
    return true;
}

void CLocPage::EraseStems(CSymbolMask& mask, int mode)
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave* stave = StaveAt(s);
        for (int j = 0; j < stave->GetStemCount(); ++j) {
            try {
                stave->GetStem(j)->MaskInk(mask, mode, stave->Params());
            } catch (const CLocExc&) {
                // A stem the mask cannot place stays on the image.
            }
        }
    }
}

void CLocPage::EraseLocatedSymbols(BITMAPINFOHEADER* image, const TStaveList& staves)
{
    if (image == nullptr)
        return;
    symbolMask.Build(image, staves, 3);
    savedImage = symbolMask.CopyImage();
    symbolMask.SetEraseLines(1);
    EraseStems(symbolMask, 0);
    for (CLocMgr* manager : std::array<CLocMgr*, 10>{&trash, &guitar, &text, &beams, &clefs, &keySigns, &timeSigns,
                                                     &barlines, &rests, &trills})
        manager->EraseRects(&symbolMask);
    for (const EDynamicKind kind : {EDynamicKind::PedalDown, EDynamicKind::PedalUp, EDynamicKind::PP, EDynamicKind::P,
                                    EDynamicKind::MP, EDynamicKind::FP, EDynamicKind::MF, EDynamicKind::F,
                                    EDynamicKind::FF, EDynamicKind::SF, EDynamicKind::SFZ})
        dynamics.Of(kind).EraseRects(&symbolMask);
    // The lines were erased with everything on them; their pieces come back.
    symbolMask.DrawLines();
    symbolMask.RebuildRle();
}

void CLocPage::RunArcsOnErasedImage(const TStaveList& staves)
{
    std::vector<std::unique_ptr<CTuplet>> groups;
    if (SwapWorkImage()) {
        symbolMask.RebuildRle();
        arcs.LocatePage(staves);
        // Of the page as it was only the arcs and hairpins are kept: numbers
        // read there among the heads and stems made tuplets that are none.
        // A beamed group's number touching its beam, though, reads only
        // here: erasing the beam takes the digit's foot with it.
        groups = arcs.TakeTouchingGroupTuplets();
        arcs.tuplets.clear();
        arcs.endings.clear();
        SwapWorkImage();
        symbolMask.RebuildRle();
    }
    arcs.LocatePage(staves);
    arcs.AddUnknownTuplets(groups);
}

} // namespace jx
