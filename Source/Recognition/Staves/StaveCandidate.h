// The work record of one stave attempt: up to 14 line lineSlots, each a polyline
// of up to 18 points, with a header holding the slot range, the spacing and
// the clusters of the line ends on either side.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

struct TLongRun;

struct TStaveCandidate {
    static constexpr int kSlots = 15;
    static constexpr int kValues = 40;
    // Value indices of a line slot.
    static constexpr int kFirst = 0, kEnd = 1, kEntry = 2, kSlope = 3;
    // Header values.
    static constexpr int kFirstSlot = 0, kEndSlot = 1, kSpacing = 2;
    static constexpr int kLeftA = 4, kLeftB = 8, kRightA = 12, kRightB = 16;

    std::array<std::array<std::int16_t, kValues>, kSlots> lineSlots{};

    std::array<std::int16_t, kValues>& Header() { return lineSlots[0]; }
    const std::array<std::int16_t, kValues>& Header() const { return lineSlots[0]; }
    int FirstSlot() const { return lineSlots[0][kFirstSlot]; }
    int EndSlot() const { return lineSlots[0][kEndSlot]; }
    int Spacing() const { return lineSlots[0][kSpacing]; }
    int LineCount() const { return EndSlot() - FirstSlot(); }

    // Point p of slot (0 the first point); x and y.
    int PointX(int slot, int p) const { return lineSlots[slot][lineSlots[slot][kFirst] + 2 * p]; }
    int PointY(int slot, int p) const { return lineSlots[slot][lineSlots[slot][kFirst] + 2 * p + 1]; }
    int PointCount(int slot) const { return (lineSlots[slot][kEnd] - lineSlots[slot][kFirst]) / 2; }
    int LastX(int slot) const { return PointX(slot, PointCount(slot) - 1); }
    int LastY(int slot) const { return PointY(slot, PointCount(slot) - 1); }

    // A slot holding the four points of a candidate line.
    void WriteLine(int slot, const TLongRun& run, int entryIndex, int sixth);
    // The x a side's end clusters agree on (0 left, 1 right).
    int EndX(int side) const;
};

// y of the slot's line at x: level beyond its end points, straight between
// neighbouring points, level between the two core points.
int LineSlotYAt(int x, const std::array<std::int16_t, TStaveCandidate::kValues>& slot);

} // namespace jx
