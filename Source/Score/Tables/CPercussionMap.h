// Which General MIDI drum key each place of a percussion staff plays: five
// rows of 25 bytes, row r for staves of r + 1 lines, column c for the place
// 0x87FF8 + c (pitch word >> 8 on the own staff). 0 plays nothing.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

class CLnfReader;
class CLnfWriter;

constexpr int kPercussionMapRows = 5;
constexpr int kPercussionMapColumns = 25;
constexpr int kPercussionMapFirstPlace = 0x87FF8;
constexpr int kPercussionMapLastPlace = kPercussionMapFirstPlace + kPercussionMapColumns - 1;

class CPercussionMap {
public:
    // The default map.
    CPercussionMap();
    void Reset();

    bool IsEqual(const CPercussionMap& other) const { return m_keys == other.m_keys; }
    bool operator==(const CPercussionMap& other) const { return IsEqual(other); }

    // 0 for a place outside the map; lines counts from 1.
    int GetKey(int lines, int place) const;
    // The place of the first column of the row holding key, or -1.
    int FindPosition(int lines, int key) const;
    // A place outside the map changes nothing.
    void SetKey(int lines, int place, int key);
    // Puts key into the column; where the key stood before, the column's old
    // key goes.
    void PlaceKey(int lines, int column, int key);
    // Fits the used keys (flags indexed by key) into the map; answers the
    // number of staff lines to use.
    int AssignKeys(const std::array<bool, 256>& used);

    int GetColumnKey(int row, int column) const;

    // From version 576 on all five rows; older files hold only the five-line row.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

private:
    std::uint8_t& At(int row, int column);

    std::array<std::uint8_t, kPercussionMapRows * kPercussionMapColumns> m_keys{};
};

} // namespace jx
