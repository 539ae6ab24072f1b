// The black counts of single columns on one row band, each column counted
// once while the band stays: searches that slide a window along a band ask
// for nearly the same columns at every step.
#pragma once

#include "Locator/PageImageHeader.h"

#include <cstdint>
#include <vector>

namespace jx {

class CRleImage;

// Lives while the image it reads stays as it is.
class CColumnInkBand {
public:
    explicit CColumnInkBand(const CRleImage& image) : m_image(image) {}

    // The per-column counts of the rectangle into the buffer, as the
    // image's column profile gives them; a rectangle not wholly inside the
    // page leaves the buffer untouched. A band other than the last one
    // asked for starts the counts afresh.
    void Profile(const TShortRect& rect, std::int16_t* buffer);

private:
    const CRleImage& m_image;
    int m_top = -1;
    int m_bottom = -1;
    // The counts of the columns whose stamp is the current one.
    std::uint32_t m_stamp = 0;
    std::vector<std::uint32_t> m_stamps;
    std::vector<std::int16_t> m_ink;
};

} // namespace jx
