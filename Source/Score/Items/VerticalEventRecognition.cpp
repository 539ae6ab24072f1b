// What the tidying of recognized measures asks of a vertical event: the
// extent of the areas its chords were read from, their head widths and the
// head a recognized arc ends on.
#include "Items/CVerticalEventChunk.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace jx {

namespace {

// A chord's area is its own united with its heads'.
CImageArea RecognizedAreaOf(const CDurationChunk& chunk)
{
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&chunk))
        return chord->GetRecogRect();
    return chunk.GetRecogRect();
}

} // namespace

std::int32_t CVerticalEventChunk::GetLeftEdge() const
{
    std::int32_t edge = INT32_MAX;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot))
            if (const CImageArea area = RecognizedAreaOf(*chunk); area.HasArea())
                edge = std::min<std::int32_t>(edge, area.GetRect().left);
    return edge;
}

std::int32_t CVerticalEventChunk::GetRightEdge() const
{
    std::int32_t edge = INT32_MIN;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot))
            if (const CImageArea area = RecognizedAreaOf(*chunk); area.HasArea())
                edge = std::max<std::int32_t>(edge, area.GetRect().right);
    return edge;
}

bool CVerticalEventChunk::CanMerge(const CVerticalEventChunk& other) const
{
    const int arpeggios = (GetArpeggio() ? 1 : 0) + (other.GetArpeggio() ? 1 : 0);
    return CanMergeWith(other) && CountVoices() + other.CountVoices() + std::min(arpeggios, 1) <= kEventVoiceSlots;
}

namespace {

// Up 1, down -1, 0 for a whole note or breve, which has no stem.
int StemDirection(const CStemChunk& chord)
{
    return chord.GetCode() <= 2 ? 0 : chord.GetOwnStemHeight() > 0 ? 1 : -1;
}

bool HeadsShareRows(const CStemChunk& a, const CStemChunk& b)
{
    for (const auto& x : a.GetNotes())
        for (const auto& y : b.GetNotes()) {
            if (!x->GetRecogRect().HasArea() || !y->GetRecogRect().HasArea())
                continue;
            const CRect& p = x->GetRecogRect().GetRect();
            const CRect& q = y->GetRecogRect().GetRect();
            if (p.top < q.bottom && q.top < p.bottom)
                return true;
        }
    return false;
}

// The event's chords; empty when it holds anything else.
std::vector<const CStemChunk*> ChordsOnly(const CVerticalEventChunk& event)
{
    std::vector<const CStemChunk*> chords;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const CChunk* voice = event.GetVoice(slot);
        if (!voice)
            continue;
        const auto* chord = dynamic_cast<const CStemChunk*>(voice);
        if (!chord)
            return {};
        chords.push_back(chord);
    }
    return chords;
}

} // namespace

bool CVerticalEventChunk::StandsAsOtherVoice(const CVerticalEventChunk& other, bool beside) const
{
    const std::vector<const CStemChunk*> mine = ChordsOnly(*this);
    const std::vector<const CStemChunk*> theirs = ChordsOnly(other);
    if (mine.empty() || theirs.empty())
        return false;
    bool collide = false;
    for (const CStemChunk* a : mine)
        for (const CStemChunk* b : theirs) {
            if (StemDirection(*a) * StemDirection(*b) > 0)
                return false;
            collide = collide || HeadsShareRows(*a, *b);
        }
    return collide || !beside;
}

void CVerticalEventChunk::AccumulateNoteheadWidths(double& sum, int& count) const
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const auto* chord = dynamic_cast<const CStemChunk*>(GetVoice(slot));
        if (!chord)
            continue;
        for (const auto& note : chord->GetNotes()) {
            if (!note->GetRecogRect().HasArea())
                continue;
            const CRect& r = note->GetRecogRect().GetRect();
            sum += static_cast<double>(r.right) - r.left;
            ++count;
        }
    }
}

CNoteChunk* CVerticalEventChunk::FindNearestNote(const ArcEndPoints& arc, int end, std::int64_t& distance) const
{
    CNoteChunk* best = nullptr;
    distance = INT32_MAX;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        const auto* chord = dynamic_cast<const CStemChunk*>(GetVoice(slot));
        if (!chord)
            continue;
        std::int64_t d = 0;
        if (CNoteChunk* note = chord->FindNearestNote(arc, end, d); note && d < distance) {
            distance = d;
            best = note;
        }
    }
    return best;
}

bool CVerticalEventChunk::HoldsTablatureChord() const
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (dynamic_cast<const CTabulatureStemChunk*>(GetVoice(slot)))
            return true;
    return false;
}

} // namespace jx
