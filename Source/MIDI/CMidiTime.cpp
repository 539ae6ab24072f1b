// The MIDI document's time base: division, default tempo, tick-to-time
// conversions, and the values of the console and the views (snap grid,
// transposition, master volumes).
#include "CMidi.h"

#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CString.h"
#include "IMidiEditOperations.h"
#include "MidiThread.h"
#include "Skeleton/CScore.h"

#include <algorithm>

namespace jx {

namespace {

// Microseconds per quarter note of a quarter-note rate; 0 when not positive.
std::int32_t QuarterRateToTempo(std::int32_t quartersPerMinute)
{
    // Integer division drops the fraction: 100 quarters per minute give 600000, 110 give 545454.
    // The test also keeps a rate of 0 from dividing.
    return quartersPerMinute > 0 ? 60000000 / quartersPerMinute : 0;
}

constexpr std::int32_t kQuartersPerMinuteWithoutScore = 100;

} // namespace

void CMidi::ChangeDivision(CEditTransaction& transaction, int ticks)
{
    AssertMidiThread();
    if (ticks == m_nDivision || ticks <= 0)
        return;
    if (!GetScore()) {
        // The content must still fit the columns once they are re-timed.
        for (CMidiPart* part : m_parts) {
            // Read once, before columns are added: this is the tick the content reaches, and it
            // must not grow with the columns appended below.
            const std::int64_t end = part->GetEndTime();
            auto lengthAtNew = [&] {
                std::int64_t sum = 0;
                for (CMidiSystem* system = part->GetFirstSystem(); system; system = system->GetNext())
                    sum += system->GetLengthAtDivision(ticks);
                return sum;
            };
            // The end is compared as an unchanged tick count, so a smaller division needs more
            // columns. Going from 480 to 120, four columns of four quarters shrink from 7680 to
            // 1920 ticks, and content up to 7680 then needs sixteen.
            while (lengthAtNew() < end) {
                const int before = part->GetSystemCount();
                part->GetOrAddSystemAt(transaction, part->GetEndTime(), 0);
                // When no column could be added the sum would stay short for good, so the loop
                // gives up instead of running forever.
                if (part->GetSystemCount() == before)
                    break;
            }
        }
    }
    GetMidiEditOperations().ChangeDivision(transaction, *this, ticks);
}

void CMidi::ApplyDivision(int ticks)
{
    AssertMidiThread();
    const int old = m_nDivision;
    // The new division is in place before the parts rescale; the old one is passed along because
    // it can no longer be read from the document.
    m_nDivision = ticks;
    for (CMidiPart* part : m_parts)
        part->RescaleDivision(old, ticks);
}

int CMidi::GetNoteValueTicks(int code) const
{
    // Codes up to 1 give eight quarters. From code 2 on each step halves: at division 480, code 2
    // gives 1920, code 4 gives 480 and code 7 gives 60.
    if (code <= 1)
        return m_nDivision * 8;
    // The bound keeps the shift at 30 or less, within the width of an int; higher codes give 0.
    return code - 2 < 31 ? (m_nDivision * 4) >> (code - 2) : 0;
}

int CMidi::GetDurationTicks(int multiplier, int divisor, int code, int dots) const
{
    int addition = GetNoteValueTicks(code);
    int ticks = addition;
    // Each dot adds half of the previous addition: 480 with two dots is 480 + 240 + 120 = 840.
    for (int dot = 0; dot < dots; ++dot) {
        addition /= 2;
        ticks += addition;
    }
    // Multiplying first loses a fraction only once: 2/3 of 480 is 960 / 3 = 320.
    return divisor != 0 ? multiplier * ticks / divisor : 0;
}

// Can be called repeatedly: the event is created once, and later calls only bring it back to tick
// 0 of the first track's first measure. That placement needs a score; without one the event stays
// outside the measures.
void CMidi::EnsureDefaultTempo()
{
    const CScore* score = GetScore();
    if (!m_pDefaultTempo) {
        m_pDefaultTempo = new CMidiTempo(
            NewObjectId(), QuarterRateToTempo(score ? score->GetDefaultQuarterTempo() : kQuartersPerMinuteWithoutScore));
        m_pDefaultTempo->SetDefaultOf(this);
    }
    const CMidiTrack* track = score && !m_parts.empty() ? m_parts.front()->GetFirstTrack() : nullptr;
    CMidiMeasure* first = track ? track->GetFirstMeasure() : nullptr;
    if (!first)
        return;
    CMidiMeasure* const current = m_pDefaultTempo->GetMeasure();
    // Removed without deleting, since the same object is added to the new first measure below.
    if (current && current != first)
        current->RemoveEvent(m_pDefaultTempo, false);
    // The times are set before the sort or the insertion, so that the event is ordered by its new
    // position.
    m_pDefaultTempo->SetTimes(0, 0);
    if (current == first)
        first->SortEvents();
    else
        first->AddEvent(m_pDefaultTempo);
}

void CMidi::ForgetDefaultTempo()
{
    // Ends the document's hold on the event. One that sits in a measure is left to that measure;
    // one without a measure has no other holder here and is deleted.
    CMidiTempo* const event = m_pDefaultTempo;
    m_pDefaultTempo = nullptr;
    if (!event)
        return;
    event->SetDefaultOf(nullptr);
    if (!event->GetMeasure())
        delete event;
}

std::int32_t CMidi::GetDefaultTempo() const
{
    // 0 stands for no default tempo, which TempoInForce takes as a sign to use its own fallback.
    return m_pDefaultTempo ? m_pDefaultTempo->GetTempo() : 0;
}

void CMidi::SetDefaultTempo(std::int32_t microsecondsPerQuarter)
{
    // EnsureDefaultTempo creates the event even without a score or measures, so the pointer is
    // valid below.
    if (!m_pDefaultTempo)
        EnsureDefaultTempo();
    m_pDefaultTempo->SetTempo(microsecondsPerQuarter);
}

std::int64_t CMidi::TicksToMs(int division, std::int64_t ticks, std::int64_t microsecondsPerQuarter)
{
    if (division <= 0)
        return 0;
    // With division 480 and 500000 microseconds, 960 ticks give 1000 ms. Multiplying first in 64
    // bits keeps the precision; both divisions truncate.
    return ticks * microsecondsPerQuarter / division / 1000;
}

std::int64_t CMidi::TicksToMs(std::int64_t ticks) const
{
    // The default tempo is applied to the whole span, whatever tempo events lie in it; without a
    // default tempo the result is 0.
    return TicksToMs(m_nDivision, ticks, GetDefaultTempo());
}

std::int64_t CMidi::GetEndTime() const
{
    std::int64_t end = 0;
    for (const CMidiPart* part : m_parts)
        end = std::max(end, part->GetEndTime());
    return end;
}

int CMidi::GetMeasureCount() const
{
    if (m_parts.empty())
        return 0;
    int measure = 0;
    int beat = 0;
    int rest = 0;
    // The end is that of the longest part, but it is measured in the first part's columns.
    m_parts.front()->TimeToMeasureBeat(GetEndTime(), measure, beat, rest);
    // A started measure counts in full: an end exactly on a measure's start adds nothing, one tick
    // later adds one.
    return measure + (beat != 0 || rest != 0 ? 1 : 0);
}

void CMidi::TimeToMeasureBeat(std::int64_t tick, int& measure, int& beat, int& rest) const
{
    measure = beat = rest = 0;
    if (!m_parts.empty())
        m_parts.front()->TimeToMeasureBeat(tick, measure, beat, rest);
}

std::int64_t CMidi::MeasureBeatToTime(int measure, int beat, int tick) const
{
    return m_parts.empty() ? 0 : m_parts.front()->MeasureBeatToTime(measure, beat, tick);
}

CString CMidi::FormatTime(std::int64_t tick) const
{
    return m_parts.empty() ? CString() : m_parts.front()->FormatTime(tick);
}

std::int64_t CMidi::ParseTime(const char* text) const
{
    return m_parts.empty() ? 0 : m_parts.front()->ParseTime(text);
}

void CMidi::SetTransposition(int semitones)
{
    m_nTransposition = std::clamp(semitones, -24, 24);
}

std::int32_t CMidi::GetMasterVolumeB(int slot) const
{
    return slot < kMasterVolumeSlots ? m_masterVolumeB[static_cast<std::size_t>(slot)] : 0;
}

void CMidi::SetSnap(int command)
{
    m_nSnapCommand = command;
    switch (command) {
    case 22401: m_nSnap = 1; break;
    // The note codes are those of GetNoteValueTicks, and two thirds of a value make its triplet:
    // at division 480, 22404 gives 240 and 22405 gives 160.
    case 22402: m_nSnap = GetNoteValueTicks(2); break;
    case 22403: m_nSnap = GetNoteValueTicks(3); break;
    case 22404: m_nSnap = GetNoteValueTicks(5); break;
    case 22405: m_nSnap = 2 * GetNoteValueTicks(5) / 3; break;
    case 22406: m_nSnap = GetNoteValueTicks(4); break;
    case 22407: m_nSnap = GetNoteValueTicks(6); break;
    case 22408: m_nSnap = 2 * GetNoteValueTicks(6) / 3; break;
    case 22409: m_nSnap = GetNoteValueTicks(7); break;
    case 22410: m_nSnap = 2 * GetNoteValueTicks(7) / 3; break;
    // Any other command falls to the finest of these note values, 15 ticks at division 480.
    default: m_nSnap = GetNoteValueTicks(9); break;
    }
}

} // namespace jx
