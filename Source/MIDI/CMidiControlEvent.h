// A controller event: controller number and value. Controllers 0 to 31 keep
// a 14-bit value (coarse part in bits 7-13, sent as the controller; fine
// part in bits 0-6, sent as controller + 32), the others a 7-bit value.
#pragma once

#include "CMidiEvent.h"

namespace jx {

class CMidiControlEvent : public CMidiEvent {
public:
    explicit CMidiControlEvent(MidiId id);
    CMidiControlEvent(MidiId id, int controller, int value);

    CMidiTrackEvent* Clone() const override;
    int GetSubType() const override { return m_nController; }
    std::uint32_t GetShortMessage(int index) const override;
    // The coarse message only; a muted instrument's volume is written as 0.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // Number and value byte; a 14-bit controller takes it as its coarse part.
    bool ReadData(CMidiFileBuffer& reader) override;
    void Delete(CEditTransaction& transaction) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // 7 rows for a 14-bit controller (MSB and LSB), else 6.
    int GetParamCount() const override { return HasFourteenBitValue() ? 7 : 6; }
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A new controller of the instrument at the offset in the measure's
    // column, as one step; null when it cannot be found afterwards.
    static CMidiControlEvent* Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                     MidiInstrument* instrument, int offset, int controller, int value);
    // Number and value as an undoable change; nothing when both are unchanged.
    void ChangeController(CEditTransaction& transaction, int controller, int value);
    // The row-0 name of a controller number (kept to 0..127).
    static CString GetControllerName(int controller);

    int GetController() const { return m_nController; }
    void SetController(int controller) { m_nController = controller; }
    int GetValue() const { return m_nValue; }
    // Masked to the controller's width.
    void SetRawValue(int value);
    // Bits 0-6 of a 14-bit value, or a 7-bit value.
    void SetFineValue(int value);
    // Bits 7-13 of a 14-bit value (the fine part cleared), or a 7-bit value.
    void SetCoarseValue(int value);
    int GetFineValue() const { return HasFourteenBitValue() ? m_nValue & 127 : m_nValue; }
    // The coarse part of a 14-bit value, else the value.
    int GetValue7() const { return HasFourteenBitValue() ? (m_nValue >> 7) & 127 : m_nValue; }
    bool HasFourteenBitValue() const { return m_nController >= 0 && m_nController < 32; }
    bool HasSevenBitValue() const { return m_nController > 31; }

private:
    int m_nController = -1;
    int m_nValue = 0;
};

} // namespace jx
