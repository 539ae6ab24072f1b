// Decides which voice of a vertical event goes into which voice slot so
// that the voices continue those of the events before it (for a grace
// event, of the event after it): every ordering of the four slots that
// keeps fixed voices, beams, tuplets and ties is priced by pitch closeness,
// stem direction and how recently the voice it continues ended.
#pragma once

#include "Items/CVoicesStruct.h"

#include <memory>
#include <vector>

namespace jx {

class CVoiceAssigner {
public:
    // out[k] is the current voice whose chunk goes to slot k. Always true.
    bool Assign(const CVerticalEventChunk& event, VoiceOrder& out);
    // Voices without a permanent voice ordered from the highest top down
    // (stems up first among equal tops), empty slots last.
    void DefaultOrder(const CVerticalEventChunk& event, VoiceOrder& out) const;
    // The price of the candidate against the reference; defaults is the
    // default order, which wins among otherwise equal candidates.
    static std::int64_t Cost(const CVoicesStruct& reference, const CVoicesStruct& candidate,
                             const VoiceOrder& defaults);

    const std::vector<std::unique_ptr<CVoicesStruct>>& GetAccepted() const { return m_accepted; }

private:
    // The voices the event continues; false when there are none to continue.
    bool BuildReference(const CVerticalEventChunk& event, CVoicesStruct& reference) const;

    std::vector<std::unique_ptr<CVoicesStruct>> m_accepted;
    std::vector<std::unique_ptr<CVoicesStruct>> m_rejected;
};

} // namespace jx
