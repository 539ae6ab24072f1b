// The undoable insertion and deletion of one event. Both record the
// event's measure, id, offset, status and meta kind, so that each can make
// the other. An event inserted by id has the values a new event of its
// class has, the change operations of the same step giving it its other
// values; a prepared event comes back on redo with the values it had.
// A deleted event comes back as it was: its deletion keeps a copy of its
// values (without links to other objects) and the id of its instrument, so
// that taking back the removal of a measure or track restores its notes.
#pragma once

#include "CMidiAtomOperation.h"
#include "Core/ScoreIds.h"

#include <memory>

namespace jx {

struct MidiEventKey {
    int offset = 0;
    int status = 0;
    int kind = 0;   // the meta or system kind, the controller number; else 0
};

// What a deletion keeps of an event to make it again.
struct MidiEventValues {
    std::shared_ptr<const CMidiTrackEvent> copy;   // detached, without instrument
    ScoreId instrument = kNoScoreId;
};

class COpMidiEventIns : public CMidiAtomOperation {
public:
    // A new event of the id made in the measure at every Do.
    COpMidiEventIns(CMidiMeasure& measure, MidiId id, const MidiEventKey& key);
    // The first Do adds the prepared event itself (which the caller may
    // still hold); later ones make a new one.
    COpMidiEventIns(CMidiMeasure& measure, std::unique_ptr<CMidiTrackEvent> prepared);
    // The inverse of a deletion: the event made again with its values.
    COpMidiEventIns(const CMidiAtomOperation& source, const MidiEventKey& key, MidiEventValues values);
    ~COpMidiEventIns() override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    // A new event of the id in the measure: a copy of the kept values, or
    // an empty one.
    CMidiTrackEvent* MakeEvent(CMidiMeasure& measure) const;

    MidiEventKey m_key;
    std::unique_ptr<CMidiTrackEvent> m_pPrepared;
    MidiEventValues m_values;
};

// The event leaves its measure and is deleted.
class COpMidiEventDel : public CMidiAtomOperation {
public:
    explicit COpMidiEventDel(CMidiTrackEvent& event);
    COpMidiEventDel(const CMidiAtomOperation& source, const MidiEventKey& key);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

    // The status and kind under which the event would be made again.
    static MidiEventKey KeyOf(const CMidiTrackEvent& event);

private:
    MidiEventKey m_key;
    MidiEventValues m_values;   // as the last Do found the event
};

} // namespace jx
