/*
 * Pairs the chords of a tablature staff with those of a notation staff by pitch class, then
 * carries durations, dots, beams and tuplets over to the tablature. StavesMatch collects both
 * staves measure by measure and links matching chords to each other; Align follows these links and
 * runs StavesMatch itself only if nothing has been collected yet. The links point into the two
 * collected lists, so neither may be resized or reordered while they are in use. Beam and tuplet
 * copies are gathered under the id of their notation model, which lets one group span several
 * measures.
 */
#include "Skeleton/TablatureMatcher.h"

#include "Items/CBeamChunkData.h"
#include "Items/CDurationChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// The remainder of a negative number is negative in C++, so 12 is added before the second
// remainder: -1 gives 11, and 60 gives 0.
int MatcherPitchClass(std::int32_t key)
{
    return ((key % 12) + 12) % 12;
}

} // namespace

// A null measure still gets an empty entry, so index k means the same column in both staves'
// lists. Grace events are left out and take no part in the matching.
std::vector<TablatureMatcher::MeasureChords> TablatureMatcher::CollectChords(const CStaff& staff)
{
    std::vector<MeasureChords> measures(staff.GetMeasureCount());
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        const CMeasure* measure = staff.GetMeasure(k);
        if (!measure)
            continue;
        std::vector<std::pair<std::int32_t, Chord>> timed;
        for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
            const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(i));
            if (!event || event->GetGrace() != graceNone)
                continue;
            ChordDescriptionList described;
            event->DescribeChord(described);
            for (ChordDescription& description : described) {
                Chord chord;
                static_cast<ChordDescription&>(chord) = std::move(description);
                timed.emplace_back(event->GetTime(), std::move(chord));
            }
        }
        // The sort is stable, so chords at the same time keep their chunk order.
        std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entry : timed)
            measures[k].push_back(std::move(entry.second));
    }
    return measures;
}

// A match links both chords at once, and a chord that has a partner is refused from then on, so
// the pairs stay one to one.
bool TablatureMatcher::ChordsMatch(Chord& tab, Chord& notation)
{
    if (tab.partner || notation.partner)
        return false;
    const std::size_t a = tab.keys.size();
    const std::size_t b = notation.keys.size();
    bool match = false;
    // For chords of one or two keys, one shared outer pitch class is enough, whatever the octave.
    // Keys 60 and 64 match a single 52, because 64 and 52 both give 4.
    if (a <= 2 && b <= 2 && a != 0 && b != 0) {
        const int firstA = MatcherPitchClass(tab.keys.front());
        const int lastA = MatcherPitchClass(tab.keys.back());
        const int firstB = MatcherPitchClass(notation.keys.front());
        const int lastB = MatcherPitchClass(notation.keys.back());
        match = firstA == firstB || lastA == lastB || firstA == lastB || lastA == firstB;
    } else if (a == b) {
        std::size_t misses = 0;
        match = true;
        // Larger chords need equal key counts and are compared position by position with up to a
        // third differing: of four keys one may miss, the second miss ends it. Two chords without
        // keys also come here and match.
        for (std::size_t i = 0; i < a && match; ++i)
            if (MatcherPitchClass(tab.keys[i]) != MatcherPitchClass(notation.keys[i]) && ++misses > a / 3)
                match = false;
    }
    if (match) {
        tab.partner = &notation;
        notation.partner = &tab;
    }
    return match;
}

// Matches from the front first, then from the back over what the front pass left. If the counts
// differ, the front pass may skip one chord in the longer list: A B X C D against A B C D passes
// over X and finds four pairs.
bool TablatureMatcher::MeasureAgrees(MeasureChords& tab, MeasureChords& notation)
{
    const std::size_t a = tab.size();
    const std::size_t b = notation.size();
    const std::size_t n = std::min(a, b);
    std::size_t j = 0;
    std::size_t t = 0;
    std::size_t s = 0;
    bool skipped = false;
    while (s < b && t < a && j < n) {
        if (ChordsMatch(tab[t], notation[s])) {
            ++t;
            ++s;
            ++j;
            continue;
        }
        if (skipped || a == b)
            break;
        if (b < a)
            ++t;
        else
            ++s;
        skipped = true;
    }
    // The counts are compared as signed numbers: n may be 0 or 1.
    const auto need = [n](std::size_t less) { return static_cast<std::int64_t>(n) - static_cast<std::int64_t>(less); };
    // One unmatched chord of the shorter list is tolerated. A measure where that list has no chord
    // or just one therefore agrees even without a pair.
    if (static_cast<std::int64_t>(j) >= need(1))
        return true;
    std::size_t bt = a;
    std::size_t bs = b;
    bool missed = false;
    // With six chords on each side and only the third differing, the front pass finds two pairs
    // and this one three more, which is enough below.
    while (bt > t && bs > s) {
        if (ChordsMatch(tab[bt - 1], notation[bs - 1])) {
            --bt;
            --bs;
            ++j;
            continue;
        }
        if (a == b || missed)
            break;
        missed = true;
    }
    // The second condition matters for n of 2, where the first would accept no pairs at all.
    return static_cast<std::int64_t>(j) >= need(2) && j >= n / 2;
}

// Both lists are rebuilt on each call, which drops earlier links. More than half of the
// tablature's measures must agree, three of four for example, and those beyond the notation's last
// measure count against it.
bool TablatureMatcher::StavesMatch(CStaff& tablature, CStaff& notation)
{
    m_tab = CollectChords(tablature);
    m_notation = CollectChords(notation);
    m_bBuilt = true;
    std::size_t agreeing = 0;
    for (std::size_t k = 0; k < m_tab.size() && k < m_notation.size(); ++k)
        agreeing += MeasureAgrees(m_tab[k], m_notation[k]) ? 1 : 0;
    return agreeing > m_tab.size() / 2;
}

bool TablatureMatcher::Align(CEditTransaction& transaction, CStaff& tablature, CStaff& notation)
{
    // Lists from an earlier StavesMatch call are reused, so the staves passed here must be the
    // same ones.
    if (!m_bBuilt && !StavesMatch(tablature, notation))
        return false;
    for (std::size_t k = 0; k < m_tab.size(); ++k) {
        const auto partnered = static_cast<std::int64_t>(
            std::count_if(m_tab[k].begin(), m_tab[k].end(), [](const Chord& chord) { return chord.partner; }));
        // Up to two chords may lack a partner. The signed cast keeps the subtraction from wrapping
        // in measures with fewer than two chords.
        if (partnered >= static_cast<std::int64_t>(m_tab[k].size()) - 2)
            CopyRhythm(transaction, tablature, k);
    }
    // Tuplets wait until all measures are done, since one may have members in several.
    MakeTuplets(transaction);
    return true;
}

void TablatureMatcher::CopyRhythm(CEditTransaction& transaction, CStaff& tablature, std::size_t measure)
{
    for (Chord& chord : m_tab[measure]) {
        if (!chord.partner || !chord.chunk || !chord.partner->chunk)
            continue;
        CDurationChunk& tab = *chord.chunk;
        const CDurationChunk& model = *chord.partner->chunk;
        if (tab.GetCode() != model.GetCode())
            tab.SetDurationCode(transaction, model.GetCode());
        if (tab.GetDots() != model.GetDots())
            tab.SetDots(transaction, model.GetDots(), false);
        // A tablature chord that already has a beam keeps it. Otherwise the first chord under a
        // notation beam creates the copy, and later ones find it by the beam's id and join it.
        if (CBeamChunkData* beam = CBeamChunkData::OfChord(model); beam && !CBeamChunkData::OfChord(tab)) {
            CBeamChunkData*& copy = m_beams[beam->GetObjectId()];
            if (!copy)
                copy = CBeamChunkData::Create(&transaction, tablature);
            if (copy)
                copy->AddMember(&transaction, tab);
        }
        NoteTuplets(model, tab);
    }
}

// A chord inside nested tuplets is noted under each of them. Chords arrive in measure and time
// order, so each member list runs from first to last.
void TablatureMatcher::NoteTuplets(const CDurationChunk& notation, CDurationChunk& tab)
{
    for (std::size_t i = 0; i < notation.GetTupletCount(); ++i) {
        const CTupletChunkData* tuplet = notation.GetTuplet(i);
        if (!tuplet)
            continue;
        TupletCopy& copy = m_tuplets[tuplet->GetObjectId()];
        copy.model = tuplet;
        copy.members.push_back(&tab);
    }
}

void TablatureMatcher::MakeTuplets(CEditTransaction& transaction)
{
    for (auto& [id, copy] : m_tuplets) {
        // The list is never empty here: NoteTuplets adds a member whenever it makes an entry.
        CDurationChunk* first = copy.members.front();
        CDurationChunk* last = copy.members.back();
        const CVerticalEventChunk* firstEvent = first->GetVerticalEvent();
        const CVerticalEventChunk* lastEvent = last->GetVerticalEvent();
        CMeasure* beginMeasure = first->GetMeasure();
        CMeasure* endMeasure = last->GetMeasure();
        if (!firstEvent || !lastEvent || !beginMeasure || !endMeasure)
            continue;
        // Just before the first chord and just after the last, in its voice.
        CTupletChunkData* tuplet = CTupletChunkData::Create(&transaction, *beginMeasure, firstEvent->GetPosition() - 1,
                                                            *endMeasure, lastEvent->GetPosition() + 1);
        if (!tuplet)
            continue;
        // Looks for the voice slot of the event that holds the first chord; if none does, -1 is
        // passed on.
        int slot = 0;
        while (slot < kEventVoiceSlots && firstEvent->GetDurationVoice(slot) != first)
            ++slot;
        tuplet->SetVoiceEx(transaction, slot < kEventVoiceSlots ? slot : -1);
        tuplet->SetRatioEx(transaction, copy.model->GetActual(), copy.model->GetNormal(), copy.model->GetNumberText());
        if (copy.model->IsHidden())
            tuplet->Hide(transaction, true);
    }
    // Without this, a further Align would create the same tuplets again.
    m_tuplets.clear();
}

} // namespace jx
