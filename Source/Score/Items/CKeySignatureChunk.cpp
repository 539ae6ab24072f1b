/*
 * Ties a key signature to the run of measures it governs. The run is a list in system order, each
 * measure links back to its key, and the MIDI key is updated as measures join or leave. The first
 * measure stands for the whole run whenever a score or staff is needed. Edits become atoms when
 * the transaction can record them; otherwise they change the object directly, and a key change or
 * deletion then has the staff propagate its keys again. Layout packs the line-start flag and clef
 * kind into the box, and drawing unpacks them.
 */
#include "Items/CKeySignatureChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CLayoutRecordPool.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpKeySignature.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace jx {

namespace {

// Where the box keeps the clef kind above the line-start flag.
constexpr int kKeyBoxClefShift = 8;

IScoreMidiLink* KeySignatureMidiLink(const CMeasure& measure)
{
    return ScoreMidiLink(measure.GetScore());
}

// The score a measure's atoms address: with a step open for atoms that
// join it, with a history for methods that open a step of their own; null
// where the change is applied directly.
IScorePathModel* KeySignatureRecordingScore(const CEditTransaction& transaction, const CMeasure& measure,
                                            bool ownStep = false)
{
    if (ownStep ? !transaction.GetHistory() : !transaction.IsStepOpen())
        return nullptr;
    return transaction.PathScore(measure.GetScore());
}

bool IsKeySignatureTool(int tool)
{
    return tool >= kKeySignatureToolC && tool <= kKeySignatureToolLast;
}

} // namespace

CKeySignatureChunk::CKeySignatureChunk(ScoreId id) : CChunk(kTag, id) {}

CKeySignatureChunk::~CKeySignatureChunk()
{
    // Each neighbour is cleared only if it still points back here, so a chain already relinked
    // around this key stays intact. The two neighbours are not joined to each other.
    if (m_pNext && m_pNext->m_pPrevious == this)
        m_pNext->m_pPrevious = nullptr;
    if (m_pPrevious && m_pPrevious->m_pNext == this)
        m_pPrevious->m_pNext = nullptr;
    // Every measure leaves at once: one by one, each would search the run.
    const std::vector<CMeasure*> measures = std::move(m_measures);
    m_measures.clear();
    for (CMeasure* measure : measures) {
        // A measure that already names another key keeps that link.
        if (measure->GetKeySignature() == this)
            measure->SetKeySignatureLink(nullptr);
        if (IScoreMidiLink* link = KeySignatureMidiLink(*measure))
            link->ClearMeasureKey(*measure);
    }
}

// ---- Record -----------------------------------------------------------------------------------

void CKeySignatureChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    m_nKind = reader.ReadU8();
    // The count is stored as read; Draw and GetAlterations clamp it to 0..kMaxCount when they use
    // it.
    m_nCount = reader.ReadU8();
    m_bShowCourtesy = reader.ReadU8() != 0;
    SetHiddenFlag(reader.ReadU8() != 0);
}

void CKeySignatureChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CChunk::WriteBody(writer, selectedOnly);
    // Kind, count, courtesy and hidden flag take one byte each, in the order Read expects them.
    writer.WriteU8(static_cast<std::uint8_t>(m_nKind));
    writer.WriteU8(static_cast<std::uint8_t>(m_nCount));
    writer.WriteU8(m_bShowCourtesy ? 1 : 0);
    writer.WriteU8(IsHidden() ? 1 : 0);
}

void CKeySignatureChunk::AfterLoad()
{
    SortMeasures();
}

// ---- Key --------------------------------------------------------------------------------------------

int CKeySignatureChunk::GetKey() const
{
    if (m_nKind == keySharps)
        return m_nCount;
    return m_nKind == keyFlats ? -m_nCount : 0;
}

void CKeySignatureChunk::SyncMidiKey(CMeasure& measure) const
{
    if (IScoreMidiLink* link = KeySignatureMidiLink(measure))
        link->SetMeasureKey(measure, GetKey(), 0);
}

void CKeySignatureChunk::SetKey(int count, int kind, bool courtesy)
{
    m_nCount = count;
    m_nKind = kind;
    m_bShowCourtesy = courtesy;
    if (CMeasure* first = GetFirstMeasure())
        SyncMidiKey(*first);
}

bool CKeySignatureChunk::ChangeKey(CEditTransaction& transaction, int count, int kind, bool courtesy)
{
    CMeasure* first = GetFirstMeasure();
    IScorePathModel* score = first ? KeySignatureRecordingScore(transaction, *first) : nullptr;
    // A key with no measures has no score to record on, so it also takes the direct path. The
    // staff is then asked to propagate here because no atom runs.
    if (!score) {
        SetKey(count, kind, courtesy);
        if (first && first->GetStaff())
            first->GetStaff()->PropagateKeySignatures();
        return true;
    }
    return transaction.Execute(std::make_unique<COpKeySignatureChg>(*score, *this, count, kind, courtesy));
}

void CKeySignatureChunk::SetHidden(CEditTransaction& transaction, bool hide)
{
    CMeasure* first = GetFirstMeasure();
    // Passing true asks for a history rather than an open step, because the step is opened below.
    IScorePathModel* score = first ? KeySignatureRecordingScore(transaction, *first, true) : nullptr;
    if (!score) {
        SetHiddenFlag(hide);
        return;
    }
    transaction.Begin(kIdsChangeChunkVisibility);
    transaction.Execute(std::make_unique<COpHideKeySignature>(*score, *this, hide));
    transaction.End();
}

int CKeySignatureChunk::GetCancelCount() const
{
    if (!m_pPrevious)
        return 0;
    // With the same kind only the surplus is cancelled: four sharps to one gives 3, one to four
    // gives 0. A change of kind cancels the whole previous key, so three flats before two sharps
    // give 3.
    if (m_pPrevious->m_nKind == m_nKind)
        return std::max(0, m_pPrevious->m_nCount - m_nCount);
    return m_pPrevious->m_nCount;
}

std::int32_t CKeySignatureChunk::GetWidth(std::int32_t staffSpace, bool insideLine) const
{
    // Zero width is the signal on which LayoutKey makes no box.
    if (insideLine && m_pPrevious && m_pPrevious->m_nKind == m_nKind && m_pPrevious->m_nCount == m_nCount)
        return 0;
    const int naturals = insideLine ? GetCancelCount() : 0;
    // One space for each natural and accidental plus half a space of margin. With a space of 256,
    // going from four sharps to one takes 256 * (3 + 1) + 128 = 1152 inside a line, but 384 at a
    // line start, where no naturals count.
    return staffSpace * (naturals + m_nCount) + staffSpace / 2;
}

void CKeySignatureChunk::GetAlterations(std::int32_t table[11][7]) const
{
    // Letters C = 0 .. B = 6 in the order the accidentals come.
    static constexpr int kSharpLetters[] = {3, 0, 4, 1, 5, 2, 6};
    static constexpr int kFlatLetters[] = {6, 2, 5, 1, 4, 0, 3};
    const bool sharps = m_nKind == keySharps;
    // The letters of the key are overwritten and the other entries keep what the caller put there,
    // so the table must be filled beforehand. Two flats set letters 6 and 2 (B and E) to -1 in
    // each octave.
    const int count = std::clamp(m_nCount, 0, kMaxCount);
    for (int i = 0; i < count; ++i)
        for (int octave = 0; octave < 11; ++octave)
            table[octave][sharps ? kSharpLetters[i] : kFlatLetters[i]] = sharps ? 1 : -1;
}

// ---- The run of measures ---------------------------------------------------------------------------

void CKeySignatureChunk::SortMeasures()
{
    // The indexes are read once up front, so comparisons need not ask the measures again. The
    // stable sort keeps measures with equal indexes in their present order. GetFirstMeasure
    // depends on this order, as it simply takes the front.
    std::vector<std::pair<int, CMeasure*>> ordered;
    ordered.reserve(m_measures.size());
    for (CMeasure* measure : m_measures)
        ordered.emplace_back(measure->GetSystemIndex(), measure);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ordered.size(); ++i)
        m_measures[i] = ordered[i].second;
}

void CKeySignatureChunk::AddMeasure(CMeasure& measure)
{
    // A measure of the key names it: one that did not is not in the list,
    // which then needs no search.
    const bool joins = measure.GetKeySignature() != this;
    measure.SetKeySignatureLink(this);
    if (joins || std::find(m_measures.begin(), m_measures.end(), &measure) == m_measures.end()) {
        // Sorting is needed only when the newcomer does not follow the last measure: a run 3, 4, 5
        // that gains 6 just appends, while gaining 2 sorts again.
        const bool inOrder = m_measures.empty() || m_measures.back()->GetSystemIndex() < measure.GetSystemIndex();
        m_measures.push_back(&measure);
        if (!inOrder)
            SortMeasures();
    }
    // Runs for a measure already in the list too, so adding it again refreshes its MIDI key.
    SyncMidiKey(measure);
}

void CKeySignatureChunk::RemoveMeasure(CMeasure& measure, bool deleteWhenEmpty, std::vector<CScoreObject*>* removed)
{
    if (measure.GetKeySignature() == this)
        measure.SetKeySignatureLink(nullptr);
    m_measures.erase(std::remove(m_measures.begin(), m_measures.end(), &measure), m_measures.end());
    // This happens even if the measure already names another key. When a measure changes keys,
    // remove it from the old one before adding it to the new one, or the MIDI key just set is
    // cleared.
    if (IScoreMidiLink* link = KeySignatureMidiLink(measure))
        link->ClearMeasureKey(measure);
    if (deleteWhenEmpty && m_measures.empty()) {
        if (removed)
            removed->push_back(this);
        // The list is empty by now, so the destructor has no measures to visit. Nothing may touch
        // a member after this.
        delete this;
    }
}

// The search runs backwards, and base() of the next reverse iterator is the forward iterator to
// the element found, which erase needs. Callers must not use the key afterwards unless another
// measure is known to remain.
void CKeySignatureChunk::ForgetMeasure(CMeasure& measure)
{
    if (measure.GetKeySignature() == this)
        measure.SetKeySignatureLink(nullptr);
    // A score taken down forgets its measures from the last one.
    if (const auto at = std::find(m_measures.rbegin(), m_measures.rend(), &measure); at != m_measures.rend())
        m_measures.erase(std::next(at).base());
    if (m_measures.empty())
        delete this;
}

void CKeySignatureChunk::ReplaceMeasure(CMeasure& measure, CMeasure& replacement)
{
    // Only the list entry changes: the replacement's link to this key and its MIDI key are not set
    // here. The sort follows because the replacement may have a different system index.
    std::replace(m_measures.begin(), m_measures.end(), &measure, &replacement);
    SortMeasures();
}

CKeySignatureChunk* CKeySignatureChunk::Insert(CEditTransaction& transaction, ScoreId id, CMeasure& measure)
{
    if (IScorePathModel* score = KeySignatureRecordingScore(transaction, measure))
        transaction.Execute(std::make_unique<COpKeySignatureIns>(*score, measure, id));
    else
        COpKeySignatureIns::Apply(measure, id);
    // Both paths report through the measure's link, so the result is whatever key the measure
    // names after the attempt.
    return measure.GetKeySignature();
}

// ---- Layout, drawing, tools ---------------------------------------------------------------------------

void CKeySignatureChunk::LayoutKey(CChunkBoxPool& pool, std::int32_t x, std::int32_t staffSpace,
                                   std::vector<int>& boxes, bool lineStart, CClefChunk* clef)
{
    const std::int32_t width = GetWidth(staffSpace, !lineStart);
    if (width == 0)
        return;   // an unchanged key inside a line is not repeated
    // When the pool cannot grow, the key gets no box and the layout goes on without it.
    const int index = pool.Allocate();
    if (index < 0)
        return;
    CChunkBox& box = pool.GetAt(index);
    box.SetGeometry(this, x, 0x087FFF00, x + width, 0x08800900, x);
    // Bit 0 is the line start and the clef kind sits from bit 8 up: a clef of kind 3 at a line
    // start gives 1 | 3 << 8 = 769. A missing clef is stored as 0, which Draw takes as treble.
    box.partFlags = (lineStart ? 1 : 0) | ((clef ? clef->GetKind() : 0) << kKeyBoxClefShift);
    boxes.push_back(index);
}

void CKeySignatureChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    int clefKind = (box.partFlags >> kKeyBoxClefShift) & 0xFF;
    if (clefKind == 0)
        clefKind = clefTreble;
    // These clefs show no key. Returning before BeginItemDraw keeps the begin and end calls
    // paired.
    if (clefKind == clefPercussion || clefKind == clefTablature)
        return;
    const std::int32_t* steps = CClefChunk::GetKeySignatureSteps(clefKind, IsFlats());
    if (IsHidden())
        flags |= chunkDrawHidden;
    context.BeginItemDraw(flags, -1);
    int naturals = 0;
    const std::int32_t* naturalSteps = nullptr;
    const int count = std::clamp(m_nCount, 0, kMaxCount);
    if (!(box.partFlags & 1) && m_pPrevious) {
        // The naturals cancel the accidentals beyond the new count.
        const int skipped = m_pPrevious->m_nKind == m_nKind ? count : 0;
        // From four sharps to one, skipped is 1 and three naturals start at the second sharp's
        // step. From flats to sharps skipped is 0, so the naturals start at the first flat. The
        // upper limit keeps the skipped steps and the naturals together within seven entries.
        naturals = std::clamp(GetCancelCount(), 0, kMaxCount - skipped);
        naturalSteps = CClefChunk::GetKeySignatureSteps(clefKind, m_pPrevious->IsFlats()) + skipped;
    }
    context.DrawKeySignature(box.left, m_nKind, naturals, naturalSteps, count, steps);
    context.EndItemDraw();
}

bool CKeySignatureChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    if ((mode & 0x10u) && IsKeySignatureTool(tool))
        return true;
    if ((mode & 0x40u) && (tool == 0 || IsKeySignatureTool(tool)))
        return true;
    if (mode & (0x100u | 0x100000u))
        return true;
    // Both bits are required: mode 0x10 alone with tool 0 is refused, 0x10010 is accepted.
    return (mode & 0x10010u) == 0x10010u && tool == 0;
}

int CKeySignatureChunk::GetToolId(CChunkBox*)
{
    if (m_nCount <= 0 || m_nCount > kMaxCount)
        return kKeySignatureToolC;
    // The ids run on without a gap: one flat is 16490, two are 16491 and seven are 16496, the last
    // tool. A kind other than flats is counted as sharps, from 16483 to 16489.
    if (m_nKind == keyFlats)
        return m_nCount == 1 ? 16490 : 16491 + m_nCount - 2;
    return m_nCount == 1 ? 16483 : 16484 + m_nCount - 2;
}

// ---- Editing ----------------------------------------------------------------------------------------

bool CKeySignatureChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* first = GetFirstMeasure();
    IScorePathModel* score = first ? KeySignatureRecordingScore(transaction, *first, true) : nullptr;
    if (!score) {
        // The staff must be fetched before the deletion, which unlinks the measures and ends this
        // object.
        CStaff* staff = first ? first->GetStaff() : nullptr;
        delete this;
        if (staff)
            staff->PropagateKeySignatures();
        return true;
    }
    transaction.Begin(kIdsChangeKeySignature);
    // Undo makes an empty key signature anew; these give it back its values.
    transaction.Execute(std::make_unique<COpKeySignatureChg>(*score, *this, m_nCount, m_nKind, m_bShowCourtesy));
    transaction.Begin(kIdsChangeChunkVisibility);
    // Showing the key before its deletion lets undo bring back the former visibility after the key
    // exists again.
    transaction.Execute(std::make_unique<COpHideKeySignature>(*score, *this, false));
    transaction.End();
    const bool deleted = transaction.Execute(std::make_unique<COpKeySignatureDel>(*score, *this));
    transaction.End();
    return deleted;
}

bool CKeySignatureChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                   CPasteAssociationsMap& associations)
{
    CKeySignatureChunk* existing = target.GetKeySignature();
    // A target inside another key's run gets a key of its own. Only a key that starts at the
    // target is reused and overwritten, so earlier measures keep theirs.
    if (!existing || existing->GetMeasures().empty() || existing->GetFirstMeasure() != &target)
        Insert(transaction, transaction.NextId(), target);
    CKeySignatureChunk* pasted = target.GetKeySignature();
    if (!pasted)
        return false;
    associations.Add(GetObjectId(), pasted);
    // Count, kind and courtesy are carried over; the hidden flag is not.
    return pasted->ChangeKey(transaction, m_nCount, m_nKind, m_bShowCourtesy);
}

} // namespace jx
