// The ink no pass explained, as symbols: each leftover box is grown into
// the whole connected symbol (over the stave lines that cut it), kept when
// its size is plausible for the nearest stave, classified by the musical
// symbols net and, when the net is sure enough, handed to the manager of
// its kind: rests, pedal marks, and the accidentals of the note heads they
// stand before.
#pragma once

#include "Locator/RectHelpers.h"
#include "Locator/StaveLineRuns.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantor {
class Image;
class Vantor;
struct SymbolData;
}

namespace jx {

class CComponentFinder;
class CLocPage;
struct TStaveInfo;

class CNetCandidates {
public:
    using TSymbol = std::shared_ptr<vantor::SymbolData>;

    // The margin from which the net's answer is taken.
    static constexpr float kConfidentMargin = 0.5f;

    explicit CNetCandidates(vantor::Vantor* front);
    ~CNetCandidates();
    CNetCandidates(const CNetCandidates&) = delete;
    CNetCandidates& operator=(const CNetCandidates&) = delete;

    // The page: its locator, the bilevel page with the located symbols
    // erased (0 ink, 255 paper) and the words its text engine read (may be
    // null). The page bounds are the front's picture, else the erased page.
    void Bind(CLocPage* page, std::shared_ptr<const vantor::Image> erased, const std::vector<CRect>* words);
    // As Bind, for an erased page nothing reads after it: the boxes are
    // grown on the page itself rather than on a copy, so it serves one Run.
    void BindAndTake(CLocPage* page, std::shared_ptr<vantor::Image> erased, const std::vector<CRect>* words);
    // The stave lines painted out before growing; none: boxes kept as given.
    void SetLineRuns(CStaveLineRuns* runs) { m_pLineRuns = runs; }

    // Boxes to symbols: inside the page, off the words, grown, of a
    // plausible size, classified (a symbol of a previous run with the same
    // box is taken again instead of asking the net).
    void Run(const std::vector<TXYWHRect>& candidates, const CNetCandidates* previous);
    // The confident symbols to their managers.
    void HandToManagers() { HandToManagers(m_confident); }
    void HandToManagers(const std::vector<TSymbol>& symbols);

    // The box grown to the symbol whose first ink it holds; all -1 when it
    // holds no ink. Needs the line runs (Run prepares the image it reads).
    TXYWHRect Grow(const TXYWHRect& box);
    // Taller and wider than half a line spacing of the nearest stave,
    // narrower than 5.5 and lower than 10 spacings.
    bool HasSymbolSize(const TXYWHRect& box);
    // The kind of a whole (2) or half (3) rest block on stave s: -1 unless
    // it sits in the space between lines 1 and 2 of a five-line stave,
    // hanging from the one or standing on the other, no higher than a
    // spacing and wider than high (at most two spacings).
    int WholeOrHalfRestKind(const TXYWHRect& box, int stave) const;
    // Whether the page's words cover the box; a box mostly inside a stave
    // never hits text.
    bool HitsText(const TXYWHRect& box) const;

    const std::vector<TXYWHRect>& Grown() const { return m_grown; }
    const std::vector<TXYWHRect>& HittingText() const { return m_hittingText; }
    const std::vector<TXYWHRect>& RejectedBySize() const { return m_rejectedBySize; }
    const std::vector<TXYWHRect>& ToClassify() const { return m_toClassify; }
    const std::vector<TSymbol>& Confident() const { return m_confident; }
    const std::vector<TSymbol>& Doubtful() const { return m_doubtful; }
    const std::vector<TSymbol>& Handed() const { return m_handed; }
    const std::vector<TSymbol>& NotUsed() const { return m_notUsed; }

private:
    // The erased page (or the taken page itself) with every stave-line run
    // painted as paper, and a finder over it.
    void PrepareGrowImage();
    // The runs' pixels on the grow image set to value.
    void PaintRuns(const std::vector<CStaveLineRuns::TRange>& ranges, std::uint8_t value);
    void InsertGrown(const TXYWHRect& box);
    void Classify(const TXYWHRect& box, const CNetCandidates* previous);
    // One symbol of any code but the accidentals; false when not used.
    bool HandSymbol(const vantor::SymbolData& symbol);
    bool HandAccidental(const vantor::SymbolData& symbol);
    const TStaveInfo* StaveInfo(int stave) const;

    vantor::Vantor* m_pFront;
    CStaveLineRuns* m_pLineRuns = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    std::shared_ptr<const vantor::Image> m_pErased;
    std::shared_ptr<vantor::Image> m_pTaken;
    CLocPage* m_pPage = nullptr;
    const std::vector<CRect>* m_pWords = nullptr;

    std::vector<TXYWHRect> m_candidates;
    std::vector<TXYWHRect> m_insidePage;
    std::vector<TXYWHRect> m_toGrow;
    std::vector<TXYWHRect> m_grown;
    std::vector<TXYWHRect> m_hittingText;
    std::vector<TXYWHRect> m_rejectedBySize;
    std::vector<TXYWHRect> m_toClassify;
    std::vector<TSymbol> m_doubtful;
    std::vector<TSymbol> m_confident;
    std::vector<TSymbol> m_handed;
    std::vector<TSymbol> m_notUsed;
    std::vector<TXYWHRect> m_candidatesHittingText;

    // The grow image and its finder.
    std::shared_ptr<vantor::Image> m_pGrowImage;
    std::unique_ptr<CComponentFinder> m_pFinder;
};

} // namespace jx
