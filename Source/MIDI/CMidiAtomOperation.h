// The base of the undoable changes of MIDI-only material. A MIDI atom keeps
// the ids of its target's path (part, measure column, track, measure,
// event) and looks them up again on every performance, so that it finds a
// target that was deleted and made again with its id by an earlier undo.
#pragma once

#include "CMidiObject.h"
#include "Operations/COperation.h"

#include <array>

namespace jx {

class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

class CMidiAtomOperation : public CAtomOperation {
public:
    // Levels: 0 part, 1 measure column, 2 track, 3 measure, 4 event.
    static constexpr std::size_t kLevels = 5;
    using PathIds = std::array<MidiId, kLevels>;
    using PathObjects = std::array<CMidiObject*, kLevels>;

    // The document's MIDI document when it names one; otherwise the one the
    // constructor took from the live target stays.
    void SetContext(CScoreDocumentCore* document) override;
    bool SameTarget(const CAtomOperation& other) const override;

    CMidi* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    const PathIds& GetTargetIds() const { return m_targetIds; }
    int GetDepth() const { return m_nDepth; }

    // Each writes ids only; 0 marks an unused level.
    static void CaptureMeasure(const CMidiMeasure& measure, PathIds& ids);
    static void CaptureTrack(const CMidiTrack& track, PathIds& ids);
    static void CaptureSystem(const CMidiSystem& system, PathIds& ids, bool withPart);
    static void CapturePart(const CMidiPart& part, PathIds& ids);
    // Looks the path up to the atom's depth; on failure objects hold what
    // was found above the failing level.
    bool ResolvePath(CMidi* midi, const PathIds& ids, PathObjects& objects) const;
    // Whether the path captured from the object leads back to it, so that
    // an atom on it can be performed (a track outside its part's list, or
    // an object of a document without ids, has none).
    static bool IsReachable(const CMidiMeasure& measure);
    static bool IsReachable(const CMidiTrack& track);

protected:
    static bool ResolveIds(CMidi* midi, const PathIds& ids, PathObjects& objects, int depth);

    explicit CMidiAtomOperation(CMidi* midi, int depth = 4) : m_pMidi(midi), m_nDepth(depth) {}
    // The ids, depth and document of another atom, for an inverse.
    explicit CMidiAtomOperation(const CMidiAtomOperation& source, int /*copyTag*/)
        : m_targetIds(source.m_targetIds), m_pMidi(source.m_pMidi), m_nDepth(source.m_nDepth)
    {
    }

    // The event shape: its measure's path and the event at level 4.
    void CaptureEvent(const CMidiTrackEvent& event);
    // The atom's own path into its own objects.
    bool ResolveTarget() { return ResolvePath(m_pMidi, m_targetIds, m_targetObjects); }
    CMidiPart* TargetPart() const;
    CMidiSystem* TargetSystem() const;
    CMidiTrack* TargetTrack() const;
    CMidiMeasure* TargetMeasure() const;
    CMidiTrackEvent* TargetEvent() const;

    PathIds m_targetIds{};
    PathObjects m_targetObjects{};
    CMidi* m_pMidi;
    int m_nDepth;
};

// Atoms that change one value pair of one event: the constructor records
// the event's path with the old and the new value, Do resolves the event
// (of the class the atom changes) and lets the class apply the new value,
// and the inverse is the same class with the two values swapped.
template <class Derived, class Event, class Value>
class TMidiEventValueChg : public CMidiAtomOperation {
public:
    TMidiEventValueChg(Event& event, const Value& oldValue, const Value& newValue)
        : CMidiAtomOperation(event.GetMidi()), m_old(oldValue), m_new(newValue)
    {
        CaptureEvent(event);
    }
    // The inverse of source.
    TMidiEventValueChg(const TMidiEventValueChg& source, bool /*inverse*/)
        : CMidiAtomOperation(source, 0), m_old(source.m_new), m_new(source.m_old)
    {
    }

    bool Do() override
    {
        auto* event = ResolveTarget() ? dynamic_cast<Event*>(TargetEvent()) : nullptr;
        return event && static_cast<Derived*>(this)->Apply(*event, m_new);
    }
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this), true);
    }

    const Value& GetOldValue() const { return m_old; }
    const Value& GetNewValue() const { return m_new; }

protected:
    Value m_old;
    Value m_new;
};

} // namespace jx
