// Black counts of single columns on row bands, remembered in a table of
// fixed size: the key-signature searches ask for the same few bands of a
// stave's columns over and over, from every recognizer of a page. A count
// whose slot another count took is counted again.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CRleImage;

// Lives while the image it reads stays as it is.
class CColumnInkCache {
public:
    explicit CColumnInkCache(const CRleImage& image);

    // Black pixels of column x on rows [top, bottom): what the image's
    // CountColumnsBlack gives for that one column, 0 when it leaves the
    // page.
    int Count(int x, int top, int bottom);

private:
    static constexpr int kSlotBits = 18;

    const CRleImage& m_image;
    // Each slot holds the column, top and bottom above the count's 16 bits;
    // 0 is an empty slot (no band that is counted has bottom 0).
    std::vector<std::uint64_t> m_slots;
};

} // namespace jx
