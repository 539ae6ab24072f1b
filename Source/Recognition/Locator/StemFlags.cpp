// Counting the flags that hang right of a stem from the ink beside it.
#include "Locator/PageRecognizer.h"
#include "Locator/StaveParams.h"

#include <algorithm>

namespace jx {

int CPageRecognizer::CountStemFlags(const CRect& stem, bool flagsAtTop, CRect& region,
                                    const CStaveParams& params) const
{
    const int hs = params.staveHeight, width = params.headWidthA;
    if (hs < 8 || width <= 0)
        return 0;
    // The head end of the stem is left out.
    const int top = flagsAtTop ? stem.top : stem.top + hs / 4;
    const int bottom = flagsAtTop ? stem.bottom - hs / 4 : stem.bottom;
    const TShortRect beside{static_cast<std::int16_t>(stem.right), static_cast<std::int16_t>(top),
                            static_cast<std::int16_t>(stem.right + width), static_cast<std::int16_t>(bottom)};
    std::int16_t* profile = params.GetTrBuf(4);
    int minimum = 0, maximum = 0, average = 0;
    if (bottom <= top)
        return 0;
    std::fill(profile, profile + (bottom - top), 0);
    m_image.GetRowProfile(beside, minimum, maximum, average, profile, m_image.RowData());
    const int g = width / 3;
    int flags = 0;
    CRect found;
    for (int r = 0; r < bottom - top;) {
        if (profile[r] - g <= 0) {
            ++r;
            continue;
        }
        const int start = r;
        int ink = 0;
        for (; r < bottom - top && profile[r] - g >= 0; ++r)
            ink += profile[r];
        const int n = r - start;
        // A solid block (a head or a beam) fills more than three quarters.
        if (n <= hs / 8 || ink * 4 > n * width * 3)
            continue;
        flags += (n + hs / 8) / (hs / 4);
        const CRect bump(stem.right, top + start, stem.right + width, top + r);
        if (found.IsRectEmpty())
            found = bump;
        else
            found |= bump;
    }
    if (flags > 0)
        region = found;
    return flags;
}

} // namespace jx
