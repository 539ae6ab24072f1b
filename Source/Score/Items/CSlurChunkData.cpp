/*
 * Keeps an arc over a run of chords and draws it one piece per measure, each piece working from
 * the same four control points held by the shared data object. The two markers decide everything
 * else: pieces are rebuilt from them, the chords between them are gathered in staff order, and the
 * geometry follows last. Chords and slur point at each other, and a change of chords is passed on
 * to the MIDI link unless a bulk regather or the destructor is under way. Edits go through a
 * transaction, as undoable operations when a history step is open and directly otherwise. The
 * outer points store an absolute pitch word in y, while the inner points store distances from
 * their own end.
 */
#include "Items/CSlurChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpArc.h"
#include "Operations/COpLongChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace jx {

namespace {

// A missing staff or part is passed on as a null score, so the result can be null and has to be
// tested, unless SlurRecordsHistory has already returned true.
IScorePathModel* SlurPathModel(const CEditTransaction& transaction, const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

// Decides between undoable operations and direct changes. True also guarantees a path model, which
// is why callers dereference SlurPathModel right after it without another test.
bool SlurRecordsHistory(const CEditTransaction& transaction, const CStaff* staff)
{
    return transaction.IsStepOpen() && transaction.GetHistory() && SlurPathModel(transaction, staff);
}

IScoreMidiLink* SlurMidiLink(const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return ScoreMidiLink(part ? part->GetScore() : nullptr);
}

// The bottom (top) of the event's chords, stems included, as a pitch word.
std::int32_t SlurEventExtremePitch(const CVerticalEventChunk& event, bool lowest)
{
    // Starts from the far end of the range so that the first chord found replaces it.
    std::int32_t found = lowest ? INT32_MAX : INT32_MIN;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(slot)); chord && !chord->GetNotes().empty())
            found = lowest ? std::min(found, chord->GetBottomPitchWord(false))
                           : std::max(found, chord->GetTopPitchWord(false));
    // A start value that survived means no voice holds a chord with notes. The answer is then 0,
    // not an extreme number that would overflow once the caller adds its shift.
    return found == INT32_MAX || found == INT32_MIN ? 0 : found;
}

// A slur passes this far (pitch-word units, a space) from the middle of
// the outer heads and from the stem ends of the chords it spans, as its
// ends stand from theirs; less grazes a head under the curve's thickness.
constexpr std::int32_t kSlurInnerClearance = 512;
// The inner points rise at most this far (three spaces) to clear a chord;
// beyond it the whole slur rises, so that a lone high note near an end
// does not make a tall arch.
constexpr double kSlurInnerLiftLimit = 1536;

// One coordinate of the cubic curve at t.
double SlurBezier(double p0, double p1, double p2, double p3, double t)
{
    // The four weights sum to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so the inner points
    // together carry three quarters of the curve there.
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The next measure item of the staff after index in measure, or null.
CMeasureChunk* SlurNextChunk(CMeasure*& measure, std::size_t& index)
{
    // The index is raised before it is used, so the item the caller stands on is skipped. On
    // entering the next measure it is set to the largest size_t, which the next increment wraps to
    // 0; measures without items are passed over the same way.
    while (measure) {
        if (++index < measure->GetChunkCount())
            return measure->GetChunk(index);
        measure = measure->GetNextSystemMeasure();
        index = static_cast<std::size_t>(-1);
    }
    return nullptr;
}

} // namespace

// ---- Piece -------------------------------------------------------------------------------------

CSlurChunkData* CSlurChunk::GetSlur() const
{
    return dynamic_cast<CSlurChunkData*>(GetData());
}

// Each piece computes the whole slur's curve, not a part of it: the box edges are pushed out by
// the lengths lying before and after the piece. Neighbouring pieces therefore agree on one curve.
// Without slur data the default curve is returned.
ArcCurve CSlurChunk::ComputeCurve(std::int32_t boxLeft, std::int32_t boxRight, std::int32_t size,
                                  bool forDrawing) const
{
    ArcCurve curve;
    const CSlurChunkData* slur = GetSlur();
    if (!slur)
        return curve;
    curve.x[0] = boxLeft - GetLengthBefore();
    curve.y[0] = slur->GetPoint(0).y;
    curve.x[3] = boxRight + GetLengthAfter();
    curve.y[3] = slur->GetPoint(3).y;
    if (forDrawing) {
        // Layout has already moved the outer edge of the first and last box by the offset. The
        // other pieces have plain edges, so the offset is added here to reach the same end points.
        if (!IsFirstPiece())
            curve.x[0] -= slur->GetStartOffset(size);
        if (!IsLastPiece())
            curve.x[3] += slur->GetEndOffset(size);
    }
    // Point 1 counts forward from the start and point 2 backward from the end. With the initial
    // 600 and 375 the inner points lie 600 inside their ends and 375 above them.
    curve.x[1] = curve.x[0] + slur->GetPoint(1).x;
    curve.y[1] = curve.y[0] + slur->GetPoint(1).y;
    curve.x[2] = curve.x[3] - slur->GetPoint(2).x;
    curve.y[2] = curve.y[3] + slur->GetPoint(2).y;
    // On a short slur the inner points can cross. With ends at 0 and 800 and both distances 600
    // they fall at 600 and 200, and both move to 400. The clamps then also cover an end lying
    // before the start.
    if (forDrawing) {
        // Inner points kept in order and between the ends.
        if (curve.x[2] < curve.x[1])
            curve.x[1] = curve.x[2] = (curve.x[1] + curve.x[2]) / 2;
        curve.x[1] = std::max(curve.x[1], curve.x[0]);
        curve.x[2] = std::max(curve.x[2], curve.x[0]);
        curve.x[3] = std::max(curve.x[3], curve.x[0]);
        curve.x[1] = std::min(curve.x[1], curve.x[3]);
        curve.x[2] = std::min(curve.x[2], curve.x[3]);
    }
    return curve;
}

void CSlurChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    m_nStaffSpace = args.staffSpace;
    const int index = pool.Allocate();
    if (index < 0)
        return;
    std::int32_t left = args.xOffset + GetStartX() - GetStartOffsetIfFirst(args.staffSpace);
    std::int32_t right = args.xOffset + GetEndX() + GetEndOffsetIfLast(args.staffSpace);
    // Offsets can turn a very narrow piece inside out; it then becomes a box of no width at the
    // piece's start instead of one with negative width.
    if (right < left)
        left = right = args.xOffset + GetStartX();
    // Only the heights are used here. A cubic curve stays within the range of its control points,
    // so the lowest and highest of the four bound it without tracing the curve.
    const ArcCurve curve = ComputeCurve(left, right, args.staffSpace, false);
    const auto [low, high] = std::minmax({curve.y[0], curve.y[1], curve.y[2], curve.y[3]});
    pool.GetAt(index).SetGeometry(this, left, low, right, high, left);
    boxes.push_back(index);
}

void CSlurChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const ArcCurve curve = ComputeCurve(box.left, box.right, m_nStaffSpace, false);
    // Handles are listed in pairs or not at all: if the pool cannot supply both, neither is set
    // up. A slur of a single piece gets both pairs, since that piece is first and last at once.
    const auto pair = [&](int outerRole, int innerRole) {
        const int outer = pool.Allocate();
        const int inner = outer < 0 ? -1 : pool.Allocate();
        if (inner < 0)
            return;
        pool.GetAt(outer).Set(curve.x[outerRole], curve.y[outerRole], 3, this, outerRole);
        pool.GetAt(inner).Set(curve.x[innerRole], curve.y[innerRole], 3, this, innerRole);
        pool.GetAt(inner).LinkPartner(pool.GetAt(outer));
        handles.push_back(outer);
        handles.push_back(inner);
    };
    if (IsFirstPiece())
        pair(0, 1);
    if (IsLastPiece())
        pair(3, 2);
}

void CSlurChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction)
{
    CSlurChunkData* slur = GetSlur();
    if (!slur)
        return;
    // An inner point keeps at least one step from its end, on the side it is dragged to.
    const auto height = [](std::int32_t d) { return std::abs(d) >= 256 ? d : (d <= 0 ? -256 : 256); };
    switch (handle.role) {
    case 0:
        // The height is stored in the point, but the horizontal place belongs to the marker. The
        // point's x therefore stays and the marker is dragged instead.
        slur->ChangePoint(transaction, 0, {slur->GetPoint(0).x, y});
        // The curve starts the start offset away from its marker.
        if (CLongChunkEnd* begin = slur->GetBeginMarker())
            DragMarkerAlongStrip(handle, *begin, std::int64_t{x} + GetStartOffsetIfFirst(m_nStaffSpace), transaction);
        break;
    case 1:
        // The stored x is a distance, so the handle's movement is added to it: a drag from 100 to
        // 130 turns 600 into 630. It stops at 0 so that the point does not pass its end. A height
        // of 100 becomes 256 and one of 0 becomes -256, which keeps the sign that IsBelow reads.
        slur->ChangePoint(transaction, 1,
                          {std::max(0, slur->GetPoint(1).x + x - handle.x), height(y - slur->GetPoint(0).y)});
        break;
    case 2:
        // The distance runs backward from the end, so the difference is reversed: dragging to the
        // right makes it smaller.
        slur->ChangePoint(transaction, 2,
                          {std::max(0, slur->GetPoint(2).x + handle.x - x), height(y - slur->GetPoint(3).y)});
        break;
    case 3:
        slur->ChangePoint(transaction, 3, {slur->GetPoint(3).x, y});
        // Takes back the end offset that Layout added, so that the curve's end, not the marker,
        // lands under the pointer.
        if (CLongChunkEnd* end = slur->GetEndMarker())
            DragMarkerAlongStrip(handle, *end, std::int64_t{x} - GetEndOffsetIfLast(m_nStaffSpace), transaction);
        break;
    default:
        break;
    }
}

void CSlurChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    CSlurChunkData* slur = GetSlur();
    if (!slur)
        return;
    unsigned drawFlags = flags | 0x100;
    if (slur->IsSelected())
        drawFlags |= chunkDrawSelected;
    if (slur->IsHidden())
        drawFlags |= chunkDrawHidden;
    // The curve is computed again for drawing, because only this form has the offsets of middle
    // pieces and the ordered inner points. It spans the entire slur, so the box's edges are handed
    // over with it.
    const ArcCurve curve = ComputeCurve(box.left, box.right, context.GetStaffSpace(), true);
    context.BeginItemDraw(drawFlags, slur->GetVoice());
    context.DrawArcCurve(curve.x.data(), curve.y.data(), box.left, box.right);
    context.EndItemDraw();
}

int CSlurChunk::GetToolId(CChunkBox*)
{
    return kSlurToolId;
}

// One matching condition is enough. The pair 0x10010 needs both of its bits and tool 0, whereas a
// single bit of the 0x100, 0x400 and 0x100000 group suffices with whatever tool.
bool CSlurChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    return (extra & 2) != 0 || ((mode & 0x40) && (tool == kSlurToolId || tool == 0))
        || (mode & (0x100 | 0x400 | 0x100000)) != 0 || ((mode & 0x10010) == 0x10010 && tool == 0);
}

// ---- Data --------------------------------------------------------------------------------------

CSlurChunkData::CSlurChunkData(ScoreId id) : CArcChunkData(kTag, id)
{
    // The ends take a pitch word and the inner points a distance. Positive inner heights make a
    // new slur arch upward, and the x of point 3 is replaced by the real length in UpdateGeometry.
    SetPoint(0, {0, 0x08800A00});
    SetPoint(3, {0, 0x08800A00});
    SetPoint(1, {600, 375});
    SetPoint(2, {600, 375});
}

CSlurChunkData::~CSlurChunkData()
{
    // The chords let go without the MIDI group being refilled for each.
    m_bReleasing = true;
    // Each chord calls back into RemoveChord, which would run SyncMidi; the flag set above makes
    // that return at once. It has to be set before this call.
    DetachAllChords();
    if (IScoreMidiLink* link = SlurMidiLink(GetOwner()))
        link->RemovePartner(*this);
}

// The slur is made before its markers because each marker operation needs the slur it belongs to.
// Returns null when the staff has no path model or the slur cannot be found after its creation.
CSlurChunkData* CSlurChunkData::Create(CEditTransaction& transaction, CMeasure& beginMeasure,
                                       std::int32_t beginPosition, CMeasure& endMeasure, std::int32_t endPosition)
{
    CStaff* staff = beginMeasure.GetStaff();
    IScorePathModel* score = staff ? SlurPathModel(transaction, staff) : nullptr;
    if (!score)
        return nullptr;
    // The id is drawn up front, since the operation does not hand back the object and the staff is
    // searched for it by this id.
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, kTag, id, 0));
    auto* slur = dynamic_cast<CSlurChunkData*>(staff->FindLongChunkData(id));
    if (!slur)
        return nullptr;
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(*score, *slur, beginMeasure, kBeginTag,
                                                                        transaction.NextId(), beginPosition));
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(*score, *slur, endMeasure, kEndTag,
                                                                        transaction.NextId(), endPosition));
    return slur;
}

void CSlurChunkData::SetExtendDuration(std::int32_t value, bool on)
{
    // The percentage fills the low seven bits, 0 to 127, and the top bit means switched off. So 25
    // is stored as 0x19 when on and as 0x99 when off, and the number survives being switched off.
    m_nExtendDuration = static_cast<std::uint8_t>((value & 0x7F) | (on ? 0 : 0x80));
    SyncMidi();
}

bool CSlurChunkData::SetExtendDurationEx(CEditTransaction& transaction, std::int32_t value, bool on)
{
    // With no history to record into, the value is set directly and the call reports success.
    if (!SlurRecordsHistory(transaction, GetOwner())) {
        SetExtendDuration(value, on);
        return true;
    }
    transaction.Begin(kIdsSlurProperties);
    const bool done = transaction.Execute(std::make_unique<COpSlurExtendDurationValue>(
        *SlurPathModel(transaction, GetOwner()), *this, value, on));
    transaction.End();
    return done;
}

// Sets the side, then puts each end 512 beyond the outermost chord pitch of its event, and finally
// lifts the curve over the chords between. The order matters: ClearInnerChords measures against
// the end points and inner points that the earlier steps leave behind. A slur without chords is
// left as it is.
void CSlurChunkData::PlaceSide(CEditTransaction& transaction, bool below)
{
    if (CStaff* staff = GetOwner())
        staff->UpdateLongChunks();
    if (m_chords.empty())
        return;
    SetCurveSide(transaction, !below);
    const CVerticalEventChunk* first = m_chords.front()->GetVerticalEvent();
    const CVerticalEventChunk* last = m_chords.back()->GetVerticalEvent();
    const std::int32_t shift = below ? -512 : 512;
    if (first)
        SetEndPitchEx(transaction, true, SlurEventExtremePitch(*first, below) + shift);
    if (last)
        SetEndPitchEx(transaction, false, SlurEventExtremePitch(*last, below) + shift);
    NormalizeCurve(transaction);
    ClearInnerChords(transaction, below);
}

// Samples the curve at each inner chord, notes how far it falls short of the wanted clearance, and
// turns the shortfalls into one lift for both inner points plus, if that is not enough, one rise
// for both ends.
void CSlurChunkData::ClearInnerChords(CEditTransaction& transaction, bool below)
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    // An inner chord needs one before it and one after it, so fewer than three chords leave
    // nothing to clear.
    if (pieces.empty() || m_chords.size() < 3)
        return;
    const CMeasure* firstMeasure = pieces.front()->GetMeasure();
    const std::int32_t s = firstMeasure ? firstMeasure->GetParam(measureParamLineSpacing) : 0;
    // Along the span, as the pieces lay the curve out.
    const double x0 = -GetStartOffset(s);
    // The span is at least 1 wide and the inner points are clamped into order. With ordered points
    // x never runs backward along the curve, which the halving search below relies on.
    const double x3 = std::max(x0 + 1, static_cast<double>(GetTotalLength()) + GetEndOffset(s));
    const double x1 = std::clamp(x0 + GetPoint(1).x, x0, x3);
    const double x2 = std::clamp(x3 - GetPoint(2).x, x1, x3);
    const double y0 = GetPoint(0).y;
    const double y3 = GetPoint(3).y;
    const double y1 = y0 + GetPoint(1).y;
    const double y2 = y3 + GetPoint(2).y;
    const CVerticalEventChunk* firstEvent = m_chords.front()->GetVerticalEvent();
    const CVerticalEventChunk* lastEvent = m_chords.back()->GetVerticalEvent();
    // Per inner chord: the curve's parameter there and how far it falls short.
    std::vector<std::pair<double, double>> shortfalls;
    for (const CStemChunk* chord : m_chords) {
        const CVerticalEventChunk* event = chord->GetVerticalEvent();
        // Compared by event, not by chord, so that other voices sounding together with the first
        // or last chord are left out too.
        if (!event || event == firstEvent || event == lastEvent || chord->GetNotes().empty())
            continue;
        const auto piece = std::find_if(pieces.begin(), pieces.end(),
                                        [&](const CLongChunk* p) { return p->GetMeasure() == chord->GetMeasure(); });
        if (piece == pieces.end())
            continue;
        // The chord's middle, a head's half width after the event's x.
        const double x = (*piece)->GetLengthBefore() + event->GetPageX() + s / 2 - (*piece)->GetStartX();
        // Outside the curve's span there is no height to compare, and the search would merely
        // stick to one end.
        if (x <= x0 || x >= x3)
            continue;
        // The curve's parameter at x (x grows along the curve).
        double low = 0, high = 1;
        // Forty halvings narrow t to about one part in 10 to the 12th, far finer than a pitch-word
        // unit.
        for (int k = 0; k < 40; ++k) {
            const double mid = (low + high) / 2;
            (SlurBezier(x0, x1, x2, x3, mid) < x ? low : high) = mid;
        }
        const double t = (low + high) / 2;
        const double y = SlurBezier(y0, y1, y2, y3, t);
        const double need = below ? chord->GetBottomPitchWord(false) - kSlurInnerClearance
                                  : chord->GetTopPitchWord(false) + kSlurInnerClearance;
        // Positive means too close on either side. Above, a curve 200 over a chord's top where 512
        // is wanted falls short by 312.
        const double shortBy = below ? y - need : need - y;
        if (shortBy > 0)
            shortfalls.emplace_back(3 * t * (1 - t), shortBy);
    }
    // Both inner points move together: the curve moves by 3t(1 - t) of their
    // lift. The ends then take what the limited lift leaves short.
    double lift = 0;
    // The largest demand wins. A shortfall of 300 at mid-curve, weight 0.75, asks for a lift of
    // 400. The floor of 0.1 keeps a chord close to an end, where the weight nears 0, from asking
    // for an enormous lift.
    for (const auto& [weight, shortBy] : shortfalls)
        lift = std::max(lift, shortBy / std::max(weight, 0.1));
    lift = std::min(lift, kSlurInnerLiftLimit);
    double rise = 0;
    // A shortfall of 1500 at mid-curve would need a lift of 2000. Limited to 1536 it gains 1152,
    // and the remaining 348 becomes the rise.
    for (const auto& [weight, shortBy] : shortfalls)
        rise = std::max(rise, shortBy - lift * weight);
    const double sign = below ? -1 : 1;
    // Rounded up before the sign is applied, so that rounding does not cost clearance on either
    // side.
    if (lift > 0)
        for (int index : {1, 2})
            ChangePoint(transaction, index,
                        {GetPoint(index).x, GetPoint(index).y + static_cast<std::int32_t>(std::ceil(lift) * sign)});
    // The inner points are stored relative to the ends, so raising both ends carries the whole
    // curve along unchanged in shape. The limit of 1e6 keeps the conversion to an integer in
    // range.
    if (rise > 0)
        for (bool start : {true, false})
            SetEndPitchEx(transaction, start,
                          GetEndPitch(start) + static_cast<std::int32_t>(std::min(std::ceil(rise), 1e6) * sign));
}

// The pointer is borrowed from the staff's chord. Order of arrival is kept, and StartsAt, EndsAt
// and PlaceSide take the first and last entry as the slur's ends.
void CSlurChunkData::AddChord(CStemChunk& chord)
{
    m_chords.push_back(&chord);
    if (!m_bCollecting)
        SyncMidi();
}

void CSlurChunkData::RemoveChord(CStemChunk& chord)
{
    m_chords.erase(std::remove(m_chords.begin(), m_chords.end(), &chord), m_chords.end());
    if (!m_bCollecting)
        SyncMidi();
}

void CSlurChunkData::DetachAllChords()
{
    // Works on a copy, because RemoveSlur leads back to RemoveChord, which erases from m_chords
    // during the loop.
    const std::vector<CStemChunk*> chords = m_chords;
    for (CStemChunk* chord : chords)
        chord->RemoveSlur(*this);
}

bool CSlurChunkData::StartsAt(const CVerticalEventChunk& event) const
{
    return !m_chords.empty() && m_chords.front()->GetVerticalEvent() == &event;
}

bool CSlurChunkData::EndsAt(const CVerticalEventChunk& event) const
{
    return !m_chords.empty() && m_chords.back()->GetVerticalEvent() == &event;
}

// Counts changes of event between neighbours: chords on events A, A, B give 2, and A, B, A would
// give 3. The test for the first index counts a leading chord even if its event is null.
int CSlurChunkData::CountChordPositions() const
{
    int runs = 0;
    const CVerticalEventChunk* previous = nullptr;
    for (std::size_t i = 0; i < m_chords.size(); ++i) {
        const CVerticalEventChunk* event = m_chords[i]->GetVerticalEvent();
        if (i == 0 || event != previous)
            ++runs;
        previous = event;
    }
    return runs;
}

// ---- Span ----------------------------------------------------------------------------------------

void CSlurChunkData::RebuildChunks()
{
    // The pieces come first, then the chords. UpdateMembers can move the end marker, so the
    // geometry is taken only after it.
    RebuildFromMarkers();
    UpdateMembers();
    UpdateGeometry();
}

void CSlurChunkData::UpdateGeometry()
{
    UpdateGeometryCommon();
    SetPoint(3, {GetTotalLength(), GetPoint(3).y});
}

bool CSlurChunkData::IsComplete() const
{
    return GetBeginMarker() && GetEndMarker();
}

bool CSlurChunkData::AttachEnd(CLongChunkEnd& marker)
{
    if (marker.GetTag() != kBeginTag && marker.GetTag() != kEndTag)
        return false;
    return LinkEnd(marker);
}

// Without history the markers leave their measures and the data is detached directly. Otherwise
// the removal is one undoable step, with the markers deleted before the slur they refer to, the
// reverse of Create.
bool CSlurChunkData::Remove(CEditTransaction& transaction)
{
    if (!SlurRecordsHistory(transaction, GetOwner())) {
        for (CLongChunkEnd* marker : {GetBeginMarker(), GetEndMarker()})
            if (marker && marker->GetMeasure())
                marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
        return DetachLongChunkData(this);
    }
    IScorePathModel& score = *SlurPathModel(transaction, GetOwner());
    transaction.Begin(kIdsDeleteLegato);
    // Undo makes a new slur: these steps give it back what it had.
    if (GetVoice() != -1)
        transaction.Execute(std::make_unique<COpLongChunkVoice>(score, *this, -1));
    if (IsHidden())
        transaction.Execute(std::make_unique<COpHideLongChunk>(score, *this, false));
    RecordPoints(transaction);
    for (CLongChunkEnd* marker : {GetBeginMarker(), GetEndMarker()})
        if (marker && marker->GetMeasure())
            transaction.Execute(std::make_unique<COpLongChunkEndDel>(score, *marker));
    // Writes the value the slur already has, so nothing changes now; it is recorded for undo. The
    // marked flag means off, hence the negation.
    transaction.Execute(
        std::make_unique<COpSlurExtendDurationValue>(score, *this, GetExtendDuration(), !IsExtendDurationMarked()));
    const bool done = transaction.Execute(std::make_unique<COpLongChunkDel>(score, *this));
    transaction.End();
    return done;
}

void CSlurChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    // The chords it slurs: the pieces go with the data and are no one's to list.
    members.insert(members.end(), m_chords.begin(), m_chords.end());
}

// Answers with a piece, although CollectMembers lists chords. Null while the slur has no pieces.
CChunk* CSlurChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CSlurChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

void CSlurChunkData::OnMemberAdded(CChunk& member)
{
    if (auto* chord = dynamic_cast<CStemChunk*>(&member))
        AddChord(*chord);
}

void CSlurChunkData::OnMemberRemoved(CChunk& member)
{
    if (auto* chord = dynamic_cast<CStemChunk*>(&member))
        RemoveChord(*chord);
}

// Unlike OnMemberRemoved this only forgets the pointer; the MIDI link is not told.
void CSlurChunkData::DropMember(CChunk& member)
{
    m_chords.erase(std::remove(m_chords.begin(), m_chords.end(), &member), m_chords.end());
}

void CSlurChunkData::WriteBody(CLnfWriter& writer)
{
    CArcChunkData::WriteBody(writer);
    // Voice -1, meaning all voices, is written as 0xFF, and Read gets -1 back by going through a
    // signed byte.
    writer.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(m_nVoice)));
    writer.WriteU8(m_nExtendDuration);
    writer.WriteU8(m_nReserved ? 1 : 0);
}

void CSlurChunkData::Read(CLnfReader& reader)
{
    CArcChunkData::Read(reader);
    m_nVoice = static_cast<std::int8_t>(reader.ReadU8());
    m_nExtendDuration = reader.ReadU8();
    m_nReserved = reader.ReadU8() != 0 ? 1 : 0;
    // Old slurs carry no anchor: their ends belong to the own staff.
    constexpr std::int32_t anchorMask = 0x2F000000;
    constexpr std::int32_t ownStaff = 0x08000000;
    // Only the ends hold a pitch word; the inner points are distances and must not receive the
    // bit. An end of 0x00800A00 becomes 0x08800A00, while one that already has a bit of the mask
    // is kept.
    for (int index : {0, 3})
        if ((GetPoint(index).y & anchorMask) == 0)
            SetPoint(index, {GetPoint(index).x, GetPoint(index).y | ownStaff});
}

std::int32_t CSlurChunkData::GetStartOffset(std::int32_t staffSpace) const
{
    // Negative because callers subtract it: at a staff space of 16 this is -9, so the curve starts
    // 9 to the right of its marker.
    return staffSpace * 9 / -16;
}

std::int32_t CSlurChunkData::GetEndOffset(std::int32_t staffSpace) const
{
    // Each division drops its remainder, so the order of the steps counts: 16 gives 18, then 54 /
    // 4, which is 13.
    return ((staffSpace * 9) / 8) * 3 / 4;
}

void CSlurChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions*, std::int32_t offset)
{
    // Tablature shows no slurs.
    if (target.IsTablature())
        return;
    auto* copy = dynamic_cast<CSlurChunkData*>(PasteByMarkers(target, transaction, associations, offset));
    if (!copy)
        return;
    // The copy needs its own chords before its first note can be compared with the original's. If
    // either side lacks one, the ends stay as pasted.
    copy->UpdateMembers();
    if (m_chords.empty() || copy->m_chords.empty() || m_chords.front()->GetNotes().empty()
        || copy->m_chords.front()->GetNotes().empty())
        return;
    // The ends follow the notes the copy starts on.
    constexpr std::int32_t noAnchor = static_cast<std::int32_t>(0xFFD0FFFF);
    // The mask removes the anchor bits, leaving only the difference in pitch. A note's pitch is
    // 256 times coarser than a pitch word, so a difference of 2 shifts the slur by 512. Both ends
    // get the same shift, which keeps its slope.
    const std::int32_t shift = ((copy->m_chords.front()->GetNotes().front()->GetPitch() & noAnchor)
                                - (m_chords.front()->GetNotes().front()->GetPitch() & noAnchor))
        * 256;
    copy->SetEndPitchEx(transaction, true, copy->GetEndPitch(true) + shift);
    copy->SetEndPitchEx(transaction, false, copy->GetEndPitch(false) + shift);
}

void CSlurChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    auto* slur = dynamic_cast<CSlurChunkData*>(&source);
    if (!slur)
        return;
    for (int index = 0; index < 4; ++index)
        ChangePoint(transaction, index, slur->GetPoint(index));
    if (SlurRecordsHistory(transaction, GetOwner()))
        transaction.Execute(std::make_unique<COpSlurExtendDurationValue>(
            *SlurPathModel(transaction, GetOwner()), *this, slur->GetExtendDuration(), !slur->IsExtendDurationMarked()));
    else
        SetExtendDuration(slur->GetExtendDuration(), !slur->IsExtendDurationMarked());
}

void CSlurChunkData::UpdateMembers()
{
    // The members leave and join in one go, and the rendition learns the
    // result once: told of every chord, a slur in a long score took time
    // that grew with the square of its chords.
    m_bCollecting = true;
    // While the flag is set, AddChord and RemoveChord change the list without calling SyncMidi.
    CollectMembers();
    m_bCollecting = false;
    SyncMidi();
}

void CSlurChunkData::CollectMembers()
{
    // Letting go first prevents duplicates, and it also empties the slur when the markers turn out
    // to be incomplete below.
    DetachAllChords();
    CLongChunkEnd* begin = GetBeginMarker();
    CLongChunkEnd* end = GetEndMarker();
    // A slur whose end is not yet made (or gone) holds no chords, not every
    // chord to the end of the staff.
    if (!begin || !begin->GetMeasure() || !end)
        return;
    // Finds the begin marker's place in its measure; the walk then starts with the item after it
    // and crosses measures until it meets the end marker or runs out of staff.
    CMeasure* measure = begin->GetMeasure();
    std::size_t index = 0;
    while (index < measure->GetChunkCount() && measure->GetChunk(index) != begin)
        ++index;
    for (CMeasureChunk* chunk = SlurNextChunk(measure, index); chunk && chunk != end;
         chunk = SlurNextChunk(measure, index)) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
        if (!event)
            continue;
        for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
            if (m_nVoice != -1 && slot != m_nVoice)
                continue;
            // AddSlur registers the slur with the chord and calls AddChord here, so m_chords fills
            // in staff order. The tag test leaves out other kinds of chunk derived from
            // CStemChunk.
            if (auto* chord = dynamic_cast<CStemChunk*>(event->GetVoice(slot)); chord && chord->GetTag() == CStemChunk::kTag)
                chord->AddSlur(*this);
        }
    }
    const CVerticalEventChunk* last = m_chords.empty() ? nullptr : m_chords.back()->GetVerticalEvent();
    if (last && end) {
        // Just after the last chord; an event at the last position there
        // is keeps the marker beside it.
        end->SetPositionRaw(last->GetPosition() < INT32_MAX ? last->GetPosition() + 1 : INT32_MAX);
        // The measure keeps its items in position order: a file is read
        // back in that order, and times between events depend on it.
        if (CMeasure* measure = end->GetMeasure())
            measure->SortChunks();
    }
}

void CSlurChunkData::SyncMidi()
{
    // Returns without effect during destruction and when the score has no MIDI link, so callers
    // need no test of their own.
    IScoreMidiLink* link = m_bReleasing ? nullptr : SlurMidiLink(GetOwner());
    if (!link)
        return;
    std::vector<CScoreObject*> notes;
    for (CStemChunk* chord : m_chords)
        for (const auto& note : chord->GetNotes())
            notes.push_back(note.get());
    // A switched-off slur is still sent with its notes, but with 0 percent.
    link->SyncSlur(*this, notes, IsExtendDurationMarked() ? 0 : GetExtendDuration());
}

void CSlurChunkData::MarkMembers(bool mark)
{
    for (CStemChunk* chord : m_chords) {
        if (mark)
            chord->Highlight();
        else
            chord->Unhighlight();
    }
}

std::unique_ptr<CLongChunk> CSlurChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CSlurChunk>(id);
}

} // namespace jx
