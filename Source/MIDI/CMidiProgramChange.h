// A program change: its own program, or, when it follows its instrument,
// the instrument's program (such a change stands for the instrument on a
// staff or drum track and is kept in step with it by the track).
#pragma once

#include "CMidiEvent.h"

namespace jx {

class CMidiProgramChange : public CMidiEvent {
public:
    explicit CMidiProgramChange(MidiId id);

    CMidiTrackEvent* Clone() const override;
    std::uint32_t GetShortMessage(int index) const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool ReadData(CMidiFileBuffer& reader) override;
    // The instrument's index in its staff's table for a staff instrument.
    int GetChannel() const override;
    // Nothing for a change that stands for a staff track's instrument.
    void Delete(CEditTransaction& transaction) override;

    // The instrument's program when following it (0 without instrument).
    int GetProgram() const;
    void SetProgram(int program) { m_nProgram = program & 127; }
    bool FollowsInstrument() const { return m_bFollowsInstrument; }
    void SetFollowsInstrument(bool follows) { m_bFollowsInstrument = follows; }

private:
    int m_nProgram = 0;
    bool m_bFollowsInstrument = false;
};

} // namespace jx
