// The steps shared by spans that hang on exactly two members and have no
// markers: a tie or a glissando between two notes, a two-chord tremolo
// between two chords.
#pragma once

#include "Items/CLongChunkData.h"

#include <cstdint>
#include <initializer_list>

namespace jx {

class CEditTransaction;
class CMeasure;
class CPasteAssociationsMap;
class CStaff;

// The member as one that may join: of the member kind, not one of the two
// already, and only while an end is free; null otherwise.
template <class Member>
Member* PairMemberToAttach(CChunk& member, const Member* start, const Member* end)
{
    auto* joining = dynamic_cast<Member*>(&member);
    return !joining || joining == start || joining == end || (start && end) ? nullptr : joining;
}

// The member as one of the two, or null.
template <class Member>
Member* PairMemberToDetach(CChunk& member, const Member* start, const Member* end)
{
    auto* leaving = dynamic_cast<Member*>(&member);
    return leaving && (leaving == start || leaving == end) ? leaving : nullptr;
}

// Both members are there and copy-marked.
bool IsPairCopyMarked(const CScoreObject* start, const CScoreObject* end);

// The span and its members are copy-marked only when both members are
// selected: a copy with one member would have nothing to end on.
bool MarkPairCopyFromSelection(CLongChunkData& span, CScoreObject* start, CScoreObject* end);

// The span goes where its members are: removed when they stand on two
// staves, handed to their staff when both left the span's own.
void KeepPairOnMembersStaff(CLongChunkData& span, CEditTransaction& transaction, const CMeasure* first,
                            const CMeasure* second);

// A new span of the tag on the target, linked to the pasted copies of the
// members that were pasted; null when the target's score cannot take it.
CLongChunkData* PastePairSpan(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                              std::uint32_t tag, std::initializer_list<CScoreObject*> members);

} // namespace jx
