// Trill signs among the boxes the symbol pass left: the sign is assembled
// from up to three connected pieces of ink (the tall t, the r beside it and
// a dot or flourish further right), its proportions and the spread of its
// ink checked, a word of the page's text ruled out, and the trill net asked
// about a square around it.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"
#include "vantor/SymbolData.h"

#include <vector>

namespace jx {

class CLocPage;

class CTrillAnalyser {
public:
    // The net's answer for a trill sign.
    static constexpr vantor::SymbolCode kTrillCode = 201;

    struct TResult {
        TXYWHRect box{0, 0, 0, 0};
        vantor::SymbolCode code = vantor::kNoSymbol;
    };

    // The words of the page's text in page pixels, or none.
    CTrillAnalyser(CLocPage& page, const std::vector<CRect>* words) : m_page(page), m_pWords(words) {}
    virtual ~CTrillAnalyser() = default;

    // The net's answer with the assembled box; all zero when the candidate
    // is refused before.
    TResult FindTrill(const TXYWHRect& candidate);
    // The piece right of a narrow first piece, or the empty box.
    TXYWHRect FindSecondPart(const TXYWHRect& first, int S);

protected:
    virtual vantor::SymbolData Classify(const vantor::Rect& square);

private:
    // The component through the ink found nearest the centre of rect, under
    // a size limit; empty when there is no ink or it grows beyond it.
    TXYWHRect ComponentNear(const TXYWHRect& rect, int limit);
    // Black pixels of rect; 0 outside the page.
    int Count(const TXYWHRect& rect) const;
    bool IsWordOfText(const TXYWHRect& U) const;

    CLocPage& m_page;
    const std::vector<CRect>* m_pWords;
};

} // namespace jx
