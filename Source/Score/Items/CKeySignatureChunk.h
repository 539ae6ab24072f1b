// A key signature: in force over a run of consecutive measures of a staff,
// from the measure where the key changes (which owns it) up to the next
// change. Each measure of the run refers to it; it gives their notes the
// accidentals they inherit and their MIDI rendition its key. It lives as
// long as a measure refers to it.
#pragma once

#include "Items/CChunk.h"

#include <vector>

namespace jx {

class CClefChunk;
class CMeasure;
class CPasteAssociationsMap;

// Names of the undo steps.
constexpr UINT kIdsChangeKeySignature = 44069;

enum KeySignatureKind : std::uint8_t {
    keyFlats = 0x20,
    keySharps = 0x80,
};

// Palette tools of key signatures: C major, then sharps 1..7, then flats 1..7.
constexpr int kKeySignatureToolC = 16482;
constexpr int kKeySignatureToolLast = 16496;

class CKeySignatureChunk : public CChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("kysg");
    static constexpr int kMaxCount = 7;

    // No accidentals, no measures.
    explicit CKeySignatureChunk(ScoreId id);
    // Unlinks its neighbours and leaves every measure of its run.
    ~CKeySignatureChunk() override;

    // ---- Record --------------------------------------------------------------------------
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // Sorts the measures by system index.
    void AfterLoad() override;

    // ---- Key ---------------------------------------------------------------------------------
    int GetCount() const { return m_nCount; }
    int GetAccidentalKind() const { return m_nKind; }
    bool GetShowCourtesy() const { return m_bShowCourtesy; }
    bool IsFlats() const { return m_nKind == keyFlats; }
    // +count for sharps, -count for flats, 0 for any other kind.
    int GetKey() const;
    // Stores the values; the first measure's MIDI key follows.
    void SetKey(int count, int kind, bool courtesy);
    // Through the change atom in the open step, directly without one.
    bool ChangeKey(CEditTransaction& transaction, int count, int kind, bool courtesy);
    // Step "Change chunk visibility".
    void SetHidden(CEditTransaction& transaction, bool hide);
    // Naturals that cancel the previous key inside a line.
    int GetCancelCount() const;
    std::int32_t GetWidth(std::int32_t staffSpace, bool insideLine) const;
    // Adds +1 (sharps) or -1 (flats) to the letters of the key in each of
    // the 11 octaves of the table (C = 0 .. B = 6, octave-major).
    void GetAlterations(std::int32_t table[11][7]) const;

    // ---- Neighbours and the run of measures ------------------------------------------------------
    CKeySignatureChunk* GetNext() const { return m_pNext; }
    CKeySignatureChunk* GetPrevious() const { return m_pPrevious; }
    void SetNext(CKeySignatureChunk* next) { m_pNext = next; }
    void SetPrevious(CKeySignatureChunk* previous) { m_pPrevious = previous; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
    CMeasure* GetFirstMeasure() const { return m_measures.empty() ? nullptr : m_measures.front(); }
    // The measure comes under this key (its MIDI key follows).
    void AddMeasure(CMeasure& measure);
    // The measure leaves the run; with deleteWhenEmpty the key signature
    // deletes itself when no measure is left (its address then goes to
    // removed, when given; the pointer is dangling).
    void RemoveMeasure(CMeasure& measure, bool deleteWhenEmpty, std::vector<CScoreObject*>* removed);
    // The measure is going away: it leaves the list without a MIDI update;
    // the key signature deletes itself when no measure is left.
    void ForgetMeasure(CMeasure& measure);
    // Another measure has taken the place of one in the run.
    void ReplaceMeasure(CMeasure& measure, CMeasure& replacement);
    // A new key signature with the id owned by the measure.
    static CKeySignatureChunk* Insert(CEditTransaction& transaction, ScoreId id, CMeasure& measure);

    // ---- Layout, drawing, tools ---------------------------------------------------------------------
    // The box keeps the line-start flag in bit 0 of its part flags and the
    // kind of the clef in force above it, for Draw.
    void LayoutKey(CChunkBoxPool& pool, std::int32_t x, std::int32_t staffSpace, std::vector<int>& boxes,
                   bool lineStart, CClefChunk* clef);
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;

    // ---- Editing ---------------------------------------------------------------------------------------
    // One step that records the values and the visibility, then deletes it.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Gives the target measure a key signature of its own with these values.
    bool PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations);

private:
    void SortMeasures();
    void SyncMidiKey(CMeasure& measure) const;

    std::vector<CMeasure*> m_measures;
    int m_nKind = 0;
    int m_nCount = 0;
    bool m_bShowCourtesy = false;
    CKeySignatureChunk* m_pNext = nullptr;
    CKeySignatureChunk* m_pPrevious = nullptr;
};

} // namespace jx
