/*
 * Translates between places on a percussion staff and drum keys, with one row of keys per staff
 * size. Lookups turn the line count into a row and the place into a column; At gives unchecked
 * access, so its callers must have a valid row and column. SetKey overwrites, PlaceKey swaps so
 * that a key is not doubled, and AssignKeys builds on PlaceKey to make room for the keys in use.
 */
#include "Tables/CPercussionMap.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"

#include <vector>

namespace jx {

namespace {

// A key stands in the same column in each row that has it, and rows for fewer lines are blank
// towards both ends.
constexpr std::uint8_t kPercussionMapDefault[kPercussionMapRows][kPercussionMapColumns] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 46, 44, 45, 69, 49, 51, 53, 74, 54, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 0, 0, 0, 0},
    {0, 0, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 0, 0},
    {36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81},
};

constexpr std::uint16_t kPercussionMapFirstFullVersion = 576;
constexpr int kPercussionMapMiddleColumn = 12;

// Rows are chosen by the line count modulo five, as staves of any count use it.
int PercussionMapRow(int lines)
{
    // Line counts 1 to 5 give rows 0 to 4, and 6 wraps to row 0. Adding the row count before the
    // second modulo keeps the result from being negative.
    return ((lines - 1) % kPercussionMapRows + kPercussionMapRows) % kPercussionMapRows;
}

// Where each key count from one to six goes, and on how many lines.
struct PercussionMapFit {
    int lines;
    int columns[6];
};

// Entry n - 1 serves n keys; columns past the first n are zero and not read.
constexpr PercussionMapFit kPercussionMapFits[6] = {
    {1, {12}},
    {2, {10, 14}},
    {3, {10, 12, 14}},
    {3, {10, 11, 12, 14}},
    {3, {10, 11, 12, 13, 14}},
    {2, {9, 10, 11, 13, 14, 15}},
};

} // namespace

CPercussionMap::CPercussionMap()
{
    Reset();
}

void CPercussionMap::Reset()
{
    for (int row = 0; row < kPercussionMapRows; ++row)
        for (int column = 0; column < kPercussionMapColumns; ++column)
            At(row, column) = kPercussionMapDefault[row][column];
}

std::uint8_t& CPercussionMap::At(int row, int column)
{
    return m_keys[static_cast<std::size_t>(row * kPercussionMapColumns + column)];
}

int CPercussionMap::GetColumnKey(int row, int column) const
{
    if (row < 0 || row >= kPercussionMapRows || column < 0 || column >= kPercussionMapColumns)
        return 0;
    return m_keys[static_cast<std::size_t>(row * kPercussionMapColumns + column)];
}

int CPercussionMap::GetKey(int lines, int place) const
{
    if (lines < 1 || place < kPercussionMapFirstPlace || place > kPercussionMapLastPlace)
        return 0;
    // Five lines and place 0x88004 give row 4 and column 12, which is 49 in the default map.
    return GetColumnKey(PercussionMapRow(lines), place - kPercussionMapFirstPlace);
}

int CPercussionMap::FindPosition(int lines, int key) const
{
    if (lines < 1)
        return -1;
    // Key 0 finds the first empty column, if the row has one.
    const int row = PercussionMapRow(lines);
    for (int column = 0; column < kPercussionMapColumns; ++column) {
        if (GetColumnKey(row, column) == key)
            return kPercussionMapFirstPlace + column;
    }
    return -1;
}

void CPercussionMap::SetKey(int lines, int place, int key)
{
    if (lines < 1 || place < kPercussionMapFirstPlace || place > kPercussionMapLastPlace)
        return;
    // Only the low 8 bits of key are kept. The same key may then stand twice in the row, and
    // FindPosition reports the lower column.
    At(PercussionMapRow(lines), place - kPercussionMapFirstPlace) = static_cast<std::uint8_t>(key);
}

void CPercussionMap::PlaceKey(int lines, int column, int key)
{
    if (lines < 1 || column < 0 || column >= kPercussionMapColumns)
        return;
    const int row = PercussionMapRow(lines);
    // In the default five-line row, putting 49 into column 10 moves the 45 there to column 12,
    // where 49 was. A key new to the row simply replaces the old one. Key 0 is exempt from the
    // swap, since it may fill many columns at once.
    if (key != 0) {
        for (int other = 0; other < kPercussionMapColumns; ++other) {
            if (other != column && At(row, other) == key) {
                At(row, other) = At(row, column);
                break;
            }
        }
    }
    At(row, column) = static_cast<std::uint8_t>(key);
}

int CPercussionMap::AssignKeys(const std::array<bool, 256>& used)
{
    std::vector<int> keys;
    for (int key = 0; key < 256; ++key) {
        if (used[static_cast<std::size_t>(key)])
            keys.push_back(key);
    }
    const std::size_t n = keys.size();
    if (n >= 1 && n <= 6) {
        // The keys are in ascending order, so the lowest goes to the first listed column: 36 and
        // 38 land in columns 10 and 14 of the two-line row.
        const PercussionMapFit& fit = kPercussionMapFits[n - 1];
        for (std::size_t i = 0; i < n; ++i)
            PlaceKey(fit.lines, fit.columns[i], keys[i]);
        return fit.lines;
    }

    // Many keys (or none): keep those the five-line row holds, and put the
    // others over the keys not used, outward from the middle line.
    constexpr int lines = kPercussionMapRows;
    const int row = lines - 1;
    for (const int key : keys) {
        if (FindPosition(lines, key) >= 0)
            continue;
        for (int step = 0; step < kPercussionMapColumns - 2; ++step) {
            // Steps 0, 1, 2 and 3 try columns 12, 13, 11 and 14, and the last step, 22, tries
            // column 1, so columns 0 and 24 are not taken. A column is free while its key is not
            // in use; filling it ends that, which pushes later keys outward. A key that finds no
            // free column is left out.
            const int offset = (step + 1) / 2;
            const int column = kPercussionMapMiddleColumn + (step % 2 == 1 ? offset : -offset);
            if (!used[At(row, column)]) {
                PlaceKey(lines, column, key);
                break;
            }
        }
    }
    return lines;
}

void CPercussionMap::Read(CLnfReader& reader)
{
    // An older file replaces row 4 alone, bytes 100 to 124 of the array; the other rows keep what
    // they held.
    if (reader.GetVersion() >= kPercussionMapFirstFullVersion)
        reader.ReadRaw(m_keys.data(), static_cast<int>(m_keys.size()));
    else
        reader.ReadRaw(&At(kPercussionMapRows - 1, 0), kPercussionMapColumns);
}

void CPercussionMap::Write(CLnfWriter& writer) const
{
    // Writes all 125 bytes, the layout Read expects from version 576 on.
    writer.WriteRaw(m_keys.data(), static_cast<int>(m_keys.size()));
}

} // namespace jx
