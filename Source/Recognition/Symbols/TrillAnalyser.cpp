#include "Symbols/TrillAnalyser.h"

#include "Locator/ComponentFinder.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>

namespace jx {

namespace {

bool IsEmpty(const TXYWHRect& r) { return r.width <= 0 || r.height <= 0; }

// The square right of a piece, a quarter of its height down, where the
// next piece of the sign starts.
TXYWHRect NextPieceWindow(const TXYWHRect& U)
{
    return {U.x + U.width, U.y + U.height / 4, U.height / 3, U.height / 3};
}

} // namespace

vantor::SymbolData CTrillAnalyser::Classify(const vantor::Rect& square)
{
    vantor::Vantor* front = m_page.GetFront();
    return front != nullptr ? front->ClassifyTrill(square) : vantor::SymbolData{};
}

int CTrillAnalyser::Count(const TXYWHRect& r) const
{
    if (IsEmpty(r) || !m_page.IsRectInPage(r.x, r.y, r.width, r.height))
        return 0;
    return m_page.GetImage().CountColumnsBlack(r.x, r.y, r.width, r.height, nullptr);
}

TXYWHRect CTrillAnalyser::ComponentNear(const TXYWHRect& rect, int limit)
{
    CComponentFinder* finder = m_page.GetComponentFinder();
    if (finder == nullptr || IsEmpty(rect) || !m_page.IsRectInPage(rect.x, rect.y, rect.width, rect.height))
        return {0, 0, 0, 0};
    const CPoint seed = finder->FindBlackNearCentre(rect);
    if (seed.x < 0)
        return {0, 0, 0, 0};
    finder->SetSizeLimit(limit, limit);
    const TXYWHRect bounds = finder->GetComponentBounds(seed);
    finder->SetSizeLimit(0, 0);
    return bounds;
}

TXYWHRect CTrillAnalyser::FindSecondPart(const TXYWHRect& U, int S)
{
    if (U.height <= 0 || U.width * 1000 / U.height > 750)
        return {0, 0, 0, 0};
    const TXYWHRect F = ComponentNear(NextPieceWindow(U), U.height);
    const int c = (2 * U.x + U.width - 1) / 2;
    if (IsEmpty(F) || F.x < c || F.x + F.width > c + (5 * S + 1) / 2 - U.width / 2 || F.y < U.y
        || F.y + F.height > U.y + U.height * 6 / 5)
        return {0, 0, 0, 0};
    return F;
}

bool CTrillAnalyser::IsWordOfText(const TXYWHRect& U) const
{
    if (m_pWords == nullptr)
        return false;
    const long long area = static_cast<long long>(U.width) * U.height;
    for (const CRect& word : *m_pWords) {
        if (static_cast<long long>(OverlapArea(AsXYWH(word), U)) * 1000 <= 699 * area)
            continue;
        // Running text: its neighbours on both sides hold as much ink.
        const int ink = Count(U);
        const int enough = (3 * ink + 2) / 4;
        if (Count({U.x - U.width, U.y, U.width, U.height}) >= enough
            && Count({U.x + U.width, U.y, U.width, U.height}) >= enough)
            return true;
    }
    return false;
}

CTrillAnalyser::TResult CTrillAnalyser::FindTrill(const TXYWHRect& c)
{
    if (IsEmpty(c) || !m_page.IsRectInPage(c.x, c.y, c.width, c.height))
        return {};
    // Nothing that touches a stave, nothing below the last one.
    const int staveCount = m_page.GetStaveCount();
    if (staveCount == 0)
        return {};
    for (int s = 0; s < staveCount; ++s)
        if (m_page.StaveAt(s)->OverlapsStave(c))
            return {};
    const int cx = (2 * c.x + c.width - 1) / 2;
    if (c.y > m_page.StaveAt(staveCount - 1)->GetStaveSpan(cx).y)
        return {};
    // The stave the sign stands over.
    int stave = -1;
    for (int s = 0; s < staveCount && stave < 0; ++s)
        if (m_page.StaveAt(s)->GetStaveSpan(cx).x > c.y)
            stave = s;
    if (stave < 0 && m_page.NearestStaveAt(CRect(c.x, c.y, c.x + c.width, c.y + c.height), &stave) == nullptr)
        return {};
    const TStaveInfo* info = m_page.GetStaveInfo(stave);
    if (info == nullptr)
        return {};
    const int S = info->spacing;

    // The t from the left half, then the pieces right of it.
    TXYWHRect U = ComponentNear({c.x, c.y, c.width / 2, c.height}, (5 * S + 1) / 2);
    if (U.height < S)
        return {};
    const TXYWHRect second = FindSecondPart(U, S);
    if (!IsEmpty(second))
        U = RectUnion(U, second);
    const TXYWHRect F = ComponentNear(NextPieceWindow(U), U.height / 2);
    const int m = std::max(2, (U.height + 4) / 8);
    if (!IsEmpty(F) && F.width * F.height >= m * m && F.width * 1000 / F.height <= 1500)
        U = RectUnion(U, F);

    // About as wide as high.
    const int ratio = U.width * 1000 / U.height;
    if (U.width < (3 * S + 2) / 4 || ratio < 800 || ratio > 1500)
        return {};
    // The ink leans to the left and the top, where the t stands.
    if (U.width > 1 && Count({U.x, U.y, U.width / 2, U.height}) < Count({U.x + U.width - U.width / 2, U.y,
                                                                            U.width / 2, U.height}))
        return {};
    if (U.height > 2) {
        const int e = U.height / 3;
        const int top = Count({U.x, U.y, U.width, e}), middle = Count({U.x, U.y + (U.height - e) / 2, U.width, e});
        const int bottom = Count({U.x, U.y + U.height - e, U.width, e});
        if (bottom > top && bottom > middle)
            return {};
    }
    // Ink piled up in the right third is no trill. A bold r's arm ends in
    // a ball that may outweigh the middle third, where only the t's foot
    // and the r's stem stand, so the right third must outweigh both others.
    if (U.width > 2) {
        const int e = U.width / 3;
        const int left = Count({U.x, U.y, e, U.height}), middle = Count({U.x + (U.width - e) / 2, U.y, e, U.height});
        const int right = Count({U.x + U.width - e, U.y, e, U.height});
        if (right > left && right > middle)
            return {};
    }
    const TXYWHRect corner{U.x, U.y, U.width / 2, U.height / 4};
    const long long cornerArea = static_cast<long long>(corner.width) * corner.height;
    if (cornerArea <= 0 || Count(corner) * 1000LL / cornerArea <= 99)
        return {};
    // The t rises alone above the letters beside it: ink across the whole
    // top, as in an m of a dynamic mark, is not a trill.
    const TXYWHRect rightCorner{U.x + U.width - U.width / 2, U.y, U.width / 2, U.height / 4};
    if (Count(rightCorner) * 1000LL / cornerArea > 99)
        return {};
    if (IsWordOfText(U))
        return {};

    const int k = 2 * std::max(U.width, U.height);
    vantor::Rect square{(2 * U.x - 1 + U.width) / 2 - k / 2, (2 * U.y - 1 + U.height) / 2 - k / 2, k, k};
    if (!m_page.IsRectInPage(square.x, square.y, square.width, square.height))
        square = {};
    TResult result;
    result.box = U;
    result.code = Classify(square).code;
    return result;
}

} // namespace jx
