// A spanning item's shared data as its members see it: the beam or the
// two-chord tremolo a chord belongs to, the slurs, crescendo lines, ottavas
// and trills that list a chord, and the ties and glissandi of a note head.
// The members keep plain pointers to the data (the staff owns it) and only
// need these few answers of it; each kind of span implements them.
#pragma once

namespace jx {

class CChunk;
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
};

} // namespace jx
