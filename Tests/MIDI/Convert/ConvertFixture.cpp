/*
 * Writes a score measure as one line of text, so that tests can compare it as a string. The chunks
 * are walked in order, those that are no vertical events are passed over, and each filled voice
 * slot is printed as a chord, a tablature chord or, when neither cast fits, a rest.
 */
#include "ConvertFixture.h"

#include "Items/CRestChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTupletChunkData.h"

#include <sstream>

namespace jx::test {

namespace {

void DescribeValue(std::ostringstream& out, const CDurationChunk& chunk)
{
    out << chunk.GetCode();
    if (chunk.GetDots() > 0)
        out << "." << chunk.GetDots();
}

} // namespace

std::string DescribeMeasure(const CMeasure& measure)
{
    std::ostringstream out;
    for (std::size_t k = 0; k < measure.GetChunkCount(); ++k) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(k));
        if (!event)
            continue;
        // The position is 0 until something is written, so no space leads the text.
        if (out.tellp() > 0)
            out << " ";
        out << "t=" << event->GetTime();
        for (int slot = 0; slot < 4; ++slot) {
            CDurationChunk* chunk = event->GetDurationVoice(slot);
            if (!chunk)
                continue;
            out << " v" << slot << ":";
            if (auto* chord = dynamic_cast<CStemChunk*>(chunk)) {
                out << "n";
                DescribeValue(out, *chord);
                for (CNoteChunk* note = chord->GetFirstNote(); note; note = chord->GetNextNote(note)) {
                    // The tie mark goes on the note a tie leaves, not on the one it reaches.
                    out << "," << note->GetMidiKey();
                    if (note->GetNextTiedNote())
                        out << "~";
                }
                if (chord->GetTupletCount() > 0)
                    out << " " << chord->GetTuplet(0)->GetActual() << ":" << chord->GetTuplet(0)->GetNormal();
            } else if (dynamic_cast<CTabulatureStemChunk*>(chunk)) {
                out << "tab";
                DescribeValue(out, *chunk);
            } else {
                out << "r";
                DescribeValue(out, *chunk);
            }
        }
    }
    return out.str();
}

} // namespace jx::test
