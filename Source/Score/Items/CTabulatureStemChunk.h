// A chord of a tablature staff: one rhythm in one voice of a vertical event
// with the fret numbers it plays, one note per string, in the order they
// were added. It has no stem height, marks or slurs; it may be beamed. Its
// rhythm is drawn on screen only, as an editing aid.
#pragma once

#include "Items/CDurationChunk.h"

#include <memory>
#include <vector>

namespace jx {

class CStemChunk;
class CTabulatureNoteChunk;
class IMemberSpanData;

// From this format version a tablature chord's record holds its beam link
// and a tablature note's record its velocity and MIDI key.
constexpr std::uint16_t kLnfVersionTabulatureLinks = 579;
constexpr int kNoTabFret = 0x7FFFFFFF;
// String lines lie on the own staff.
constexpr std::int32_t kNoteTabAnchorOwn = 0x080000;

class CTabulatureStemChunk : public CDurationChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tstm");

    CTabulatureStemChunk(ScoreId id, int code, int dots);
    explicit CTabulatureStemChunk(ScoreId id) : CTabulatureStemChunk(id, 4, 0) {}
    ~CTabulatureStemChunk() override;

    // The chunk that stands in the voice afterwards: an occupant that is not
    // a rest stays and comes back; a rest is deleted first. Without a step
    // open the chord goes in at once, so recognition and import can call it.
    static CDurationChunk* Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int voice, int code);

    // ---- Record ------------------------------------------------------------------------------
    // The duration-chunk body, the note ids (row 2), then from version 579
    // the beam link (row 1).
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void WriteChildren(CLnfWriter& writer, bool selectedOnly) override;
    void AdoptChildren(CReadObjects& objects) override;

    // ---- Notes --------------------------------------------------------------------------------
    bool HasContent() const override { return !m_notes.empty(); }
    CChunk* FindChild(ScoreId id) override;
    void Collect(std::vector<CScoreObject*>& objects) override;
    void Select() override;
    void Deselect() override;
    const std::vector<std::unique_ptr<CTabulatureNoteChunk>>& GetNotes() const { return m_notes; }
    // A new note with the id on string 0, fret 0, with its MIDI partner, at
    // the index of the list (-1: appended); null when the id is taken.
    CTabulatureNoteChunk* CreateNote(ScoreId id, int index = -1);
    CTabulatureNoteChunk* AddNote(std::unique_ptr<CTabulatureNoteChunk> note, int index = -1);
    // The note's place in the list, -1 for a stranger.
    int IndexOfNote(const CTabulatureNoteChunk& note) const;
    std::unique_ptr<CTabulatureNoteChunk> RemoveNote(CTabulatureNoteChunk& note);
    CTabulatureNoteChunk* GetFirstNote() const;
    CTabulatureNoteChunk* GetLastNote() const;
    CTabulatureNoteChunk* GetNextNote(const CTabulatureNoteChunk* note) const;
    void AppendNotes(std::vector<CTabulatureNoteChunk*>& list) const;
    bool HasNoteOnString(int string) const;
    CTabulatureNoteChunk* FindNoteOnString(int string) const;
    // The smallest fret above 0; kNoTabFret when every fret is 0.
    std::int32_t GetLowestFret() const;
    // A note's string or fret changed: the notes' keys follow.
    void OnPositionChanged();

    // ---- Geometry --------------------------------------------------------------------------------
    // Voice 1 has its rhythm below the staff.
    bool IsStemDown() const { return m_nVoice == 1; }
    std::int32_t GetLeftExtent() const override { return 0; }
    std::int32_t GetBottomLineStep() const;
    std::int32_t GetTopLineStep() const;
    std::int32_t GetTopPitchWord() const { return GetTopLineStep() * 256; }
    std::int32_t GetBottomPitchWord() const { return GetBottomLineStep() * 256; }
    // x of the fret column; s negative takes the measure's staff space.
    std::int32_t GetX(std::int32_t s) const;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;

    // ---- Beam -------------------------------------------------------------------------------------
    IMemberSpanData* GetBeamData() const { return m_pBeam; }
    bool IsBeamed() const { return m_pBeam != nullptr; }
    bool SetBeamData(IMemberSpanData* beam);
    // The chords before and after it in its beam, as standard chords answer.
    bool GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const override;
    bool GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const override;
    // The beam-role tool: "Right Beam" for the first chord of a beam,
    // "Left Beam" for the last, "Middle Beam" between; 0 unbeamed.
    int GetExtraToolId1(CChunkBox* box) override;

    // ---- Editing and tools --------------------------------------------------------------------------
    // The only note of the event goes with its event; otherwise one step
    // "Delete note".
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // On a tablature staff the notes keep string and fret; on a standard
    // staff they are spelled from their keys.
    CDurationChunk* PasteInto(CVerticalEventChunk& target, int voice, CEditTransaction& transaction,
                              CPasteAssociationsMap& associations) override;
    // The other chord's notes on strings free here move over; the longer
    // duration (the larger code) and the other's beam are taken over.
    void MergeFrom(CEditTransaction& transaction, CTabulatureStemChunk& other);
    int GetToolId(CChunkBox* box) override;
    int GetExtraToolId2(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    void OnNoteListChanged();
    void LeaveRendition(IScoreMidiLink& link) override;

    std::vector<std::unique_ptr<CTabulatureNoteChunk>> m_notes;
    IMemberSpanData* m_pBeam = nullptr;
};

} // namespace jx
