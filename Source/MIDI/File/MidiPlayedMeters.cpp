/*
 * Goes once through the columns in play order, keeping a running tick, and hands each to a walker
 * that remembers the last meter and collects the changes.
 */
#include "File/MidiPlayedMeters.h"

#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "Skeleton/CSystemSequence.h"

#include <memory>
#include <optional>
#include <utility>

namespace jx {

namespace {

bool HoldsTimeSignatureEvent(const CMidiSystem& column)
{
    const CMidiMeasure* first = column.GetFirstMeasure();
    if (!first)
        return false;
    for (const CMidiTrackEvent* event : first->GetEvents())
        if (event->GetStatusValue() == midiMeta && event->GetSubType() == midiMetaTimeSignature)
            return true;
    return false;
}

class MeterWalk {
public:
    void Enter(const CMidiSystem& column, std::int64_t tick)
    {
        const MidiTimeSignature& meter = column.GetTimeSignature();
        if (m_last && *m_last == meter)
            return;
        // Remembered before the event check, so that a column left out still sets the sounding
        // meter: after 4/4, a 3/4 column with its own event and a plain 3/4 column add nothing,
        // and a 4/4 after them is a change again.
        m_last = meter;
        if (!HoldsTimeSignatureEvent(column))
            m_meters.push_back({tick, meter});
    }
    std::vector<PlayedMeter> Take() { return std::move(m_meters); }

private:
    std::optional<MidiTimeSignature> m_last;
    std::vector<PlayedMeter> m_meters;
};

} // namespace

std::vector<PlayedMeter> PlayedMeters(const CMidiPart& part)
{
    MeterWalk walk;
    const std::unique_ptr<CSystemSequence> order = part.BuildPlayOrder();
    if (!order)
        return {};
    std::int64_t tick = 0;
    for (std::size_t k = 0; k < order->GetCount(); ++k) {
        const auto* column = dynamic_cast<const CMidiSystem*>(order->GetMidiSystem(static_cast<int>(k)));
        if (!column)
            continue;
        // The length is added only afterwards, so the walker gets the column's start: lengths 1920
        // and 1440 give starts 0, 1920 and 3360.
        walk.Enter(*column, tick);
        tick += column->GetLength();
    }
    return walk.Take();
}

} // namespace jx
