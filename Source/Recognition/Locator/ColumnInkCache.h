// Black counts of single columns on row bands, remembered in tables of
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
    explicit CColumnInkCache(const CRleImage& image) : m_image(image) {}

    // The counts are kept in groups, each with a few slots per column: a
    // search that moves on to another stave selects that stave's group, so
    // that the staves do not push out each other's counts. Any group
    // answers any band.
    void SelectGroup(int group);
    // Black pixels of column x on rows [top, bottom): what the image's
    // CountColumnsBlack gives for that one column, 0 when it leaves the
    // page.
    int Count(int x, int top, int bottom);

private:
    static constexpr int kSlotsPerColumn = 16;
    // A count not in its slot is made with those of the columns after it.
    static constexpr int kColumnsPerCount = 8;

    const CRleImage& m_image;
    // A slot holds the band's top and bottom above the count's 16 bits; 0
    // is an empty slot (no band that is counted has bottom 0). A column's
    // slots lie side by side, and the columns in order, as a scan walks.
    std::vector<std::vector<std::uint64_t>> m_groups;
    std::vector<std::uint64_t>* m_slots = nullptr;
};

} // namespace jx
