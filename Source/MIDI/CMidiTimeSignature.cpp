#include "CMidiTimeSignature.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

namespace jx {

CMidiTrackEvent* CMidiTimeSignature::Clone() const
{
    auto* copy = new CMidiTimeSignature(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

bool CMidiTimeSignature::SetTime(int /*offset*/)
{
    return CMidiMetaEvent::SetTime(0);
}

bool CMidiTimeSignature::SetWrittenTime(int /*offset*/)
{
    return CMidiMetaEvent::SetWrittenTime(0);
}

CMidiSystem* CMidiTimeSignature::GetColumn() const
{
    return GetMeasure() ? GetMeasure()->GetSystem() : nullptr;
}

MidiTimeSignature CMidiTimeSignature::GetMeter() const
{
    const CMidiSystem* column = GetColumn();
    return column ? column->GetTimeSignature() : MidiTimeSignature{};
}

int CMidiTimeSignature::DenominatorPower(int denominator)
{
    int power = 0;
    for (int d = denominator; d > 1; d >>= 1)
        ++power;
    return power;
}

std::uint32_t CMidiTimeSignature::GetShortMessage(int index) const
{
    if (index < 0) {
        const CMidiTrack* track = GetTrack();
        const CMidiTrackEvent* before =
            track ? track->FindLastEventBefore(GetTime(), midiMeta, midiMetaTimeSignature) : nullptr;
        if (before && before != this)
            return before->GetShortMessage(-index);
    }
    const MidiTimeSignature meter = GetMeter();
    return kDriverMeter << 24 | static_cast<std::uint32_t>(meter.numerator & 0xFF) << 16 |
           static_cast<std::uint32_t>(DenominatorPower(meter.denominator)) << 8;
}

bool CMidiTimeSignature::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    const MidiTimeSignature meter = GetMeter();
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(meter.numerator),
                                   static_cast<std::uint8_t>(DenominatorPower(meter.denominator)),
                                   static_cast<std::uint8_t>(meter.clocksPerClick),
                                   static_cast<std::uint8_t>(meter.thirtySecondsPerQuarter)};
    return WriteMeta(buffer, bytes, 4);
}

bool CMidiTimeSignature::ReadData(int length, CMidiFileBuffer& reader)
{
    std::uint8_t bytes[4];
    if (length < 4 || !reader.ReadBytes(4, bytes))
        return false;
    // Denominators above 2^7 do not fit the column's byte, and a numerator
    // of 0 makes measures without length.
    if (bytes[0] == 0 || bytes[1] > 7)
        return false;
    if (CMidiSystem* column = GetColumn())
        column->SetMeter(bytes[0], 1 << bytes[1], bytes[2], bytes[3]);
    return true;
}

} // namespace jx
