/*
 * Lays out and draws one measure's share of a beam and offers its ends for dragging. The beam data
 * hands the piece its chords and then has ComputeLevels turn their durations into beam counts on
 * both sides of each chord. Draw only reads these records, so they have to be computed again
 * whenever chords or extents change. The sloping line itself belongs to the beam data, and each
 * piece draws its own cut of it, which is why the pieces of one beam fit together.
 */
#include "Items/CBeamChunk.h"

#include "Items/CBeamChunkData.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CDurationChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

// Code 5 gives one beam, code 6 two. The half-beam side matters only for a chord with more beams
// than its neighbours share.
BeamLevel BeamLevelOf(const CDurationChunk& chord)
{
    BeamLevel level;
    level.x = BeamChordX(chord);
    level.count = chord.GetCode() - 4;
    level.halfBeamLeft = chord.GetPartialBeamSide() == 0;
    return level;
}

} // namespace

CBeamChunk::CBeamChunk(ScoreId id, CBeamChunkData* data) : CLongChunk(id, kTag)
{
    SetDataLink(data);
}

// The chords are not owned; only the pointers go.
CBeamChunk::~CBeamChunk()
{
    ClearStems();
}

CBeamChunkData* CBeamChunk::GetBeamData() const
{
    return static_cast<CBeamChunkData*>(m_pSpanData);
}

void CBeamChunk::AddStem(CDurationChunk& chord)
{
    m_stems.push_back(&chord);
}

void CBeamChunk::RemoveStem(CDurationChunk& chord)
{
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), &chord), m_stems.end());
}

void CBeamChunk::ClearStems()
{
    m_stems.clear();
}

bool CBeamChunk::IsFirstPiece() const
{
    return GetBeamData() && GetBeamData()->IsFirstMember(*this);
}

bool CBeamChunk::IsLastPiece() const
{
    return GetBeamData() && GetBeamData()->IsLastMember(*this);
}

void CBeamChunk::ComputeLevels(const CDurationChunk* before, const CDurationChunk* after)
{
    const std::size_t n = m_stems.size();
    // Chord i gets record i + 1, so every chord has a record on both sides and the loops need no
    // end tests. A missing neighbour stays at 0 beams.
    m_levels.assign(n + 2, BeamLevel{});
    BeamLevel& leading = m_levels.front();
    BeamLevel& trailing = m_levels.back();
    if (before)
        leading.right = leading.count = before->GetCode() - 4;
    if (after)
        trailing.left = trailing.count = after->GetCode() - 4;
    trailing.x = GetEndX() - GetStartX();
    for (std::size_t i = 0; i < n; ++i)
        m_levels[i + 1] = BeamLevelOf(*m_stems[i]);
    // Two neighbours share as many beams as the one with fewer has: an eighth (1) beside a
    // sixteenth (2) shares 1.
    for (std::size_t i = 1; i <= n; ++i) {
        m_levels[i].left = std::min(m_levels[i - 1].count, m_levels[i].count);
        m_levels[i].right = std::min(m_levels[i + 1].count, m_levels[i].count);
    }
    // Beams that would hang free become a hook on one side.
    for (std::size_t i = 1; i <= n; ++i) {
        BeamLevel& level = m_levels[i];
        // One side that already carries all the beams is enough. In counts 1, 2, 1 the middle
        // chord has 1 on both sides, so one beam is left over and needs a hook.
        if (level.count <= level.left || level.count <= level.right)
            continue;
        const bool lastChord = i == n;
        const bool firstChord = i == 1;
        // The last chord of the beam can only hook left and the first only right; between them the
        // chord's half-beam side decides. A dotted eighth and a sixteenth have counts 1 and 2, so
        // the sixteenth is last and its left count becomes 2.
        const bool rightSide = (!lastChord || trailing.left != 0)
            && ((firstChord && leading.right == 0) || !level.halfBeamLeft);
        if (rightSide)
            level.right = level.count;
        else
            level.left = level.count;
    }
}

void CBeamChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // The box serves for the horizontal extent; Draw takes the beam's height from the beam data.
    pool.GetAt(index).SetGeometry(this, args.xOffset + GetStartX(), 0x800C00, args.xOffset + GetEndX(), 0x800E00,
                                  args.xOffset + GetStartX());
    boxes.push_back(index);
}

void CBeamChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    CBeamChunkData* data = GetBeamData();
    CMeasure* measure = GetMeasure();
    if (!data || !measure || m_levels.size() < 2)
        return;
    // On a tablature staff the beam joins the rhythm the chords show on
    // screen: small, greyed and level, five steps beyond the staff.
    const bool tablature = context.IsCompressedStaff(box.GetStrip());
    const auto* tabFirst = data->GetStems().empty()
        ? nullptr : dynamic_cast<const CTabulatureStemChunk*>(data->GetStems().front());
    if (tablature && (context.SkipsCompressedStaves() || !(flags & chunkDrawOnStrip) || !tabFirst))
        return;
    if (tablature)
        flags |= chunkDrawHidden;
    const bool small = data->IsGraceBeam() || tablature;
    const std::int32_t hook = small ? context.GetStaffSpace() * 9 / 16 : context.GetStaffSpace() * 9 / 8;
    // Level x values count from the measure's edge and the box from the page; this is the
    // difference between them.
    const std::int32_t offset = box.left - GetStartX();
    // Where the whole beam would begin if its pieces stood side by side: with the box at 500 and
    // 300 units in earlier pieces, 200. The slope is reckoned from there, so it runs on through
    // each piece.
    const std::int32_t beamX = box.left - GetLengthBefore();
    const std::int32_t length = data->GetBeamTotalLength();
    const std::int32_t rise = tablature ? 0 : data->GetEndPitch() - data->GetStartPitch();
    const bool stackUp = tablature ? tabFirst->IsStemDown() : data->IsStemDown();
    std::int32_t pitch = data->GetStartPitch();
    if (tablature)
        pitch = (stackUp ? tabFirst->GetBottomLineStep() - 5 : tabFirst->GetTopLineStep() + 5) * 256;
    // Zero counts and empty spans draw nothing, so the calls below need not test for them.
    const auto beams = [&](int count, std::int32_t from, std::int32_t to) {
        if (count > 0 && from < to)
            context.DrawBeamLevels(count, length, rise, beamX, from, to, pitch, stackUp, small);
    };
    context.BeginItemDraw(flags, data->GetVoice());
    const std::size_t n = m_levels.size() - 2;
    const BeamLevel& leading = m_levels.front();
    const BeamLevel& trailing = m_levels.back();
    // No chord stands in this measure: the beams pass straight through, as many as the chords on
    // both sides share.
    if (n == 0) {
        beams(std::min(leading.right, trailing.left), box.left, box.right);
        context.EndItemDraw();
        return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const BeamLevel& a = m_levels[i];
        const BeamLevel& b = m_levels[i + 1];
        const std::int32_t xa = offset + a.x;
        const std::int32_t xb = offset + b.x;
        // First the beams that both chords have, then the full count again over a short hook at
        // the chord with more. With a.right 1 and b.left 2, one beam spans the gap and two cover
        // the last hook width before xb.
        beams(std::min(a.right, b.left), xa, xb);
        if (a.right > b.left)
            beams(a.right, xa, xa + hook);
        if (b.left > a.right)
            beams(b.left, xb - hook, xb);
    }
    const BeamLevel& first = m_levels[1];
    const BeamLevel& last = m_levels[n];
    // A piece that continues from an earlier measure starts at x 0; its beams begin after the
    // measure's indent.
    const std::int32_t left = GetStartX() == 0 ? offset + CMeasureChunk::GetMeasureIndent(*measure) : box.left;
    // Towards the pieces before and after, the outer records stand in for the neighbours. Where
    // the beam ends they hold 0, and nothing is drawn outwards but a hook.
    beams(std::min(leading.right, first.left), left, offset + first.x);
    beams(std::min(last.right, trailing.left), offset + last.x, box.right);
    if (last.right > trailing.left)
        beams(last.right, offset + last.x, offset + last.x + hook);
    if (first.left > leading.right)
        beams(first.left, offset + first.x - hook, offset + first.x);
    context.EndItemDraw();
}

void CBeamChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    CBeamChunkData* data = GetBeamData();
    // A beam of tablature chords lies level beside the staff: nothing to drag.
    if (!data || (!data->GetStems().empty() && data->GetStems().front()->GetTag() == CBeamChunkData::kTabStemTag))
        return;
    // A beam over several measures gives its start handle from the first piece and its end handle
    // from the last; a single piece gives both.
    if (IsFirstPiece()) {
        const int index = pool.Allocate();
        pool.GetAt(index).Set(box.left, data->GetStartPitch(), 1, this, kStartHandleRole);
        handles.push_back(index);
    }
    if (IsLastPiece()) {
        const int index = pool.Allocate();
        pool.GetAt(index).Set(box.right, data->GetEndPitch(), 1, this, kEndHandleRole);
        handles.push_back(index);
    }
}

void CBeamChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t, std::int32_t y, CEditTransaction& transaction)
{
    CBeamChunkData* data = GetBeamData();
    if (!data)
        return;
    // The new y is taken as that end's pitch, and the beam data then moves the stems along.
    // Sideways movement has no effect.
    if (handle.role == kStartHandleRole)
        data->SetStartPitchEx(&transaction, y);
    else if (handle.role == kEndHandleRole)
        data->SetEndPitchEx(&transaction, y);
}

} // namespace jx
