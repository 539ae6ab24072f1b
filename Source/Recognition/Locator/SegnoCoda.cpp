#include "Locator/SegnoCoda.h"

#include "GDI/CImage.h"
#include "Glyphs/LinearGlyphClassifier.h"
#include "Locator/LocPage.h"
#include "Locator/PageInkCut.h"
#include "Locator/RleImage.h"
#include "Managers/LocMgrSigns.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

char ReadJumpSign(const CImage& ink)
{
    CLinearGlyphClassifier classifier;
    classifier.InitJumpSign();
    return classifier.ClassifyJumpSign(ink);
}

void TSegnoCodaSearch::FindSegnoCoda(const TShortRect& M)
{
    const int s = stave.spacing;
    TShortRect W;
    W.left = static_cast<std::int16_t>(std::max(runningX + 1, M.left - 4 * s));
    W.right = static_cast<std::int16_t>(M.left + 4 * s);
    W.top = M.top;
    W.bottom = static_cast<std::int16_t>(M.bottom > s / 2 ? M.bottom - s / 2 : 0);
    runningX = M.left + 4 * s;
    if (W.left >= W.right || W.top >= W.bottom)
        return;

    const int width = W.right - W.left;
    m_columns.assign(static_cast<std::size_t>(width), 0);
    int minimum = 0;
    int maximum = 0;
    int average = 0;
    image.GetColumnProfile(W, minimum, maximum, average, m_columns.data(), image.ColumnData());
    if (maximum <= s)
        return;

    // Bands of columns taller than a spacing; a band still open at the
    // window's right edge runs on into the next measure and is left to it.
    m_rows.assign(static_cast<std::size_t>(W.bottom - W.top), 0);
    for (int x = 0, a = -1; x < width; ++x) {
        const bool tall = m_columns[static_cast<std::size_t>(x)] > s;
        if (tall && a < 0)
            a = x;
        if (tall || a < 0)
            continue;
        const TShortRect band{static_cast<std::int16_t>(W.left + a), W.top, static_cast<std::int16_t>(W.left + x),
                              W.bottom};
        a = -1;
        image.GetRowProfile(band, minimum, maximum, average, m_rows.data(), image.RowData());
        // Each stretch of rows with ink is a candidate, top to bottom.
        for (int y = 0, t = -1; y <= W.bottom - W.top; ++y) {
            const bool ink = y < W.bottom - W.top && m_rows[static_cast<std::size_t>(y)] != 0;
            if (ink && t < 0)
                t = y;
            if (ink || t < 0)
                continue;
            TShortRect K{band.left, static_cast<std::int16_t>(W.top + t), band.right,
                         static_cast<std::int16_t>(W.top + y)};
            t = -1;
            CheckSegnoCoda(K);
        }
    }
}

void TSegnoCodaSearch::CheckSegnoCoda(TShortRect& K)
{
    const int s = stave.spacing;
    if (1.5 * s > K.bottom - K.top)
        return;
    // The box grown over the ink that touches it (the image's boxes count
    // their last row and column in); a sign runs no more than 6 spacings.
    TShortRect grown{K.left, K.top, static_cast<std::int16_t>(K.right - 1), static_cast<std::int16_t>(K.bottom - 1)};
    if (!image.GrowBox(grown, 6 * s))
        return;
    K = {grown.left, grown.top, static_cast<std::int16_t>(grown.right + 1), static_cast<std::int16_t>(grown.bottom + 1)};
    const int width = K.right - K.left;
    const int height = K.bottom - K.top;
    if (width < s || height < s)
        return;

    const CRect box(K.left, K.top, K.right, K.bottom);
    for (int i = 0; i < jumps.GetCount();) {
        const CRect& other = jumps.GetAt(i)->rect;
        if (std::max(box.left, other.left) >= std::min(box.right, other.right)
            || std::max(box.top, other.top) >= std::min(box.bottom, other.bottom)) {
            ++i;
            continue;
        }
        // Part of a larger sign already read; a smaller one was a piece
        // of this one.
        if (width * height < other.Width() * other.Height()) {
            runningX = K.right;
            return;
        }
        jumps.RemoveAt(i);
    }

    runningX = K.right;
    const char sign = read ? read(CutPageInk(image, grown)) : '0';
    if (sign == '0')
        return;
    if (sign == 'C' && !HasLongCentralRun(K))
        return;
    jumps.Add(staveIndex, box, static_cast<int>(sign));
}

bool TSegnoCodaSearch::HasLongCentralRun(const TShortRect& K) const
{
    // A coda's upright stroke crosses its ring: some column near the middle
    // holds a run through the centre row longer than the sign is wide.
    const int cx = (K.left + K.right) / 2;
    const int cy = (K.top + K.bottom) / 2;
    for (int x = cx - 3; x <= cx + 2; ++x) {
        int from = cy;
        int to = cy;
        if (image.GetColumnRun(x, from, to) == 0 && (to - 1) - from > 0.8 * (K.right - K.left))
            return true;
    }
    return false;
}

void CLocPage::FindSegnoCoda(const TStaveInfo& stave, const TShortRect& M, int& runningX, int index)
{
    TSegnoCodaSearch search{*m_pImage, jumps, stave, index, ReadJumpSign, runningX};
    search.FindSegnoCoda(M);
    runningX = search.runningX;
}

} // namespace jx
