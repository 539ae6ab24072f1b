// One measure column of a MIDI part: a run of measures of one length and
// one time signature, holding each track's measure (owned by the track).
// In a score part it renders one score system; a column of several
// measures is a multi-measure rest. The columns of a part form a chain whose
// start ticks give every tick-to-measure conversion its measure lengths.
#pragma once

#include "CMidiObject.h"
#include "MidiTimeSignature.h"

#include <cstdint>
#include <vector>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiMetaKeySignature;
class CMidiTempo;
class CMidiTrack;
class CSystem;

class CMidiSystem : public CMidiObject {
public:
    // One empty slot per track of the part, meter 4/4.
    CMidiSystem(MidiId id, CMidiPart* part);
    ~CMidiSystem() override;
    CMidiSystem(const CMidiSystem&) = delete;
    CMidiSystem& operator=(const CMidiSystem&) = delete;

    // ---- Chain ------------------------------------------------------------------------
    CMidiPart* GetPart() const { return m_pPart; }
    CMidi* GetMidi() const;
    CMidiSystem* GetNext() const { return m_pNext; }
    CMidiSystem* GetPrev() const { return m_pPrev; }
    void SetLinks(CMidiSystem* prev, CMidiSystem* next)
    {
        m_pPrev = prev;
        m_pNext = next;
    }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    CSystem* GetScoreSystem() const;

    // ---- Track slots ------------------------------------------------------------------
    int GetTrackSlotCount() const { return static_cast<int>(m_measures.size()); }
    CMidiMeasure* GetMeasure(int trackIndex) const { return m_measures[static_cast<std::size_t>(trackIndex)]; }
    CMidiMeasure* GetFirstMeasure() const { return m_measures.empty() ? nullptr : m_measures.front(); }
    CMidiMeasure* GetTrackMeasure(const CMidiTrack& track) const;
    CMidiMeasure* FindMeasureById(MidiId id) const;
    // Whether a measure of the column holds an event of the saved selection;
    // the first and last track index of such measures (the first 0 when none).
    bool GetSavedSelectionRange(int& first, int& last) const;
    CMidiMeasure* GetNextTrackMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetPrevTrackMeasure(const CMidiMeasure* measure) const;
    void InsertTrackSlot(int index);
    void RemoveTrackSlot(int index);
    void SetMeasure(int trackIndex, CMidiMeasure* measure);

    // ---- Lengths ----------------------------------------------------------------------
    std::int64_t GetStart() const { return m_nStart; }
    void SetStart(std::int64_t start) { m_nStart = start; }
    // From the meter, or from the linked score system when the length does
    // not follow the meter.
    std::int64_t GetMeasureLength() const;
    std::int64_t GetLength() const { return GetMeasureLength() * m_nMeasureCount; }
    std::int64_t GetLengthAtDivision(int division) const;
    // 0 without a document or denominator.
    std::int64_t GetBeatTicks() const;
    // The next column's start, or the own end.
    std::int64_t GetEndTime() const;
    std::int64_t SplitBeats(std::int64_t ticks, std::int64_t& rest) const;
    std::int64_t ScoreUnitsToTicks(std::uint32_t units) const;
    std::int64_t TicksToScoreUnits(std::int64_t ticks) const;
    // A duration that starts at this column as measures (a column counts
    // one), beats and ticks, and back.
    void TicksToMeasuresBeats(std::int64_t ticks, int& measures, int& beats, std::int64_t& rest) const;
    std::int64_t MeasuresBeatsToTicks(int measures, int beats, std::int64_t ticks) const;

    // ---- Time signature and measures ----------------------------------------------------
    const MidiTimeSignature& GetTimeSignature() const { return m_timeSignature; }
    int GetNumerator() const { return m_timeSignature.numerator; }
    int GetDenominator() const { return m_timeSignature.denominator; }
    int GetMeasureCount() const { return m_nMeasureCount; }
    bool IsLengthFromMeter() const { return m_bLengthFromMeter; }
    // The values go to this column and the following ones up to the next
    // column with its own time-signature event; false, changing nothing, for
    // a numerator below 1 or a denominator that is not a power of two from 1
    // to 128 (a zero-length column would stall every tick search).
    bool SetMeter(int numerator, int denominator, int clocks, int thirtySeconds);
    bool SetMeter(const MidiTimeSignature& signature);
    // As an edit: nothing when unchanged and the column has its event.
    bool SetMeter(CEditTransaction& transaction, int numerator, int denominator);
    // The score system or the MIDI edit changes the time signature; false
    // when refused.
    bool SetTimeSignature(CEditTransaction& transaction, const MidiTimeSignature& signature);
    // At least 1; the following starts move.
    void SetMeasureCount(int count);
    void SetLengthFromMeter(bool flag);
    // Start ticks from this column to the end of the chain.
    void RecalcStarts();
    // Every measure of the column is queued and the part flushes.
    void InvalidateAll();

    // ---- Key signatures --------------------------------------------------------------------
    // The event in force at the column's end in the track of that index,
    // else one inside the column's measure of the track; null when none.
    CMidiMetaKeySignature* GetKeySignature(int trackIndex) const;
    // Without undo: nothing when the key is in force already; an event of
    // this column that only repeats the previous column's key goes; an event
    // of this column changes; otherwise a new one starts the measure.
    void SetKeySignatureEvent(int trackIndex, int key, int mode);
    // Without undo: the event in force for the track goes when it lies in
    // this column.
    void RemoveKeySignatureEvent(int trackIndex);
    // As an edit: CMidiMeasure::SetKeySignature on every measure.
    void SetKeySignature(CEditTransaction& transaction, int key, int mode);

    // ---- Tempo ------------------------------------------------------------------------------
    // The tempo event in force at the first tick (one at that tick counts)
    // in the part's first track, else the document's default tempo event;
    // null without either.
    CMidiTempo* GetTempoEvent() const;
    // As an edit: that event takes the tempo when a measure holds it;
    // otherwise a tempo event starts the column's first measure.
    void SetTempo(CEditTransaction& transaction, std::int32_t microsecondsPerQuarter);

    // ---- Multi-measure rests of the linked score system -----------------------------------
    bool HasMultiRest() const;
    void SetMultiRest(CEditTransaction& transaction, int count);
    void ClearMultiRest(CEditTransaction& transaction);

private:
    // The four values on this column only.
    void StoreMeter(const MidiTimeSignature& signature) { m_timeSignature = signature; }

    CMidiSystem* m_pNext = nullptr;
    CMidiSystem* m_pPrev = nullptr;
    CMidiPart* m_pPart;
    std::vector<CMidiMeasure*> m_measures;
    std::int64_t m_nStart = 0;
    MidiTimeSignature m_timeSignature;
    int m_nMeasureCount = 1;
    bool m_bLengthFromMeter = true;
    int m_nIndex = -1;
};

} // namespace jx
