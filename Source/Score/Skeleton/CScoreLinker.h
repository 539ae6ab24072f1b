// Turns the flat object list of a loaded score stream into linked parts.
// Everything is checked before anything is linked: a part, staff, system,
// measure or barline place that the list cannot fill, or an object that
// two places claim, makes the stream damaged and the list stays as it was.
// Only then do the objects leave the list for their owners; objects that
// nothing claims stay in the list.
#pragma once

#include "CString.h"
#include "Core/CScoreIdTable.h"
#include "Core/ChunkFactory.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

class CPart;
class CScore;

class CScoreLinker {
public:
    explicit CScoreLinker(CScoreObjectList& objects);
    // The keys of the list's places, as the stream was read, spare the
    // linker a fetch of every object to index it.
    CScoreLinker(CScoreObjectList& objects, ReadObjectKeys keys);

    // The parts of the ids, in that order, with everything they own; the
    // parts know the score but are not added to it. FALSE with a reason
    // for a damaged stream.
    BOOL Link(const std::vector<ScoreId>& partIds, CScore& score, std::vector<std::unique_ptr<CPart>>& parts);
    const CString& GetFailure() const { return m_strFailure; }

private:
    struct PartPlan;

    // The index in the list of the object of that id and tag that no place
    // has claimed yet, which it claims; -1 when there is none.
    int Claim(ScoreId id, std::uint32_t tag);
    // Whether the object at the index is a measure item. A tag stands for
    // one class, so each tag's answer is asked of its first object only.
    bool IsMeasureItem(int index);
    BOOL Fail(const char* what, ScoreId id);
    BOOL PlanPart(ScoreId partId, PartPlan& plan);
    // A time signature serves systems of one part, a key signature measures
    // of one staff; either must be in the list and not claimed as an item.
    BOOL PlanSignatures(const std::vector<PartPlan>& plans);
    std::unique_ptr<CPart> BuildPart(const PartPlan& plan, CScore& score);
    // The staves take their span data.
    void LinkSpans(CPart& part);
    // Spans link up with their markers and with the chords and notes they
    // hang on, once the events have adopted their voices.
    static void ResolveSpans(CPart& part);
    template <typename T>
    T* Release(int index);
    // Every system takes the time signature its record names; FALSE when one
    // a record names is gone (a damaged file gave it to a voice slot).
    BOOL LinkTimeSignatures(const std::vector<std::unique_ptr<CPart>>& parts);
    // Each measure joins the key signature its record names (FALSE as for
    // time signatures); then every staff chains its key signatures and clefs.
    BOOL LinkKeySignaturesAndClefs(const std::vector<std::unique_ptr<CPart>>& parts);

    CScoreObjectList& m_objects;
    ReadObjectKeys m_keys;
    // The place of each id in the list; the last of a repeated id wins.
    CScoreIdTable<int> m_index;
    std::unordered_map<std::uint32_t, bool> m_measureItemTags;
    std::vector<bool> m_claimed;
    CString m_strFailure;
};

} // namespace jx
