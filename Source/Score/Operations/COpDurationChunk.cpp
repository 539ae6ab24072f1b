/*
 * Inserts, deletes, moves and alters chunks with a duration, such as rests and stems, inside a
 * vertical event. Steps on an existing chunk record its path and old state when built and find the
 * chunk again in Do; the value steps then write the new value, and their inverses swap old and
 * new. An insertion resolves no further than the event and makes its chunk through a tag table
 * taken from the document in SetContext. A change of event carries a second path for its
 * destination.
 */
#include "Operations/COpDurationChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CRestChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {
constexpr std::uint32_t kStemChunkTag = MakeScoreTag("stem");
constexpr std::uint32_t kTabStemChunkTag = MakeScoreTag("tstm");

const CChunkTagTable& DurationOpTagTable(const CChunkTagTable* table)
{
    // A step that was given no document falls back to the common score table.
    return table ? *table : CChunkTagTable::GetScoreTable();
}

// The event and the chunk below the measure's path.
void CaptureDurationChunkLevels(CScoreAtomOperation& op, CDurationChunk& chunk)
{
    op.SetPathLevel(pathChunk, chunk.GetVerticalEvent());
    op.SetPathLevel(pathChild, &chunk);
}
} // namespace

// ---- Base ---------------------------------------------------------------------------------

COpDurationChunkAtom::COpDurationChunkAtom(IScorePathModel& score, CDurationChunk& chunk)
{
    SetScore(&score);
    if (CMeasure* measure = chunk.GetMeasure())
        CaptureMeasure(score, *measure, m_ids, m_objects);
    CaptureDurationChunkLevels(*this, chunk);
    // Both the event and the chunk below it must be found before such a step can run.
    m_nDepth = 2;
}

CDurationChunk* COpDurationChunkAtom::ResolveDurationChunk()
{
    if (!EnsureResolved())
        return nullptr;
    return AsDurationChunk(m_objects[pathChild]);
}

// ---- Insert and delete -------------------------------------------------------------------

COpStemIns::COpStemIns(IScorePathModel& score, CVerticalEventChunk& event, int voice, std::uint32_t tag, int code,
                       ScoreId id)
    : m_nVoice(voice), m_nCode(code), m_nTag(tag)
{
    SetScore(&score);
    if (CMeasure* measure = event.GetMeasure())
        CaptureMeasure(score, *measure, m_ids, m_objects);
    SetPathLevel(pathChunk, &event);
    // The chunk does not exist yet, so its id alone is stored and the depth stops at the event.
    m_ids[pathChild] = id;
    m_nDepth = 1;
}

// The voice goes in as a wish and comes back as the voice the chunk really got. Do passes its own
// member, so the step remembers the actual voice, and an inverse made afterwards copies it.
CDurationChunk* COpStemIns::Apply(CVerticalEventChunk& event, int& voice, std::uint32_t tag, int code, ScoreId id,
                                  const CChunkTagTable& table)
{
    // Just rests and the two stem tags may be made here, even if the table has factories for other
    // tags.
    if (tag != CRestChunk::kTag && tag != kStemChunkTag && tag != kTabStemChunkTag)
        return nullptr;
    const ScoreObjectFactory factory = table.GetFactory(tag);
    // These tests come before the factory call, so a missing or duplicate id or an invalid code
    // leaves the event untouched.
    if (!factory || id == kNoScoreId || event.FindChild(id) || !CDurationChunk::IsValidCode(code))
        return nullptr;
    std::unique_ptr<CScoreObject> object = factory(tag, id);
    // The type is checked while the pointer still owns the object: a wrong one is freed on return,
    // and the cast after release() is known to fit.
    if (!AsDurationChunk(object.get()))
        return nullptr;
    std::unique_ptr<CDurationChunk> chunk(static_cast<CDurationChunk*>(object.release()));
    chunk->SetParamRaw(durationParamCode, code);
    // The voice is set before the chunk joins the event, so that the event finds the wanted voice
    // on it.
    chunk->SetVoiceRaw(voice);
    // The pointer is passed by reference and still owns the chunk after a refusal, so the chunk is
    // destroyed on return.
    if (!CDurationChunk::SetVerticalEvent(chunk, event))
        return nullptr;
    // The event owns the chunk by now, so it is looked up again by id instead of through the local
    // pointer.
    CDurationChunk* placed = AsDurationChunk(event.FindChild(id));
    if (placed)
        voice = placed->GetVoice();
    return placed;
}

void COpStemIns::SetContext(CScoreDocumentCore* document)
{
    CScoreAtomOperation::SetContext(document);
    // The table is borrowed from the document and must not be used after it; a null document
    // clears the pointer.
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpStemIns::Do()
{
    if (!EnsureResolved())
        return false;
    auto* event = dynamic_cast<CVerticalEventChunk*>(m_objects[pathChunk]);
    return event && Apply(*event, m_nVoice, m_nTag, m_nCode, m_ids[pathChild], DurationOpTagTable(m_pTable));
}

std::unique_ptr<CAtomOperation> COpStemIns::CreateAtomInverse() const
{
    std::unique_ptr<COpStemDel> inverse(new COpStemDel());
    CopyPathTo(*inverse);
    inverse->m_nDepth = 2;
    // A deletion needs no table itself, but passes it on to the insertion that undoes it.
    inverse->m_pTable = m_pTable;
    inverse->m_nVoice = m_nVoice;
    inverse->m_nTag = m_nTag;
    inverse->m_nCode = m_nCode;
    return inverse;
}

// Voice, tag and code are read now because Do destroys the chunk. They are all the inverse has to
// rebuild it from; other values don't come back through this step.
COpStemDel::COpStemDel(IScorePathModel& score, CDurationChunk& chunk)
    : COpDurationChunkAtom(score, chunk), m_nVoice(chunk.GetVoice()), m_nTag(chunk.GetTag()),
      m_nCode(chunk.GetCode())
{
}

void COpStemDel::SetContext(CScoreDocumentCore* document)
{
    COpDurationChunkAtom::SetContext(document);
    m_pTable = document ? &document->GetTagTable() : nullptr;
}

bool COpStemDel::Do()
{
    CDurationChunk* chunk = ResolveDurationChunk();
    if (!chunk || !chunk->GetVerticalEvent())
        return false;
    chunk->DetachFromEvent(true);
    return true;
}

std::unique_ptr<CAtomOperation> COpStemDel::CreateAtomInverse() const
{
    std::unique_ptr<COpStemIns> inverse(new COpStemIns());
    CopyPathTo(*inverse);
    inverse->m_nDepth = 1;
    inverse->m_pTable = m_pTable;
    inverse->m_nVoice = m_nVoice;
    inverse->m_nTag = m_nTag;
    inverse->m_nCode = m_nCode;
    return inverse;
}

// ---- Values -------------------------------------------------------------------------------

COpStemParamChg::COpStemParamChg(IScorePathModel& score, CDurationChunk& chunk, int index, std::int32_t value)
    : COpDurationChunkAtom(score, chunk), m_nNewValue(value), m_nOldValue(chunk.GetParam(index)), m_nIndex(index)
{
}

bool COpStemParamChg::Do()
{
    CDurationChunk* chunk = ResolveDurationChunk();
    // The chunk itself decides whether it has the parameter, and its refusal makes the step fail.
    return chunk && chunk->SetParamRaw(m_nIndex, m_nNewValue);
}

std::unique_ptr<CAtomOperation> COpStemParamChg::CreateAtomInverse() const
{
    std::unique_ptr<COpStemParamChg> inverse(new COpStemParamChg());
    CopyPathTo(*inverse);
    inverse->m_nIndex = m_nIndex;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

COpRestBasePitch::COpRestBasePitch(IScorePathModel& score, CRestChunk& rest, std::int32_t pitch)
    : COpDurationChunkAtom(score, rest), m_nOldPitch(rest.GetBasePitch()), m_nNewPitch(pitch)
{
    m_nMergeKind = mergeBasePitch;
}

bool COpRestBasePitch::Do()
{
    // A stem found under the id fails the cast, and the step reports failure without changing it.
    auto* rest = dynamic_cast<CRestChunk*>(ResolveDurationChunk());
    if (!rest)
        return false;
    rest->SetBasePitch(m_nNewPitch);
    return true;
}

std::unique_ptr<CAtomOperation> COpRestBasePitch::CreateAtomInverse() const
{
    std::unique_ptr<COpRestBasePitch> inverse(new COpRestBasePitch());
    CopyPathTo(*inverse);
    // CanMerge compares the merge kind, so the inverse has to carry it as well.
    inverse->m_nMergeKind = m_nMergeKind;
    inverse->m_nOldPitch = m_nNewPitch;
    inverse->m_nNewPitch = m_nOldPitch;
    return inverse;
}

bool COpRestBasePitch::CanMerge(const COperation& next) const
{
    const auto* other = dynamic_cast<const COpRestBasePitch*>(&next);
    // The steps must form a chain on one rest: 60 to 62 followed by 62 to 65 becomes 60 to 65,
    // while 61 to 65 stays a step of its own.
    return other && other->m_nMergeKind == m_nMergeKind && SameTarget(*other) &&
           other->m_nOldPitch == m_nNewPitch;
}

bool COpRestBasePitch::Merge(std::unique_ptr<COperation> next)
{
    // The first step's old pitch is kept, so a single undo takes back the whole run.
    m_nNewPitch = static_cast<const COpRestBasePitch&>(*next).m_nNewPitch;
    return true;
}

// ---- Voices ---------------------------------------------------------------------------------

COpDurationChunkVoice::COpDurationChunkVoice(IScorePathModel& score, CDurationChunk& chunk, int voice)
    : COpDurationChunkAtom(score, chunk), m_nOldVoice(chunk.GetVoice()), m_nNewVoice(voice)
{
}

bool COpDurationChunkVoice::Apply(CDurationChunk& chunk, int voice)
{
    CVerticalEventChunk* event = chunk.GetVerticalEvent();
    // Valid voices run from 0 to kEventVoiceSlots - 1. The chunk must be in an event, since it is
    // the event that does the placing.
    if (!event || voice < 0 || voice >= kEventVoiceSlots)
        return false;
    event->PutInVoice(chunk, voice, chunk.GetVoice());
    return true;
}

bool COpDurationChunkVoice::Do()
{
    CDurationChunk* chunk = ResolveDurationChunk();
    return chunk && Apply(*chunk, m_nNewVoice);
}

std::unique_ptr<CAtomOperation> COpDurationChunkVoice::CreateAtomInverse() const
{
    std::unique_ptr<COpDurationChunkVoice> inverse(new COpDurationChunkVoice());
    CopyPathTo(*inverse);
    inverse->m_nOldVoice = m_nNewVoice;
    inverse->m_nNewVoice = m_nOldVoice;
    return inverse;
}

COpDurationChunkPermanentVoice::COpDurationChunkPermanentVoice(IScorePathModel& score, CDurationChunk& chunk,
                                                               int voice)
    : COpDurationChunkAtom(score, chunk), m_nOldVoice(chunk.GetPermanentVoice()), m_nNewVoice(voice)
{
}

bool COpDurationChunkPermanentVoice::Do()
{
    CDurationChunk* chunk = ResolveDurationChunk();
    if (!chunk)
        return false;
    // This voice is written straight to the chunk, without the event's PutInVoice that the
    // ordinary voice step goes through.
    chunk->SetPermanentVoiceRaw(m_nNewVoice);
    return true;
}

std::unique_ptr<CAtomOperation> COpDurationChunkPermanentVoice::CreateAtomInverse() const
{
    std::unique_ptr<COpDurationChunkPermanentVoice> inverse(new COpDurationChunkPermanentVoice());
    CopyPathTo(*inverse);
    inverse->m_nOldVoice = m_nNewVoice;
    inverse->m_nNewVoice = m_nOldVoice;
    return inverse;
}

// ---- Change of event --------------------------------------------------------------------------

COpDurationChunkChangeVe::COpDurationChunkChangeVe(IScorePathModel& score, CDurationChunk& chunk,
                                                   CVerticalEventChunk& event, int voice)
    : COpDurationChunkAtom(score, chunk), m_nNewVoice(voice), m_nOldVoice(chunk.GetVoice())
{
    // The objects found here are dropped and the ids alone are kept, so Do has to resolve the
    // destination afresh each time.
    ScorePathObjects objects{};
    if (CMeasure* measure = event.GetMeasure())
        CaptureMeasure(score, *measure, m_targetIds, objects);
    m_targetIds[pathChunk] = event.GetObjectId();
}

bool COpDurationChunkChangeVe::Apply(CDurationChunk& chunk, CVerticalEventChunk& event, int voice)
{
    CVerticalEventChunk* source = chunk.GetVerticalEvent();
    // Without a source event there would be nowhere to return the chunk to if the new event
    // refused it.
    if (!source)
        return false;
    const int oldVoice = chunk.GetVoice();
    // Passing false keeps the chunk alive and hands over its ownership, so from here until an
    // event accepts it this local pointer alone holds it.
    std::unique_ptr<CDurationChunk> moving = chunk.DetachFromEvent(false);
    moving->SetVoiceRaw(voice);
    if (CDurationChunk::SetVerticalEvent(moving, event))
        return true;
    // Refused: the chunk goes back where it stood rather than being lost.
    moving->SetVoiceRaw(oldVoice);
    CDurationChunk::SetVerticalEvent(moving, *source);
    return false;
}

bool COpDurationChunkChangeVe::Do()
{
    CDurationChunk* chunk = ResolveDurationChunk();
    ScorePathObjects objects{};
    // Both paths are resolved before anything moves, so a lost destination leaves the chunk in its
    // event.
    if (!chunk || !ResolvePath(m_pScore, m_targetIds, objects))
        return false;
    auto* event = dynamic_cast<CVerticalEventChunk*>(objects[pathChunk]);
    return event && Apply(*chunk, *event, m_nNewVoice);
}

std::unique_ptr<CAtomOperation> COpDurationChunkChangeVe::CreateAtomInverse() const
{
    std::unique_ptr<COpDurationChunkChangeVe> inverse(new COpDurationChunkChangeVe());
    CopyPathTo(*inverse);
    const ScoreId chunkId = m_ids[pathChild];
    // The two paths change places while the chunk's id stays at the child level. If chunk 7 went
    // from event 3 to event 5, the inverse looks for 7 under 5 and has 3 as its destination, whose
    // child level is left empty.
    inverse->m_ids = m_targetIds;
    inverse->m_ids[pathChild] = chunkId;
    inverse->m_targetIds = m_ids;
    inverse->m_targetIds[pathChild] = kNoScoreId;
    inverse->m_nNewVoice = m_nOldVoice;
    inverse->m_nOldVoice = m_nNewVoice;
    return inverse;
}

// ---- Visibility -------------------------------------------------------------------------------

COpHideDurationChunk::COpHideDurationChunk(IScorePathModel& score, CDurationChunk& chunk, bool hide)
    : COpDurationChunkAtom(score, chunk), m_bOldHidden(chunk.IsHidden()), m_bNewHidden(hide)
{
}

bool COpHideDurationChunk::Do()
{
    CDurationChunk* chunk = ResolveDurationChunk();
    if (!chunk)
        return false;
    chunk->SetHiddenFlag(m_bNewHidden);
    return true;
}

std::unique_ptr<CAtomOperation> COpHideDurationChunk::CreateAtomInverse() const
{
    std::unique_ptr<COpHideDurationChunk> inverse(new COpHideDurationChunk());
    CopyPathTo(*inverse);
    // Hiding a chunk that was already hidden records true for both values, so undo leaves it
    // hidden.
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

} // namespace jx
