// The managers that judge a glyph before they take it: each carries the
// moment features of its symbol's typical glyph and a shape check that
// answers how far a fitted rectangle of ink lies from it, or -1 when the
// ink is not its symbol. The dynamics recognizer asks all of them and
// stores the glyph with the nearest one that accepts it.
#pragma once

#include "Managers/LocMgr.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace jx {

class CDynamicsRecognizer;
class CRleImage;
struct TStaveInfo;
struct TStaveList;

// The six moment features of a glyph (Hu1..Hu6, each x 1000) and its ink.
struct TGlyphFeatures {
    std::array<int, 6> f{};
    int blackCount = 0;
};

// Per-row or per-column black counts of a rectangle with their extremes.
struct TInkProfile {
    std::vector<std::int16_t> counts;
    int minimum = 0;
    int maximum = 0;
    // The count at i; 0 past either end.
    int At(int i) const
    {
        return i >= 0 && i < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(i)] : 0;
    }
    int Size() const { return static_cast<int>(counts.size()); }
};

class CSymbol : public CLocMgr {
public:
    explicit CSymbol(CLocPage* page) : CLocMgr(page) {}

    // The distance of the glyph in rect from the prototype (0 or more) when
    // this manager takes it as its symbol, -1 otherwise.
    virtual int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph);

    void Bind(const TStaveList* staves) { m_pStaves = staves; }
    // Appends {stave, rect} unless an entry covers 700 permille of it
    // already; true when one did and nothing was added.
    bool AddIfNew(int stave, const CRect& rect);
    // The first entry touching rect (edges included) replaces it.
    bool FindIntersecting(CRect& rect) const { return IndexOfIntersecting(rect) >= 0; }
    int IndexOfIntersecting(CRect& rect) const;

    int GetCode() const { return m_code; }
    int GetThreshold() const { return m_threshold; }
    // The Euclidean distance of the features from a prototype.
    static double Distance(const TGlyphFeatures& glyph, const std::array<int, 6>& prototype);

protected:
    void SetPrototype(int code, const std::array<int, 6>& prototype, int threshold)
    {
        m_code = code;
        m_prototype = prototype;
        m_threshold = threshold;
    }
    // A second prototype for a letter group that music fonts draw in shapes
    // too far apart for one: the nearer of the two is measured.
    void SetSecondPrototype(const std::array<int, 6>& prototype) { m_second = prototype; }
    // The distance from the nearer prototype, -1 above the threshold.
    int CheckDistance(const TGlyphFeatures& glyph) const;

    // ---- Reading the page ---------------------------------------------------
    const TStaveInfo& StaveOf(int stave) const;
    int Spacing(int stave) const;
    const CRleImage& Image() const;
    // Counts of [left, right) x [top, bottom) per row or per column; all 0
    // unless the rectangle lies wholly inside the page.
    TInkProfile Profile(bool rows, int left, int top, int right, int bottom) const;
    TInkProfile RowProfile(int left, int top, int right, int bottom) const
    {
        return Profile(true, left, top, right, bottom);
    }
    TInkProfile ColumnProfile(int left, int top, int right, int bottom) const
    {
        return Profile(false, left, top, right, bottom);
    }
    // The run of row y holding x as [from, to): 0 black, 1 white.
    int RowRun(int x, int y, int& from, int& to) const;
    int ColumnRun(int x, int y, int& from, int& to) const;
    bool BlackAt(int x, int y) const;
    // The y of the first line of the page's first stave and of the given
    // stave at column x.
    int FirstLineOfFirstStave(int x) const;
    int FirstLineOf(int stave, int x) const;

    const TStaveList* m_pStaves = nullptr;
    int m_code = 0;

    std::array<int, 6> m_prototype{};
    std::optional<std::array<int, 6>> m_second;
    int m_threshold = 20;
};

// The base of the dynamics letters: exported as dynamic marks, with the
// letter tests the checks share.
class CDynamicSymbol : public CSymbol {
public:
    using CSymbol::CSymbol;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
    // The dynamic-mark kind of a palette code.
    static int KindOfCode(int code);

    // The three legs of an m in the left half.
    bool TestM(const CRect& rect, int stave) const;
    // The stem and the bowl of a p, open below at the right of the stem.
    bool TestPBowl(const CRect& rect, int stave) const;
    bool TestPRightHalf(const CRect& rect, int stave) const;
    // The stroke of an f.
    bool TestF(const CRect& rect, int stave) const;
    // A solid blob as wide as seven tenths of a spacing through four tenths
    // of a spacing of rows: a note head (a grace note's slashed flag and
    // stem make an f of it), which no letter's strokes are.
    bool HoldsNoteHead(const CRect& rect, int stave) const;
};

// Letter groups no check recognizes; other passes may fill them.
class CDynamicUnchecked : public CDynamicSymbol {
public:
    using CDynamicSymbol::CDynamicSymbol;
};

class CDynamicPP : public CDynamicSymbol {
public:
    explicit CDynamicPP(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicP : public CDynamicSymbol {
public:
    explicit CDynamicP(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicMP : public CDynamicSymbol {
public:
    explicit CDynamicMP(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicFP : public CDynamicSymbol {
public:
    explicit CDynamicFP(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicMF : public CDynamicSymbol {
public:
    explicit CDynamicMF(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicF : public CDynamicSymbol {
public:
    explicit CDynamicF(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicFF : public CDynamicSymbol {
public:
    explicit CDynamicFF(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicSF : public CDynamicSymbol {
public:
    explicit CDynamicSF(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CDynamicSFZ : public CDynamicSymbol {
public:
    explicit CDynamicSFZ(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};

// The pedal marks: exported as pedal-down (Ped) and release (star) marks.
class CPedalSymbol : public CSymbol {
public:
    static constexpr int kPedalDownCode = 16532;
    static constexpr int kPedalUpCode = 16533;

    using CSymbol::CSymbol;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};
class CPedalPed : public CPedalSymbol {
public:
    explicit CPedalPed(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};
class CPedalStar : public CPedalSymbol {
public:
    explicit CPedalStar(CLocPage* page);
    int CheckShape(const CRect& rect, int stave, const TGlyphFeatures& glyph) override;
};

} // namespace jx
