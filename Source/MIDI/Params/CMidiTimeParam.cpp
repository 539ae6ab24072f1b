/*
 * Edits positions and durations that are stored as ticks but may be typed as measure:beat:tick,
 * depending on a program option. Both classes share the text reader and the tick path, and
 * SetValue keeps results from going below 0. Positions count measures and beats from 1 and are
 * converted by the document's first part; durations count from 0 and are converted by the system
 * of the event's measure. Reload takes the numbers straight from the event instead of parsing its
 * text.
 */
#include "CMidiTimeParam.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "Options/ProgramOptions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace jx {

CMidiTimeParam::CMidiTimeParam(CMidiTrackEvent* event, int column, int value)
    : CMidiNumericParam(event, column, std::max(value, 0))
{
}

bool CMidiTimeParam::ShowsTicks()
{
    return GetProgramOption(kOptionTimeDisplay, 0) == 1;
}

void CMidiTimeParam::ReadMeasureBeatTick(const CString& text, int& measure, int& beat, int& tick)
{
    measure = 1;
    beat = 1;
    tick = 0;
    // Read as "%d:%d:%d" would, numbers kept to int; what cannot be read
    // keeps its default.
    int* const fields[3] = {&measure, &beat, &tick};
    const char* cursor = text;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        // No digits were consumed, so this field and those after it keep their defaults. "3:2"
        // gives 3, 2, 0 and an empty text gives 1, 1, 0.
        if (end == cursor)
            break;
        *fields[i] = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
        cursor = end;
        if (*cursor != ':')
            break;
        ++cursor;
    }
}

bool CMidiTimeParam::SetTicksText(const CString& text)
{
    if (!CMidiNumericParam::SetText(text))
        return false;
    // The base class stores the number directly, so it is passed through SetValue to turn a
    // negative one into 0.
    SetValue(GetValue());
    return true;
}

CString CMidiTimeParam::GetAcceptedChars() const
{
    return ShowsTicks() ? CString("0123456789") : CString("0123456789:");
}

CString CMidiTimeParam::GetText() const
{
    const CMidiTrackEvent* event = GetEvent();
    const CMidi* midi = event ? event->GetMidi() : nullptr;
    if (!midi || midi->GetPartCount() == 0)
        return CMidiNumericParam::GetText();
    return midi->FormatTime(GetValue());
}

bool CMidiTimeParam::IsValidText(const CString& text) const
{
    if (ShowsTicks())
        return CMidiNumericParam::IsValidText(text);
    int measure = 0;
    int beat = 0;
    int tick = 0;
    ReadMeasureBeatTick(text, measure, beat, tick);
    // Missing fields have valid defaults, so only a number actually typed as too small fails, such
    // as "0:1:0".
    return measure > 0 && beat > 0 && tick >= 0;
}

bool CMidiTimeParam::SetText(const CString& text)
{
    if (ShowsTicks())
        return SetTicksText(text);
    const CMidiTrackEvent* event = GetEvent();
    const CMidi* midi = event ? event->GetMidi() : nullptr;
    if (!midi || midi->GetPartCount() == 0 || !IsValidText(text))
        return false;
    int measure = 0;
    int beat = 0;
    int tick = 0;
    ReadMeasureBeatTick(text, measure, beat, tick);
    // The text counts measures and beats from 1, the part from 0: "3:2:10" asks for measure 2,
    // beat 1, tick 10.
    const std::int64_t time = midi->GetPart(0)->MeasureBeatToTime(measure - 1, beat - 1, tick);
    SetValue(static_cast<int>(std::min<std::int64_t>(time, INT_MAX)));
    return true;
}

void CMidiTimeParam::Reload()
{
    const CMidiTrackEvent* event = GetEvent();
    // An event outside a measure keeps both its current and its loaded value.
    if (!event || !event->GetMeasure())
        return;
    SetValue(static_cast<int>(std::min<std::int64_t>(event->GetTime(GetTimeBasis() == 1 ? 1 : 0), INT_MAX)));
    MarkLoaded();
}

void CMidiTimeParam::SetValue(int value)
{
    CMidiNumericParam::SetValue(std::max(value, 0));
}

// ---- Duration ---------------------------------------------------------------------------------

CMidiDurationParam::CMidiDurationParam(CMidiTrackEvent* event, int column, int value)
    : CMidiTimeParam(event, column, value)
{
}

// Hides the base class's GetColumn, which returns the cell's column number. Inside this class the
// name yields the system used for conversion, or null when the event or its measure is absent;
// calls through a base reference still get the number.
CMidiSystem* CMidiDurationParam::GetColumn() const
{
    const CMidiTrackEvent* event = GetEvent();
    const CMidiMeasure* measure = event ? event->GetMeasure() : nullptr;
    return measure ? measure->GetSystem() : nullptr;
}

CString CMidiDurationParam::GetText() const
{
    const CMidiSystem* column = GetColumn();
    if (ShowsTicks() || !column)
        return CMidiNumericParam::GetText();
    int measures = 0;
    int beats = 0;
    std::int64_t rest = 0;
    column->TicksToMeasuresBeats(GetValue(), measures, beats, rest);
    CString text;
    // Measures and beats are not raised by 1, so a length of one beat and 30 ticks reads
    // "0:1:0030". The leading zeros are harmless on the way back because the reader uses base 10.
    text.Format("%d:%d:%04d", measures, beats, static_cast<int>(rest));
    return text;
}

bool CMidiDurationParam::IsValidText(const CString& text) const
{
    if (ShowsTicks())
        return CMidiNumericParam::IsValidText(text);
    int measures = 0;
    int beats = 0;
    int ticks = 0;
    ReadMeasureBeatTick(text, measures, beats, ticks);
    // Zero is allowed in each field, unlike in a position.
    return measures >= 0 && beats >= 0 && ticks >= 0;
}

bool CMidiDurationParam::SetText(const CString& text)
{
    if (ShowsTicks())
        return SetTicksText(text);
    const CMidiSystem* column = GetColumn();
    if (!column || !IsValidText(text))
        return false;
    int measures = 0;
    int beats = 0;
    int ticks = 0;
    ReadMeasureBeatTick(text, measures, beats, ticks);
    const std::int64_t length = column->MeasuresBeatsToTicks(measures, beats, ticks);
    SetValue(static_cast<int>(std::min<std::int64_t>(length, INT_MAX)));
    return true;
}

void CMidiDurationParam::Reload()
{
    // The cast also gives null for a missing event. Anything but a note goes back to its loaded
    // value, which drops an unapplied edit.
    auto* note = dynamic_cast<CMidiNote*>(GetEvent());
    if (note)
        SetValue(note->GetTiedLength(GetTimeBasis() == 1 ? 1 : 0));
    else
        SetValue(GetLoadedValue());
    MarkLoaded();
}

} // namespace jx
