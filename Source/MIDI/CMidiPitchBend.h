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

    int GetBend() const { return m_nBend; }
    // Kept to -8192..8191.
    void SetBend(int bend);

private:
    int m_nBend = 0;
};

} // namespace jx
