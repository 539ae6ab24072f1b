// Applying one tuplet to every grouping of a staff that reads like it: the
// rhythm of a voice is spelled as text and searched for the pattern.
#include "Items/BeamGroupRuns.h"
#include "Items/CDurationChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <string>

namespace jx {

namespace {

// Tests the chunks from first up to, but not including, end. Mode 0 wants exactly a whole beam, 1
// a part of a larger beam, 2 at least one beamed chunk and 3 none; other modes accept any beaming.
bool TupletPatternBeamingFits(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end, int mode)
{
    switch (mode) {
    case 0: return IsWholeBeam(chunks, first, end);
    case 1: return CommonBeam(chunks, first, end) && !IsWholeBeam(chunks, first, end);
    case 2: return AnyBeamed(chunks, first, end);
    case 3: return !AnyBeamed(chunks, first, end);
    default: return true;
    }
}

// Only tuplets of the given voice count, so a chunk inside another voice's tuplet can still start
// a new one.
bool TupletPatternInVoice(const CDurationChunk& chunk, int voice)
{
    for (std::size_t i = 0; i < chunk.GetTupletCount(); ++i)
        if (chunk.GetTuplet(i)->GetVoice() == voice)
            return true;
    return false;
}

} // namespace

void CStaff::CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode, int voice,
                                    std::int32_t actual, std::int32_t normal, const CString& text)
{
    const std::string wanted(static_cast<const char*>(pattern));
    // One chunk takes two characters, so a shorter pattern cannot describe any.
    if (wanted.size() < 2)
        return;
    // Each measure gets its own rhythm text, so a match never crosses into the next measure.
    for (CMeasure* measure : m_measures) {
        if (!measure)
            continue;
        std::vector<CVerticalEventChunk*> events;
        measure->CollectEvents(events);
        // The text must follow time. The stable sort leaves events of equal time in the order they
        // were collected.
        std::stable_sort(events.begin(), events.end(),
                         [](const CVerticalEventChunk* a, const CVerticalEventChunk* b) { return a->GetTime() < b->GetTime(); });
        std::vector<CDurationChunk*> chunks;
        std::string rhythm;
        for (const CVerticalEventChunk* event : events) {
            CDurationChunk* chunk = event->GetDurationVoice(voice);
            if (!chunk)
                continue;
            const bool rest = dynamic_cast<const CRestChunk*>(chunk) != nullptr;
            // Notes start from 64 and rests from 96, so the same code gives different letters:
            // code 3 without dots reads "C0" for a note and "c0" for a rest.
            rhythm += static_cast<char>((rest ? 96 : 64) + chunk->GetCode());
            rhythm += static_cast<char>('0' + chunk->GetDots());
            chunks.push_back(chunk);
        }
        std::size_t from = 0;
        for (std::size_t p = rhythm.find(wanted, from); p != std::string::npos; p = rhythm.find(wanted, from)) {
            // Two characters stand for one chunk: a 6-character pattern found at 4 covers chunks 2
            // to 4, with end at 5.
            const std::size_t first = std::min(p / 2, chunks.size() - 1);
            const std::size_t end = std::min(first + wanted.size() / 2, chunks.size());
            // After a rejected match the search moves on by one character, so an overlapping group
            // is still tried. A created tuplet skips the whole pattern instead.
            from = p + 1;
            if (TupletPatternInVoice(*chunks[first], voice)
                || !TupletPatternBeamingFits(chunks, first, end, mode))
                continue;
            CMeasure* beginMeasure = chunks[first]->GetMeasure();
            CMeasure* endMeasure = chunks[end - 1]->GetMeasure();
            // The ends lie one position before the first event and one past the last, so both
            // events fall between them.
            CTupletChunkData* tuplet = beginMeasure && endMeasure
                ? CTupletChunkData::Create(&transaction, *beginMeasure, chunks[first]->GetVerticalEvent()->GetPosition() - 1,
                                           *endMeasure, chunks[end - 1]->GetVerticalEvent()->GetPosition() + 1)
                : nullptr;
            if (!tuplet)
                continue;
            tuplet->SetVoiceEx(transaction, voice);
            tuplet->SetRatioEx(transaction, actual, normal, text);
            from = p + wanted.size();
        }
    }
    // Done once after all measures, pieces before geometry.
    UpdateLongChunks();
    UpdateSpans();
}

} // namespace jx
