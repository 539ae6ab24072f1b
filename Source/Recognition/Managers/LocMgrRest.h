// Rests: the pieces the symbol pass finds of one rest are merged into one
// entry, and a rest found twice is kept once.
#pragma once

#include "Managers/LocMgr.h"

namespace jx {

class CStaveParams;
struct TStaveInfo;

class CLocMgrRest : public CLocMgr {
public:
    struct TRestData : TLocMgrData {
        TRestData(int staveIndex, const CRect& box, int restKind, int symbolCode)
            : TLocMgrData(staveIndex, box), kind(restKind), code(symbolCode)
        {
        }
        // The duration code: 2 whole, 3 half, 4 quarter, ... 7 thirty-second.
        std::int32_t kind = 0;
        // The classifier's symbol code, 0 when the rest analyser found it.
        std::int32_t code = 0;
        // The fermata found on the rest at export, empty before.
        CRect restRect;
    };

    using CLocMgr::CLocMgr;
    // A rest of stave s (its line spacing S): a whole- or half-rest block
    // beside a whole or half rest joins it while that is narrow, else is
    // dropped; quarter- and eighth-rest pieces stacked within S / 2 join; a
    // rest of a kind already overlapping there is dropped; of two rests the
    // one lying two thirds or more inside the other is a piece of it.
    void Add(int stave, const CRect& rect, int kind, int code);
    // A rest's export looks for a fermata above or below it and counts its
    // dots (at most 3; none when the stave has no work buffers). A rest
    // touching a signature, or standing past the stave's closing barline,
    // is a piece of a signature's glyph, and one half inside a located
    // head's accidental a piece of that sign; neither is exported.
    void ExportEntry(int index, CPageResult* result, int cursor) override;

private:
    int FindFermataAndDots(TRestData& entry, int& fermata) const;
    // A dot at the right end of the rest's own box r, on a stave of line
    // spacing S; empty when there is none.
    TXYWHRect DotInsideBox(const CRect& r, int S, const CStaveParams& params) const;
    // The block of the whole or half rest r (line spacing S) out to where
    // its ink ends along its middle row, when that runs on more than a
    // quarter spacing past r.
    CRect BlockToInkEnd(const CRect& r, int S) const;
    // Whether a dot drawn over the block of the half rest r (line spacing
    // S) shows as a low cap on the block's top towards its right end.
    bool DotSunkIntoBlock(const CRect& r, int S) const;
    // The dot right of the whole rest r (line spacing S) in the space above
    // the line it hangs from; empty where there is none.
    TXYWHRect DotOverHangingBlock(const CRect& r, int S, const CStaveParams& params) const;
    // The dot right of the rest r (line spacing S) that a beam or slur
    // passing over it joins; empty where there is none.
    TXYWHRect DotUnderStroke(const CRect& r, int S, const TStaveInfo& info) const;
    // Whether the rest r (line spacing S) overlaps or touches a located
    // time signature, or a key signature of two or more accidentals.
    bool TouchesSignature(const CRect& r, int S) const;
    // Whether half the rest r or more lies inside the accidental of a
    // located head of its stave, a sign half as wide again as r.
    bool InsideHeadsAccidental(const CRect& r, int stave) const;
    // Whether the rest r lies past its stave's closing barline, in the room
    // the lines run on for the next system's courtesy signs.
    bool StandsPastClosingBarline(const CRect& r, int stave, const TStaveInfo& info) const;
};

} // namespace jx
