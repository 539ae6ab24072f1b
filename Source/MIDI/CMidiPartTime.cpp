// A MIDI part's conversions between ticks and measure/beat positions, their
// text forms, and the order in which the score part's systems sound.
#include "CMidiPart.h"

#include "CMidi.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/CSystemSequence.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace jx {

namespace {

bool TimeShownAsTicks()
{
    return GetProgramOption(kOptionTimeDisplay, 0) == 1;
}

// One number of a measure:beat:tick text; stops at the separator.
long ReadTimeField(const char*& text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    text = end;
    while (*text && *text != ':')
        ++text;
    if (*text == ':')
        ++text;
    return value;
}

} // namespace

std::int64_t CMidiPart::GetEndTime() const
{
    return m_pLastSystem ? m_pLastSystem->GetStart() + m_pLastSystem->GetLength() : 0;
}

void CMidiPart::TimeToMeasureBeat(std::int64_t tick, int& measure, int& beat, int& rest) const
{
    measure = beat = rest = 0;
    const CMidiSystem* system = m_pFirstSystem;
    if (!system)
        return;
    std::int64_t measures = 0;
    while (system->GetNext() && tick >= system->GetEndTime()) {
        measures += system->GetMeasureCount();
        system = system->GetNext();
    }
    std::int64_t remainder = tick - system->GetStart();
    const std::int64_t measureLength = system->GetMeasureLength();
    if (measureLength > 0 && remainder >= measureLength) {
        measures += remainder / measureLength;
        remainder %= measureLength;
    }
    const std::int64_t beatLength = system->GetBeatTicks();
    measure = static_cast<int>(measures);
    if (beatLength > 0) {
        beat = static_cast<int>(remainder / beatLength);
        rest = static_cast<int>(remainder % beatLength);
    } else {
        rest = static_cast<int>(remainder);
    }
}

std::int64_t CMidiPart::MeasureBeatToTime(int measure, int beat, int tick) const
{
    if (measure < 0 || beat < 0 || tick < 0 || !m_pFirstSystem)
        return 0;
    // The measure reached: its column, its place there and its start; past
    // the last column the last column's measures continue. Whole columns are
    // passed at once, so that the walk takes one step per column whatever
    // the numbers typed.
    const CMidiSystem* system = m_pFirstSystem;
    std::int64_t inColumn = 0;
    std::int64_t start = system->GetStart();
    const auto advance = [&](std::int64_t count) {
        while (count > 0) {
            // A column holds at least one measure.
            const std::int64_t left = std::max<std::int64_t>(1, system->GetMeasureCount() - inColumn);
            if (system->GetNext() && count >= left) {
                count -= left;
                system = system->GetNext();
                inColumn = 0;
                start = system->GetStart();
            } else {
                start += count * system->GetMeasureLength();
                inColumn += count;
                count = 0;
            }
        }
    };
    advance(measure);
    // A column's numerator is at least 1, so the beats run out: each full
    // numerator of beats moves on by one measure of the column reached.
    std::int64_t beats = beat;
    while (beats >= system->GetNumerator()) {
        const std::int64_t numerator = system->GetNumerator();
        std::int64_t measures = beats / numerator;
        if (system->GetNext())
            measures = std::min(measures, std::max<std::int64_t>(1, system->GetMeasureCount() - inColumn));
        beats -= measures * numerator;
        advance(measures);
    }
    return tick + start + beats * system->GetBeatTicks();
}

CString CMidiPart::FormatTime(std::int64_t tick) const
{
    if (TimeShownAsTicks()) {
        CString text;
        text.Format("%lu", static_cast<unsigned long>(tick));
        return text;
    }
    int measure = 0;
    int beat = 0;
    int rest = 0;
    TimeToMeasureBeat(tick, measure, beat, rest);
    return FormatMeasureBeat(measure, beat, rest);
}

CString CMidiPart::FormatMeasureBeat(int measure, int beat, int tick) const
{
    CString text;
    if (TimeShownAsTicks())
        text.Format("%lu", static_cast<unsigned long>(MeasureBeatToTime(measure, beat, tick)));
    else
        text.Format("%u:%u:%04u", static_cast<unsigned>(measure + 1), static_cast<unsigned>(beat + 1),
                    static_cast<unsigned>(tick));
    return text;
}

std::int64_t CMidiPart::ParseTime(const char* text) const
{
    if (!text)
        return -1;
    if (TimeShownAsTicks()) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &end, 10);
        const bool whole = end != text && *end == '\0' && errno == 0;
        return value == 0 && !whole ? -1 : std::min<std::int64_t>(value, GetEndTime());
    }
    const char* cursor = text;
    const long measure = ReadTimeField(cursor) - 1;
    const long beat = ReadTimeField(cursor) - 1;
    const long tick = ReadTimeField(cursor);
    if (measure < 0 || beat < 0 || tick < 0 || measure > INT32_MAX || beat > INT32_MAX || tick > INT32_MAX)
        return -1;
    // A typed time lies inside the piece: any larger one means its end.
    return std::min(MeasureBeatToTime(static_cast<int>(measure), static_cast<int>(beat), static_cast<int>(tick)),
                    GetEndTime());
}

std::unique_ptr<CSystemSequence> CMidiPart::BuildPlayOrder() const
{
    CPart* scorePart = GetScorePart();
    if (!scorePart)
        return nullptr;
    auto sequence = std::make_unique<CSystemSequence>();
    if (const CSystemManager* manager = scorePart->GetSystemManager()) {
        for (std::size_t i = 0; i < manager->GetSystemCount(); ++i) {
            CSystem* system = manager->GetSystem(i);
            if (system && system->HasSelectedMeasure())
                sequence->Append({static_cast<int>(i), system, 0});
            else if (!sequence->IsEmpty())
                break;
        }
    }
    if (sequence->IsEmpty())
        scorePart->BuildPlaybackOrder(*sequence);
    return sequence;
}

void CMidiPart::RescaleDivision(int oldDivision, int newDivision)
{
    RecalcAllStarts();
    // Free tracks keep every event's tick; the others render again.
    const std::vector<CMidiTrack*> tracks = m_tracks;
    for (CMidiTrack* track : tracks)
        track->RetimeEvents(oldDivision, newDivision);
}

} // namespace jx
