// One track's measure in one column: for now the column and track it
// belongs to and the column's time-signature record when this measure
// carries one. Its events come with the track and measure model.
#pragma once

#include "CMidiRangeSelectionObject.h"
#include "MidiTimeSignature.h"

#include <optional>

namespace jx {

class CMidiSystem;
class CMidiTrack;

class CMidiMeasure : public CMidiRangeSelectionObject {
public:
    explicit CMidiMeasure(MidiId id) : CMidiRangeSelectionObject(id) {}
    ~CMidiMeasure() override;

    CMidiTrack* GetTrack() const { return m_pTrack; }
    void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    CMidiSystem* GetSystem() const { return m_pSystem; }
    void SetSystem(CMidiSystem* system) { m_pSystem = system; }

    // The time-signature event at the measure's start, with its id.
    bool HasTimeSignatureEvent() const { return m_timeSignature.has_value(); }
    const std::optional<MidiTimeSignature>& GetTimeSignatureEvent() const { return m_timeSignature; }
    MidiId GetTimeSignatureEventId() const { return m_nTimeSignatureId; }
    void SetTimeSignatureEvent(MidiId id, const MidiTimeSignature& signature)
    {
        m_nTimeSignatureId = id;
        m_timeSignature = signature;
    }
    void RemoveTimeSignatureEvent() { m_timeSignature.reset(); }

private:
    CMidiTrack* m_pTrack = nullptr;
    CMidiSystem* m_pSystem = nullptr;
    MidiId m_nTimeSignatureId = kNoMidiId;
    std::optional<MidiTimeSignature> m_timeSignature;
};

} // namespace jx
