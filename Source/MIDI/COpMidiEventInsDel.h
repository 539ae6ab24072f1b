// The undoable insertion and deletion of one event. Both record the
// event's measure, id, offset, status and meta kind, so that each can make
// the other: an event deleted comes back with its id, class and time and
// the values a new event of its class has; the change operations of the
// same step give it its other values.
#pragma once

#include "CMidiAtomOperation.h"

#include <memory>

namespace jx {

struct MidiEventKey {
    int offset = 0;
    int status = 0;
    int kind = 0;   // the meta or system kind, the controller number; else 0
};

class COpMidiEventIns : public CMidiAtomOperation {
public:
    // A new event of the id made in the measure at every Do.
    COpMidiEventIns(CMidiMeasure& measure, MidiId id, const MidiEventKey& key);
    // The first Do adds the prepared event itself (which the caller may
    // still hold); later ones make a new one.
    COpMidiEventIns(CMidiMeasure& measure, std::unique_ptr<CMidiTrackEvent> prepared);
    COpMidiEventIns(const CMidiAtomOperation& source, const MidiEventKey& key);
    ~COpMidiEventIns() override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    MidiEventKey m_key;
    std::unique_ptr<CMidiTrackEvent> m_pPrepared;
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
};

} // namespace jx
