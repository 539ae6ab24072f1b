// A standard note head: one pitch of a chord. It keeps its notated place (a
// staff step with the anchor of its staff) and accidental, the spelling
// caches of its sounding pitch, its head shape, on which side of the stem
// it stands, and the ties and glissandi that start or end at it.
#pragma once

#include "Items/CNoteBaseChunk.h"

#include <array>

namespace jx {

class CPasteAssociationsMap;
class CStemChunk;
class CTabulatureStemChunk;
class CTieChunkData;
class CGlissChunkData;
class IMemberSpanData;
struct PasteOptions;

// Note pitch: staff anchor bits and the step biased by 0x8000.
constexpr std::int32_t kNoteAnchorMask = 0x2F0000;
constexpr std::int32_t kNoteAnchorOwn = 0x080000;
constexpr std::int32_t kNoteAnchorBelow = 0x010000;
constexpr std::int32_t kNoteAnchorAbove = 0x200000;
// Accidental bytes; bit 0x04 shows it in parentheses.
constexpr std::uint8_t kAccidentalNatural = 0x08;
constexpr std::uint8_t kAccidentalFlat = 0x20;
constexpr std::uint8_t kAccidentalDoubleFlat = 0x30;
constexpr std::uint8_t kAccidentalSharp = 0x80;
constexpr std::uint8_t kAccidentalDoubleSharp = 0xC0;
constexpr std::uint8_t kAccidentalBracketed = 0x04;
// The box of the note's accidental.
constexpr std::int32_t kAccidentalBox = 0x100;
// From this format version a note's record holds its MIDI key.
constexpr std::uint16_t kLnfVersionNoteMidiKey = 579;

constexpr UINT kIdsDeleteNotehead = 44045;
constexpr UINT kIdsInsertTie = 44050;

// The end points of a recognized arc (page-image pixels, y downward) and
// the side its curve bulges to (1: below).
struct ArcEndPoints {
    std::int32_t x1 = 0, y1 = 0;   // first end, matched for end 1
    std::int32_t x2 = 0, y2 = 0;   // second end, matched for end 0
    int side = 0;
};

enum NoteSpanLink {
    noteTieIn = 0,
    noteTieOut = 1,
    noteGlissIn = 2,
    noteGlissOut = 3,
    kNoteSpanLinks = 4,
};

class CNoteChunk : public CNoteBaseChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("note");

    CNoteChunk(ScoreId id, std::int32_t pitch, std::uint8_t accidental);
    // For the chunk factory.
    explicit CNoteChunk(ScoreId id) : CNoteChunk(id, 0, 0) {}
    // Leaves the ties and glissandi it belongs to.
    ~CNoteChunk() override;

    // A new note with a new id in the chord at the pitch (carried along its
    // ties): atoms in the open step, directly without one.
    static CNoteChunk* Insert(CEditTransaction& transaction, CStemChunk& chord, std::int32_t pitch);

    // ---- Record ----------------------------------------------------------------------------
    // Chord id (row 0), pitch, accidental, diatonic index, alteration, the
    // MIDI key (from version 579), the four link ids (row 1), velocity,
    // head kind, the recognition rectangle.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // Rows 0 and 1 hold one and four entries.
    void InitReferenceRows() override;

    // ---- Fields ----------------------------------------------------------------------------
    CStemChunk* GetChord() const;
    std::int32_t GetPitch() const { return m_nPitch; }
    // The step with the anchor bits cleared.
    std::int32_t GetStep() const { return m_nPitch & ~kNoteAnchorMask; }
    std::uint8_t GetAccidental() const { return m_nAccidental; }
    bool IsHeadLeftOfStem() const { return m_bHeadLeftOfStem != 0; }
    void SetHeadLeftOfStem(bool left) { m_bHeadLeftOfStem = left ? 1 : 0; }
    std::int32_t GetAccidentalColumn() const { return m_nAccidentalColumn; }
    void SetAccidentalColumn(std::int32_t column) { m_nAccidentalColumn = column; }
    std::int32_t GetDiatonicIndex() const { return m_nDiatonicIndex; }
    std::int32_t GetAlteration() const { return m_nAlteration; }
    void SetSpelling(std::int32_t diatonicIndex, std::int32_t alteration);
    std::int32_t GetHeadKind() const { return m_nHeadKind; }

    // ---- Numbered parameters ----------------------------------------------------------------
    std::int32_t GetNoteParam(int index) const override;
    void SetNoteParam(int index, std::int32_t value) override;
    // Atoms: the accidental, and the pitch with or without the tied notes.
    void SetAccidental(CEditTransaction& transaction, std::uint8_t accidental);
    void SetPitch(CEditTransaction& transaction, std::int32_t pitch, bool alongTies);

    // ---- Ties and glissandi -----------------------------------------------------------------
    IMemberSpanData* GetSpanLink(int index) const;
    // The tie and glissando data call these when they gain or lose the note.
    void SetTieLink(IMemberSpanData* tie, bool incoming) override;
    void SetGlissLink(IMemberSpanData* glissando, bool incoming);
    CNoteChunk* GetNextTiedNote() const;
    CNoteChunk* GetPrevTiedNote() const;
    // A tie the user did not give a side curves below for a note on or
    // under the middle line of its staff, above otherwise.
    bool TiesBelow() const { return GetStep() <= 0x8004; }

    // ---- Editing ---------------------------------------------------------------------------------
    // The accidental box takes away the accidental; otherwise the note goes
    // in one step "Delete notehead", its values first brought back to a new
    // note's so that undo restores them.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Without undo: the chord lets the note go, its MIDI partner leaves the
    // rendition and the note is deleted.
    void DetachAndDelete();
    // Moves the note to another chord: an atom in the open step.
    void MoveToStem(CEditTransaction& transaction, CStemChunk& chord);
    // A copy in the target chord with a new id, entered in the associations;
    // a pitch on a staff the target's system lacks lands on the own staff.
    CNoteChunk* PasteInto(CStemChunk& target, CEditTransaction& transaction, CPasteAssociationsMap& associations);

    // ---- Recognition ----------------------------------------------------------------------------
    // Whether the end of the recognized arc lies at this head (end 0: the
    // arc starts here); the squared distance from the head's centre goes to
    // distance.
    bool DistanceToArcEnd(const ArcEndPoints& arc, int end, std::int64_t& distance) const;

    // ---- Drawing and palette tools ------------------------------------------------------------
    // The note is drawn by its chord's layout.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    int GetExtraToolId1(CChunkBox* box) override;
    int GetExtraToolId2(CChunkBox* box) override;
    int GetExtraToolId3(CChunkBox* box) override;
    int GetExtraToolId4(CChunkBox* box) override;
    // The accidentals, the tie and the arpeggio over the note; under delete
    // the marks the note carries, and tool 0 only on its accidental.
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

    // ---- Sounding pitch and spelling ----------------------------------------------------------
    // The key it sounds: its chain's first key when tied from another note.
    std::int32_t GetMidiKey() const override;
    // With own, the key of its own spelling even when tied.
    std::int32_t GetMidiKey(bool own) const override;
    // The key a note of this chord at the pitch sounds with the accidental
    // kind: 0 reads the accidentals in force, a flat, double flat, sharp or
    // double sharp byte alters by itself, any other value (a natural) not.
    // Under the clef in force for the pitch's staff, with the ottavas over
    // the chord; a percussion staff plays its map, a tablature staff 0.
    std::int32_t ComputeMidiKey(std::int32_t pitch, int kind) const;
    // The spelling caches from the clef and the accidentals in force. Where
    // no clef maps pitches (no event, a percussion or tablature staff) the
    // index stays as it is and the alteration becomes 0.
    void UpdateDiatonicIndex();
    void UpdateAlteration();
    // Without undo: the pitch; with propagation the notes tied to it on
    // both sides take it too.
    void SetPitchRaw(std::int32_t pitch, bool withoutPropagation);
    // Without undo: the accidental, and the chord places its heads again.
    void SetAccidentalRaw(std::uint8_t accidental);
    // The note and its tie chain sound the key; every other note of the
    // measures the ties join is spelled anew where that is needed to keep
    // sounding as before.
    bool SetMidiKey(std::int32_t key, CEditTransaction& transaction) override;
    // Writes the key on the staff: by the spelling table in the measure's
    // key signature, with the accidental the accidentals in force call for;
    // on a percussion staff the first place of the map that plays the key.
    void SpellMidiKey(std::int32_t key, CEditTransaction& transaction);
    // ---- Head geometry and drawing ------------------------------------------------------------
    // The head's column in quarter head widths.
    std::int32_t GetHeadColumn() const;
    // The accidental glyph's reach above and below the step (steps) and its
    // width (quarter head widths); zeros for none.
    void GetAccidentalMetrics(std::int32_t& upper, std::int32_t& lower, std::int32_t& width) const;
    static void AccidentalMetrics(std::uint8_t accidental, std::int32_t& upper, std::int32_t& lower,
                                  std::int32_t& width);
    // Whether the note may share its head with the other voice's note.
    bool CanShareHeadWith(const CNoteChunk& other) const;
    // The head box and, with an accidental, the accidental's box; x is the
    // chord's stem line.
    void LayoutHead(CChunkBoxPool& pool, std::int32_t s, std::int32_t x, std::int32_t measureOffset,
                    std::vector<int>& boxes);
    // The pitch handle, except on the accidental's box.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // The pitch handle dragged to pitch word y.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    // The staff delta a drag from one anchor to another moves a selection
    // by: +1 to a lower staff, -1 to a higher one.
    static int StaffDeltaOf(std::int32_t oldPitch, std::int32_t newPitch);

    // ---- Ties to the neighbouring chords and paste onto tablature -----------------------------
    // The note of the same pitch in the next chord of the own voice (then of
    // voices 0 to 3) that a tie may reach; null when it is tied already or
    // lies more than two systems on.
    CNoteChunk* FindTieTarget() const;
    // The note of the same pitch in the event just before that an
    // interrupted tie may start from; null when that note is tied on already.
    CNoteChunk* FindTieSource() const;
    bool CanTieToNext() const;
    // Step "Insert tie": null, nothing changed, when either note is tied on
    // that side already. Auto curves below for a note on or under the middle line.
    // Without updateSpans the staff's spanners are not rebuilt: a caller that
    // ties many notes rebuilds them once at the end.
    CTieChunkData* TieTo(CEditTransaction& transaction, CNoteChunk& other, bool hidden, bool below,
                         bool updateSpans = true);
    CTieChunkData* TieToAuto(CEditTransaction& transaction, CNoteChunk& other, bool hidden, bool updateSpans = true);
    CTieChunkData* TieToNext(CEditTransaction& transaction, bool hidden, bool below);
    CTieChunkData* TieToNextAuto(CEditTransaction& transaction, bool hidden);
    // The head of the next chord of the voice, nearest in pitch, that a
    // glissando from this note may reach; null when this note has one.
    CNoteChunk* FindGlissandoTarget() const;
    // Step "Insert glissando" to that head; null, nothing changed, without one.
    CGlissChunkData* GlissandoToNext(CEditTransaction& transaction, bool hidden);
    // A tablature note for this note's key in the target chord, with its
    // velocity; the string and fret come from the key.
    void PasteConverted(CTabulatureStemChunk& target, CEditTransaction& transaction,
                        CPasteAssociationsMap& associations);

private:
    void OnNoteChanged();

    std::int32_t m_nPitch;
    std::uint8_t m_bHeadLeftOfStem = 1;
    std::uint8_t m_nAccidental;
    std::int32_t m_nAccidentalColumn = 0;
    std::int32_t m_nDiatonicIndex = 0;
    std::int32_t m_nAlteration = 0;
    std::int32_t m_nHeadKind = 0;
    std::array<IMemberSpanData*, kNoteSpanLinks> m_spanLinks{};
};

} // namespace jx
