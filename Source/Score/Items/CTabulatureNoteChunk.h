// A note of a tablature chord: a fret number on one string line. It sounds
// the string's tuning plus the fret; typing digits edits the fret.
#pragma once

#include "Items/CNoteBaseChunk.h"

namespace jx {

class CPasteAssociationsMap;
class CStemChunk;
class CTabulatureStemChunk;

enum TabNoteParam {
    tabNoteParamFret = 5,
    tabNoteParamString = 6,
};

// Frets a string can play; typed frets stay below 100.
constexpr std::int32_t kTabPlayableFrets = 25;
constexpr std::int32_t kTabFretLimit = 100;
constexpr std::int32_t kTabStringHandleRole = 6;

enum TabFretEditState {
    tabFretIdle = 0,
    tabFretSelected = 1,   // the next digit replaces the fret
    tabFretTyping = 2,     // the next digit is appended
};

class CTabulatureNoteChunk : public CNoteBaseChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tnot");

    explicit CTabulatureNoteChunk(ScoreId id);

    // A new note with a new id in the chord on the string: atoms in the
    // open step, directly without one.
    static CTabulatureNoteChunk* Insert(CEditTransaction& transaction, CTabulatureStemChunk& chord, int string);
    // On the string whose line is at the pitch.
    static CTabulatureNoteChunk* InsertAtPitch(CEditTransaction& transaction, CTabulatureStemChunk& chord,
                                               std::int32_t pitch);

    // ---- Record ------------------------------------------------------------------------------------
    // Chord id (row 0), string, fret, then from version 579 velocity and key.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void InitReferenceRows() override;

    // ---- Fields -------------------------------------------------------------------------------------
    CTabulatureStemChunk* GetChord() const;
    int GetString() const { return m_nString; }
    int GetFret() const { return m_nFret; }
    int GetFretEditState() const { return m_nFretEditState; }
    void SetFretEditState(int state) { m_nFretEditState = state; }
    // The string's tuning plus the fret; the cached key without a measure.
    std::int32_t GetMidiKey() const override;
    // The cached key takes the sounding one.
    void UpdateMidiKey();
    // Note pitch of the string line (own-staff anchor).
    std::int32_t GetStringPitch() const;

    // ---- Numbered parameters: 5 fret, 6 string, others the base's ---------------------------------------
    std::int32_t GetNoteParam(int index) const override;
    void SetNoteParam(int index, std::int32_t value) override;

    // ---- Editing ----------------------------------------------------------------------------------------
    // A digit typed on the note: it replaces the fret of a note just
    // selected for typing, else it is appended (two digits kept).
    void TypeFretDigit(CEditTransaction& transaction, int digit);
    void EraseFretDigit(CEditTransaction& transaction);
    // The note's own string first, then the others from 0: the first with
    // a fret from 0 to 24 for the key takes the note. An unplayable key
    // changes nothing; false then.
    bool SetMidiKey(std::int32_t key, CEditTransaction& transaction) override;
    // The only note of its chord goes with the chord (or its event).
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Without undo: the chord lets the note go and the note is deleted.
    void DetachAndDelete();
    // A copy on the same string with the same fret in the target.
    CTabulatureNoteChunk* PasteInto(CTabulatureStemChunk& target, CEditTransaction& transaction,
                                    CPasteAssociationsMap& associations);
    // A standard note spelled from this note's key in the target.
    void PasteConverted(CStemChunk& target, CEditTransaction& transaction, CPasteAssociationsMap& associations);
    // Moves the note to the tablature chord of voice 0 or 1 (the voice
    // modulo 2), made when the voice is empty; nothing over a standard chord
    // or a rest. A chord left without notes goes.
    void SetVoice(CEditTransaction& transaction, int voice) override;
    // Moves the note to another tablature chord: an atom in the open step.
    void MoveToStem(CEditTransaction& transaction, CTabulatureStemChunk& chord);

    // ---- Layout, handle, drawing, tools -------------------------------------------------------------------
    void LayoutFret(CChunkBoxPool& pool, std::int32_t s, std::int32_t x, std::vector<int>& boxes);
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // Dragged two steps or more up or down: the next string, keeping the key.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox*) override { return 0; }
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

private:
    // String and fret as two parameter atoms (string first).
    void MoveTo(CEditTransaction& transaction, int string, int fret);

    std::int32_t m_nString = 0;
    std::int32_t m_nFret = 0;
    std::int32_t m_nFretEditState = tabFretIdle;
};

} // namespace jx
