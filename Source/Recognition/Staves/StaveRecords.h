// The page's staves: one record per stave, each measured at up to nine
// columns where the y of every line is kept. Between two columns the lines
// run straight, beyond the end columns level, which follows a slightly
// skewed or curved scan without rotating the image.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

// The lines of one stave at one column x.
struct TStaveLines {
    static constexpr int kMaxLines = 12;

    std::int32_t x = 0;
    std::int32_t lineCount = 0;
    std::array<std::int32_t, kMaxLines> y{};   // from the top line; unused entries 0
    // Travels with the column it came from. Stave detection keeps the
    // fractions of the line rows here (see GetLineFraction).
    std::int32_t reserved = 0;

    // y of line i, the stave's spacing pattern repeated outside it.
    std::int32_t GetLineY(int i) const;
    // y of a staff position: half line spaces down from the top line.
    std::int32_t GetPositionY(int position) const;
    // The staff position nearest to y; the lowest of equally near ones.
    int FindPosition(int y) const;
};

struct TStaveInfo {
    static constexpr int kMaxColumns = 9;

    std::int32_t joinFlags = 0;         // 2 stroke at the left end, 4 joined below, 8 joined above
    std::int32_t endJoinFlags = 0;      // the same at the right end, 0x10 a joined group
    std::int32_t barlineJoinFlags = 0;
    std::int32_t bracketJoinFlags = 0;
    std::int32_t alignFlags = 0;
    std::int32_t braceJoinFlags = 0;
    std::int32_t reserved6 = 0;
    std::int32_t lineInk = 0;
    std::int32_t spacing = 0;           // pixels between neighbouring lines
    std::int32_t topDrift = 0;
    std::int32_t leftX = 0;             // where the lines begin
    std::int32_t rightX = 0;            // where they end: the last column's x
    std::int32_t leftShift = 0;
    std::int32_t rightShift = 0;
    std::int32_t alignMode = 0;
    std::int32_t reserved15 = 0;
    std::int32_t reserved16 = 0;
    std::int32_t endOuterX = 0;         // outer x of the right end zone, 0 for none
    std::int32_t endInnerX = 0;         // where the lines stop at the end zone
    std::int32_t columnCount = 0;       // 1 to kMaxColumns in use
    std::int32_t splitFlags = 0;
    std::int32_t reserved21 = 0;
    std::int32_t reserved22 = 0;
    std::int32_t ossiaMark = 0;
    std::array<TStaveLines, kMaxColumns> columns{};

    // One line's thickness: the line ink over the first column's lines.
    int LineThickness() const { return columns[0].lineCount > 0 ? lineInk / columns[0].lineCount : 0; }
};

// The line set of the stave at lines.x: interpolated between the two
// columns around it (1), or an end column copied whole outside
// (leftX, rightX) (0).
int GetStaveLinesAt(TStaveLines& lines, const TStaveInfo& stave);
// The same for a stave of five lines, returned.
inline TStaveLines StaveLinesAt(const TStaveInfo& stave, int x)
{
    TStaveLines lines;
    lines.x = x;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, stave);
    return lines;
}
// The rows of the stave's top and bottom line at x; the number of lines
// that stand there is returned (1 to the most a column holds).
int GetStaveEdgesAt(const TStaveInfo& stave, int x, int& top, int& bottom);

// The line rows of a measured column are whole pixel rows; the part of a
// pixel by which each of its first six lines lies below its row is kept in
// the column's spare word, in steps of 1/32 pixel, five bits a line, with a
// flag that the column was measured.
constexpr int kLineFractionSteps = 32;
constexpr int kLineFractionBits = 5;
constexpr std::uint32_t kLineFractionsMeasured = 0x40000000u;
// 0 to 31: how far below its row line i lies, in 1/32 pixel.
int GetLineFraction(const TStaveLines& lines, int i);
// The y of line i at x in 1/32 pixel (a row's centre is 32 x its y),
// straight between the columns and level beyond the end columns.
std::int32_t GetFineLineY(const TStaveInfo& stave, int x, int i);

struct TStaveList {
    static constexpr int kMaxStaves = 36;

    std::int32_t count = 0;     // staves of the page
    std::int32_t current = 0;   // the stave the current-stave readers use
    std::int32_t skew = 0;      // run per pixel of rise; 0 when level
    TStaveInfo* lastWalked = nullptr;
    std::array<TStaveInfo, kMaxStaves> staves{};

    // GetStaveLinesAt on the current stave of the list the reference leads
    // to; 0 with the lines untouched when there is no such stave.
    static int GetLinesAt(TStaveList* const& list, TStaveLines& lines);
};

static_assert(sizeof(TStaveLines) == 15 * 4);
static_assert(sizeof(TStaveInfo) == 159 * 4);

} // namespace jx
