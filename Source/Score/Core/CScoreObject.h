// Base of every object of the score model: the score, parts, staves,
// systems, measures, every score item and every shared data object of a
// spanning item.
//
// An object carries its four-character tag (also the tag of its record in
// the score stream), its id, three flag bytes and, between reading and the
// end of a load, the ids it refers to (its reference rows). In memory score
// objects point at each other; in a stream they name each other by id. So a
// load reads every record first (Read fills the rows), then hands every
// object the objects its rows name (ResolveReferences calls ResolveReference
// for each), gives every object a fresh id, runs AfterLoad and lets empty
// leftovers go (DropIfEmpty).
#pragma once

#include "Core/CScoreSyncObject.h"
#include "Core/ScoreIds.h"

#include <cstdint>
#include <vector>

namespace jx {

class CDurationChunk;
class CEditTransaction;
class CLnfReader;
class CScoreObject;
template <class T>
class CScoreIdTable;

using CScoreIdMap = CScoreIdTable<CScoreObject*>;

class CScoreObject : public CScoreSyncObject {
public:
    CScoreObject(std::uint32_t tag, ScoreId id);
    ~CScoreObject() override;

    std::uint32_t GetTag() const { return m_nTag; }
    ScoreId GetObjectId() const { return m_nId; }
    // Only the passes that renumber objects (loading, pasting, joining and
    // copying) set it.
    void SetObjectId(ScoreId id);
    // Advances whenever an object's id changes, so that an index by id can
    // tell when it may be stale.
    static std::uint64_t GetIdEpoch();

    // Construction value kept by the object itself (a MIDI event item's type
    // byte), so that an undone deletion can create it again.
    virtual std::int32_t GetCreationParam() const;
    // Time of the object in the MIDI rendition; MIDI event items keep one.
    virtual std::int32_t GetMidiTime() const;

    virtual bool IsSelected() const;
    virtual void Select();
    virtual void Deselect();
    // The editor's hover highlight.
    virtual bool IsHighlighted() const;
    virtual void Highlight();
    virtual void Unhighlight();
    // The snapshot of the selection that a partial write (a copy, a save of
    // selected parts) includes.
    virtual bool IsCopyMarked() const;
    virtual void SetCopyMark(bool marked);
    // Copy mark := selected; returns it. Containers mark what they own.
    virtual bool MarkCopyFromSelection();

    // Reads the body of the object's record; ids of other objects go to the
    // reference rows. The base reads nothing.
    virtual void Read(CLnfReader& reader);
    // Keeps the pointer to an object that one of the rows names; objects
    // that match no row are ignored.
    virtual void ResolveReference(CScoreObject& object);
    // After a load: an object that found itself useless takes itself out of
    // its owner and answers true; the loader then leaves it out.
    virtual bool DropIfEmpty(CEditTransaction* transaction);
    // Derived data rebuilt once every reference is resolved.
    virtual void AfterLoad();
    // Appends the object (and, for containers, everything it owns) to the list.
    virtual void Collect(std::vector<CScoreObject*>& objects);
    // The object as a voice item with a duration, or null: asked on every
    // look at an event's voices, where a failing dynamic_cast costs a walk
    // of the class tree comparing names.
    virtual CDurationChunk* ToDurationChunk() { return nullptr; }

    // Calls ResolveReference once for every id of every row, in row order,
    // whose object the map holds; other ids are skipped.
    void ResolveReferences(const CScoreIdMap& objects);
    bool HasPendingReference(std::size_t row, ScoreId id) const;
    std::vector<std::vector<ScoreId>>& GetReferenceRows() { return m_referenceRows; }
    const std::vector<std::vector<ScoreId>>& GetReferenceRows() const { return m_referenceRows; }
    // First id of row 0, which holds the owner's id in the classes that
    // keep one; kNoScoreId when the row is empty.
    ScoreId GetOwnerReferenceId() const;

protected:
    std::uint32_t m_nTag;
    ScoreId m_nId;
    std::uint8_t m_bSelected = 0;
    std::uint8_t m_bHighlighted = 0;
    std::uint8_t m_bCopyMarked = 0;
    std::vector<std::vector<ScoreId>> m_referenceRows;
};

// The object as T when it carries T's tag, or null: for a class that no
// other class derives from and whose objects all carry its tag (events,
// chords, rests), where a hot walk would otherwise pay a dynamic_cast.
template <class T>
T* AsTagged(CScoreObject* object)
{
    return object && object->GetTag() == T::kTag ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* AsTagged(const CScoreObject* object)
{
    return object && object->GetTag() == T::kTag ? static_cast<const T*>(object) : nullptr;
}

} // namespace jx
