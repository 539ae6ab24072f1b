/*
 * Converts drum strokes between ticks and fractions of a beat, and keeps a pattern's name, size
 * and event list. AddEvent grows the measure and beat counts to fit what it stores. For playback,
 * BeginMeasure maps a score measure to a pattern measure and NextEvent then steps through the
 * strokes stored for it. Both work on a cursor inside the object, so one pattern cannot serve two
 * walks at once.
 */
#include "Tables/CDrumData.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::int64_t kThousandths = 1000;

// The beat's length in ticks; a measure shorter than its beats still gets 1.
std::int64_t BeatTicks(std::int64_t measureTicks, int beatsInMeasure)
{
    return std::max<std::int64_t>(measureTicks / std::max(beatsInMeasure, 1), 1);
}

} // namespace

std::int64_t tagDrumEvent::StartTick(std::int64_t measureTicks, int beatsInMeasure) const
{
    const std::int64_t beatTicks = BeatTicks(measureTicks, beatsInMeasure);
    // With 1920 ticks and 4 beats, a beat has 480 ticks; beat 2 with offset 500 gives 960 + 240 =
    // 1200. Multiplying before dividing keeps the fraction.
    return beatTicks * beat + beatTicks * offset / kThousandths;
}

std::int64_t tagDrumEvent::LengthTicks(std::int64_t measureTicks, int beatsInMeasure) const
{
    return std::max<std::int64_t>(BeatTicks(measureTicks, beatsInMeasure) * length / kThousandths, 1);
}

void tagDrumEvent::SetFromTicks(std::int64_t tick, std::int64_t duration, std::int64_t measureTicks,
                                int beatsInMeasure)
{
    const std::int64_t beatTicks = BeatTicks(measureTicks, beatsInMeasure);
    beat = static_cast<std::uint8_t>(tick / beatTicks);
    // The inverse of StartTick: tick 1200 leaves 240 of a 480-tick beat, which becomes 500.
    offset = static_cast<std::uint16_t>(tick % beatTicks * kThousandths / beatTicks);
    length = static_cast<std::uint16_t>(duration * kThousandths / beatTicks);
}

bool CDrumData::operator==(const CDrumData& other) const
{
    return m_events == other.m_events && m_strName == other.m_strName && m_nCategory == other.m_nCategory &&
           m_nMeasures == other.m_nMeasures && m_nBeats == other.m_nBeats &&
           m_nFirstMeasure == other.m_nFirstMeasure && m_nLastMeasure == other.m_nLastMeasure;
}

void CDrumData::SetNameFromFile(const CString& fileName)
{
    CString name = fileName;
    const int slash = name.ReverseFind('/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.Find('.');
    m_strName = dot >= 0 ? name.Left(dot) : name;
}

void CDrumData::ExtendMeasures(int count)
{
    if (count > m_nMeasures)
        m_nMeasures = static_cast<std::uint16_t>(std::min(count, 0xFFFF));
}

CString CDrumData::GetRangeText() const
{
    CString text;
    if (IsOpenEnded())
        text.Format("%3i - ...\t%s", m_nFirstMeasure + 1, static_cast<const char*>(m_strName));
    else
        text.Format("%3i - %-3i\t%s", m_nFirstMeasure + 1, m_nLastMeasure + 1, static_cast<const char*>(m_strName));
    return text;
}

void CDrumData::Clear()
{
    // The first and last measure stay, so a cleared range of a drum track turns silent in its
    // place.
    m_strName.Empty();
    m_events.clear();
    m_nCursor = 0;
}

void CDrumData::AddEvent(const tagDrumEvent& event)
{
    m_events.push_back(event);
    if (m_nMeasures <= event.measure)
        m_nMeasures = static_cast<std::uint16_t>(std::min(event.measure + 1, 0xFFFF));
    if (m_nBeats <= event.beat)
        m_nBeats = static_cast<std::uint16_t>(event.beat + 1);
}

void CDrumData::BeginMeasure(int scoreMeasure)
{
    // Unsigned on purpose: a measure before the range's start still maps
    // into the pattern instead of dividing a negative number.
    const std::uint32_t distance = static_cast<std::uint32_t>(scoreMeasure) - static_cast<std::uint32_t>(m_nFirstMeasure);
    // A two-measure pattern whose range starts at 4 plays its measure 1 in score measure 7, since
    // 3 % 2 = 1.
    m_nWalkMeasure = static_cast<int>(distance % std::max<std::uint32_t>(m_nMeasures, 1));
    m_nCursor = 0;
}

const tagDrumEvent* CDrumData::NextEvent()
{
    while (m_nCursor < m_events.size()) {
        const tagDrumEvent& event = m_events[m_nCursor++];
        // Until BeginMeasure has been called, the walk measure is -1 and the walk yields all
        // events.
        if (m_nWalkMeasure == -1 || event.measure == m_nWalkMeasure)
            return &event;
    }
    return nullptr;
}

} // namespace jx
