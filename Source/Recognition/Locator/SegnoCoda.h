// Segno and coda signs at the starts of measures: tall ink above a measure
// start, cut from the page and read by the jump-sign classifier.
#pragma once

#include "Locator/PageImageHeader.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace jx {

class CImage;
class CLocMgrJumps;
class CRleImage;
struct TStaveInfo;

// C a coda, S a segno, 0 neither.
using TJumpSignReader = std::function<char(const CImage& ink)>;

// The jump-sign classifier built into the program.
char ReadJumpSign(const CImage& ink);

struct TSegnoCodaSearch {
    TSegnoCodaSearch(const CRleImage& page, CLocMgrJumps& found, const TStaveInfo& record, int index,
                     TJumpSignReader reader, int x = 0)
        : image(page), jumps(found), stave(record), staveIndex(index), read(std::move(reader)), runningX(x)
    {
    }

    const CRleImage& image;
    CLocMgrJumps& jumps;
    const TStaveInfo& stave;
    int staveIndex;
    TJumpSignReader read;
    // Where the last window or candidate ended: measures are searched left
    // to right and no column is looked at twice.
    int runningX = 0;

    // The window around the start of measure region M (right and bottom
    // exclusive).
    void FindSegnoCoda(const TShortRect& M);
    // One candidate: tall enough, bounded, not inside a larger sign already
    // found, and read as a segno or a coda.
    void CheckSegnoCoda(TShortRect& K);

private:
    bool HasLongCentralRun(const TShortRect& K) const;
    std::vector<std::int16_t> m_columns;
    std::vector<std::int16_t> m_rows;
};

} // namespace jx
