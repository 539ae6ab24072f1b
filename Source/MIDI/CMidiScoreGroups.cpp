/*
 * Keeps the performance groups of score items alive and in step with the MIDI notes they act on. A
 * CMidiChordGroups is found through its chunk's partner link and fills its groups from the
 * partners of the chord's note heads; span groups are found through their item in the same way.
 * CMidiScoreGroups owns both kinds in maps keyed by the object's own address, so a raw partner
 * pointer is enough to find the owner. Before a single group or holder is erased, the measures it
 * touches are queued, because afterwards it can no longer name them.
 */
#include "CMidiScoreGroups.h"

#include "CMidiAccent.h"
#include "CMidiArticulationGroup.h"
#include "CMidiChordOrnament.h"
#include "CMidiFermata.h"
#include "CMidiMeasure.h"
#include "CMidiMordent.h"
#include "CMidiNote.h"
#include "CMidiStaccatoTenuto.h"
#include "CMidiTremolo.h"
#include "CMidiTurn.h"
#include "CMidiVelocityAsMod.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

std::unique_ptr<CMidiArticulationGroup> MakeArticulationGroup(const MidiArticulationGroup& kind,
                                                              const CStemChunk& chord)
{
    switch (kind.kind) {
    case MidiArticulationKind::accent:
        // The value is itself a group kind; one outside the range is pulled to the nearer end.
        // std::clamp requires that midiGroupSforzato is not greater than midiGroupAccent.
        return std::make_unique<CMidiAccent>(std::clamp(kind.value, static_cast<int>(midiGroupSforzato),
                                                        static_cast<int>(midiGroupAccent)));
    case MidiArticulationKind::staccatoTenuto:
        return std::make_unique<CMidiStaccatoTenuto>(kind.value != 0);
    case MidiArticulationKind::mordent:
        return std::make_unique<CMidiMordent>(kind.value != 0);
    case MidiArticulationKind::tremolo: {
        auto tremolo = std::make_unique<CMidiTremolo>();
        // The strokes are copied once, when the group is made; RefreshMembers does not read them
        // again.
        tremolo->SetStrokes(chord.GetArticulations().Get(articulationTremolo));
        return tremolo;
    }
    case MidiArticulationKind::turn:
        return std::make_unique<CMidiTurn>();
    }
    // Reached for a kind outside the switch; AddArticulation then adds nothing.
    return nullptr;
}

// An ornament plays the chord's top note with the neighbours its staff
// position has in the key.
void SetOrnamentNeighbours(CMidiArticulationGroup& group, const CStemChunk& chord)
{
    // Groups that are no chord ornament pass through unchanged, so callers need not check the kind
    // first.
    auto* ornament = dynamic_cast<CMidiChordOrnament*>(&group);
    if (!ornament || chord.GetNotes().empty())
        return;
    int upper = CMidiChordOrnament::kDefaultUpperInterval;
    int lower = CMidiChordOrnament::kDefaultLowerInterval;
    // When no neighbours can be worked out, the ornament keeps the intervals it already has.
    if (NeighbourIntervals(*chord.GetNotes().back(), 0, upper, lower))
        ornament->SetNeighbourIntervals(upper, lower);
}

} // namespace

// ---- One chord's groups ------------------------------------------------------------------------

CMidiChordGroups::~CMidiChordGroups()
{
    // With the partner link gone, the groups may still point to the old chord, so they let go of
    // it before they are destroyed.
    if (!GetScorePartner())
        ForgetChunk();
    ClearArticulations();
    m_pFermata.reset();
    m_pVelocityAsMod.reset();
}

CDurationChunk* CMidiChordGroups::GetChunk() const
{
    return dynamic_cast<CDurationChunk*>(GetScorePartner());
}

void CMidiChordGroups::ClearArticulations()
{
    m_kinds.clear();
    m_articulations.clear();
}

void CMidiChordGroups::AddArticulation(const MidiArticulationGroup& kind)
{
    // A rest has no articulations, and a kind already present is not added twice.
    auto* chord = dynamic_cast<CStemChunk*>(GetChunk());
    if (!chord || std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end())
        return;
    std::unique_ptr<CMidiArticulationGroup> group = MakeArticulationGroup(kind, *chord);
    if (!group)
        return;
    SetOrnamentNeighbours(*group, *chord);
    group->SetChord(chord);
    // m_kinds and m_articulations grow and are cleared together, so an index means the same group
    // in both.
    m_kinds.push_back(kind);
    m_articulations.push_back(std::move(group));
}

CMidiFermata& CMidiChordGroups::EnsureFermata()
{
    if (!m_pFermata) {
        m_pFermata = std::make_unique<CMidiFermata>();
        // GetChunk also accepts rests, so a fermata can be held for a rest, unlike the
        // articulations.
        m_pFermata->SetChunk(GetChunk());
    }
    return *m_pFermata;
}

void CMidiChordGroups::RemoveFermata()
{
    m_pFermata.reset();
}

void CMidiChordGroups::EnsureVelocityAsMod()
{
    // The new group starts without members; RefreshMembers hands it the chord's notes.
    if (!m_pVelocityAsMod && dynamic_cast<CStemChunk*>(GetChunk()))
        m_pVelocityAsMod = std::make_unique<CMidiVelocityAsMod>();
}

void CMidiChordGroups::RemoveVelocityAsMod()
{
    if (!m_pVelocityAsMod)
        return;
    // The measures are read from the group, so they must be queued before it is deleted.
    InvalidateGroupMeasures(*m_pVelocityAsMod);
    m_pVelocityAsMod.reset();
}

void CMidiChordGroups::RefreshMembers()
{
    auto* chord = dynamic_cast<CStemChunk*>(GetChunk());
    std::vector<CMidiTrackEvent*> notes;
    // Heads without a MIDI note are skipped. A rest leaves the list empty, which takes the members
    // from the velocity group below.
    if (chord)
        for (const auto& head : chord->GetNotes())
            if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiPartner()))
                notes.push_back(note);
    for (const auto& group : m_articulations) {
        // Done even when the notes are the same, since a change of key or accidental can alter the
        // intervals alone.
        if (chord)
            SetOrnamentNeighbours(*group, *chord);
        // Taking the chord again would drop the notes the group added.
        if (group->GetChord() != chord || group->GetMembers() != notes)
            group->SetChord(chord);
    }
    if (m_pFermata)
        m_pFermata->SetChunk(GetChunk());
    if (m_pVelocityAsMod && m_pVelocityAsMod->GetMembers() != notes) {
        // A copy, because RemoveMember changes the list being walked.
        const std::vector<CMidiTrackEvent*> old = m_pVelocityAsMod->GetMembers();
        for (CMidiTrackEvent* member : old)
            m_pVelocityAsMod->RemoveMember(*member);
        for (CMidiTrackEvent* note : notes)
            m_pVelocityAsMod->AddMember(*note);
    }
}

void CMidiChordGroups::ForgetChunk()
{
    // SetChord(null) would read the old chord's measure; the groups drop
    // their links without it.
    for (const auto& group : m_articulations)
        group->ForgetChord();
    if (m_pFermata)
        m_pFermata->ForgetChunk();
}

void CMidiChordGroups::InvalidateMeasures() const
{
    for (const auto& group : m_articulations)
        InvalidateGroupMeasures(*group);
    if (m_pFermata)
        InvalidateGroupMeasures(*m_pFermata);
    if (m_pVelocityAsMod)
        InvalidateGroupMeasures(*m_pVelocityAsMod);
}

// ---- The registry ------------------------------------------------------------------------------

void CMidiScoreGroups::Adopt(CScoreObject& item, std::unique_ptr<CMidiNoteGroup> group)
{
    // The old group is found through the item's partner link, so it has to go before the new group
    // takes over that link.
    RemoveSpanGroup(item);
    group->SetScoreObject(&item);
    CMidiNoteGroup* key = group.get();
    m_spans.emplace(key, std::move(group));
}

bool CMidiScoreGroups::RemoveSpanGroup(CScoreObject& item)
{
    auto* group = dynamic_cast<CMidiNoteGroup*>(item.GetMidiPartner());
    // A partner that is no note group, or one this registry does not own, is left alone and gives
    // false.
    const auto found = group ? m_spans.find(group) : m_spans.end();
    if (found == m_spans.end())
        return false;
    InvalidateGroupMeasures(*group);
    m_spans.erase(found);
    return true;
}

CMidiChordGroups* CMidiScoreGroups::ChordGroups(CScoreObject& chunk, bool make)
{
    if (auto* holder = dynamic_cast<CMidiChordGroups*>(chunk.GetMidiPartner()))
        return holder;
    // A chunk whose partner is of another class keeps it and gets null, even when make is true.
    if (!make || !dynamic_cast<CDurationChunk*>(&chunk) || chunk.GetMidiPartner())
        return nullptr;
    auto holder = std::make_unique<CMidiChordGroups>();
    holder->SetScoreObject(&chunk);
    CMidiChordGroups* raw = holder.get();
    m_chords.emplace(raw, std::move(holder));
    return raw;
}

void CMidiScoreGroups::DropChordGroups(CMidiChordGroups& holder)
{
    holder.InvalidateMeasures();
    m_chords.erase(&holder);
}

void CMidiScoreGroups::Prune()
{
    // Holders are collected first because DropChordGroups erases from m_chords, which would
    // invalidate the iterator of the loop above it.
    std::vector<CMidiChordGroups*> gone;
    for (const auto& [holder, owned] : m_chords) {
        const CDurationChunk* chunk = holder->GetChunk();
        // A living chunk must also sit in a measure that has a MIDI partner; otherwise its groups
        // have nowhere to play.
        if (!chunk || !chunk->GetMeasure() || !chunk->GetMeasure()->GetMidiPartner())
            gone.push_back(holder);
    }
    for (CMidiChordGroups* holder : gone) {
        // Comes before DropChordGroups, which asks the groups for their measures, so that they no
        // longer hold the lost chord by then.
        if (!holder->GetScorePartner())
            holder->ForgetChunk();
        DropChordGroups(*holder);
    }
    std::vector<CMidiNoteGroup*> orphans;
    for (const auto& [group, owned] : m_spans)
        if (!group->GetScorePartner())
            orphans.push_back(group);
    for (CMidiNoteGroup* group : orphans) {
        // Must precede the erase, which deletes the group.
        InvalidateGroupMeasures(*group);
        m_spans.erase(group);
    }
}

void CMidiScoreGroups::Clear()
{
    // Unlike the removal of a single group, this queues no measures for rendering.
    for (const auto& [holder, owned] : m_chords)
        if (!holder->GetScorePartner())
            holder->ForgetChunk();
    m_chords.clear();
    m_spans.clear();
}

std::size_t CMidiScoreGroups::GetGroupCount() const
{
    std::size_t count = m_spans.size();
    // Velocity-as-modulation groups are not counted: one span and a chord with two articulations,
    // a fermata and velocity modulation give 1 + 2 + 1 = 4.
    for (const auto& [holder, owned] : m_chords)
        count += holder->GetArticulations().size() + (holder->GetFermata() ? 1 : 0);
    return count;
}

// ---- Members -------------------------------------------------------------------------------------

void SetGroupNotes(CMidiNoteGroup& group, const std::vector<CScoreObject*>& notes)
{
    std::vector<CMidiTrackEvent*> wanted;
    // Null items, items without a MIDI note and notes that are in no measure are passed over.
    for (CScoreObject* item : notes)
        if (auto* note = item ? dynamic_cast<CMidiNote*>(item->GetMidiPartner()) : nullptr; note && note->GetMeasure())
            wanted.push_back(note);
    // Copied because RemoveMember alters the group's list during the loop.
    const std::vector<CMidiTrackEvent*> current = group.GetMembers();
    for (CMidiTrackEvent* member : current)
        if (std::find(wanted.begin(), wanted.end(), member) == wanted.end())
            group.RemoveMember(*member);
    // Notes that stayed are handed in again too, so AddMember has to accept a note that is already
    // a member.
    for (CMidiTrackEvent* note : wanted)
        group.AddMember(*note);
    group.RefreshMeasures();
}

void InvalidateGroupMeasures(CMidiNoteGroup& group)
{
    for (CMidiMeasure* measure : group.GetMeasures())
        measure->Invalidate(false);
    group.InvalidateMeasures();
}

bool NeighbourIntervals(const CScoreObject& item, int upperAccidental, int& upper, int& lower)
{
    const auto* note = dynamic_cast<const CNoteChunk*>(&item);
    if (!note)
        return false;
    const std::int32_t pitch = note->GetPitch();
    const std::int32_t key = note->GetMidiKey(true);
    const std::int32_t above = note->ComputeMidiKey(pitch + 1, upperAccidental);
    const std::int32_t below = note->ComputeMidiKey(pitch - 1, 0);
    // A staff that maps no pitches (percussion, tablature) has no steps.
    if (above <= key || below >= key || above - key > 3 || key - below > 3)
        return false;
    upper = above - key;
    lower = below - key;
    return true;
}

} // namespace jx
