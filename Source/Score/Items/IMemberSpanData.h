// A spanning item's shared data as its members see it: the beam or the
// two-chord tremolo a chord belongs to, the slurs, crescendo lines, ottavas
// and trills that list a chord, and the ties and glissandi of a note head.
// The members keep plain pointers to the data (the staff owns it) and only
// need these few answers of it; each kind of span implements them.
#pragma once

#include <cstdint>

namespace jx {

class CChunk;
class CEditTransaction;
class CScoreObject;

class IMemberSpanData {
public:
    virtual ~IMemberSpanData() = default;

    // The data object itself: its id is what a member writes for the link.
    virtual CScoreObject& GetSpanObject() = 0;
    // The member now lists the data (after it appended it) or no longer
    // does (after it removed it).
    virtual void OnMemberAdded(CChunk& member) = 0;
    virtual void OnMemberRemoved(CChunk& member) = 0;
    // The member is being destroyed: the data forgets it without calling
    // back into it.
    virtual void DropMember(CChunk& member) = 0;
    // The first and last member, or null.
    virtual CChunk* GetFirstMember() const = 0;
    virtual CChunk* GetLastMember() const = 0;
    // A member's notes changed: a beam fits its slope to them again.
    virtual void UpdateGeometry() = 0;

    // ---- What spans do to the pitch of their members ---------------------------
    // Octaves an ottava moves its chords' sound by: +1 for an ottava alta,
    // -1 for any other ottava; a span that is no ottava moves nothing.
    virtual int GetOttavaShift() const { return 0; }
    // A member chord's stem-end note moved by delta pitch words: a beam
    // moves its start (end) by as much when the chord is its first (last)
    // member, so that the stem keeps its length. Other spans ignore it.
    virtual void OnMemberStemEndMoved(CEditTransaction&, CChunk&, std::int32_t) {}
};

} // namespace jx
