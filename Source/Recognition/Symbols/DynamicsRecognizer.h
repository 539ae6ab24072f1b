// Dynamics letters and pedal marks among the symbol pass's boxes: each box
// is fitted to its ink, its moment features measured, and every manager
// with a shape check asked how far the glyph lies from its symbol; the
// nearest one that accepts it stores the fitted rectangle. Pedal marks are
// tried only when the recognition options ask for them, and a pedal-mark
// net confirms them before they are stored.
#pragma once

#include "Managers/SymbolManagers.h"

#include <array>

namespace jx {

class CLocPage;
class CRleImage;
struct TStaveList;

class CDynamicsRecognizer {
public:
    // Distances at or above this are no symbol at all.
    static constexpr int kMaxDistance = 80;

    CDynamicsRecognizer(const CRleImage& rle, const TStaveList& staves, CLocPage* page);
    virtual ~CDynamicsRecognizer();
    CDynamicsRecognizer(const CDynamicsRecognizer&) = delete;
    CDynamicsRecognizer& operator=(const CDynamicsRecognizer&) = delete;

    // True when a manager stored the glyph of the box (with its fitted
    // rectangle); the box itself is not changed.
    bool Recognize(const CRect& rect, int stave);
    // Whether any of the managers holds an entry touching rect.
    bool IsAlreadyFound(const CRect& rect) const;
    // Fits rect to the ink around it, in place; false for a box that is no
    // glyph of the stave gaps (too large, crossing the stave's bottom line,
    // lower than a spacing).
    bool FitBox(CRect& rect, int stave) const;
    // The moment features of rect.
    virtual TGlyphFeatures MeasureFeatures(const CRect& rect) const;

    int Calls() const { return m_calls; }
    int Duplicates() const { return m_duplicates; }
    const CSymbol& Examined() const { return m_examined; }

private:
    enum { kPPPP, kPPP, kPP, kP, kMP, kFP, kMF, kF, kFF, kFFF, kFFFF, kSF, kSFZ, kPed, kStar, kManagers };

    struct TBest {
        CSymbol* manager = nullptr;
        int distance = kMaxDistance;
    };
    // The managers first .. last (in the order above) asked in turn; a
    // smaller accepted distance replaces the best, ties keep the earlier.
    void AskManagers(int first, int last, const CRect& rect, int stave, const TGlyphFeatures& glyph,
                     TBest& best) const;
    // A p may be the end of an mp, pp or fp whose first letter stands
    // apart: the box widened by its own width to the left, asked again.
    bool TryLetterBefore(const CRect& fitted, int stave);
    bool ConfirmPedal(const CRect& rect, bool down) const;
    // Whether the glyph's ink closes around some white that the white
    // outside the box cannot reach (a p's bowl does; the arms of a capital
    // F in a chord name, which pass the bowl test, stay open).
    bool EnclosesWhite(const CRect& rect) const;
    bool ColumnWhite(int x, int top, int bottom) const;
    bool RowWhite(int y, int left, int right) const;
    // A row above a glyph whose only ink is a speck shorter than a fifth of
    // a spacing counts as white too.
    bool TopRowWhite(int y, int left, int right, int S) const;
    bool GrowRight(CRect& rect, int G) const;
    bool GrowTop(CRect& rect, int G, int S) const;

    const CRleImage& m_rle;
    const TStaveList& m_staves;
    CLocPage* m_pPage;
    CSymbol m_examined;
    int m_calls = 0;
    int m_duplicates = 0;
    std::array<CSymbol*, kManagers> m_managers{};
};

} // namespace jx
