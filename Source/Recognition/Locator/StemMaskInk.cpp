// A stem's ink as the eraser sees it: the stem, flag, heads and accidentals
// painted out of the work image, or the parts of stem and heads that stand
// outside the stave brought back from the image before the erasing.
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "Symbols/SymbolMask.h"

#include <algorithm>

namespace jx {

namespace {

// Rows a stave or ledger line may run thicker than its share of the stave's
// line ink: one-bit pages draw the lines of one stave one to three rows
// thick, and a thickened scan adds a row.
constexpr int kLineRowsSlack = 2;

const TStaveInfo& MaskStave(const CStaveParams& params)
{
    if (params.staveInfo == nullptr)
        throw CLocExc_BadStaveParams();
    return *params.staveInfo;
}

CRect GrownStem(const CRect& stem, int S)
{
    const int side = std::max(2, stem.Width());
    return CRect(stem.left - side, stem.top - S / 4, stem.right + side, stem.bottom + S / 4);
}

// A head grown by a quarter of its height, its ends pulled to a stave line
// less than a quarter spacing beyond them.
CRect GrownHead(const CRect& head, const TStaveInfo& stave)
{
    const int S = stave.spacing;
    CRect r(head.left, head.top - head.Height() / 4, head.right, head.bottom + head.Height() / 4);
    const TStaveLines lines = StaveLinesAt(stave, (r.left + r.right) / 2);
    for (int i = 0; i < 5; ++i) {
        const int y = lines.y[static_cast<std::size_t>(i)];
        if (y <= r.bottom && r.bottom - y < S / 4) {
            r.bottom = y;
            break;
        }
    }
    for (int i = 0; i < 5; ++i) {
        const int y = lines.y[static_cast<std::size_t>(i)];
        if (y >= r.top && y - r.top < S / 4) {
            r.top = y;
            break;
        }
    }
    return r;
}

// The flag's box cut at its first column, from just past the grown stem
// outwards, that holds no ink but lines: the box the flag reading gives may
// reach on over white to a rest or other symbol close beside the note, which
// erasing the whole box would cut into. The flag's ink runs unbroken out to
// its tip. A pixel of a stave or ledger line lies in a run no thicker than a
// line, and its row runs on across the stem to the stem's left, as no row of
// the flag does.
CRect FlagInk(const CRect& flag, const CRect& stem, const CSymbolMask& mask, const TStaveInfo& stave)
{
    const int thin = stave.LineThickness() + kLineRowsSlack;
    const auto onLine = [&](int x, int y) {
        int rows = 1;
        for (int k = y - 1; rows <= thin && mask.IsBlack(x, k); --k)
            ++rows;
        for (int k = y + 1; rows <= thin && mask.IsBlack(x, k); ++k)
            ++rows;
        if (rows > thin)
            return false;
        int k = x - 1;
        while (k >= stem.left && mask.IsBlack(k, y))
            --k;
        return k < stem.left && mask.IsBlack(k, y);
    };
    const auto inkAt = [&](int x) {
        for (int y = flag.top; y < flag.bottom; ++y)
            if (mask.IsBlack(x, y) && !onLine(x, y))
                return true;
        return false;
    };
    // The cut comes after the flag's first ink: a beam's thin end across
    // the stem may leave the columns next to it white but for lines.
    CRect cut = flag;
    bool inked = false;
    for (int x = std::max<int>(flag.left, stem.right + std::max(2, stem.Width())); x < flag.right; ++x) {
        const bool ink = inkAt(x);
        if (!ink && inked) {
            cut.right = x;
            break;
        }
        inked = inked || ink;
    }
    return cut;
}

} // namespace

void CLocStem::MaskInk(CSymbolMask& mask, int accidentalsOnly, const CStaveParams& params) const
{
    const TStaveInfo& stave = MaskStave(params);
    if (noteCount > kMaxNotes)
        throw CLocExc_BadNumNote(noteCount - 1);
    if (accidentalsOnly != 0) {
        for (int i = 0; i < noteCount; ++i)
            if (notes[static_cast<std::size_t>(i)].accidentalValue != 0)
                mask.AddRect(notes[static_cast<std::size_t>(i)].accidentalRect);
        return;
    }
    // The flag's ink is measured before the stem's erasing whitens its root.
    const CRect flag = flagCount > 0 ? FlagInk(flagRect, rect, mask, stave) : CRect();
    mask.AddRect(GrownStem(rect, stave.spacing));
    if (flagCount > 0)
        mask.AddRect(flag);
    for (int i = 0; i < noteCount; ++i) {
        const CLocNote& note = notes[static_cast<std::size_t>(i)];
        mask.AddRect(GrownHead(note.rect, stave));
        mask.AddRect(note.accidentalRect);
    }
}

void CLocStem::RestoreOutsideParts(CSymbolMask& mask, const std::vector<std::uint8_t>& saved,
                                   const CStaveParams& params) const
{
    const TStaveInfo& stave = MaskStave(params);
    if (noteCount > kMaxNotes)
        throw CLocExc_BadNumNote(noteCount - 1);
    const auto restore = [&](const CRect& r) {
        const TStaveLines lines = StaveLinesAt(stave, (r.left + r.right) / 2);
        const CRect above(r.left, r.top, r.right, std::min<int>(r.bottom, lines.y[0]));
        const CRect below(r.left, std::max<int>(r.top, lines.y[4]), r.right, r.bottom);
        for (const CRect& part : {above, below})
            if (part.Width() > 0 && part.Height() > 0)
                mask.RestoreRect(part, saved);
    };
    restore(GrownStem(rect, stave.spacing));
    for (int i = 0; i < noteCount; ++i)
        restore(GrownHead(notes[static_cast<std::size_t>(i)].rect, stave));
}

} // namespace jx
