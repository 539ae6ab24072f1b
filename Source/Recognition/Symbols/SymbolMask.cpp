/*
 * Whitens rectangles and slanted bands in a 1-bit page bitmap while cutting around the boxes that
 * stand for staff lines. Build comes first: it binds the caller's bitmap and lays down the line
 * pieces and the stride that EraseRow depends on. AddRect and EraseBand break their shapes into
 * rows, EraseRow clips a row and leaves the pieces out of it, and Paint sets the bits. The
 * run-length image learns of these changes only through RebuildRle.
 */
#include "Symbols/SymbolMask.h"

#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// The palette of a 1-bit bitmap: two entries of four bytes.
constexpr std::size_t kPaletteBytes = 8;

} // namespace

void CSymbolMask::Free()
{
    m_segments.clear();
    m_segments.shrink_to_fit();
    m_built = false;
}

std::size_t CSymbolMask::BitsOffset() const { return m_pImage->biSize + kPaletteBytes; }

void CSymbolMask::Build(BITMAPINFOHEADER* image, const TStaveList& staves, int level)
{
    Free();
    m_built = true;
    // Sparing is switched back on here, so SetEraseLines has to follow Build, not come before it.
    m_eraseLines = 0;
    m_pImage = image;
    m_width = image->biWidth;
    m_height = image->biHeight;
    // Rounds up to whole 32-bit words: a width of 32 gives 63 >> 3 = 7, cut to 4 bytes, and 33
    // gives 8.
    m_rowBytes = ((m_width + 31) >> 3) & ~3;
    m_pBits = reinterpret_cast<std::uint8_t*>(image) + BitsOffset();
    m_header.SetSize(m_width, m_height, true);

    const int pieces = 1 << level;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    std::size_t total = 0;
    for (int s = 0; s < count; ++s)
        total += static_cast<std::size_t>(std::max(staves.staves[static_cast<std::size_t>(s)].columnCount - 1, 0))
                 * static_cast<std::size_t>(pieces) * 5;
    m_segments.reserve(total);

    int narrowest = 65535;
    std::vector<int> X(static_cast<std::size_t>(pieces) + 1), Y(static_cast<std::size_t>(pieces) + 1);
    for (int s = 0; s < count; ++s) {
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(s)];
        // Margin in rows above and below a piece, a tenth of lineInk rounded down: 25 gives 2.
        const int grow = stave.lineInk / 10;
        const int columns = std::clamp(stave.columnCount, 0, TStaveInfo::kMaxColumns);
        for (int j = 0; j < 5; ++j)
            for (int c = 0; c + 1 < columns; ++c) {
                const TStaveLines& a = stave.columns[static_cast<std::size_t>(c)];
                const TStaveLines& b = stave.columns[static_cast<std::size_t>(c + 1)];
                // A column of fewer lines has no line j: drawing its zero
                // row would blacken a wedge up to the top of the page.
                if (j >= a.lineCount || j >= b.lineCount)
                    continue;
                X.front() = a.x;
                X.back() = b.x;
                Y.front() = a.y[static_cast<std::size_t>(j)];
                Y.back() = b.y[static_cast<std::size_t>(j)];
                // Halving: each level fills the midpoints of the one before.
                for (int gap = pieces; gap > 1; gap >>= 1)
                    for (int k = gap / 2; k < pieces; k += gap) {
                        // With level 2 and columns at 100 and 200, gap 4 sets X[2] to 150, then
                        // gap 2 sets X[1] to 125 and X[3] to 175.
                        const auto at = static_cast<std::size_t>(k), h = static_cast<std::size_t>(gap / 2);
                        X[at] = (X[at - h] + X[at + h]) >> 1;
                        Y[at] = (Y[at - h] + Y[at + h]) >> 1;
                    }
                for (int n = 0; n < pieces; ++n) {
                    const auto at = static_cast<std::size_t>(n);
                    m_segments.push_back({X[at], std::min(Y[at], Y[at + 1]) - grow, X[at + 1],
                                          std::max(Y[at], Y[at + 1]) + grow});
                    narrowest = std::min(narrowest, X[at + 1] - X[at]);
                }
            }
    }
    // Keeps the stride below the narrowest piece where it can (20 gives 18), so that no piece lies
    // strictly inside a stride. EraseRow trims only the two ends of a stride and would paint over
    // such a piece.
    m_step = narrowest - 2 <= 0 ? 1 : narrowest - 2;
}

// The leftmost pixel is the top bit of its byte: x0 = 3 and x1 = 13 give a head of 0x1F in byte 0
// and a tail of 0xF8 in byte 1. The range must not be empty, which the callers check: x0 = x1 = 8
// would put last before first.
void CSymbolMask::Paint(int y, int x0, int x1, bool white)
{
    std::uint8_t* row = Row(y);
    const int first = x0 >> 3, last = (x1 - 1) >> 3;
    const auto head = static_cast<std::uint8_t>(0xFF >> (x0 & 7));
    const auto tail = static_cast<std::uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
    const auto apply = [&](std::uint8_t& byte, std::uint8_t mask) {
        byte = static_cast<std::uint8_t>(white ? byte | mask : byte & ~mask);
    };
    if (first == last) {
        apply(row[first], static_cast<std::uint8_t>(head & tail));
        return;
    }
    apply(row[first], head);
    if (last - first > 1)
        std::memset(row + first + 1, white ? 0xFF : 0x00, static_cast<std::size_t>(last - first - 1));
    apply(row[last], tail);
}

// Walks the clipped row in strides and trims each to the part clear of line pieces. With a piece
// over columns 10 to 29 and a stride of 18, [0, 18) paints 0 to 9 and [18, 36) paints 30 to 35.
void CSymbolMask::EraseRow(int y, int x0, int x1)
{
    if (m_pBits == nullptr || y < 0 || y >= m_height || x1 < 0 || std::max(x0, 0) >= m_width)
        return;
    const int from = std::max(x0, 0), to = std::min(x1, m_width);
    const bool spare = m_eraseLines != 1 && !m_segments.empty();
    for (int c = from; c < to; c += m_step) {
        int start = c, end = std::min(c + m_step, to);
        if (spare)
            for (const TLineSegment& segment : m_segments) {
                if (y < segment.top || y > segment.bottom)
                    continue;
                // Pieces of a line are stored left to right, so a start pushed out of one piece is
                // pushed on by the next in the same sweep. It may pass end, and then nothing is
                // painted.
                if (start >= segment.left && start < segment.right)
                    start = segment.right;
                if (segment.left >= start && segment.left < end && segment.right >= end)
                    end = segment.left;
            }
        if (start < end)
            Paint(y, start, end, true);
    }
}

bool CSymbolMask::IsBlack(int x, int y) const
{
    if (m_pBits == nullptr || x < 0 || x >= m_width || y < 0 || y >= m_height)
        return false;
    // A set bit is white.
    return (Row(y)[x >> 3] & (0x80 >> (x & 7))) == 0;
}

void CSymbolMask::AddRect(const CRect& rect)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        EraseRow(y, rect.left, rect.right);
}

// Works row by row between a top and a bottom edge that may both slope. For x 100 to 200, tops 10
// and 30, bottoms 20 and 40, row 15 erases from 100 up to 125, row 25 from 125 up to 175 and row
// 35 from 175 up to 200.
void CSymbolMask::EraseBand(int x0, int top0, int bottom0, int x1, int top1, int bottom1)
{
    const int w = x1 - x0;
    // Where an edge from (x0, a) to (x1, b) crosses row y, as an offset from
    // x0; false at rows it does not pass and for a level edge.
    const auto cross = [w](int a, int b, int y, int& offset) {
        if (a < b && y >= a && y <= b) {
            offset = (y - a) * w / (b - a);
            return true;
        }
        if (b < a && y >= b && y <= a) {
            offset = w - (y - b) * w / (a - b);
            return true;
        }
        return false;
    };
    for (int y = std::min(top0, top1); y < std::max(bottom0, bottom1); ++y) {
        int u = 0, l = 0;
        const bool upper = cross(top0, top1, y, u), lower = cross(bottom0, bottom1, y, l);
        // A row that neither edge crosses keeps the full width, which is how a level band is
        // erased.
        int start = x0, end = x1;
        if (upper && lower) {
            start = x0 + std::min(u, l);
            end = x0 + std::max(u, l);
        } else if (upper) {
            (top1 < top0 ? start : end) = x0 + u;
        } else if (lower) {
            (bottom1 > bottom0 ? start : end) = x0 + l;
        }
        if (start > x1)
            start = x0;
        if (end > x1)
            end = x1;
        EraseRow(y, start, end);
    }
}

void CSymbolMask::DrawLines()
{
    if (m_pBits == nullptr)
        return;
    for (const TLineSegment& segment : m_segments) {
        const int x0 = std::max(segment.left, 0), x1 = std::min(segment.right, m_width);
        if (x0 >= x1)
            continue;
        for (int y = std::max(segment.top, 0); y <= std::min(segment.bottom, m_height - 1); ++y)
            Paint(y, x0, x1, false);
    }
}

// Relies on header, palette and rows lying in one block. The result is empty before Build has
// bound an image.
std::vector<std::uint8_t> CSymbolMask::CopyImage() const
{
    if (m_pImage == nullptr)
        return {};
    const auto* begin = reinterpret_cast<const std::uint8_t*>(m_pImage);
    return {begin, begin + BitsOffset() + static_cast<std::size_t>(m_rowBytes) * static_cast<std::size_t>(m_height)};
}

// Brings the bits back as they were copied, staff lines included. Rows are read at the same
// offsets in both images, so the copy must have the work image's width and height.
void CSymbolMask::RestoreRect(const CRect& rect, const std::vector<std::uint8_t>& copy)
{
    const std::size_t size = static_cast<std::size_t>(m_rowBytes) * static_cast<std::size_t>(m_height);
    if (m_pBits == nullptr || copy.size() < sizeof(BITMAPINFOHEADER))
        return;
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(copy.data());
    const std::size_t offset = header.biSize + kPaletteBytes;
    if (copy.size() < offset + size)
        return;
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, m_width);
    if (x0 >= x1)
        return;
    const int first = x0 >> 3, last = (x1 - 1) >> 3;
    const auto head = static_cast<std::uint8_t>(0xFF >> (x0 & 7));
    const auto tail = static_cast<std::uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, m_height); ++y) {
        std::uint8_t* to = Row(y);
        const std::uint8_t* from = copy.data() + offset + (to - m_pBits);
        for (int k = first; k <= last; ++k) {
            // Only the two border bytes are masked, so pixels beside the rectangle that share a
            // byte with it keep their present value.
            std::uint8_t mask = 0xFF;
            if (k == first)
                mask &= head;
            if (k == last)
                mask &= tail;
            to[k] = static_cast<std::uint8_t>((to[k] & ~mask) | (from[k] & mask));
        }
    }
}

// Only pixels trade places, so a second call with the same copy undoes the first. A copy of
// another size leaves both untouched.
void CSymbolMask::SwapImage(std::vector<std::uint8_t>& copy)
{
    const std::size_t size = static_cast<std::size_t>(m_rowBytes) * static_cast<std::size_t>(m_height);
    if (m_pBits == nullptr || copy.size() != BitsOffset() + size)
        return;
    std::swap_ranges(m_pBits, m_pBits + size, copy.begin() + static_cast<std::ptrdiff_t>(BitsOffset()));
}

// Has to follow erasing or restoring before readers of the run-length image see the result. It
// also returns 0 when no image is bound.
int CSymbolMask::RebuildRle()
{
    if (m_pRle == nullptr || m_pBits == nullptr)
        return 0;
    return m_pRle->Build(m_header, m_pBits);
}

} // namespace jx
