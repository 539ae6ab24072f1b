// The performance groups a score's marks play through: the chord-bound
// groups (accents, staccato and tenuto, mordents, turns, one-chord tremolos,
// the fermata, the velocity as modulation) held for each chord by one partner object, and the groups of
// spans and arpeggio signs, each the partner of its score item. The
// registry owns them all; a group whose score item is gone, or whose chord
// left its measure, is let go before the next render.
#pragma once

#include "CMidiNoteGroup.h"
#include "CMidiObject.h"
#include "Core/CScoreObject.h"
#include "Core/IScoreMidiLink.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

class CDurationChunk;
class CMidiArticulationGroup;
class CMidiFermata;
class CMidiVelocityAsMod;
class CStemChunk;

// The MIDI partner of a chord or rest: its chord-bound groups.
class CMidiChordGroups final : public CMidiObject {
public:
    CMidiChordGroups() = default;
    ~CMidiChordGroups() override;

    CDurationChunk* GetChunk() const;
    const std::vector<MidiArticulationGroup>& GetKinds() const { return m_kinds; }
    const std::vector<std::unique_ptr<CMidiArticulationGroup>>& GetArticulations() const { return m_articulations; }
    CMidiFermata* GetFermata() const { return m_pFermata.get(); }
    CMidiVelocityAsMod* GetVelocityAsMod() const { return m_pVelocityAsMod.get(); }
    bool IsEmpty() const { return m_articulations.empty() && !m_pFermata && !m_pVelocityAsMod; }

    void ClearArticulations();
    void AddArticulation(const MidiArticulationGroup& kind);
    CMidiFermata& EnsureFermata();
    void RemoveFermata();
    // The chord's velocity sent as a modulation controller, while the
    // program asks for it.
    void EnsureVelocityAsMod();
    void RemoveVelocityAsMod();
    // The groups take the chord's MIDI notes (and measure) again.
    void RefreshMembers();
    // The chord is gone or left its measure: every group lets go of it
    // without reading it.
    void ForgetChunk();
    void InvalidateMeasures() const;

private:
    std::vector<MidiArticulationGroup> m_kinds;
    std::vector<std::unique_ptr<CMidiArticulationGroup>> m_articulations;
    std::unique_ptr<CMidiFermata> m_pFermata;
    std::unique_ptr<CMidiVelocityAsMod> m_pVelocityAsMod;
};

class CMidiScoreGroups {
public:
    CMidiScoreGroups() = default;
    CMidiScoreGroups(const CMidiScoreGroups&) = delete;
    CMidiScoreGroups& operator=(const CMidiScoreGroups&) = delete;
    ~CMidiScoreGroups() { Clear(); }

    // The item's group of the class, made (and linked) when it has none or
    // one of another class.
    template <class Group>
    Group& SpanGroup(CScoreObject& item)
    {
        if (auto* group = dynamic_cast<Group*>(item.GetMidiPartner()))
            return *group;
        auto made = std::make_unique<Group>();
        Group& group = *made;
        Adopt(item, std::move(made));
        return group;
    }
    // The item's group leaves the rendition; false when it had none.
    bool RemoveSpanGroup(CScoreObject& item);
    // The chord's holder, made when missing (null for a chunk that is no
    // chord or rest).
    CMidiChordGroups* ChordGroups(CScoreObject& chunk, bool make);
    void DropChordGroups(CMidiChordGroups& holder);

    // Groups whose score item is gone or no longer in a measure go.
    void Prune();
    void Clear();
    std::size_t GetGroupCount() const;

private:
    void Adopt(CScoreObject& item, std::unique_ptr<CMidiNoteGroup> group);

    std::unordered_map<CMidiNoteGroup*, std::unique_ptr<CMidiNoteGroup>> m_spans;
    std::unordered_map<CMidiChordGroups*, std::unique_ptr<CMidiChordGroups>> m_chords;
};

// The group's members become exactly the MIDI notes of these note items,
// keeping those it already has (and the notes it added for them).
void SetGroupNotes(CMidiNoteGroup& group, const std::vector<CScoreObject*>& notes);
// Every measure the group acts on or has members in is queued for rendering.
void InvalidateGroupMeasures(CMidiNoteGroup& group);

// Semitones from the note item's key to its diatonic neighbours above and
// below (negative) in the key and accidentals in force; the upper one with
// the accidental kind when it is not 0. False for an item without a staff
// position (tablature, percussion).
bool NeighbourIntervals(const CScoreObject& note, int upperAccidental, int& upper, int& lower);

} // namespace jx
