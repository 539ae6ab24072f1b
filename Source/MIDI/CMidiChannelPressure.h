// Aftertouch: the pressure on a whole channel, and, in the key pressure,
// on one key (the key a file holds is moved by the instrument's
// transposition, as for notes).
#pragma once

#include "CMidiEvent.h"

namespace jx {

class CMidiChannelPressure : public CMidiEvent {
public:
    explicit CMidiChannelPressure(MidiId id, int pressure = 0);

    CMidiTrackEvent* Clone() const override;
    std::uint32_t GetShortMessage(int index) const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool ReadData(CMidiFileBuffer& reader) override;
    void Delete(CEditTransaction& transaction) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A new channel pressure of the instrument at the offset in the
    // measure's column, as one step; null when it cannot be found afterwards.
    static CMidiChannelPressure* Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                        MidiInstrument* instrument, int offset, int pressure);
    // Undoable; nothing when unchanged.
    void ChangePressure(CEditTransaction& transaction, int pressure);

    int GetPressure() const { return m_nPressure; }
    void SetPressure(int pressure) { m_nPressure = pressure & 127; }

private:
    int m_nPressure = 0;
};

class CMidiKeyPressure : public CMidiChannelPressure {
public:
    explicit CMidiKeyPressure(MidiId id, int pressure = 0, int key = 0);

    CMidiTrackEvent* Clone() const override;
    std::uint32_t GetShortMessage(int index) const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool ReadData(CMidiFileBuffer& reader) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamText(int index, int mode) const override;

    static CMidiKeyPressure* Insert(CEditTransaction& transaction, CMidiMeasure& measure, MidiInstrument* instrument,
                                    int offset, int pressure, int key);
    // Undoable; nothing when unchanged.
    void ChangeKey(CEditTransaction& transaction, int key);

    int GetKey() const { return m_nKey; }
    // Kept to 0..127.
    void SetKey(int key);

private:
    int m_nKey = 0;
};

} // namespace jx
