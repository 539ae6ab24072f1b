/*
 * Splits a note into repetitions of its own pitch, shortening the note itself to the first one and
 * handing its outgoing tie to the last.
 */
#include "CMidiTremolo.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiOrnamentNotes.h"

#include <cmath>

namespace jx {

double TremoloStep(int division, int strokes)
{
    // Kept as a fraction: 480 with 6 strokes gives 7.5.
    return std::ldexp(static_cast<double>(division), -strokes);
}

int TremoloNoteLength(double step)
{
    return static_cast<int>(std::floor(step - step / 3 + 0.5));
}

void CMidiTremolo::Perform(CMidiNote& note)
{
    const CMidi* const midi = note.GetMeasure()->GetMidi();
    const int length = note.GetDuration();
    const double step = TremoloStep(midi ? midi->GetDivision() : CMidi::kDefaultDivision, m_nStrokes);
    // At least two repetitions must fit, or the note stays whole.
    if (!(step > 0) || step >= length || length < 2 * step)
        return;
    const int sounding = TremoloNoteLength(step);
    const std::int64_t start = note.GetTime();
    CMidiNote* const tie = note.GetTiedTo();
    note.SetTiedTo(nullptr);
    SetPlayedLength(note, sounding);
    CMidiNote* last = &note;
    // Each position is rounded by itself, so errors do not add up. Length 480 and step 120 add
    // notes at 120, 240 and 360.
    for (double x = start + step; x <= start + length - step && last; x += step) {
        const auto tick = static_cast<std::int64_t>(std::floor(x + 0.5));
        last = PlaceOrnamentNote(*this, *this, note, tick, sounding, note.GetPitch(), *last);
    }
    if (!last || !tie)
        return;
    if (last->GetTime() + last->GetDuration() == tie->GetTime())
        last->SetTiedTo(tie);
    else
        last->SetNextOrnament(tie);
}

} // namespace jx
