/*
 * Picks a string and fret for the tablature notes of one vertical event by exhaustive search. Run
 * gathers the notes of the event's voice slots, sorts them by key, deletes those beyond the string
 * count, has Enumerate list the placements and Cost price them, and writes back the one Cheapest
 * selects. A low price means frets near the preferred one, within each string's comfortable limit
 * and close together. The notes and placements of a run stay in the members until the next run
 * clears them.
 */
#include "Items/CTabStringAssigner.h"

#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

namespace jx {

namespace {
constexpr std::int32_t kTabAssignHighestPreferredFret = 24;
constexpr std::int32_t kTabAssignReach = 24;

// Frets a string is comfortable up to: the low strings less far.
std::int32_t TabAssignFretLimit(int string)
{
    if (string <= 1)
        return 12;
    return string == 2 ? 14 : 24;
}

// The lowest fret of the tablature chords of the event just before.
std::int32_t TabAssignPreviousFret(const CVerticalEventChunk& event)
{
    const CMeasure* measure = event.GetMeasure();
    if (!measure)
        return 0;
    const CVerticalEventChunk* previous = nullptr;
    // Stops at the event itself, so previous ends as the last vertical event before it, or null
    // when it is the first. Without a tablature chord there, the start value of lowest survives
    // and must lie above 24 to become 0.
    for (std::size_t k = 0; k < measure->GetChunkCount(); ++k) {
        const auto* other = dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(k));
        if (other == &event)
            break;
        if (other)
            previous = other;
    }
    std::int32_t lowest = kNoTabFret;
    if (previous)
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(previous->GetDurationVoice(slot)))
                lowest = std::min(lowest, chord->GetLowestFret());
    return lowest > kTabAssignHighestPreferredFret ? 0 : lowest;
}
} // namespace

std::int64_t CTabStringAssigner::Cost(const Placement& placement, std::int32_t preferredFret)
{
    const std::vector<std::int32_t>& frets = placement.frets;
    std::int64_t cost = 0;
    std::int32_t low = INT32_MAX;
    std::int32_t high = INT32_MIN;
    for (std::size_t s = 0; s < frets.size(); ++s) {
        if (placement.notes[s] < 0)
            continue;
        const std::int32_t g = frets[s];
        if (g < 0)
            cost += 10000;
        if (g > TabAssignFretLimit(static_cast<int>(s)))
            cost += 1000;
        // Up to the preferred fret this term is constant, above it the term grows by two per fret:
        // with 5 preferred, frets 3 and 5 both add 5 and fret 7 adds 9.
        cost += std::llabs(std::int64_t{preferredFret} - g) + g;
        // Open strings stay out of the spread, so fret 0 beside fret 7 adds no spread cost.
        if (g > 0) {
            low = std::min(low, g);
            high = std::max(high, g);
        }
    }
    if (low != INT32_MAX) {
        // Frets 2 to 5 are free, frets 2 to 6 cost 400.
        if (high - low > 3)
            cost += 100 * static_cast<std::int64_t>(high - low);
        cost += low;
    }
    return cost;
}

std::vector<CTabStringAssigner::Placement> CTabStringAssigner::Enumerate(const std::vector<std::int32_t>& keys,
                                                                         const std::vector<std::int32_t>& openPitches)
{
    std::vector<Placement> placements;
    const std::size_t n = keys.size();
    const std::size_t strings = openPitches.size();
    if (n == 0 || n > strings)
        return placements;
    Placement current;
    current.notes.assign(strings, -1);
    current.frets.assign(strings, -1);
    // Note k goes to a string above note k - 1's that leaves room for the rest.
    std::function<void(std::size_t, std::size_t)> place = [&](std::size_t k, std::size_t from) {
        if (k == n) {
            placements.push_back(current);
            return;
        }
        // With 3 notes on 6 strings the first note tries strings 0 to 3, and 20 placements result
        // in all.
        for (std::size_t s = from; s + (n - k) <= strings; ++s) {
            current.notes[s] = static_cast<int>(k);
            // A negative fret is still enumerated and left to Cost to penalise, so an empty string
            // is told by notes, not by frets.
            current.frets[s] = keys[k] - openPitches[s];
            place(k + 1, s + 1);
            current.notes[s] = -1;
            current.frets[s] = -1;
        }
    };
    place(0, 0);
    return placements;
}

int CTabStringAssigner::Cheapest(const std::vector<Placement>& placements)
{
    int best = -1;
    // Enumeration starts at string 0, so on equal cost the notes stay on the lower strings.
    for (std::size_t k = 0; k < placements.size(); ++k)
        if (best < 0 || placements[k].cost < placements[static_cast<std::size_t>(best)].cost)
            best = static_cast<int>(k);
    return best;
}

void CTabStringAssigner::Run(CEditTransaction& transaction, CVerticalEventChunk& event, std::int32_t preferredFret)
{
    m_pMeasure = event.GetMeasure();
    m_notes.clear();
    m_placements.clear();
    if (!m_pMeasure)
        return;
    if (preferredFret < 0)
        preferredFret = TabAssignPreviousFret(event);
    const int strings = m_pMeasure->GetParam(measureParamLineCount);
    std::vector<std::int32_t> openPitches;
    for (int s = 0; s < strings; ++s)
        openPitches.push_back(m_pMeasure->GetStringPitch(s, 0));
    if (openPitches.empty())
        return;
    // Takes the first string as the lowest and the last as the highest.
    const std::int32_t lowest = openPitches.front();
    const std::int32_t highest = openPitches.back() + kTabAssignReach;

    struct Entry {
        CTabulatureNoteChunk* note;
        std::int32_t key;
        std::int32_t sortKey;
        int voice;
    };
    std::vector<Entry> entries;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (auto* chord = dynamic_cast<CTabulatureStemChunk*>(event.GetDurationVoice(slot)))
            for (const auto& note : chord->GetNotes()) {
                // Keys are read before anything is written back, because a note's key follows from
                // its string and fret.
                const std::int32_t key = note->GetMidiKey();
                const bool playable = key >= lowest && key <= highest;
                entries.push_back({note.get(), key, playable ? key : INT32_MAX, chord->GetVoice()});
            }
    // Unplayable notes sort last and so are the first to go. Of two equal keys the higher voice
    // comes first and gets the lower string.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.voice > b.voice;
    });
    // The null box makes Delete take the note alone, even if it is the last of its chord. This
    // runs before m_notes is filled, so no deleted note ends up there.
    while (entries.size() > openPitches.size()) {
        entries.back().note->Delete(transaction, nullptr);
        entries.pop_back();
    }
    std::vector<std::int32_t> keys;
    for (const Entry& entry : entries) {
        m_notes.push_back(entry.note);
        keys.push_back(entry.key);
    }
    m_placements = Enumerate(keys, openPitches);
    for (Placement& placement : m_placements)
        placement.cost = Cost(placement, preferredFret);
    const int best = Cheapest(m_placements);
    if (best < 0)
        return;
    const Placement& chosen = m_placements[static_cast<std::size_t>(best)];
    for (std::size_t s = 0; s < chosen.notes.size(); ++s) {
        if (chosen.notes[s] < 0)
            continue;
        CTabulatureNoteChunk& note = *m_notes[static_cast<std::size_t>(chosen.notes[s])];
        CNoteBaseChunk::SetNoteParamEx(note, transaction, tabNoteParamFret, chosen.frets[s]);
        CNoteBaseChunk::SetNoteParamEx(note, transaction, tabNoteParamString, static_cast<std::int32_t>(s));
    }
}

} // namespace jx
