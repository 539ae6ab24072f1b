// The clefs in force in a measure and the edits that set them.
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <memory>
#include <vector>

namespace jx {

namespace {
// Document option: clefs are shown only in the measures where they stand.
constexpr UINT kOptionClefsOnlyWhereTheyOccur = 8254;

// A missing clef counts as treble, so a measure with no clef in force and one under an explicit
// treble clef compare as equal in SetClef and no treble clef is added between them.
int MeasureClefKindOr1(const CClefChunk* clef)
{
    return clef ? clef->GetKind() : clefTreble;
}

// Moves one of the measure's clef links, keeping the clefs' measure lists
// in step.
void MeasureClefRelink(CMeasure& measure, CClefChunk*& link, CClefChunk* clef, int list)
{
    // Setting the clef that is already linked must leave its measure list alone, otherwise the
    // measure would be taken out and entered again for nothing.
    if (link == clef)
        return;
    if (link)
        link->RemoveMeasure(measure, list);
    link = clef;
    if (clef)
        clef->AddMeasure(measure, list);
}
} // namespace

// The start link names the clef the measure begins under, which may stand in an earlier measure.
// All changes go through here so that the clef's own list of measures matches the link.
void CMeasure::SetStartClefLink(CClefChunk* clef)
{
    MeasureClefRelink(*this, m_pStartClef, clef, CClefChunk::kStartMeasures);
}

void CMeasure::SetEndClefLink(CClefChunk* clef)
{
    MeasureClefRelink(*this, m_pEndClef, clef, CClefChunk::kEndMeasures);
}

CClefChunk* CMeasure::ClefAt(std::int32_t position) const
{
    // The entering clef is the answer for a measure without clefs of its own, and it may be null.
    CClefChunk* clef = m_pStartClef;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() == CClefChunk::kTag)
            clef = static_cast<CClefChunk*>(chunk.get());
        if (chunk->GetPosition() > position)
            break;
    }
    return clef;
}

// Gives the measure its entering clef and derives both links from it and the measure's own clefs.
// The result is the clef to hand to the following measure. With A entering, B at position 0 and C
// at 480, the start link becomes B and the end link and the result are C.
CClefChunk* CMeasure::SetStartClefAndRecompute(CClefChunk* clef, bool respell)
{
    SetStartClefLink(clef);
    CClefChunk* end = clef;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() != CClefChunk::kTag)
            continue;
        end = static_cast<CClefChunk*>(chunk.get());
        // A clef at position 0 overrides the one that was passed in, since nothing of the measure
        // comes before it.
        if (end->GetPosition() == 0)
            SetStartClefLink(end);
    }
    // Without clefs in the list this is still the entering clef, null included.
    SetEndClefLink(end);
    // The pitches are updated last, when both links already name the new clefs.
    if (respell)
        UpdatePitches();
    return end;
}

// Puts in a new clef of the same kind without recording it, as no transaction is involved. The
// list takes ownership, and the links are worked out again as in SetStartClefAndRecompute, but the
// pitches are left to the caller.
CClefChunk* CMeasure::InsertStartClefLike(const CClefChunk& clef, ScoreId id)
{
    auto created = std::make_unique<CClefChunk>(id);
    created->SetKindRaw(clef.GetKind());
    auto& inserted = static_cast<CClefChunk&>(InsertChunk(std::move(created)));
    SetStartClefLink(&inserted);
    CClefChunk* end = &inserted;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() != CClefChunk::kTag)
            continue;
        end = static_cast<CClefChunk*>(chunk.get());
        if (end->GetPosition() == 0)
            SetStartClefLink(end);
    }
    SetEndClefLink(end);
    return &inserted;
}

// Sets a clef for the range from..to, where a negative from means the start and a negative to
// means the right edge. The kind that held after the range is noted first, the clefs inside are
// deleted, and then at most two are inserted: one at from and one that restores the old kind
// behind the range. The result is the first of these, or null if none was needed there.
CClefChunk* CMeasure::SetClef(CEditTransaction& transaction, int kind, std::int32_t from, std::int32_t to)
{
    if (from < 0)
        from = 0;
    if (to < 0)
        to = kMeasureRightEdge;
    CMeasure* next = to == kMeasureRightEdge ? GetNextSystemMeasure() : nullptr;
    // The kind that must hold again after the range.
    const int after = MeasureClefKindOr1(next ? next->ClefAt(0) : ClefAt(to));
    // Collected first, because Delete changes the list being walked. A clef standing exactly at to
    // is outside the range and stays.
    std::vector<CClefChunk*> inside;
    for (const auto& chunk : m_chunks)
        if (chunk->GetTag() == CClefChunk::kTag && chunk->GetPosition() >= from && chunk->GetPosition() < to)
            inside.push_back(static_cast<CClefChunk*>(chunk.get()));
    for (CClefChunk* clef : inside)
        clef->Delete(transaction, nullptr);
    CClefChunk* inserted = nullptr;
    // Asked after the deletions, so that a clef just removed cannot pass for one that already
    // gives the kind.
    const CClefChunk* atStart = ClefAt(from);
    if (!atStart || atStart->GetKind() != kind) {
        inserted = CClefChunk::Insert(transaction, *this, from, transaction.NextId());
        if (inserted)
            inserted->SetKind(transaction, kind);
    }
    if (MeasureClefKindOr1(ClefAt(to)) != after) {
        CMeasure* target = to == kMeasureRightEdge ? next : this;
        // A next measure that starts with a clef of its own keeps its kind
        // whatever comes before: another clef there would only repeat it.
        const CClefChunk* nextStart = next ? next->GetStartClef() : nullptr;
        // The start link may also name a clef carried over from an earlier measure, so the clef's
        // measure and position are both checked.
        if (target == next && nextStart && nextStart->GetMeasure() == next && nextStart->GetPosition() == 0)
            target = nullptr;
        if (target) {
            // In a treble measure without other clefs, setting bass for 0..480 puts bass at 0 and
            // treble back at 480. If the range reaches the right edge, the restoring clef goes to
            // the start of the next measure.
            CClefChunk* restored =
                CClefChunk::Insert(transaction, *target, to == kMeasureRightEdge ? 0 : to, transaction.NextId());
            if (restored)
                restored->SetKind(transaction, after);
        }
    }
    return inserted;
}

CClefChunk* CMeasure::SetStartClefKind(CEditTransaction& transaction, int kind)
{
    // The wanted kind already holds, so nothing is recorded.
    if (m_pStartClef && m_pStartClef->GetKind() == kind)
        return m_pStartClef;
    const CMeasure* previous = GetPrevSystemMeasure();
    if (m_pStartClef && (!previous || previous->GetEndClef() == m_pStartClef)) {
        CClefChunk* clef = m_pStartClef;
        clef->SetKind(transaction, kind);
        return clef;
    }
    CClefChunk* clef = CClefChunk::Insert(transaction, *this, 0, transaction.NextId());
    if (clef)
        clef->SetKind(transaction, kind);
    return clef;
}

// Deletes clefs at the start of the measure that only repeat the kind in force, and sets the end
// link from what remains. The result tells whether anything went.
bool CMeasure::RemoveRedundantClefs(CEditTransaction& transaction)
{
    bool removed = false;
    CClefChunk* inForce = nullptr;
    bool restart = true;
    while (restart) {
        restart = false;
        const CMeasure* previous = GetPrevSystemMeasure();
        // With no measure before, nothing is in force yet and the first clef met is kept.
        inForce = previous ? previous->GetEndClef() : nullptr;
        for (std::size_t i = 0; i < m_chunks.size(); ++i) {
            if (m_chunks[i]->GetTag() != CClefChunk::kTag)
                continue;
            auto* clef = static_cast<CClefChunk*>(m_chunks[i].get());
            if (inForce && clef != inForce && clef->GetKind() == inForce->GetKind() && clef->GetPosition() == 0) {
                clef->Delete(transaction, nullptr);
                removed = true;
                // When the first item goes, the walk starts over with the previous measure's end
                // clef read anew.
                if (i == 0) {
                    restart = true;
                    break;
                }
                --i;   // the walk goes on with the item that took its place
                continue;
            }
            inForce = clef;
        }
    }
    // Through the link, so that the clef's back list stays in step.
    SetEndClefLink(inForce);
    return removed;
}

std::int32_t CMeasure::GetStartClefWidth(std::int32_t staffSpace) const
{
    if (!m_pStartClef)
        return 0;
    const CScore* score = GetScore();
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    if (document && document->GetNumberedOption(kOptionClefsOnlyWhereTheyOccur) == 1 &&
        m_pStartClef->GetMeasure() != this)
        return 0;
    // Three and a half staff spaces. Multiplying first keeps the half: a staff space of 5 gives 35
    // / 2 = 17, while 7 / 2 taken first would give 15.
    return staffSpace * 7 / 2;
}

// A tablature clef brings its own string pitches. Under another clef, or none, the default for the
// measure's line count is used.
std::int32_t CMeasure::GetStringPitch(int string, std::int32_t offset) const
{
    if (m_pStartClef && m_pStartClef->GetKind() == clefTablature)
        return offset + m_pStartClef->GetStringPitch(string);
    return offset + CClefChunk::GetDefaultStringPitch(m_nLineCount, string);
}

} // namespace jx
