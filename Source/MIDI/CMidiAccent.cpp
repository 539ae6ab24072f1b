/*
 * Raises the played velocity of a chord's notes in the measure being rendered by a percentage. The
 * base is the written velocity, so a raise is not computed on top of an earlier one.
 */
#include "CMidiAccent.h"

#include "CMidiNote.h"
#include "Items/CStemChunk.h"

#include <algorithm>

namespace jx {

int CMidiAccent::GetPercentByte() const
{
    if (const CStemChunk* chord = GetChord())
        return chord->GetParam(stemParamAccentVelocity);
    return m_nPercentByte;
}

void CMidiAccent::Render(CMidiMeasure& measure)
{
    const bool sforzato = GetKind() == midiGroupSforzato || GetKind() == midiGroupSforzando;
    const int byte = GetPercentByte();
    if (!sforzato && (byte & 0x80))
        return;
    const int raise = sforzato ? kSforzatoRaisePercent : byte & 0x7F;
    for (CMidiTrackEvent* member : GetMembers()) {
        auto* note = dynamic_cast<CMidiNote*>(member);
        if (!note || note->GetMeasure() != &measure || !AppliesTo(*note))
            continue;
        // The written velocity is the one the dynamics in force give.
        const int base = note->GetWrittenVelocity();
        // Integer arithmetic: base 80 raised by 15 % gives 92, while base 120 gives 138 and is
        // clamped to 127.
        note->SetPlayedVelocity(std::clamp(base + base * raise / 100, 0, 127), true);
    }
}

} // namespace jx
