// An engraved arpeggio for the tests of the wavy-line reading.
#pragma once

#include <string>

namespace jx {

// An engraved arpeggio of two waves beside a chord within one stave, as a
// 300 dpi page shows it: a thick stroke swinging left and back, rows 0 .. 49
// from x = 0; the full rows are the stave lines crossing it.
inline constexpr const char* kTwoWaveArpeggio[] = {
    "....###.............", "....####............", ".....####...........", ".......####.........",
    "........####........", "........#####.......", ".........#####......", ".........######.....",
    ".........########...", "........##########..", "........##########..", "........##########..",
    ".......##########...", ".....###########....", "####################", "####################",
    "..###########.......", "..##########........", ".##########.........", ".##########.........",
    "..########..........", "...#######..........", "....######..........", ".....######.........",
    ".......####.........", "........####........", "........######......", ".........######.....",
    ".........#######....", ".........########...", "........##########..", "........##########..",
    ".......###########..", "......###########...", "####################", "####################",
    "####################", "..###########.......", ".###########........", ".##########.........",
    ".##########.........", "..########..........", "....######..........", ".....######.........",
    "......#####.........", ".......####.........", "........####........", "..........####......",
    "...........####.....", "............###.....",
};

// Draws the arpeggio with its top left at (x, y) through fill (left, top,
// right, bottom); its stave-line rows run across [0, width) when width is
// positive and are left out otherwise (the page has its own stave).
template <class Fill>
void DrawTwoWaveArpeggio(Fill fill, int x, int y, int width)
{
    for (int row = 0; row < 50; ++row) {
        const std::string line = kTwoWaveArpeggio[row];
        if (line.find('.') == std::string::npos) {
            if (width > 0)
                fill(0, y + row, width, y + row + 1);
            continue;
        }
        for (int column = 0; column < static_cast<int>(line.size()); ++column)
            if (line[static_cast<std::size_t>(column)] == '#')
                fill(x + column, y + row, x + column + 1, y + row + 1);
    }
}

} // namespace jx
