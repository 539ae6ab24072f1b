// Horizontal spacing of one measure column: the vertical events of all its
// staves that fall on one time share a slot; every slot gets room for its
// notes and for the grace notes and clefs in front of it, the remaining
// width is shared out in proportion to duration, and the other items follow
// the events they stand between. Positions are fractions of the column's
// inner width (0 to 0x8000).
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CEditTransaction;
class CMeasure;
class CMeasureChunk;
class CSystem;

class CSystemSpacer {
public:
    static constexpr std::int32_t kNoPosition = static_cast<std::int32_t>(0x80000000u);
    // Free room below this on a first attempt widens the column when it may.
    static constexpr std::int32_t kMinFreeRoom = 8192;

    struct TimeSlot {
        std::int32_t time = 0;
        std::int32_t leftRoom = 0;
        std::int32_t rightRoom = 0;
        std::int32_t x = 0;
        // Where each staff's event at this time stood before spacing.
        std::vector<std::int32_t> oldX;
    };

    // Moves and the widening go through the transaction (directly without
    // one); the staves first to last (capped at the column's last) are moved.
    CSystemSpacer(CSystem& system, CEditTransaction* transaction, bool allowWidening, int firstStaff, int lastStaff);

    void Run();
    // Merges into the slot of that time (the larger rooms, the staff's first
    // old x) or adds a slot, keeping the slots in time order.
    void AddSlot(std::int32_t time, std::int32_t leftRoom, std::int32_t rightRoom, int staff, std::int32_t oldX);

    const std::vector<TimeSlot>& GetSlots() const { return m_slots; }
    std::int32_t GetNeededRoom() const { return m_nNeededRoom; }

    // (staff height × 9/8) of the measure in position units of its column.
    static std::int32_t GetSpaceUnit(const CMeasure& measure);

private:
    void Collect();
    bool ComputePositions();
    void PlaceStaff(CMeasure& measure, int staff);
    bool MoveSpecialItems(CMeasure& measure, int staff, std::int32_t unit);
    void InterpolateItems(CMeasure& measure, int staff);
    // Offers the item the target: it goes there when accepted, else to the
    // position it proposes when that differs from its own. True when moved.
    bool Offer(CMeasureChunk& chunk, std::int32_t target, std::int32_t flags);

    CSystem& m_system;
    CEditTransaction* m_pTransaction;
    bool m_bAllowWidening;
    int m_nFirstStaff;
    int m_nLastStaff;
    std::vector<TimeSlot> m_slots;
    std::int32_t m_nNeededRoom = 0;
};

} // namespace jx
