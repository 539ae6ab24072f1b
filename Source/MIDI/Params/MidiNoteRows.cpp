// The rows of a note: the tie chain's duration, the pitch and the velocity
// (shown as a value or a percentage by option 1283).
#include "CMidiListParams.h"
#include "CMidiNote.h"
#include "CMidiTimeParam.h"
#include "MidiParamTexts.h"

namespace jx {

std::unique_ptr<CMidiParam> CMidiNote::CreateParam(int index)
{
    switch (index) {
    case midiParamDuration: return std::make_unique<CMidiDurationParam>(this, index, GetTiedLength(1));
    case midiParamPitch: return std::make_unique<CMidiPitchParam>(this, index, m_nPitch);
    case midiParamP1:
        return std::make_unique<CMidiNumericBoundParam>(this, index, m_nWrittenVelocity, 0, 127,
                                                        kOptionVelocityDisplay);
    default: return CMidiEvent::CreateParam(index);
    }
}

CString CMidiNote::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamVelocity) : CMidiEvent::GetParamName(index);
}

CString CMidiNote::GetParamText(int index, int mode) const
{
    auto* self = const_cast<CMidiNote*>(this);
    switch (index) {
    case midiParamDuration: {
        CMidiDurationParam duration(self, index);
        duration.SetTimeBasis(mode);
        duration.Reload();
        return duration.GetText();
    }
    case midiParamPitch: return GetName();
    case midiParamP1:
        return CMidiNumericBoundParam(self, index, GetVelocity(mode == 1 ? 1 : 0), 0, 127, kOptionVelocityDisplay)
            .GetText();
    default: return CMidiEvent::GetParamText(index, mode);
    }
}

} // namespace jx
