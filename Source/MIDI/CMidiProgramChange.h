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
    // The part's channel events take the instruments of their program
    // changes again.
    void UpdateInstrument(CEditTransaction& transaction) override;
    // A copy into a measure without score follows its instrument.
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // The program's name in the instrument set of the document's list;
    // empty without instrument or list, and for percussion.
    CString GetDescription() const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A new program change of the instrument at the offset in the measure's
    // column, as one step. It carries the instrument's program (the given
    // one without instrument); null when it cannot be found afterwards.
    static CMidiProgramChange* Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                      MidiInstrument* instrument, int offset, bool follows, int program);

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
