// The run-length page image: every row as the list of its horizontal black
// runs and every column as the list of its vertical black runs. Every
// recognition pass reads the page through it.
//
// Both run buffers share one layout. An index area of 32-bit offsets (in
// 16-bit units from the buffer start), one entry per 16 lines, is followed by
// one record per line: an 8-entry header (record length, previous record's
// length, black count, five zeros) and the (start, end) pairs of the black
// runs, end exclusive. The last pair ends at the line length; a line that
// ends white closes with the empty pair (length, length). Rows are encoded
// over the padded row (bytes per row x 8 pixels), columns over the height.
#pragma once

#include "Locator/PageImageHeader.h"
#include "Locator/RleLineIndex.h"

#include <algorithm>

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

// Leaves new elements unwritten when a buffer grows: the run buffers are
// sized generously and written as they fill, so zeroing them first would
// touch every page of the headroom of every page image.
template <typename T>
struct TUninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// A run buffer of 16-bit units.
using TRleBuffer = std::vector<std::int16_t, TUninitialisedAllocator<std::int16_t>>;

class CRect;
struct TLineBand;

class CRleImage {
public:
    // Positions and record lengths are 16-bit: the widest page whose padded
    // rows still fit, and the tallest page whose busiest column record fits.
    static constexpr int kMaxWidth = 32736;
    static constexpr int kMaxHeight = 32756;
    // Longest band CountBlackAlongLine measures.
    static constexpr int kMaxLineLength = 10000;

    // The header and the two page units belong to the page recognizer, which
    // refills them for every page.
    CRleImage(const TPageImageHeader* header, const std::int16_t* sixth, const std::int16_t* tolerance);

    // ---- Building ---------------------------------------------------------
    // Each returns the encoded length in 16-bit units, 0 when the header is
    // not a page the image can hold or memory runs out (the page fails).
    int BuildRows(const std::uint8_t* bits);
    int BuildColumns(const TPageImageHeader& header, const std::uint8_t* bits);
    // 1 when rows and columns were both built, else 0. The encoding it
    // replaces is kept with the bits it encodes: the passes that swap the
    // work image for the page as it was and back ask again for the encoding
    // they had just before, and get it without a rebuild.
    int Build(const TPageImageHeader& header, const std::uint8_t* bits);
    // Drops both encodings and the kept one (their memory goes back before
    // the next page).
    void Release();

    const std::int16_t* RowData() const { return m_rows.empty() ? nullptr : m_rows.data(); }
    const std::int16_t* ColumnData() const { return m_columns.empty() ? nullptr : m_columns.data(); }

    // ---- Lookups ----------------------------------------------------------
    // The record of one line; null outside the page or before building.
    const std::int16_t* GetRowRecord(int y, const std::int16_t* rowData) const;
    const std::int16_t* GetColumnRecord(int x, const std::int16_t* columnData) const;
    // 0 when the position lies in a black run, 1 in a white gap; the run or
    // gap comes back as [position, end), clipped to the limit.
    static int FindRunInRecord(int& position, int& end, const std::int16_t* record, int limit);
    // The run or gap holding the pixel: 0 black, 1 white. Outside the page
    // the empty white gap at the nearer edge.
    int GetRowRun(int& x, int& to, int y) const;
    int GetColumnRun(int x, int& y, int& to) const;
    // The column of [x0, x1) whose vertical stroke leaves the row the
    // farthest (a neighbour column joining its end counts), its length
    // beyond the row and whether it goes down.
    int MeasureBracketHook(int x0, int x1, int row, int& extent, bool& down) const;
    int GetWidth() const { return m_header->width; }
    int GetHeight() const { return m_header->height; }
    const std::int16_t& Sixth() const { return *m_sixth; }
    const std::int16_t& Tolerance() const { return *m_tolerance; }

    // ---- Counting ---------------------------------------------------------
    // Black pixels of one line in [from, to).
    static int CountRecordBlack(int from, int to, const std::int16_t* record);
    // The same for row y (column x) by its index, which goes straight to
    // the pair where the count starts; 0 off the page.
    int CountRowBlack(int y, int from, int to) const;
    int CountColumnBlack(int x, int from, int to) const;
    // Per-row (per-column) black counts of the rectangle into the optional
    // buffer, with their minimum, maximum and average rounded half up; the
    // result is maximum - minimum. A rectangle not wholly inside the page
    // gives 0 with zero outputs and leaves the buffer untouched.
    int GetRowProfile(const TShortRect& rect, int& minimum, int& maximum, int& average,
                      std::int16_t* buffer, const std::int16_t* rowData) const;
    int GetColumnProfile(const TShortRect& rect, int& minimum, int& maximum, int& average,
                         std::int16_t* buffer, const std::int16_t* columnData, int* sum = nullptr) const;
    // Total black pixels of (x, y, width, height), per-column counts into
    // the optional buffer.
    int CountColumnsBlack(int x, int y, int width, int height, std::int16_t* buffer) const;
    // Total black pixels; the buffer receives per-column counts when the
    // rectangle is narrower than high, per-row counts otherwise.
    int CountBlack(int x, int y, int width, int height, std::int16_t* buffer) const;
    // Black pixels under a slanted band, one count per column into the
    // buffer; -1 when the band is longer than kMaxLineLength columns.
    int CountBlackAlongLine(const TLineBand& band, std::int16_t* buffer) const;

    // ---- Clamping ---------------------------------------------------------
    void ClampRect(CRect& rect) const;
    void ClampShortRect(TShortRect& rect) const;

    // ---- Vertical strokes -------------------------------------------------
    // The dominant vertical stroke in the window, followed beyond it through
    // neighbouring columns. Ends are x, y; the bottom y is the row after the
    // stroke. Always 1.
    int TraceVerticalLine(const TShortRect& window, std::int16_t maximumGap,
                          std::int16_t topEnd[2], std::int16_t bottomEnd[2]) const;

    // ---- Profile fitting --------------------------------------------------
    // Least-squares fits through the profile from entry 1 up to its first 0.
    // Return the number of samples n, 0 when the fit is refused.
    int FitLine(const std::int16_t* profile, int count, float& slope, float& intercept, float& residual) const;
    int FitParabola(const std::int16_t* profile, int count, float& a, float& b, float& c, float& residual) const;

    // ---- Run listings and box growth --------------------------------------
    // Boxes here count their bottom row and right column in.
    // Runs of one colour (0 black, 1 white) of row y inside the inclusive
    // intervals (from, to pairs) as inclusive (start, end) pairs. 0 when the
    // output is full (count left unchanged), else 1 with the pair count.
    int ListRowRuns(const std::int32_t* intervals, int intervalCount, int y, std::int32_t* output,
                    int& count, int colour) const;
    // Runs of one colour of column x inside the inclusive intervals, clipped
    // to the clip rectangle (x, y, width, height; empty means the page).
    void ListColumnRuns(const std::vector<std::int32_t>& intervals, int x, std::vector<std::int32_t>& output,
                        const std::int32_t clip[4], int colour, bool widen) const;
    int GrowBoxSideways(TShortRect& box) const;
    // Grows the box's bottom row by row while the row below holds, at the
    // box's left column, a black run shorter than margin that ends within
    // the box: a stem's own ink below a cut that stopped short of its end.
    void FitBox(TShortRect& box, int margin) const;
    bool GrowBox(TShortRect& box, int sizeLimit) const;
    int GrowBoxDown(TShortRect& box, int minimumRun) const;

private:
    friend class CRleRowWalk;
    static const std::int16_t* GetRecord(int line, const std::int16_t* data, int lineCount,
                                         const CRleLineIndex& index);
    int ColumnCount() const { return m_header->bytesPerRow * 8; }
    // GetRowRecord and GetColumnRecord for the image's own buffers, with a
    // single bounds test: the point queries ask millions of times a page.
    // An index has lines only while its buffer holds them.
    const std::int16_t* RowRecordAt(int y) const
    {
        return static_cast<unsigned>(y) < static_cast<unsigned>(std::min(GetHeight(), m_rowIndex.LineCount()))
                   ? m_rows.data() + m_rowIndex.RecordOffset(y)
                   : nullptr;
    }
    const std::int16_t* ColumnRecordAt(int x) const
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(std::min(GetWidth(), m_columnIndex.LineCount()))
                   ? m_columns.data() + m_columnIndex.RecordOffset(x)
                   : nullptr;
    }
    bool IsBuildable(const TPageImageHeader& header, const std::uint8_t* bits) const;
    // The run holding row y of column x clipped to the height; false outside
    // the page.
    bool ColumnRunAt(int x, int y, int& start, int& end, bool& black) const;
    bool RowRunAt(int x, int y, int& start, int& end, bool& black) const;
    // Whether column x (row y) carries ink between two inclusive bounds.
    bool ColumnHasInk(int x, int from, int to) const;
    bool RowHasInk(int y, int from, int to) const;

    const TPageImageHeader* m_header;
    const std::int16_t* m_sixth;
    const std::int16_t* m_tolerance;
    // Owned by the page's recognizer thread; rebuilt for every page.
    TRleBuffer m_rows;
    TRleBuffer m_columns;
    CRleLineIndex m_rowIndex;
    CRleLineIndex m_columnIndex;

    // What an encoding Build made was made from: the headers of its rows
    // and columns and a copy of the bits (empty when it came from BuildRows
    // or BuildColumns alone, or its two headers differed in size).
    struct TEncodedFrom {
        TPageImageHeader rowHeader;
        TPageImageHeader columnHeader;
        std::vector<std::uint8_t> bits;
    };
    // The encoding Build replaced last.
    struct TKeptEncoding {
        TRleBuffer rows;
        TRleBuffer columns;
        CRleLineIndex rowIndex;
        CRleLineIndex columnIndex;
        TEncodedFrom from;
    };
    bool EncodesBits(const TEncodedFrom& from, const TPageImageHeader& header, const std::uint8_t* bits) const;
    void SwapKept();
    TEncodedFrom m_from;
    TKeptEncoding m_kept;
};

// The runs and gaps of one row read left to right, each as GetRowRun gives
// it: the search for a position starts at the pair found for the position
// before, where a sweep along the row would go back to the index for
// every run. A position left of the one before is looked up afresh. The
// walk holds the row's record: it serves until the image is built again.
class CRleRowWalk {
public:
    CRleRowWalk(const CRleImage& image, int y);
    int RunAt(int& x, int& to);

private:
    const CRleImage& m_image;
    const std::int16_t* m_record;
    int m_y;
    int m_pair = -1;
    int m_position = 0;
};

} // namespace jx
