// A pitch bend: -8192 to 8191 around the centre 0, sent as two 7-bit halves
// of the bend + 8192, low half first.
#pragma once

#include "CMidiEvent.h"

namespace jx {

class CMidiPitchBend : public CMidiEvent {
public:
    explicit CMidiPitchBend(MidiId id, int bend = 0);

    CMidiTrackEvent* Clone() const override;
    std::uint32_t GetShortMessage(int index) const override;
    bool ReadData(CMidiFileBuffer& reader) override;
    void Delete(CEditTransaction& transaction) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A new pitch bend of the instrument at the offset in the measure's
    // column, as one step; null when it cannot be found afterwards.
    static CMidiPitchBend* Insert(CEditTransaction& transaction, CMidiMeasure& measure, MidiInstrument* instrument,
                                  int offset, int bend);
    // Undoable; nothing when unchanged.
    void ChangeBend(CEditTransaction& transaction, int bend);

    int GetBend() const { return m_nBend; }
    // Kept to -8192..8191.
    void SetBend(int bend);

private:
    int m_nBend = 0;
};

} // namespace jx
