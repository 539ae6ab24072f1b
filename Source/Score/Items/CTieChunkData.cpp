/*
 * Joins two notes with an arc that is cut into pieces along the measures between them. The tie
 * data holds the notes, keeps their back links and the MIDI link in step, and works out the end
 * points and heights; the pieces lay out and draw their share. Loading first stores note ids,
 * ResolveReference turns them into notes as the objects turn up, and AfterLoad then builds the
 * pieces. Geometry needs both notes and existing pieces, so RebuildChunks cuts the pieces before
 * UpdateGeometry sizes them.
 */
#include "Items/CTieChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/SpanMemberPair.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

// Null tells Remove to work directly: either no step is open, the transaction keeps no history, or
// it gives no path model for the score.
IScorePathModel* TieRecordingScore(const CEditTransaction& transaction, const CStaff* staff)
{
    if (!transaction.IsStepOpen() || !transaction.GetHistory())
        return nullptr;
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

// The measure is reached through the note's chord. A missing note or one without a chord gives
// null, which RebuildChunks takes as a sign to leave the pieces alone.
CMeasure* TieNoteMeasure(const CNoteBaseChunk* note)
{
    const CDurationChunk* chord = note ? note->GetStem() : nullptr;
    return chord ? chord->GetMeasure() : nullptr;
}

// The x of the note's chord in its measure, page units from the left edge.
std::int32_t TieChordX(const CNoteBaseChunk& note)
{
    const CDurationChunk* chord = note.GetStem();
    const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    if (!event || !measure)
        return 0;
    // Positions run from 0 to kMeasureRightEdge across the inner width: halfway through an inner
    // width of 3000 with an indent of 200 gives 1700. The product is formed as a double, so it
    // cannot overflow 32 bits.
    return CMeasureChunk::GetMeasureIndent(*measure)
        + static_cast<std::int32_t>(double(CMeasureChunk::GetMeasureInnerWidth(*measure)) * event->GetPosition()
                                    / kMeasureRightEdge);
}

// Notes that are no CNoteChunk give 0, so two of them compare as the same pitch in HasSamePitch.
std::int32_t TieNotePitch(const CNoteBaseChunk* note)
{
    const auto* standard = dynamic_cast<const CNoteChunk*>(note);
    return standard ? standard->GetPitch() : 0;
}

bool TieHeadLeftOfStem(const CNoteBaseChunk* note)
{
    const auto* standard = dynamic_cast<const CNoteChunk*>(note);
    return standard && standard->IsHeadLeftOfStem();
}

// While its part holds span rebuilding, a tie gets its pieces and its arc
// when the hold ends, once, not at every end and flag it takes.
bool TieDefersGeometry(const CStaff* staff)
{
    CPart* part = staff ? staff->GetPart() : nullptr;
    return part && part->DefersSpans();
}

} // namespace

// ---- Piece -------------------------------------------------------------------------------------

CTieChunkData* CTieChunk::GetTie() const
{
    // Null when the piece has no data or data of another type; the methods below test for that
    // before they use the tie.
    return dynamic_cast<CTieChunkData*>(GetData());
}

int CTieChunk::GetVoice() const
{
    return GetTie() ? GetTie()->GetVoice() : -1;
}

// Builds the arc for the tie's whole stretch on the line, not just for this box: before and after
// widen the box to that stretch. Each piece on the line so arrives at the same curve and can draw
// its own part of it without a kink at the bar line.
ArcCurve CTieChunk::ComputeCurve(std::int32_t boxLeft, std::int32_t boxRight, std::int32_t before,
                                 std::int32_t after, std::int32_t g, bool fromPreviousLine, bool toNextLine) const
{
    ArcCurve curve;
    const CTieChunkData* tie = GetTie();
    if (!tie)
        return curve;
    g = std::max<std::int32_t>(1, g);
    // With a box from 1000 to 1900, before 300, after 0 and g 100, the width is 1200, d is 400 and
    // the height is 512. Start and end factors of 1.2 and 0.2 put the ends at 820 and 1880 and the
    // inner points at 1220 and 1480.
    const std::int32_t width = boxRight - boxLeft + before + after;
    const std::int32_t d = width / 3;
    const std::int32_t height = CTieChunkData::HeightForLength(width, g);
    const std::int32_t f = tie->IsBelow() ? -height : height;
    // The inset keeps the arc clear of the note. An arc arriving from the previous line has no
    // note here and gets none, and the same goes for the right end below.
    curve.x[0] = boxLeft - before + (fromPreviousLine ? 0 : static_cast<std::int32_t>(g * tie->GetStartFactor()));
    curve.y[0] = tie->GetPoint(0).y;
    curve.x[3] = boxRight + after - (toNextLine ? 0 : static_cast<std::int32_t>(g * tie->GetEndFactor()));
    curve.y[3] = tie->GetPoint(3).y;
    curve.x[1] = curve.x[0] + d;
    curve.y[1] = curve.y[0] + f;
    curve.x[2] = curve.x[3] - d;
    curve.y[2] = curve.y[3] + f;
    // On a short arc the insets can make the inner points cross. A box from 0 to 300 with g 100
    // and both factors 1.2 has ends at 120 and 180 and inner points at 220 and 80; both then go to
    // the middle, 150.
    if (curve.x[2] < curve.x[1])
        curve.x[1] = curve.x[2] = (curve.x[0] + curve.x[3]) / 2;
    return curve;
}

void CTieChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const CTieChunkData* tie = GetTie();
    const int index = tie ? pool.Allocate() : -1;
    if (index < 0)
        return;
    const std::int32_t y0 = tie->GetPoint(0).y;
    const std::int32_t y3 = tie->GetPoint(3).y;
    // Points 1 and 2 hold heights relative to points 0 and 3, so they are added to those before
    // comparing. With both ends at 288 and heights of 256 the box reaches from 288 to 544.
    const auto [low, high] = std::minmax({y0, y0 + tie->GetPoint(1).y, y3 + tie->GetPoint(2).y, y3});
    pool.GetAt(index).SetGeometry(this, args.xOffset + GetStartX(), low, args.xOffset + GetEndX(), high,
                                  args.xOffset + GetStartX());
    boxes.push_back(index);
}

void CTieChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    CTieChunkData* tie = GetTie();
    CMeasure* measure = GetMeasure();
    if (!tie || !measure)
        return;
    CMeasureStrip* strip = context.GetCurrentStrip();
    const std::int32_t g = std::max<std::int32_t>(1, context.GetStaffSpace());
    tie->SetStaffSpace(g);
    // The widths of the tie's pieces on this line before and after this one.
    const std::vector<CLongChunk*>& pieces = tie->GetPieces();
    const auto self = std::find(pieces.begin(), pieces.end(), this);
    std::int32_t before = 0;
    std::int32_t after = 0;
    if (self != pieces.end()) {
        // The edge test looks at the current piece before stepping to its neighbour, so a piece on
        // the previous line is never added. The loop to the right works the same way.
        for (auto it = self; it != pieces.begin() && !context.IsStripEdge(strip, *(*it)->GetMeasure(), false);) {
            --it;
            before += (*it)->GetEndX() - (*it)->GetStartX();
        }
        for (auto it = self; it + 1 != pieces.end() && !context.IsStripEdge(strip, *(*it)->GetMeasure(), true);) {
            ++it;
            after += (*it)->GetEndX() - (*it)->GetStartX();
        }
    }
    // A piece counts as a continuation when nothing of the tie lies before it on this line, it
    // starts at the measure's left edge and it is not the first piece.
    const bool fromPreviousLine = before == 0 && GetStartX() == 0 && !IsFirstPiece();
    // This places the arc's start half a staff space left of where the indent ends. With g 100 and
    // an indent of 300, before becomes -250 and the curve starts 250 right of the box's left edge.
    if (fromPreviousLine)
        before = g / 2 - CMeasureChunk::GetMeasureIndent(*measure);
    const bool toNextLine = after == 0 && !IsLastPiece();
    const ArcCurve curve = ComputeCurve(box.left, box.right, before, after, g, fromPreviousLine, toNextLine);
    unsigned drawFlags = flags;
    // Selection and hiding belong to the tie as a whole, so its pieces look alike wherever they
    // are drawn.
    if (tie->IsSelected())
        drawFlags |= chunkDrawSelected;
    if (tie->IsHidden())
        drawFlags |= chunkDrawHidden;
    context.BeginItemDraw(drawFlags, tie->GetVoice());
    context.DrawArcCurve(curve.x.data(), curve.y.data(), box.left, box.right);
    context.EndItemDraw();
}

int CTieChunk::GetToolId(CChunkBox*)
{
    return 0;
}

// ---- Data --------------------------------------------------------------------------------------

CTieChunkData::CTieChunkData(ScoreId id) : CArcChunkData(kTag, id) {}

// The MIDI link is undone first, while both notes are still known. The notes then drop their
// links, or they would keep pointing at a destroyed tie.
CTieChunkData::~CTieChunkData()
{
    LinkMidi(false);
    if (m_pEnd)
        m_pEnd->SetTieLink(nullptr, true);
    if (m_pStart)
        m_pStart->SetTieLink(nullptr, false);
}

// Longer arcs rise higher, in five levels. With s at 100, lengths of 50, 300, 600, 1000 and 2000
// give 48, 128, 256, 512 and 768; the limits 400 and 800 themselves still give 256.
std::int32_t CTieChunkData::HeightForLength(std::int32_t length, std::int32_t s)
{
    if (length < s)
        return 48;
    if (length < 4 * s)
        return 128;
    if (length > 16 * s)
        return 768;
    if (length > 8 * s)
        return 512;
    return 256;
}

// Does nothing until both ends are set, so SetNote can call it around a change without checking
// whether the tie is complete.
void CTieChunkData::LinkMidi(bool tied)
{
    if (!m_pStart || !m_pEnd)
        return;
    if (IScoreMidiLink* link = m_pStart->GetMidiLink())
        link->LinkTiedNotes(*m_pStart, *m_pEnd, tied);
}

// The first note to arrive becomes the start and the next one the end. On a complete tie a further
// note replaces the end.
void CTieChunkData::AddNote(CNoteBaseChunk& note)
{
    SetNote(m_pStart != nullptr, &note);
}

void CTieChunkData::RemoveNote(CNoteBaseChunk& note)
{
    if (m_pStart == &note)
        SetNote(false, nullptr);
    else if (m_pEnd == &note)
        SetNote(true, nullptr);
}

void CTieChunkData::SetNote(bool end, CNoteBaseChunk* note)
{
    CNoteBaseChunk*& slot = end ? m_pEnd : m_pStart;
    if (slot == note)
        return;
    // LinkMidi reads both note pointers, so the old pair has to be unlinked before the slot
    // changes and the new pair linked after it. The note being replaced also loses its back link
    // here.
    LinkMidi(false);
    if (slot)
        slot->SetTieLink(nullptr, end);
    slot = note;
    if (note)
        note->SetTieLink(this, end);
    LinkMidi(true);
}

// A negative direction searches the notes tied before the start, a positive one those after the
// end, and 0 both. The tie's own two notes match whatever the direction.
bool CTieChunkData::IsInChain(const CNoteBaseChunk& note, int direction) const
{
    if (m_pStart == &note || m_pEnd == &note)
        return true;
    // Guarded against a chain that closes on itself.
    constexpr int kChainLimit = 4096;
    if (direction <= 0) {
        const auto* start = dynamic_cast<const CNoteChunk*>(m_pStart);
        int steps = 0;
        for (const CNoteChunk* n = start ? start->GetPrevTiedNote() : nullptr; n && steps < kChainLimit;
             n = n->GetPrevTiedNote(), ++steps)
            if (n == &note)
                return true;
    }
    if (direction >= 0) {
        const auto* end = dynamic_cast<const CNoteChunk*>(m_pEnd);
        int steps = 0;
        for (const CNoteChunk* n = end ? end->GetNextTiedNote() : nullptr; n && steps < kChainLimit;
             n = n->GetNextTiedNote(), ++steps)
            if (n == &note)
                return true;
    }
    return false;
}

bool CTieChunkData::HasSamePitch() const
{
    return m_pStart && m_pEnd && TieNotePitch(m_pStart) == TieNotePitch(m_pEnd);
}

void CTieChunkData::SetNoteLinkId(int which, ScoreId id)
{
    // Only rows of another shape are prepared: the staff, the markers and
    // the other note already named stay.
    const auto& rows = GetReferenceRows();
    if (rows.size() != 3 || rows[0].size() != 1 || rows[1].size() != 2 || rows[2].size() != 2)
        PrepareLinkIds();
    // A which of 1 names the start note, other values the end note, in the order Read and
    // ResolveReference use.
    GetReferenceRows()[2][which == 1 ? 0 : 1] = id;
}

bool CTieChunkData::IsHidden() const
{
    // A tie with a missing end counts as hidden, and so does one with a hidden note. The tie's own
    // flag is only the last of these reasons.
    return !m_pStart || !m_pEnd || m_pStart->IsHidden() || m_pEnd->IsHidden() || CArcChunkData::IsHidden();
}

void CTieChunkData::RebuildChunks()
{
    CMeasure* first = TieNoteMeasure(m_pStart);
    CMeasure* last = TieNoteMeasure(m_pEnd);
    // While an end is missing there is no stretch to cut, so the present pieces stay as they are.
    if (!first || !last)
        return;
    RebuildBetween(first, last);
    UpdateGeometry();
}

void CTieChunkData::UpdateGeometry()
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty() || !m_pStart || !m_pEnd)
        return;
    // Each piece first gets the full width of its measure; the two outer ends are trimmed to the
    // chords afterwards.
    for (CLongChunk* piece : pieces) {
        const CMeasure* measure = piece->GetMeasure();
        piece->SetExtent(0, measure ? CMeasureChunk::GetMeasureIndent(*measure)
                                          + CMeasureChunk::GetMeasureInnerWidth(*measure)
                                    : 0);
    }
    // Each call changes one side and keeps the other, so a tie inside a single measure, whose
    // first and last piece are the same, ends up running from chord to chord.
    pieces.front()->SetExtent(TieChordX(*m_pStart), pieces.front()->GetEndX());
    pieces.back()->SetExtent(pieces.back()->GetStartX(), TieChordX(*m_pEnd));
    std::int32_t length = 0;
    std::vector<std::int32_t> before;
    for (const CLongChunk* piece : pieces) {
        before.push_back(length);
        length += piece->GetEndX() - piece->GetStartX();
    }
    std::int32_t after = 0;
    // The second pass runs backwards to add up what follows each piece. Pieces of 300, 1000 and
    // 400 get 0, 300 and 1300 before them and 1400, 400 and 0 after them.
    for (std::size_t i = pieces.size(); i-- > 0;) {
        pieces[i]->SetLengths(before[i], after);
        after += pieces[i]->GetEndX() - pieces[i]->GetStartX();
    }
    length = std::max<std::int32_t>(1, length);
    // The factors are insets in staff spaces from the chord's x. At a staff space of 100 the start
    // moves right by 20 when the head is left of the stem and by 120 otherwise; the end mirrors
    // this.
    m_dStartFactor = TieHeadLeftOfStem(m_pStart) ? 0.2 : 1.2;
    m_dEndFactor = TieHeadLeftOfStem(m_pEnd) ? 1.2 : 0.2;
    const std::int32_t height = HeightForLength(length, m_nStaffSpace);
    const std::int32_t third = length / 3;
    const std::int32_t side = m_bBelow ? -1 : 1;
    // A note pitch step is 256 units, and the arc starts 288 units from the note. A pitch of 4
    // gives 1312 for an arc above and 736 for one below.
    SetPoint(0, {GetPoint(0).x, (TieNotePitch(m_pStart) << 8) + side * 288});
    SetPoint(3, {length, TieNotePitch(m_pEnd) * 256 + side * 288});
    // The inner points are stored as offsets, not places: a third of the length, and a height
    // whose sign follows the side.
    SetPoint(1, {third, side * height});
    SetPoint(2, {third, side * height});
}

bool CTieChunkData::IsComplete() const
{
    return m_pStart && m_pEnd;
}

// Without a recording score the notes are let go and the tie is detached at once. Otherwise
// everything becomes one step, in which the tie's properties are recorded before its notes and the
// tie itself go.
bool CTieChunkData::Remove(CEditTransaction& transaction)
{
    IScorePathModel* score = TieRecordingScore(transaction, GetOwner());
    if (!score) {
        if (m_pEnd)
            RemoveNote(*m_pEnd);
        if (m_pStart)
            RemoveNote(*m_pStart);
        return DetachLongChunkData(this);
    }
    transaction.Begin(kIdsDeleteTie);
    // Undo makes a new tie: these steps give it back what it had.
    if (!m_bBelow)
        transaction.Execute(std::make_unique<COpLongChunkProperty>(*score, *this, 1, 1));
    // The base is asked for the tie's own flag, because IsHidden of this class is also true when
    // just a note is hidden.
    if (CArcChunkData::IsHidden())
        transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, false));
    RecordPoints(transaction);
    // The end is released before the start, so undo brings the start back first. That suits
    // AddNote, which puts the first note it gets into the start slot.
    for (CNoteBaseChunk* note : {m_pEnd, m_pStart})
        if (note)
            transaction.Execute(std::make_unique<COpLongChunkDeassociate>(*score, *this, *note));
    const bool done = transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
    transaction.End();
    return done;
}

void CTieChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    for (CNoteBaseChunk* note : {m_pStart, m_pEnd})
        if (note)
            members.push_back(note);
}

CChunk* CTieChunkData::GetFirstMember() const
{
    return m_pStart;
}

CChunk* CTieChunkData::GetLastMember() const
{
    return m_pEnd;
}

void CTieChunkData::DropMember(CChunk& member)
{
    // The MIDI link goes while both pointers still stand. Unlike RemoveNote, this leaves the
    // member's own tie link untouched and only clears the pointers here.
    if (m_pStart == &member || m_pEnd == &member)
        LinkMidi(false);
    if (m_pStart == &member)
        m_pStart = nullptr;
    if (m_pEnd == &member)
        m_pEnd = nullptr;
}

void CTieChunkData::PrepareLinkIds()
{
    CArcChunkData::PrepareLinkIds();
    // The third row has one place for each note, the start first; the rows before it come from the
    // base.
    GetReferenceRows()[2].assign(2, kNoScoreId);
}

void CTieChunkData::WriteBody(CLnfWriter& writer)
{
    CArcChunkData::WriteBody(writer);
    // A missing note is written as kNoScoreId, so the body keeps its length and Read can take both
    // ids without a test.
    writer.WriteU32(m_pStart ? m_pStart->GetObjectId() : kNoScoreId);
    writer.WriteU32(m_pEnd ? m_pEnd->GetObjectId() : kNoScoreId);
    writer.WriteU8(m_bBelow ? 1 : 0);
}

void CTieChunkData::Read(CLnfReader& reader)
{
    CArcChunkData::Read(reader);
    // Only ids are known at this point; the note pointers stay unset until ResolveReference is
    // given the objects.
    auto& notes = GetReferenceRows()[2];
    notes.assign(2, kNoScoreId);
    notes[0] = reader.ReadU32();
    notes[1] = reader.ReadU32();
    m_bBelow = reader.ReadU8() != 0;
}

void CTieChunkData::ResolveReference(CScoreObject& object)
{
    CArcChunkData::ResolveReference(object);
    // Through the note base, so that ties between tablature notes are
    // linked again as well as those between standard notes.
    auto* note = dynamic_cast<CNoteBaseChunk*>(&object);
    const auto& rows = GetReferenceRows();
    if (!note || rows.size() < 3 || rows[2].size() < 2)
        return;
    // Only an empty slot is filled, so an object offered again cannot displace a note. SetNote
    // also sets the note's back link, and the MIDI link once the second end is there.
    if (rows[2][0] == object.GetObjectId() && !m_pStart)
        SetNote(false, note);
    else if (rows[2][1] == object.GetObjectId() && !m_pEnd)
        SetNote(true, note);
}

void CTieChunkData::AfterLoad()
{
    if (m_pStart && m_pEnd)
        RebuildChunks();
}

// A tie with a single note counts as empty, since an arc needs two ends. The removal passes no
// transaction, so it is not recorded.
bool CTieChunkData::DropIfEmpty(CEditTransaction*)
{
    if (m_pStart && m_pEnd)
        return false;
    CLongChunkData::Delete(this, nullptr);
    return true;
}

std::int32_t CTieChunkData::GetParam(int index) const
{
    return index == 1 ? (m_bBelow ? 1 : 0) : CArcChunkData::GetParam(index);
}

void CTieChunkData::SetParam(int index, std::int32_t value)
{
    if (index == 1) {
        m_bBelow = value != 0;
        // The side decides the sign of the arc's heights and end offsets, so the points must be
        // worked out again unless the part is holding span rebuilding.
        if (!TieDefersGeometry(GetOwner()))
            UpdateGeometry();
    } else {
        CArcChunkData::SetParam(index, value);
    }
}

int CTieChunkData::GetVoice() const
{
    return m_pStart ? m_pStart->GetVoice() : -1;
}

void CTieChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                          const PasteOptions*, std::int32_t)
{
    PastePairSpan(target, transaction, associations, kTag, {m_pStart, m_pEnd});
}

void CTieChunkData::UpdateStaff(CEditTransaction& transaction)
{
    KeepPairOnMembersStaff(*this, transaction, TieNoteMeasure(m_pStart), TieNoteMeasure(m_pEnd));
}

bool CTieChunkData::AttachMember(CChunk& member)
{
    CNoteBaseChunk* note = PairMemberToAttach(member, m_pStart, m_pEnd);
    if (!note)
        return false;
    // After the first note the rebuild finds no second measure and returns; the pieces appear once
    // the other end is attached.
    AddNote(*note);
    if (!TieDefersGeometry(GetOwner()))
        RebuildChunks();
    return true;
}

bool CTieChunkData::DetachMember(CChunk& member)
{
    CNoteBaseChunk* note = PairMemberToDetach(member, m_pStart, m_pEnd);
    if (!note)
        return false;
    // RemoveNote undoes the MIDI link while both notes are known and makes the note forget the
    // tie.
    RemoveNote(*note);
    RebuildChunks();
    return true;
}

std::unique_ptr<CLongChunk> CTieChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CTieChunk>(id);
}

bool CTieChunkData::IsCopyMarked() const
{
    return IsPairCopyMarked(m_pStart, m_pEnd);
}

bool CTieChunkData::MarkCopyFromSelection()
{
    return MarkPairCopyFromSelection(*this, m_pStart, m_pEnd);
}

} // namespace jx
