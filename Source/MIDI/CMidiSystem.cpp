// A measure column: its slots, lengths, conversions and time signature.
#include "CMidiSystem.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiThread.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

namespace {

// A quarter note in score units, and the eight eighths of a whole note.
constexpr std::int64_t kScoreUnitsPerWhole = 8 * 43008;

} // namespace

CMidiSystem::CMidiSystem(MidiId id, CMidiPart* part)
    : CMidiObject(id), m_pPart(part),
      m_measures(static_cast<std::size_t>(part ? part->GetTrackCount(false) : 0), nullptr)
{
    // All slots are still null and there is no next column, so this only stores the meter and
    // resets the start; no time-signature event is created.
    SetMeter(4, 4, MidiClocksPerClick(4, 4), 8);
}

CMidiSystem::~CMidiSystem() = default;

CMidi* CMidiSystem::GetMidi() const
{
    return m_pPart ? m_pPart->GetMidi() : nullptr;
}

CSystem* CMidiSystem::GetScoreSystem() const
{
    return dynamic_cast<CSystem*>(GetScorePartner());
}

// ---- Track slots ------------------------------------------------------------------------------

CMidiMeasure* CMidiSystem::GetTrackMeasure(const CMidiTrack& track) const
{
    const int index = track.GetIndex();
    return index >= 0 && index < GetTrackSlotCount() ? m_measures[static_cast<std::size_t>(index)] : nullptr;
}

bool CMidiSystem::GetSavedSelectionRange(int& first, int& last) const
{
    // The range runs from the lowest to the highest slot with a selection. With selections in
    // slots 1 and 3 it is 1 to 3, although slot 2 may have none.
    first = 0;
    last = -1;
    for (int t = 0; t < GetTrackSlotCount(); ++t) {
        const CMidiMeasure* measure = m_measures[static_cast<std::size_t>(t)];
        if (!measure || !measure->HasSavedSelection())
            continue;
        if (last < 0)
            first = t;
        last = t;
    }
    return last >= 0;
}

CMidiMeasure* CMidiSystem::FindMeasureById(MidiId id) const
{
    for (CMidiMeasure* measure : m_measures)
        if (measure && measure->GetId() == id)
            return measure;
    return nullptr;
}

CMidiMeasure* CMidiSystem::GetNextTrackMeasure(const CMidiMeasure* measure) const
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    // The neighbouring slot can itself be empty, so null does not prove that the measure is in the
    // last slot.
    return found == m_measures.end() || found + 1 == m_measures.end() ? nullptr : *(found + 1);
}

CMidiMeasure* CMidiSystem::GetPrevTrackMeasure(const CMidiMeasure* measure) const
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    return found == m_measures.end() || found == m_measures.begin() ? nullptr : *(found - 1);
}

void CMidiSystem::InsertTrackSlot(int index)
{
    // A negative index inserts at the front and one past the end appends. The new slot stays null
    // until SetMeasure fills it, and the measures behind it move up by one index.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_measures.size());
    m_measures.insert(m_measures.begin() + static_cast<std::ptrdiff_t>(at), nullptr);
}

void CMidiSystem::RemoveTrackSlot(int index)
{
    if (index >= 0 && index < GetTrackSlotCount())
        m_measures.erase(m_measures.begin() + index);
}

void CMidiSystem::SetMeasure(int trackIndex, CMidiMeasure* measure)
{
    // The index is not checked: the slot must exist already, from the constructor or
    // InsertTrackSlot.
    m_measures[static_cast<std::size_t>(trackIndex)] = measure;
}

// ---- Lengths ------------------------------------------------------------------------------------

std::int64_t CMidiSystem::GetMeasureLength() const
{
    const CMidi* midi = GetMidi();
    const std::int64_t division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    // The written length of the score system counts only while the flag is off; without a linked
    // system the meter decides again.
    if (!m_bLengthFromMeter)
        if (const CSystem* system = GetScoreSystem())
            return ScoreUnitsToTicks(static_cast<std::uint32_t>(system->GetWrittenLength()));
    // Multiplied before dividing to keep the integer result exact for usual meters: 6/8 at
    // division 480 gives 480 * 6 * 4 / 8 = 1440 ticks.
    return division * m_timeSignature.numerator * 4 / m_timeSignature.denominator;
}

std::int64_t CMidiSystem::GetLengthAtDivision(int division) const
{
    // Uses the meter even when GetMeasureLength would take the score's length. Two measures of 4/4
    // at division 96 give 384 * 2 = 768.
    return std::int64_t{division} * m_timeSignature.numerator * 4 / m_timeSignature.denominator * m_nMeasureCount;
}

std::int64_t CMidiSystem::GetBeatTicks() const
{
    const CMidi* midi = GetMidi();
    if (!midi || m_timeSignature.denominator == 0)
        return 0;
    return std::int64_t{midi->GetDivision()} * 4 / m_timeSignature.denominator;
}

std::int64_t CMidiSystem::GetEndTime() const
{
    // The next column's start is a stored value, so it is right only after RecalcStarts has
    // followed the last change of length.
    return m_pNext ? m_pNext->GetStart() : m_nStart + GetLength();
}

std::int64_t CMidiSystem::SplitBeats(std::int64_t ticks, std::int64_t& rest) const
{
    const std::int64_t beat = GetBeatTicks();
    // Without a beat length there is nothing to divide by, so all ticks come back as the rest.
    // With a beat of 480, 1000 ticks give 2 beats and a rest of 40.
    if (beat <= 0) {
        rest = ticks;
        return 0;
    }
    rest = ticks % beat;
    return ticks / beat;
}

std::int64_t CMidiSystem::ScoreUnitsToTicks(std::uint32_t units) const
{
    const CMidi* midi = GetMidi();
    const std::int64_t division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    // The factor 8 cancels against the constant, so 43008 units make one division: 480 ticks at
    // division 480. The product is formed in 64 bits before the division cuts it down.
    return std::int64_t{units} * division * 8 / kScoreUnitsPerWhole;
}

std::int64_t CMidiSystem::TicksToScoreUnits(std::int64_t ticks) const
{
    const CMidi* midi = GetMidi();
    const std::int64_t division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    if (division <= 0)
        return 0;
    // Rounded up: score units are finer than ticks, and the tick read back
    // from a cut-down value would be the one before.
    const std::int64_t scale = division * 8;
    const std::int64_t units = ticks * kScoreUnitsPerWhole;
    // At division 480 one tick is 89.6 units. Rounded up to 90 it reads back as tick 1, while 89
    // would read back as 0. Negative values need no addend, because integer division already cuts
    // towards zero, which is upwards for them.
    return units >= 0 ? (units + scale - 1) / scale : units / scale;
}

void CMidiSystem::TicksToMeasuresBeats(std::int64_t ticks, int& measures, int& beats, std::int64_t& rest) const
{
    measures = beats = 0;
    rest = 0;
    // The columns of this meter that the duration passes count in this
    // column's length; what lies beyond a change of meter counts in the
    // other one's.
    std::int64_t own = ticks;
    // Example at division 480: 3840 ticks from a 4/4 column followed by a last column in 3/4. The
    // first 1920 ticks stay here as one measure; the other 1920 go to the next column, which makes
    // them one measure of 1440 and one beat of 480. The result is 2 measures, 1 beat and no rest.
    std::int64_t passed = 0;
    for (const CMidiSystem* system = this; system->GetNext(); system = system->GetNext()) {
        passed += system->GetLength();
        if (passed > ticks)
            break;
        const CMidiSystem* next = system->GetNext();
        if (!(next->m_timeSignature == m_timeSignature)) {
            own = passed;
            // This call resets the three outputs before filling them, so this column's own share
            // must be added afterwards.
            next->TicksToMeasuresBeats(ticks - passed, measures, beats, rest);
            break;
        }
    }
    const std::int64_t length = GetLength();
    if (length <= 0) {
        rest += own;
        return;
    }
    std::int64_t remainder = own % length;
    measures += static_cast<int>(own / length);
    // SplitBeats takes the ticks by value and the rest by reference, so one variable can serve as
    // both.
    beats += static_cast<int>(SplitBeats(remainder, remainder));
    rest += remainder;
}

std::int64_t CMidiSystem::MeasuresBeatsToTicks(int measures, int beats, std::int64_t ticks) const
{
    std::int64_t total = 0;
    const CMidiSystem* system = this;
    for (int m = 0; m < measures; ++m) {
        // Columns of the same meter all count with this column's length, as in
        // TicksToMeasuresBeats. Past the end of the chain the same length goes on being added.
        total += GetLength();
        const CMidiSystem* next = system->GetNext();
        if (next && !(next->m_timeSignature == m_timeSignature))
            return total + next->MeasuresBeatsToTicks(measures - m - 1, beats, ticks);
        if (next)
            system = next;
    }
    return total + beats * GetBeatTicks() + ticks;
}

// ---- Changes ------------------------------------------------------------------------------------

bool CMidiSystem::SetMeter(int numerator, int denominator, int clocks, int thirtySeconds)
{
    return SetMeter(MidiTimeSignature{numerator, denominator, clocks, thirtySeconds});
}

bool CMidiSystem::SetMeter(const MidiTimeSignature& signature)
{
    AssertMidiThread();
    // Checked before anything is stored, so a refused signature leaves the whole chain as it was.
    if (!signature.IsValid())
        return false;
    StoreMeter(signature);
    // The new meter runs on until a column whose first measure has its own time-signature event.
    // Columns without a first measure take it as well.
    for (CMidiSystem* next = m_pNext; next; next = next->m_pNext) {
        const CMidiMeasure* first = next->GetFirstMeasure();
        if (first && first->HasTimeSignatureEvent())
            break;
        next->StoreMeter(signature);
    }
    // Needed even if no event is set below, because the new meter can change the length of each
    // column it reached.
    RecalcStarts();
    CMidiMeasure* first = GetFirstMeasure();
    if (!first)
        return true;
    if (m_pPrev && m_pPrev->m_timeSignature == signature)
        return true;
    if (first->HasTimeSignatureEvent()) {
        // An existing event keeps its id and only takes the new values.
        first->SetTimeSignatureEvent(first->GetTimeSignatureEventId(), signature);
    } else {
        CMidi* midi = GetMidi();
        first->SetTimeSignatureEvent(midi ? midi->NewObjectId() : 0, signature);
    }
    return true;
}

bool CMidiSystem::SetMeter(CEditTransaction& transaction, int numerator, int denominator)
{
    const CMidiMeasure* first = GetFirstMeasure();
    // Equal values alone do not end the edit: a column without its own event still goes on to
    // SetTimeSignature.
    if (numerator == m_timeSignature.numerator && denominator == m_timeSignature.denominator && first &&
        first->HasTimeSignatureEvent())
        return true;
    // A click on the old meter's beat moves to the new one's; a file's own
    // click stays.
    const bool standard = m_timeSignature.clocksPerClick ==
                          MidiClocksPerClick(m_timeSignature.numerator, m_timeSignature.denominator);
    const int clocks = standard ? MidiClocksPerClick(numerator, denominator) : m_timeSignature.clocksPerClick;
    return SetTimeSignature(transaction, {numerator, denominator, clocks, m_timeSignature.thirtySecondsPerQuarter});
}

bool CMidiSystem::SetTimeSignature(CEditTransaction& transaction, const MidiTimeSignature& signature)
{
    // Tested ahead of both routes, so neither the score system nor the MIDI edit receives an
    // invalid signature.
    if (!signature.IsValid())
        return false;
    const CMidiMeasure* first = GetFirstMeasure();
    if (signature == m_timeSignature && first && first->HasTimeSignatureEvent())
        return true;
    if (CSystem* system = GetScoreSystem()) {
        // The score system changes its meter; the score side sets it here.
        system->SetTimeSignatureValues(transaction, signature.numerator, signature.denominator);
        return true;
    }
    return GetMidiEditOperations().ChangeTimeSignature(transaction, *this, signature);
}

void CMidiSystem::SetMeasureCount(int count)
{
    AssertMidiThread();
    // GetLength multiplies by this count, so a count of 0 would give the column no length.
    m_nMeasureCount = std::max(1, count);
    RecalcStarts();
}

void CMidiSystem::SetLengthFromMeter(bool flag)
{
    AssertMidiThread();
    if (flag == m_bLengthFromMeter)
        return;
    // The order matters: GetMeasureLength chooses its source by this flag, and RecalcStarts may
    // read the score's written length, so the flag and the score's times come first. The measures
    // are queued last, when the starts are final.
    m_bLengthFromMeter = flag;
    if (CSystem* system = GetScoreSystem())
        system->RecalcTimes();
    RecalcStarts();
    InvalidateAll();
}

void CMidiSystem::RecalcStarts()
{
    if (m_pPart)
        m_pPart->StopPlayback();
    for (CMidiSystem* system = this; system; system = system->m_pNext) {
        const CMidiSystem* prev = system->m_pPrev;
        // Builds on the stored start of the previous column, which must be right already when the
        // call begins in mid-chain. A previous start of 1920 with three measures of 1440 gives
        // 6240; the first column gets 0.
        system->m_nStart = prev ? prev->m_nStart + prev->GetLength() : 0;
    }
}

void CMidiSystem::InvalidateAll()
{
    if (!m_pPart)
        return;
    // Empty slots are skipped, and the flush follows once after the whole column is queued.
    for (CMidiMeasure* measure : m_measures)
        if (measure)
            m_pPart->GetUpdateQueue().Add(measure);
    m_pPart->Flush(true);
}

bool CMidiSystem::HasMultiRest() const
{
    const CSystem* system = GetScoreSystem();
    return system && system->GetMultiRestCount() > 0;
}

void CMidiSystem::SetMultiRest(CEditTransaction& transaction, int count)
{
    if (CSystem* system = GetScoreSystem())
        system->SetMultiRest(transaction, count);
}

void CMidiSystem::ClearMultiRest(CEditTransaction& transaction)
{
    // With no multi-measure rest to clear, the transaction is left untouched.
    if (CSystem* system = GetScoreSystem(); system && system->GetMultiRestCount() > 0)
        system->SetMultiRest(transaction, 0);
}

} // namespace jx
