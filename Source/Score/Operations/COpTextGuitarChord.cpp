/*
 * Inserts and deletes guitar chords, and replaces the values of guitar chords and texts. Insertion
 * and deletion are each other's inverse: the chord's id moves between the insertion's own field
 * and the chunk level of the path, and the depth changes with it. The value atoms hand old and new
 * records to their base class and supply a Set that writes one of them into the chunk.
 */
#include "Operations/COpTextGuitarChord.h"

#include "Items/CGuitarChordChunk.h"
#include "Items/CTextChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

// ---- Guitar chord in and out ----------------------------------------------------------------

COpGuitarChordChunkIns::COpGuitarChordChunkIns(IScorePathModel& score, CMeasure& measure, ScoreId id,
                                               std::int32_t position)
    : m_nChunkId(id), m_nPosition(position)
{
    SetScore(&score);
    // The path ends at the measure, since the chord does not exist until Do runs; its id is kept
    // apart in m_nChunkId.
    CaptureMeasure(score, measure, m_ids, m_objects);
}

CGuitarChordChunk* COpGuitarChordChunkIns::Apply(CMeasure& measure, ScoreId id, std::int32_t position)
{
    // An id can be used once within the measure, so running the same insertion twice fails the
    // second time and adds nothing.
    if (id == kNoScoreId || measure.FindChunkById(id))
        return nullptr;
    auto chord = std::make_unique<CGuitarChordChunk>(id);
    chord->SetPositionRaw(position);
    // The measure takes ownership; the returned pointer is only for the caller's use.
    return static_cast<CGuitarChordChunk*>(&measure.InsertChunk(std::move(chord)));
}

bool COpGuitarChordChunkIns::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
    return measure && Apply(*measure, m_nChunkId, m_nPosition);
}

std::unique_ptr<CAtomOperation> COpGuitarChordChunkIns::CreateAtomInverse() const
{
    std::unique_ptr<COpGuitarChordChunkDel> inverse(new COpGuitarChordChunkDel());
    CopyPathTo(*inverse);
    // The deletion has to find the chord itself, so the id goes into the path and the depth grows
    // from 0 to 1.
    inverse->m_ids[pathChunk] = m_nChunkId;
    inverse->m_nDepth = 1;
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

COpGuitarChordChunkDel::COpGuitarChordChunkDel(IScorePathModel& score, CGuitarChordChunk& chord)
    : COpMeasureChunkAtom(score, chord), m_nPosition(chord.GetPosition())
{
}

bool COpGuitarChordChunkDel::Do()
{
    auto* chord = dynamic_cast<CGuitarChordChunk*>(ResolveChunk());
    CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    if (!measure)
        return false;
    // The chord must not be used after this call.
    measure->RemoveChunk(*chord, true, nullptr);
    return true;
}

std::unique_ptr<CAtomOperation> COpGuitarChordChunkDel::CreateAtomInverse() const
{
    std::unique_ptr<COpGuitarChordChunkIns> inverse(new COpGuitarChordChunkIns());
    CopyPathTo(*inverse);
    inverse->m_nChunkId = m_ids[pathChunk];
    // Back to a path that stops at the measure: the chord is gone, and looking for it would make
    // the insertion fail to resolve.
    inverse->m_ids[pathChunk] = kNoScoreId;
    inverse->m_nDepth = 0;
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

// ---- Values ---------------------------------------------------------------------------------

COpGuitarChordChunkChange::COpGuitarChordChunkChange(IScorePathModel& score, CGuitarChordChunk& chord,
                                                     const CGuitarChord& record, std::int32_t value)
    : COpMeasureChunkValue(score, chord, GuitarChordValues{chord.GetChord(), chord.GetAppearanceOverride()},
                           GuitarChordValues{record, value})
{
}

// Writes the chord record and the appearance override in one call, so that undo brings both back
// together. A chunk of another type is refused unchanged.
bool COpGuitarChordChunkChange::Set(CMeasureChunk& chunk, const GuitarChordValues& values)
{
    auto* chord = dynamic_cast<CGuitarChordChunk*>(&chunk);
    if (!chord)
        return false;
    chord->SetChordRaw(values.chord, values.value);
    return true;
}

// The data replaces the text's whole record, so a caller changing one property passes a full copy
// with that property altered.
COpTextChangeData::COpTextChangeData(IScorePathModel& score, CTextChunk& text, const CTextData& data)
    : COpMeasureChunkValue(score, text, text.GetData(), data)
{
}

bool COpTextChangeData::Set(CMeasureChunk& chunk, const CTextData& data)
{
    auto* text = dynamic_cast<CTextChunk*>(&chunk);
    if (!text)
        return false;
    text->SetDataRaw(data);
    return true;
}

} // namespace jx
