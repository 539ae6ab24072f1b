// A key signature: sharps (negative for flats, -7..7) and mode (0 major,
// 1 minor).
#pragma once

#include "CMidiMetaEvent.h"

namespace jx {

class CMidiMetaKeySignature : public CMidiMetaEvent {
public:
    explicit CMidiMetaKeySignature(MidiId id, int sharps = 0, int mode = 0);

    CMidiTrackEvent* Clone() const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // Sharps as a signed byte, then the mode; both kept to their ranges.
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    int GetParamCount() const override { return 7; }
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A new key signature at the offset in the measure's column, as one
    // step; null when it cannot be found afterwards.
    static CMidiMetaKeySignature* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset, int sharps,
                                         int mode);
    // Undoable; nothing when both are unchanged or outside any measure.
    void ChangeKey(CEditTransaction& transaction, int sharps, int mode);
    void ChangeMode(CEditTransaction& transaction, int mode);

    int GetSharps() const { return m_nSharps; }
    int GetMode() const { return m_nMode; }
    void SetSharps(int sharps);
    void SetMode(int mode);

private:
    int m_nSharps = 0;
    int m_nMode = 0;
};

} // namespace jx
