// A span that changes the playback tempo over the vertical events between
// its markers: from a begin to an end percentage of the tempo in force at
// its start. The MIDI partner writes the tempo ramp.
#pragma once

#include "Items/CLongChunkData.h"

#include <vector>

namespace jx {

class CVerticalEventChunk;

class CTempoChunkData : public CLongChunkData {
public:
    static constexpr std::int32_t kBasePitch = 0x8801000;

    CTempoChunkData(std::uint32_t tag, ScoreId id, std::int32_t subtype);
    // Members let go, the MIDI partner gone.
    ~CTempoChunkData() override;

    virtual std::int32_t GetBeginTempo() const = 0;
    virtual std::int32_t GetEndTempo() const = 0;
    // Each stores the value, refreshes the MIDI partner and re-renders the
    // members' measures.
    void SetBeginTempo(std::int32_t percent);
    void SetEndTempo(std::int32_t percent);

    const std::vector<CVerticalEventChunk*>& GetMembers() const { return m_members; }
    CVerticalEventChunk* GetFirstEvent() const { return m_members.empty() ? nullptr : m_members.front(); }
    CVerticalEventChunk* GetLastEvent() const { return m_members.empty() ? nullptr : m_members.back(); }
    // Every member event drops its link to this line.
    void ClearMembers();

    // ---- Span data ------------------------------------------------------------------------
    void OnMemberAdded(CChunk& member) override;
    void OnMemberRemoved(CChunk& member) override;
    void DropMember(CChunk& member) override;
    void UpdateMembers() override;
    void SyncMidi() override;
    void MarkMembers(bool mark) override;
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override { return m_nBasePitch; }
    void SetBasePitch(std::int32_t pitch) override { m_nBasePitch = pitch; }

protected:
    // The stored percentages; unset (-1) until given or read.
    std::int32_t m_nBeginTempo = -1;
    std::int32_t m_nEndTempo = -1;

private:
    void SyncTempoRamp();
    void InvalidateMembers();

    std::vector<CVerticalEventChunk*> m_members;
    // Set while the line is destroyed: its percentages are gone.
    bool m_bReleasing = false;
    std::int32_t m_nBasePitch = kBasePitch;
};

} // namespace jx
