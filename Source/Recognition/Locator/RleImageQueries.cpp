// Reading the run-length image: records, runs, counts and profiles.
#include "Locator/RleImage.h"

#include "Geometry.h"

#include <algorithm>

namespace jx {

namespace {

// Pairs of a record: first start at 8, count (length - 8) / 2.
int RlePairCount(const std::int16_t* record)
{
    // The eight leading entries count towards the length too: a record of length 14 holds (14 - 8)
    // / 2 = 3 pairs.
    return (record[0] - 8) / 2;
}

// The first pair whose end lies above p (pair count when none).
int RleFirstPairEndingAfter(const std::int16_t* record, int p)
{
    int low = 0;
    int high = RlePairCount(record);
    // Pairs before low end at or below p, and pairs from high on end above it. Ends are exclusive,
    // so with ends 20, 40 and 60, p = 40 answers pair 2.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (record[9 + 2 * middle] > p)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The run or gap holding position, given the first pair that ends beyond
// it: 0 black, 1 white, as FindRunInRecord answers.
int RleRunAtPair(int& position, int& end, const std::int16_t* record, int pair, int limit)
{
    const int p = position;
    const std::int16_t* pairs = record + 8;
    if (pair == 0) {
        if (p < pairs[0]) {
            position = 0;
            end = std::min<int>(pairs[0], limit);
            return 1;
        }
        position = pairs[0];
        end = std::min<int>(pairs[1], limit);
        return 0;
    }
    // No pair ends beyond p, so the answer is an empty black run at the last end. The row and
    // column lookups turn such positions away first and answer white.
    if (pair >= RlePairCount(record)) {
        position = end = std::min<int>(record[record[0] - 1], limit);
        return 0;
    }
    // The pair ends beyond p, so p lies in it or in the gap before it. With pairs 10-20 and 30-40,
    // p = 35 answers black 30 to 40, and p = 25 answers white from 20, the previous end, to 30.
    if (p >= pairs[2 * pair]) {
        position = std::min<int>(pairs[2 * pair], limit);
        end = std::min<int>(pairs[2 * pair + 1], limit);
        return 0;
    }
    position = std::min<int>(pairs[2 * pair - 1], limit);
    end = std::min<int>(pairs[2 * pair], limit);
    return 1;
}

// Black pixels of the record in [from, to), the pairs counted from the
// first one ending beyond from.
int RleCountBlackFrom(int from, int to, const std::int16_t* record, int firstPair)
{
    const std::int16_t* pairs = record + 8;
    if (from >= to || to < pairs[0] || from >= record[record[0] - 1])
        return 0;
    const int count = RlePairCount(record);
    int black = 0;
    // firstPair must end beyond from, since an earlier pair would add a negative width. With pairs
    // 10-20 and 30-40, counting from 15 to 35 gives 5 + 5 = 10.
    for (int i = firstPair; i < count && pairs[2 * i] < to; ++i)
        black += std::min<int>(pairs[2 * i + 1], to) - std::max<int>(pairs[2 * i], from);
    return black;
}

bool RleProfileRectValid(const TShortRect& rect, int width, int height)
{
    // Right and bottom are exclusive and may equal the page size. Empty rectangles fail, which
    // keeps the profiles from dividing by zero.
    return rect.top >= 0 && rect.left >= 0 && rect.bottom <= height && rect.right <= width
           && rect.bottom > rect.top && rect.left < rect.right;
}

} // namespace

const std::int16_t* CRleImage::GetRecord(int line, const std::int16_t* data, int lineCount,
                                         const CRleLineIndex& index)
{
    // A cleared index has no lines, so the last test keeps RecordOffset inside its table.
    if (!data || line < 0 || line >= lineCount || line >= index.LineCount())
        return nullptr;
    return data + index.RecordOffset(line);
}

const std::int16_t* CRleImage::GetRowRecord(int y, const std::int16_t* rowData) const
{
    // The index holds offsets into the image's own row buffer; they mean nothing in another one,
    // so a different pointer gets null.
    return rowData == RowData() ? GetRecord(y, rowData, GetHeight(), m_rowIndex) : nullptr;
}

const std::int16_t* CRleImage::GetColumnRecord(int x, const std::int16_t* columnData) const
{
    return columnData == ColumnData() ? GetRecord(x, columnData, ColumnCount(), m_columnIndex) : nullptr;
}

int CRleImage::FindRunInRecord(int& position, int& end, const std::int16_t* record, int limit)
{
    const int p = position;
    const int pair = p < record[9] ? 0 : RleFirstPairEndingAfter(record, p);
    return RleRunAtPair(position, end, record, pair, limit);
}

int CRleImage::GetRowRun(int& x, int& to, int y) const
{
    const std::int16_t* record = RowRecordAt(y);
    // The answer here is an empty white run at 0, so a loop that steps from run to run must not
    // count on to lying beyond x.
    if (!record || x < 0) {
        x = to = 0;
        return 1;
    }
    if (x >= GetWidth()) {
        x = to = GetWidth();
        return 1;
    }
    return RleRunAtPair(x, to, record, m_rowIndex.FirstPairEndingAfter(y, x, record), GetWidth());
}

int CRleImage::GetColumnRun(int x, int& y, int& to) const
{
    const std::int16_t* record = ColumnRecordAt(x);
    if (!record || y < 0) {
        y = to = 0;
        return 1;
    }
    if (y >= GetHeight()) {
        y = to = GetHeight();
        return 1;
    }
    return RleRunAtPair(y, to, record, m_columnIndex.FirstPairEndingAfter(x, y, record), GetHeight());
}

CRleRowWalk::CRleRowWalk(const CRleImage& image, int y) : m_image(image), m_record(image.RowRecordAt(y)), m_y(y) {}

// Answers like GetRowRun but remembers the pair it reached, so a walk from left to right passes
// each pair once instead of looking it up for every position.
int CRleRowWalk::RunAt(int& x, int& to)
{
    const int width = m_image.GetWidth();
    if (!m_record || x < 0) {
        x = to = 0;
        return 1;
    }
    if (x >= width) {
        x = to = width;
        return 1;
    }
    // The walk below only moves forward, so a position left of the last one needs a fresh lookup.
    if (m_pair < 0 || x < m_position) {
        m_pair = m_image.m_rowIndex.FirstPairEndingAfter(m_y, x, m_record);
    } else {
        // The last pair ends at the line's length, beyond every position.
        while (m_record[9 + 2 * m_pair] <= x)
            ++m_pair;
    }
    m_position = x;
    return RleRunAtPair(x, to, m_record, m_pair, width);
}

int CRleImage::CountRecordBlack(int from, int to, const std::int16_t* record)
{
    return RleCountBlackFrom(from, to, record, RleFirstPairEndingAfter(record, from));
}

int CRleImage::CountRowBlack(int y, int from, int to) const
{
    const std::int16_t* record = RowRecordAt(y);
    return record ? RleCountBlackFrom(from, to, record, m_rowIndex.FirstPairEndingAfter(y, from, record)) : 0;
}

int CRleImage::CountColumnBlack(int x, int from, int to) const
{
    const std::int16_t* record = ColumnRecordAt(x);
    return record ? RleCountBlackFrom(from, to, record, m_columnIndex.FirstPairEndingAfter(x, from, record)) : 0;
}

// Returns the spread, maximum - minimum, so 0 means either a refused request or rows with equal
// counts. The buffer may be null; otherwise it needs one entry per row, the first for rect.top.
int CRleImage::GetRowProfile(const TShortRect& rect, int& minimum, int& maximum, int& average,
                             std::int16_t* buffer, const std::int16_t* rowData) const
{
    minimum = maximum = average = 0;
    if (!RleProfileRectValid(rect, GetWidth(), GetHeight()) || !GetRowRecord(rect.top, rowData)
        || !GetRowRecord(rect.bottom - 1, rowData))
        return 0;
    const int rows = rect.bottom - rect.top;
    // Kept in locals: the outputs and the buffer could alias each other.
    const int left = rect.left, right = rect.right;
    int low = right - left, high = 0, sum = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::int16_t* record = rowData + m_rowIndex.RecordOffset(y);
        const int black = RleCountBlackFrom(left, right, record, m_rowIndex.FirstPairEndingAfter(y, left, record));
        if (buffer)
            buffer[y - rect.top] = static_cast<std::int16_t>(black);
        low = std::min(low, black);
        high = std::max(high, black);
        sum += black;
    }
    minimum = low;
    maximum = high;
    // Adding half the divisor rounds to the nearest: rows of 3, 4 and 4 give (11 + 1) / 3 = 4,
    // where plain division would give 3.
    average = (sum + rows / 2) / rows;
    return high - low;
}

int CRleImage::GetColumnProfile(const TShortRect& rect, int& minimum, int& maximum, int& average,
                                std::int16_t* buffer, const std::int16_t* columnData, int* sum) const
{
    minimum = maximum = average = 0;
    // Cleared before the checks, so a caller can read the sum even when the request is refused.
    if (sum)
        *sum = 0;
    if (!RleProfileRectValid(rect, GetWidth(), GetHeight()) || !GetColumnRecord(rect.left, columnData)
        || !GetColumnRecord(rect.right - 1, columnData))
        return 0;
    const int columns = rect.right - rect.left;
    // Kept in locals: the outputs and the buffer could alias each other.
    const int top = rect.top, bottom = rect.bottom;
    int low = bottom - top, high = 0;
    long long total = 0;
    // Consecutive records follow each other, so walk rather than look up.
    const std::int16_t* record = GetColumnRecord(rect.left, columnData);
    // x and record must advance together: record[0] is the record's length in 16-bit units and
    // leads to the next column, while x picks the line in the index.
    for (int x = rect.left; x < rect.right; ++x, record += record[0]) {
        const int black = RleCountBlackFrom(top, bottom, record, m_columnIndex.FirstPairEndingAfter(x, top, record));
        if (buffer)
            buffer[x - rect.left] = static_cast<std::int16_t>(black);
        low = std::min(low, black);
        high = std::max(high, black);
        total += black;
    }
    minimum = low;
    maximum = high;
    average = static_cast<int>((total + columns / 2) / columns);
    if (sum)
        *sum = static_cast<int>(total);
    return high - low;
}

int CRleImage::CountColumnsBlack(int x, int y, int width, int height, std::int16_t* buffer) const
{
    // The additions are done in long long so that a huge width or height cannot overflow and slip
    // past the test.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + static_cast<long long>(width) > GetWidth()
        || y + static_cast<long long>(height) > GetHeight())
        return 0;
    const TShortRect rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::int16_t>(x + width), static_cast<std::int16_t>(y + height)};
    int minimum, maximum, average, sum;
    GetColumnProfile(rect, minimum, maximum, average, buffer, ColumnData(), &sum);
    return sum;
}

// Works along the shorter side to visit fewer records: 10 wide by 40 high stores 10 column counts,
// 40 by 10 stores 10 row counts, and a square goes by rows. The buffer needs min(width, height)
// entries, and only the shape tells what they count.
int CRleImage::CountBlack(int x, int y, int width, int height, std::int16_t* buffer) const
{
    if (!buffer || x < 0 || y < 0 || width <= 0 || height <= 0 || x + static_cast<long long>(width) > GetWidth()
        || y + static_cast<long long>(height) > GetHeight())
        return 0;
    const TShortRect rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::int16_t>(x + width), static_cast<std::int16_t>(y + height)};
    int minimum, maximum, average, sum = 0;
    if (width < height) {
        GetColumnProfile(rect, minimum, maximum, average, buffer, ColumnData(), &sum);
        return sum;
    }
    GetRowProfile(rect, minimum, maximum, average, buffer, RowData());
    // The row profile gives back just a rounded average, so the exact total comes from the stored
    // rows.
    for (int i = 0; i < height; ++i)
        sum += buffer[i];
    return sum;
}

void CRleImage::ClampRect(CRect& rect) const
{
    // Left and top are bounded only from below. On a page 100 wide, a rectangle from 120 to 130
    // becomes 120 to 100, so the result can be inverted.
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::clamp<LONG>(rect.right, 0, GetWidth());
    rect.bottom = std::clamp<LONG>(rect.bottom, 0, GetHeight());
}

void CRleImage::ClampShortRect(TShortRect& rect) const
{
    rect.left = std::max<std::int16_t>(rect.left, 0);
    rect.top = std::max<std::int16_t>(rect.top, 0);
    // Clamped as int because the page size is one. The result is 0 or no larger than the old
    // value, so it fits 16 bits again.
    rect.right = static_cast<std::int16_t>(std::clamp<int>(rect.right, 0, GetWidth()));
    rect.bottom = static_cast<std::int16_t>(std::clamp<int>(rect.bottom, 0, GetHeight()));
}

} // namespace jx
