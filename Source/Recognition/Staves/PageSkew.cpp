// The skew of the page from the drift of the staves' top lines: a page
// whose staves clearly fall (or rise) to the right gets the horizontal run
// per pixel of drift, which the caller uses to turn the page and try again.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

int CPageRecognizer::MeasureSkew(TStaveList& staves) const
{
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    int steepDown = 0, down = 0, level = 0, up = 0, steepUp = 0;
    for (int k = 0; k < count; ++k) {
        TStaveInfo& stave = staves.staves[k];
        stave.topDrift = 0;
        if (stave.rightX - stave.leftX > 16 * m_sixth && stave.columnCount > 0)
            stave.topDrift = stave.columns[stave.columnCount - 1].y[0] - stave.columns[0].y[0];
        const int d = stave.topDrift;
        if (d > 40)
            ++steepDown;
        else if (d >= 16)
            ++down;
        else if (d >= -15)
            ++level;
        else if (d >= -40)
            ++up;
        else
            ++steepUp;
    }
    const int downs = down + steepDown, ups = up + steepUp;
    int direction = 0;
    if (ups == 0 && level == 0 && downs > 0)
        direction = 1;
    else if (level + downs == 0 && ups > 0)
        direction = -1;
    else if ((level + downs < 2 && ups > 3) || (level + downs < 3 && ups > 6))
        direction = -1;
    else if ((level + ups <= 1 && downs >= 4) || (level + ups <= 2 && downs >= 7))
        direction = 1;

    int skew = 0;
    if (direction != 0) {
        int sum = 0, slanted = 0;
        for (int k = 0; k < count; ++k) {
            const TStaveInfo& stave = staves.staves[k];
            const int d = stave.topDrift;
            if (std::abs(d) <= 15 || (d > 0) != (direction > 0))
                continue;
            sum += (std::abs(d) / 2 + stave.rightX - stave.leftX) / d;
            ++slanted;
        }
        skew = direction > 0 ? (sum + slanted / 2) / slanted : (sum - slanted / 2) / slanted;
    }
    staves.skew = skew;
    return skew;
}

} // namespace jx
