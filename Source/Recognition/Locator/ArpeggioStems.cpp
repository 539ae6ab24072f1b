/*
 * Widens a stem's box sideways and hands it, with a scratch buffer of two values per row, to the
 * recognizer's wavy line test.
 */
#include "Locator/ArpeggioStems.h"

#include "Locator/LocStem.h"
#include "Locator/PageRecognizer.h"

#include <cstdint>
#include <vector>

namespace jx {

bool StemIsWavyLine(const CPageRecognizer& recognizer, const CLocStem& stem, int staveHeight)
{
    if (stem.noteCount <= 0)
        return false;
    const int side = stem.notes[0].rect.Width() / 3;
    CRect box(stem.rect.left - side, stem.rect.top, stem.rect.right + side, stem.rect.bottom);
    // A box without rows would leave the buffer empty.
    if (box.Height() <= 0)
        return false;
    std::vector<std::int16_t> edges(2 * static_cast<std::size_t>(box.Height()));
    return recognizer.IsWavyVerticalLine(box, edges.data(), static_cast<int>(edges.size()), staveHeight / 4);
}

} // namespace jx
