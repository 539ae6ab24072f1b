// The stand-in of a vertical event on the staff above or below its own,
// where some of its chords are drawn (cross-staff notes). It exists only at
// run time: the event makes it on demand and removes it when the event
// leaves its measure; it is never stored.
#pragma once

#include "Items/CVeBaseChunk.h"

namespace jx {

class CVerticalEventChunk;

// Anchors of the staff a visiting event stands on, as seen from its event
// (pitch word shifted right by 8).
constexpr std::int32_t kVisitingAnchorAbove = 0x200000;
constexpr std::int32_t kVisitingAnchorBelow = 0x10000;
constexpr std::int32_t kVisitingAnchorOwn = 0x80000;

class CVisitingVe : public CVeBaseChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("vis~");

    CVisitingVe(ScoreId id, CVerticalEventChunk* visited, std::int32_t anchor);
    // The visited event forgets it.
    ~CVisitingVe() override;

    CVerticalEventChunk* GetVisitedEvent() const { return m_pVisited; }
    // The visited event goes away first.
    void ForgetVisitedEvent() { m_pVisited = nullptr; }
    std::int32_t GetAnchor() const { return m_nAnchor; }

    // Only leaves its measure, without undo: it is rebuilt from its event.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Follows its event without undo of its own.
    bool SetPosition(CEditTransaction* transaction, std::int32_t position) override;
    // Drawn by its event.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    // The visited event's notes on this staff enter the running state here,
    // under the clef in force on this staff.
    void UpdateAccidentals(AccidentalTable& running) override;
    // The visited event's notes.
    void CollectNotes(NoteKeyList& list) const override;

private:
    CVerticalEventChunk* m_pVisited;
    std::int32_t m_nAnchor;
};

} // namespace jx
