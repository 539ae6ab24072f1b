/*
 * Gathers the chords between two markers by walking the staff measure by measure and chunk by
 * chunk. Collecting starts after the begin marker and the list is returned only on meeting the end
 * marker.
 */
#include "Items/SpanCoveredChords.h"

#include "Items/CLongChunkEnd.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

std::vector<CStemChunk*> CollectChordsBetweenMarkers(const CLongChunkEnd* begin, const CLongChunkEnd* end, int voice)
{
    std::vector<CStemChunk*> chords;
    if (!begin || !end || !begin->GetMeasure() || !end->GetMeasure() || !begin->GetStaff())
        return chords;
    const CStaff& staff = *begin->GetStaff();
    bool started = false;
    for (CMeasure* measure = begin->GetMeasure(); measure; measure = staff.GetNextMeasure(measure)) {
        for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
            CMeasureChunk* chunk = measure->GetChunk(i);
            if (chunk == begin) {
                started = true;
                continue;
            }
            if (!started)
                continue;
            // Tested only once the begin marker has been passed, so an end marker lying earlier is
            // not noticed and the walk runs out.
            if (chunk == end)
                return chords;
            auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
            if (!event)
                continue;
            // A negative voice takes all four slots, 0 to 3 just that one.
            for (int slot = 0; slot < 4; ++slot) {
                if (voice >= 0 && slot != voice)
                    continue;
                // The tag test drops derived classes that carry another tag.
                if (auto* chord = dynamic_cast<CStemChunk*>(event->GetVoice(slot)); chord && chord->GetTag() == CStemChunk::kTag)
                    chords.push_back(chord);
            }
        }
    }
    // The end marker was never met (it lies before the begin marker or on
    // another staff): the line covers nothing.
    chords.clear();
    return chords;
}

} // namespace jx
