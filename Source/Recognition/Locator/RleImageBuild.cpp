// Building the two run-length encodings of a page.
#include "Locator/RleImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace jx {

namespace {

// Room kept free before each row and each 16-column group, and the steps
// the buffers grow by (in 16-bit units).
constexpr std::size_t kRleRowHeadroom = 40000;
constexpr std::size_t kRleRowGrowth = 320000;
constexpr std::size_t kRleColumnGrowth = 1280000;
constexpr int kRleRecordHeader = 8;

void RleWriteIndex(TRleBuffer& buffer, int entry, std::size_t offset)
{
    const std::int32_t value = static_cast<std::int32_t>(offset);
    std::memcpy(buffer.data() + 2 * entry, &value, sizeof value);
}

// Makes room for `needed` units from `position`; false when memory runs out.
bool RleEnsureRoom(TRleBuffer& buffer, std::size_t needed, std::size_t growth)
{
    if (buffer.size() >= needed)
        return true;
    try {
        buffer.resize(std::max(needed, buffer.size() + growth));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Closes a record whose colour changes were appended from its header on:
// the line's end, the empty pair when it ended white, and the header.
std::size_t RleCloseRecord(std::int16_t* record, std::size_t length, int lineLength, bool endsBlack,
                           int previousLength)
{
    record[length++] = static_cast<std::int16_t>(lineLength);
    if (!endsBlack)
        record[length++] = static_cast<std::int16_t>(lineLength);
    int black = 0;
    for (std::size_t i = kRleRecordHeader; i + 1 < length; i += 2)
        black += record[i + 1] - record[i];
    std::fill(record, record + kRleRecordHeader, std::int16_t{0});
    record[0] = static_cast<std::int16_t>(length);
    record[1] = static_cast<std::int16_t>(previousLength);
    record[2] = static_cast<std::int16_t>(std::min(black, 32767));
    return length;
}

// The pixels of 8 bytes, or of the 4 that end a row, from the most
// significant bit down, the leftmost pixel first; the bits past them are
// zero. (Rows are whole 32-bit words.)
std::uint64_t RleLoadPixels(const std::uint8_t* bytes, int count)
{
    if (count == 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return __builtin_bswap64(word);
    }
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return std::uint64_t{__builtin_bswap32(word)} << 32;
}

// The first 8 x bytes pixels of a loaded word.
std::uint64_t RleFirstBits(int bytes)
{
    return bytes >= 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * bytes));
}

bool RleSameHeader(const TPageImageHeader& a, const TPageImageHeader& b)
{
    return a.width == b.width && a.height == b.height && a.bytesPerRow == b.bytesPerRow
           && a.imageSize == b.imageSize && a.whiteIsOne == b.whiteIsOne;
}

} // namespace

CRleImage::CRleImage(const TPageImageHeader* header, const std::int16_t* sixth, const std::int16_t* tolerance)
    : m_header(header), m_sixth(sixth), m_tolerance(tolerance)
{
}

bool CRleImage::IsBuildable(const TPageImageHeader& header, const std::uint8_t* bits) const
{
    return bits && header.width >= 1 && header.height >= 1 && header.width <= kMaxWidth
           && header.height <= kMaxHeight && header.bytesPerRow == (((header.width + 31) >> 3) & ~3)
           && header.imageSize == static_cast<std::uint32_t>(header.bytesPerRow) * header.height;
}

int CRleImage::BuildRows(const std::uint8_t* bits)
{
    const TPageImageHeader& header = *m_header;
    m_rows.clear();
    m_rowIndex.Clear();
    m_from.bits.clear();
    if (!IsBuildable(header, bits))
        return 0;
    const int height = header.height;
    const int bytesPerRow = header.bytesPerRow;
    const int lineLength = bytesPerRow * 8;
    const std::uint64_t blackMask = header.whiteIsOne ? ~std::uint64_t{0} : 0;
    std::size_t position = 2 * static_cast<std::size_t>(height / 16) + 4;
    if (!RleEnsureRoom(m_rows, std::max<std::size_t>(header.imageSize / 4, position + kRleRowHeadroom),
                       kRleRowGrowth))
        return 0;
    // The index area has spare entries the rows never write.
    std::fill_n(m_rows.begin(), position, std::int16_t{0});
    const std::size_t firstRecord = position;
    int previousLength = 0;
    for (int y = 0; y < height; ++y) {
        // One row holds at most lineLength + 2 values, far below the headroom.
        if (!RleEnsureRoom(m_rows, position + kRleRowHeadroom, kRleRowGrowth)) {
            m_rows.clear();
            return 0;
        }
        if (y % 16 == 0)
            RleWriteIndex(m_rows, y / 16, position);
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * bytesPerRow;
        std::int16_t* record = m_rows.data() + position;
        std::size_t length = kRleRecordHeader;
        bool black = false;
        // Eight bytes at a time: a page row is mostly paper, and the changes
        // of colour of a whole word come out of one comparison with its
        // neighbour bits.
        for (int i = 0; i < bytesPerRow; i += 8) {
            const int bytes = std::min(8, bytesPerRow - i);
            const std::uint64_t ink = RleLoadPixels(row + i, bytes) ^ blackMask;   // a set bit is black
            std::uint64_t changes = ink ^ ((ink >> 1) | (black ? std::uint64_t{1} << 63 : 0));
            changes &= RleFirstBits(bytes);
            while (changes) {
                const int pixel = std::countl_zero(changes);
                record[length++] = static_cast<std::int16_t>(i * 8 + pixel);
                changes &= ~(std::uint64_t{1} << (63 - pixel));
            }
            black = (ink >> (64 - 8 * bytes)) & 1;
        }
        length = RleCloseRecord(record, length, lineLength, black, previousLength);
        previousLength = static_cast<int>(length);
        position += length;
    }
    m_rows.resize(position);
    if (!m_rowIndex.Build(m_rows.data(), firstRecord, height, lineLength)) {
        m_rows.clear();
        return 0;
    }
    return static_cast<int>(position);
}

int CRleImage::BuildColumns(const TPageImageHeader& header, const std::uint8_t* bits)
{
    m_columns.clear();
    m_columnIndex.Clear();
    m_from.bits.clear();
    if (!IsBuildable(header, bits))
        return 0;
    const int height = header.height;
    const int bytesPerRow = header.bytesPerRow;
    const std::uint64_t blackMask = header.whiteIsOne ? ~std::uint64_t{0} : 0;
    const std::size_t laneCapacity = static_cast<std::size_t>(height) + kRleRecordHeader + 2;
    // Up to 64 columns are fed at once: a page is mostly paper, and one
    // comparison with the row above finds the changes of all of them.
    constexpr int kLanes = 64;
    std::vector<std::int16_t> lanes;
    try {
        lanes.resize(kLanes * laneCapacity);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::size_t position = 2 * static_cast<std::size_t>(header.width / 16) + 8;
    if (!RleEnsureRoom(m_columns, std::max<std::size_t>(header.imageSize / 4, position), kRleColumnGrowth))
        return 0;
    std::fill_n(m_columns.begin(), position, std::int16_t{0});
    const std::size_t firstRecord = position;
    int previousLength = 0;
    for (int first = 0; first < bytesPerRow; first += kLanes / 8) {
        const int bytes = std::min(kLanes / 8, bytesPerRow - first);
        const std::uint64_t used = RleFirstBits(bytes);
        std::array<std::size_t, kLanes> lengths;
        lengths.fill(kRleRecordHeader);
        // A lane records the row of each change of colour, found from the
        // bits that differ from the row above.
        std::uint64_t previous = 0;
        const std::uint8_t* word = bits + static_cast<std::size_t>(height - 1) * bytesPerRow + first;
        for (int y = 0; y < height; ++y, word -= bytesPerRow) {
            const std::uint64_t ink = (RleLoadPixels(word, bytes) ^ blackMask) & used;
            std::uint64_t changed = ink ^ previous;
            while (changed) {
                const int lane = std::countl_zero(changed);
                lanes[static_cast<std::size_t>(lane) * laneCapacity + lengths[static_cast<std::size_t>(lane)]++]
                    = static_cast<std::int16_t>(y);
                changed &= ~(std::uint64_t{1} << (63 - lane));
            }
            previous = ink;
        }
        // The records go out in groups of 16 columns, each group behind its
        // index entry.
        for (int group = 0; group < 4 * bytes / 8; ++group) {
            RleWriteIndex(m_columns, first / 2 + group, position);
            std::size_t groupLength = 0;
            for (int lane = 16 * group; lane < 16 * group + 16; ++lane) {
                const auto k = static_cast<std::size_t>(lane);
                const bool endsBlack = (previous >> (63 - lane)) & 1;
                lengths[k] = RleCloseRecord(lanes.data() + k * laneCapacity, lengths[k], height, endsBlack,
                                            previousLength);
                previousLength = static_cast<int>(lengths[k]);
                groupLength += lengths[k];
            }
            // A group of tall busy columns can need far more than a fixed
            // headroom, so the room is made for what the group holds.
            if (!RleEnsureRoom(m_columns, position + groupLength, kRleColumnGrowth)) {
                m_columns.clear();
                return 0;
            }
            for (int lane = 16 * group; lane < 16 * group + 16; ++lane) {
                const auto k = static_cast<std::size_t>(lane);
                std::copy_n(lanes.data() + k * laneCapacity, lengths[k], m_columns.data() + position);
                position += lengths[k];
            }
        }
    }
    m_columns.resize(position);
    if (!m_columnIndex.Build(m_columns.data(), firstRecord, bytesPerRow * 8, height)) {
        m_columns.clear();
        return 0;
    }
    return static_cast<int>(position);
}

bool CRleImage::EncodesBits(const TEncodedFrom& from, const TPageImageHeader& header, const std::uint8_t* bits) const
{
    return !from.bits.empty() && bits && RleSameHeader(from.rowHeader, *m_header)
           && RleSameHeader(from.columnHeader, header) && from.bits.size() == header.imageSize
           && std::memcmp(from.bits.data(), bits, from.bits.size()) == 0;
}

void CRleImage::SwapKept()
{
    m_rows.swap(m_kept.rows);
    m_columns.swap(m_kept.columns);
    std::swap(m_rowIndex, m_kept.rowIndex);
    std::swap(m_columnIndex, m_kept.columnIndex);
    std::swap(m_from, m_kept.from);
}

int CRleImage::Build(const TPageImageHeader& header, const std::uint8_t* bits)
{
    if (EncodesBits(m_kept.from, header, bits)) {
        SwapKept();
        return 1;
    }
    SwapKept();
    if (BuildRows(bits) == 0 || BuildColumns(header, bits) == 0) {
        Release();
        return 0;
    }
    if (header.imageSize == m_header->imageSize) {
        try {
            m_from.bits.assign(bits, bits + header.imageSize);
            m_from.rowHeader = *m_header;
            m_from.columnHeader = header;
        } catch (const std::bad_alloc&) {
            // Without the copy the encoding is simply not reused.
            m_from.bits.clear();
        }
    }
    return 1;
}

void CRleImage::Release()
{
    TRleBuffer().swap(m_rows);
    TRleBuffer().swap(m_columns);
    m_rowIndex.Clear();
    m_columnIndex.Clear();
    std::vector<std::uint8_t>().swap(m_from.bits);
    TRleBuffer().swap(m_kept.rows);
    TRleBuffer().swap(m_kept.columns);
    m_kept.rowIndex.Clear();
    m_kept.columnIndex.Clear();
    std::vector<std::uint8_t>().swap(m_kept.from.bits);
}

} // namespace jx
