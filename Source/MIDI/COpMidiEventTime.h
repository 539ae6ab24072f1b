// The undoable changes of an event's place in time: its absolute tick, a
// note's tied length, or both. A move may take the event into another
// measure; the atom then records where it went, so that its inverse finds
// the event there.
#pragma once

#include "CMidiAtomOperation.h"

#include <cstdint>
#include <vector>

namespace jx {

class CMidiNote;

// The event moves to the absolute tick; an end of track (flag set) may
// stand at the very end of a measure.
class COpMidiEventTimeChg : public CMidiAtomOperation {
public:
    COpMidiEventTimeChg(CMidiTrackEvent& event, std::int64_t tick, bool endOfTrack);
    COpMidiEventTimeChg(const COpMidiEventTimeChg& source, bool inverse);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    std::int64_t m_nOldTime;
    std::int64_t m_nNewTime;
    bool m_bEndOfTrack;
    // The measure and column that held the event after the last Do.
    MidiId m_nMovedMeasure;
    MidiId m_nMovedSystem;
};

// The ids of a tie chain's continuations: a length change makes or drops
// continuations, and its undo and redo give them back their ids, so that
// the other operations of a step still find them.
class CMidiChainIds {
public:
    CMidiChainIds() = default;
    explicit CMidiChainIds(CMidiNote& note);
    // After the change: the first time, remembers the chain as it became;
    // later, the chain takes the remembered ids.
    void Settle(CMidiNote& note);
    // The inverse of the change restores what this one found before it.
    CMidiChainIds Inverse(const CMidiChainIds& before) const;

private:
    std::vector<MidiId> m_after;
    bool m_bSettled = false;
    std::vector<MidiId> m_before;
};

// The note's tie chain spans the length in ticks from its start.
class COpMidiEventDurationChg : public CMidiAtomOperation {
public:
    COpMidiEventDurationChg(CMidiNote& note, int length);
    COpMidiEventDurationChg(const COpMidiEventDurationChg& source, bool inverse);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nOldLength;
    int m_nNewLength;
    CMidiChainIds m_chain;
};

class COpMidiEventTimeDurationChg : public CMidiAtomOperation {
public:
    COpMidiEventTimeDurationChg(CMidiNote& note, std::int64_t tick, int length);
    COpMidiEventTimeDurationChg(const COpMidiEventTimeDurationChg& source, bool inverse);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    std::int64_t m_nOldTime;
    std::int64_t m_nNewTime;
    int m_nOldLength;
    int m_nNewLength;
    MidiId m_nMovedMeasure;
    MidiId m_nMovedSystem;
    CMidiChainIds m_chain;
};

} // namespace jx
