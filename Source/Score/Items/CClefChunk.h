// A clef: at position 0 the clef a measure starts with, anywhere else a
// change of clef inside the measure. The clef in force decides which staff
// step a pitch is drawn on and where key-signature accidentals stand; a
// percussion or tablature clef marks the staff's kind, and a tablature clef
// carries the pitches of its strings.
//
// Clefs are not linked to each other: the staff's clef chain walks the
// measures and tells every measure the clef in force at its start and end.
// The clef keeps the back lists of those measures, so that it can make them
// forget it when it goes.
#pragma once

#include "Items/CMeasureChunk.h"

#include <vector>

namespace jx {

class CPasteAssociationsMap;
class CVeBaseChunk;

// Names of the undo steps.
constexpr UINT kIdsDeleteClef = 44071;

// The first file version whose clefs store their string pitches.
constexpr std::uint16_t kLnfVersionClefStrings = 585;

enum ClefKind : int {
    clefTreble = 1,
    clefBass = 2,
    clefMezzoSoprano = 3,
    clefAlto = 4,
    clefTenor = 5,
    clefTrebleOttavaAlta = 6,
    clefTrebleOttavaBassa = 7,
    clefBassOttavaAlta = 8,
    clefBassOttavaBassa = 9,
    clefPercussion = 10,
    clefTablature = 11,
    clefSoprano = 12,
};

class CClefChunk : public CMeasureChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("clef");
    static constexpr int kMinKind = clefTreble;
    static constexpr int kMaxKind = clefSoprano;
    // Which back list of AddMeasure and RemoveMeasure.
    static constexpr int kStartMeasures = 0;
    static constexpr int kEndMeasures = 1;

    // A treble clef with no string pitches.
    explicit CClefChunk(ScoreId id);
    // Every measure that names it as its start or end clef forgets it.
    ~CClefChunk() override;

    static bool IsValidKind(int kind) { return kind >= kMinKind && kind <= kMaxKind; }

    // ---- Record ------------------------------------------------------------------------
    void Read(CLnfReader& reader) override;
    // Always with the string part.
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // A clef is always written with a selection.
    bool MarkCopyFromSelection() override;

    // ---- Kind and pitch mapping ----------------------------------------------------------------
    int GetKind() const { return m_nKind; }
    void SetKindRaw(int kind) { m_nKind = kind; }
    // Recording: an atom that also re-chains the staff; otherwise the kind
    // only (the caller chains the staff).
    void SetKind(CEditTransaction& transaction, int kind);
    // The staff step (0x8000 the bottom line of five) of middle C; 0 for the
    // percussion and tablature clefs, which map no pitches.
    static std::int32_t GetMiddleCStep(int kind);
    std::int32_t GetMiddleCStep() const { return GetMiddleCStep(m_nKind); }
    // Diatonic note number (7 an octave, C of octave 5 is 35) of a step.
    std::int32_t StepToNote(std::int32_t step) const;
    std::int32_t NoteToStep(int letter, int octave) const;
    // The 7 absolute steps of key-signature accidentals in their order
    // (sharps F C G D A E B, flats B E A D G C F); all 0 under the
    // percussion and tablature clefs.
    static const std::int32_t* GetKeySignatureSteps(int kind, bool flats);
    static std::int32_t GetWidth(std::int32_t staffSpace, bool small);

    // ---- Tablature strings: index 0 the bottom line -------------------------------------------------
    const std::vector<std::int32_t>& GetStringPitches() const { return m_stringPitches; }
    std::int32_t GetStringPitch(int index) const;
    static std::int32_t GetDefaultStringPitch(int lineCount, int index);
    // Grows the table to reach the index (new entries 0) and stores the key.
    void SetStringPitchRaw(int index, std::int32_t key);
    void SetStringPitch(CEditTransaction& transaction, int index, std::int32_t key);

    // ---- Measures that name it ------------------------------------------------------------------------
    const std::vector<CMeasure*>& GetStartMeasures() const { return m_startMeasures; }
    const std::vector<CMeasure*>& GetEndMeasures() const { return m_endMeasures; }
    // Only the measure's clef links call these.
    void AddMeasure(CMeasure& measure, int which);
    void RemoveMeasure(CMeasure& measure, int which);

    // ---- Events read under it --------------------------------------------------------------------------
    // The vertical events (and visiting events) whose clef link names it.
    const std::vector<CVeBaseChunk*>& GetEvents() const { return m_events; }
    // Only the events' clef links call these.
    void AddEvent(CVeBaseChunk& event);
    void RemoveEvent(CVeBaseChunk& event);
    // The treble clef (id 0) that events are read under when their measure
    // has no clef in force. It stands in no measure and no event links it.
    static CClefChunk& GetDefaultClef();

    // ---- In the measure ------------------------------------------------------------------------------
    // The back lists are dropped: the next chaining fills them again.
    bool AttachToMeasure(CMeasure* measure) override;
    // A clef inside the measure is never moved to its start: such a request puts it at 1.
    bool SetPosition(CEditTransaction* transaction, std::int32_t position) override;
    // Keeps a dragged clef a gap away from the next (previous) event and clef.
    bool AdjustPosition(std::int32_t position, std::int32_t* out, std::int32_t flags) override;
    // A new treble clef with the id at the position; the staff is re-chained.
    static CClefChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position, ScoreId id);

    // ---- Layout, drawing, tools ----------------------------------------------------------------------
    // The parameter holds the flags. Bit 0: the full-size clef of a line
    // start; bit 1: the measure begins a line, whose start lays out its
    // clef at position 0.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;

    // ---- Editing -------------------------------------------------------------------------------------
    // One step that records kind, visibility and strings, then deletes it.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

private:
    void ForgetMeasures();
    void ForgetEvents();

    std::vector<CMeasure*> m_startMeasures;
    std::vector<CMeasure*> m_endMeasures;
    std::vector<CVeBaseChunk*> m_events;
    std::int32_t m_nKind = clefTreble;
    std::vector<std::int32_t> m_stringPitches;
};

} // namespace jx
