// Tying a note to the next note of the same pitch: where the tie may go,
// where an interrupted tie may come from, and making the tie.
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <cstdint>
#include <limits>

namespace jx {

namespace {

// Both searches below walk the voice slots 0 to 3 of a vertical event.
constexpr int kNoteTieVoices = 4;
// One system outweighs every 32-bit position, so system 1 at position 10 ranks 4294967306 and
// comes after anything in system 0. The reach limit in FindTieTarget is measured in the same
// units: from system 0, position 500, a note in system 2 is reached up to position 500.
constexpr std::int64_t kNoteTieSystemWeight = std::int64_t{1} << 32;

CStaff* NoteTieStaff(const CNoteChunk& note)
{
    const CStemChunk* chord = note.GetChord();
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    return measure ? measure->GetStaff() : nullptr;
}

// Ties are ranked along the staff by system, then by position.
std::int64_t NoteTieRank(const CDurationChunk& chord)
{
    const CMeasure* measure = chord.GetMeasure();
    const CVerticalEventChunk* event = chord.GetVerticalEvent();
    return (measure ? measure->GetSystemIndex() : 0) * kNoteTieSystemWeight + (event ? event->GetPosition() : 0);
}

// The tag is compared as well because the cast also lets through classes derived from CStemChunk.
// A null chunk gives null.
CNoteChunk* NoteTieSamePitch(CDurationChunk* chunk, std::int32_t pitch)
{
    auto* chord = dynamic_cast<CStemChunk*>(chunk);
    return chord && chord->GetTag() == CStemChunk::kTag ? chord->FindNoteByPitch(pitch) : nullptr;
}

} // namespace

// Takes the next chunk of each voice, keeps those holding the same pitch and picks the one with
// the lowest rank. A voice whose next chunk lacks the pitch gives no candidate; the search does
// not go on past that chunk.
CNoteChunk* CNoteChunk::FindTieTarget() const
{
    CStemChunk* chord = GetChord();
    CStaff* staff = NoteTieStaff(*this);
    const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    if (!staff || !event || !staff->FindNextEvent(event))
        return nullptr;
    CNoteChunk* best = nullptr;
    std::int64_t bestRank = std::numeric_limits<std::int64_t>::max();
    const int own = chord->GetVoice();
    // Round -1 tries the note's own voice, and the strict comparison below then lets it win over
    // another voice at an equal rank. With own voice 2 the order is 2, 0, 1, 3.
    for (int k = -1; k < kNoteTieVoices; ++k) {
        const int slot = k < 0 ? own : k;
        if (slot < 0 || (k >= 0 && slot == own))
            continue;
        CDurationChunk* next = staff->FindNextInVoice(chord, slot);
        CNoteChunk* candidate = next ? NoteTieSamePitch(next, m_nPitch) : nullptr;
        if (candidate && NoteTieRank(*next) < bestRank) {
            bestRank = NoteTieRank(*next);
            best = candidate;
        }
    }
    // The nearest candidate decides alone: if a tie already comes into it, the result is null and
    // no farther note is tried.
    if (!best || best->GetSpanLink(noteTieIn))
        return nullptr;
    // A tie reaches over at most two systems.
    if (bestRank - NoteTieRank(*chord) > 2 * kNoteTieSystemWeight)
        return nullptr;
    return best;
}

// Unlike the forward search, this one goes through the slots in plain order without preferring the
// own voice, and accepts only chords of the directly preceding event.
CNoteChunk* CNoteChunk::FindTieSource() const
{
    CStemChunk* chord = GetChord();
    CStaff* staff = NoteTieStaff(*this);
    const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    // A non-null result here implies that chord and staff exist, so the loop uses both unchecked.
    const CMeasureChunk* before = staff && event ? staff->FindPrevEvent(event) : nullptr;
    if (!before)
        return nullptr;
    for (int slot = 0; slot < kNoteTieVoices; ++slot) {
        CDurationChunk* previous = staff->FindPrevInVoice(chord, slot);
        if (!previous || previous->GetVerticalEvent() != before)
            continue;
        // The first slot with the pitch settles the answer, even when its note already has an
        // outgoing tie and the result is therefore null.
        if (CNoteChunk* source = NoteTieSamePitch(previous, m_nPitch))
            return source->GetSpanLink(noteTieOut) ? nullptr : source;
    }
    return nullptr;
}

// Stricter than TieTo: any outgoing link blocks here, while TieTo still accepts one whose tie has
// no end note.
bool CNoteChunk::CanTieToNext() const
{
    return !GetSpanLink(noteTieOut) && FindTieTarget();
}

CTieChunkData* CNoteChunk::TieTo(CEditTransaction& transaction, CNoteChunk& other, bool hidden, bool below,
                                  bool updateSpans)
{
    const auto* out = dynamic_cast<const CTieChunkData*>(GetSpanLink(noteTieOut));
    const auto* in = dynamic_cast<const CTieChunkData*>(other.GetSpanLink(noteTieIn));
    CStaff* staff = NoteTieStaff(*this);
    // Only a tie that is attached at its far side refuses the new one. This return must stay ahead
    // of Begin, since every path after Begin has to reach End.
    if (!staff || (out && out->GetEndNote()) || (in && in->GetStartNote()))
        return nullptr;
    CPart* part = staff->GetPart();
    transaction.Begin(kIdsInsertTie);
    CTieChunkData* tie = nullptr;
    const ScoreId id = transaction.NextId();
    IScorePathModel* score = transaction.GetHistory() ? transaction.PathScore(part ? part->GetScore() : nullptr)
                                                      : nullptr;
    if (score) {
        // The operation creates the tie on the staff, so the new object is fetched back by the id
        // that was reserved for it.
        transaction.Execute(std::make_unique<COpLongChunkCreate>(*score, *staff, CTieChunkData::kTag, id, 0));
        tie = dynamic_cast<CTieChunkData*>(staff->FindLongChunkData(id));
    } else {
        auto made = std::make_unique<CTieChunkData>(id);
        // Once SetOwner succeeds the staff holds the tie and the pointer is released; on failure
        // the unique_ptr deletes it and tie stays null.
        if (made->SetOwner(staff))
            tie = made.release();
    }
    if (tie && score) {
        tie->AddMember(&transaction, *this);
        tie->AddMember(&transaction, other);
        transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *tie, hidden));
        // Parameter 1 carries the side, 1 for below and 0 otherwise, in both branches.
        tie->SetParamEx(transaction, 1, below ? 1 : 0);
    } else if (tie) {
        // A tie made without history cannot be taken back: its members and
        // flags are set directly, without steps that would be thrown away.
        tie->AddMember(nullptr, *this);
        tie->AddMember(nullptr, other);
        tie->SetHidden(hidden);
        tie->SetParam(1, below ? 1 : 0);
    }
    transaction.End();
    // With updateSpans false the staff's long chunks and the part's span geometry are left as they
    // were, so the caller has to refresh them.
    if (updateSpans) {
        staff->UpdateLongChunks();
        if (part)
            part->UpdateSpanGeometry();
    }
    return tie;
}

CTieChunkData* CNoteChunk::TieToAuto(CEditTransaction& transaction, CNoteChunk& other, bool hidden, bool updateSpans)
{
    return TieTo(transaction, other, hidden, TiesBelow(), updateSpans);
}

CTieChunkData* CNoteChunk::TieToNext(CEditTransaction& transaction, bool hidden, bool below)
{
    // The note's own outgoing tie is not tested here; TieTo does that and returns null.
    CNoteChunk* target = FindTieTarget();
    return target ? TieTo(transaction, *target, hidden, below) : nullptr;
}

CTieChunkData* CNoteChunk::TieToNextAuto(CEditTransaction& transaction, bool hidden)
{
    CNoteChunk* target = FindTieTarget();
    return target ? TieToAuto(transaction, *target, hidden) : nullptr;
}

} // namespace jx
