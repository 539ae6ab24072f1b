// An arpeggio ("arpg"): the wavy line before the chords of one vertical
// event, telling that their notes are rolled. Its event owns it and writes
// it as a child. It covers the note pitches from Bottom to Top; arpeggios of
// one moment on neighbouring staves connect into a chain (Upper above,
// Lower below) that is drawn as one line, moved, selected and deleted
// together. Its MIDI group holds the notes it rolls and the playback spread.
#pragma once

#include "Items/CChunk.h"

namespace jx {

class CPasteAssociationsMap;
class CVerticalEventChunk;

constexpr UINT kIdsDeleteArpeggio = 44119;

class CArpeggioChunk : public CChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("arpg");
    static constexpr int kToolId = 16556;
    // Kind 1 draws an arrowhead at the lower end.
    static constexpr int kKindArrowDown = 1;
    // The program option new arpeggios take their playback spread from.
    static constexpr UINT kOptionDefaultPlayback = 1062;
    static constexpr int kDefaultPlayback = 32;
    static constexpr std::int32_t kNoTop = 0x7FFFFFFF;

    CArpeggioChunk(ScoreId id, int kind = 0);
    // Its neighbours forget it and refresh; its MIDI group leaves the rendition.
    ~CArpeggioChunk() override;

    int GetKind() const { return m_nKind; }
    CArpeggioChunk* GetUpper() const { return m_pUpper; }
    CArpeggioChunk* GetLower() const { return m_pLower; }
    CVerticalEventChunk* GetEvent() const { return m_pEvent; }
    // Note pitches (pitch word >> 8).
    std::int32_t GetTop() const { return m_nTop; }
    std::int32_t GetBottom() const { return m_nBottom; }
    // Spread of the note starts in 1/128 of the shortest note.
    int GetPlayback() const { return m_nPlayback; }
    CArpeggioChunk* GetTopmost();

    // ---- Editing --------------------------------------------------------------------------
    // A new arpeggio before the event's chords; null when the event has one.
    static CArpeggioChunk* Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int kind);
    // Only the event sets it, as it takes or gives up the arpeggio.
    void SetEventLink(CVerticalEventChunk* event) { m_pEvent = event; }
    // Leaves its event (its MIDI group emptied); deleted when asked.
    void DetachFromEvent(bool deleteAfter);
    // Undoable: lower continues this arpeggio below, or a neighbour lets go.
    bool Connect(CEditTransaction& transaction, CArpeggioChunk& lower);
    bool Disconnect(CEditTransaction& transaction, CArpeggioChunk& neighbour);
    // Without undo: lower (or none) becomes Lower; with bothSides the former
    // Lower lets go and the new one links back.
    void ConnectTo(CArpeggioChunk* lower, bool bothSides);
    bool ChangePitches(CEditTransaction& transaction, std::int32_t top, std::int32_t bottom);
    void SetPitchRange(std::int32_t top, std::int32_t bottom);
    bool SetPlayback(CEditTransaction& transaction, int value);
    // The value goes to every member of the chain, and the chain plays again.
    void SetPlaybackRaw(int value);
    // The MIDI group takes the event's notes within the range; a chain's
    // inner ends are open.
    void RefreshMidi();
    // Whether every other event of the chain (upwards, downwards) may stand at the position.
    bool AcceptsPosition(std::int32_t position, bool up, bool down) const;
    // Moves the events of the chain members in those directions.
    bool MoveChain(CEditTransaction* transaction, std::int32_t position, bool up, bool down);
    // The largest left extent of the member's event + 2 over the member and
    // the chain in those directions, in quarter head widths.
    std::int32_t GetChainLeftExtent(bool up, bool down) const;
    // A copy in the target event; it joins the pasted members of its chain.
    CArpeggioChunk* PasteInto(CVerticalEventChunk& target, CEditTransaction& transaction,
                              CPasteAssociationsMap& associations);

    // ---- Chunk --------------------------------------------------------------------------------
    void Select() override;
    void Deselect() override;
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void InitReferenceRows() override;
    void ResolveReference(CScoreObject& object) override;
    // One box left of the chords, the same distance for the whole chain;
    // x is the event's.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    // The chain is drawn once, by its lowest member.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // One step "Delete arpeggio" for the whole chain.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override { return kToolId; }

private:
    int m_nKind;
    CArpeggioChunk* m_pUpper = nullptr;
    CArpeggioChunk* m_pLower = nullptr;
    CVerticalEventChunk* m_pEvent = nullptr;
    std::int32_t m_nTop = kNoTop;
    std::int32_t m_nBottom = 0;
    int m_nPlayback;
};

} // namespace jx
