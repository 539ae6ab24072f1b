/*
 * Places, draws, edits and stores a rest around one base pitch, from which its box, dots, fermata
 * and drag handle are all measured. Layout makes one box for the glyph and a flagged second one
 * for a fermata; Draw, GetToolId and Delete read those flags to tell which part they were given.
 * Edits go through the transaction as operations when there is a score to record for, and
 * otherwise change the rest directly. Pitches are kept as whole steps and turned into pitch words,
 * 256 to a step, for boxes and handles.
 */
#include "Items/CRestChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDurationChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>

namespace jx {

namespace {

// The glyph of a code: width in quarters of 9/8 staff space, top and bottom
// in steps from the base, the dot row in steps above the base, and the gap
// before the dots in quarter staff spaces.
struct RestGlyphGeometry {
    int width;
    int top;
    // Counted downwards, so a positive number lies below the base and 0 ends the glyph on it.
    int bottom;
    int dotRow;
    int dotGap;
};

RestGlyphGeometry RestGlyphOf(int code)
{
    static constexpr RestGlyphGeometry kTable[9] = {
        {6, 2, 2, 1, 3}, {8, 2, 0, 1, 3}, {8, 2, 0, 1, 3}, {4, 3, 2, 1, 2}, {4, 2, 2, 1, 2},
        {4, 2, 3, 1, 2}, {6, 4, 3, 3, 0}, {6, 4, 3, 3, 1}, {6, 4, 5, 3, 1},
    };
    // Codes start at 1, so code 4 reads entry 3: one unit of 9/8 staff space wide, 3 steps up and
    // 2 down. A code outside 1 to 9 gets the small fallback instead of reading past the table.
    if (code >= 1 && code <= 9)
        return kTable[code - 1];
    return {2, 2, 2, 3, 4};
}

constexpr std::int32_t kRestAnchorMask = 0x2F0000;
constexpr std::int32_t kRestStepWord = 256;

// Steps added to a pitch, and pitch words, in 64 bits: a base pitch read
// from a damaged file must not overflow (the result wraps as an int does).
std::int32_t RestPitchPlus(std::int32_t pitch, std::int64_t steps)
{
    return static_cast<std::int32_t>(pitch + steps);
}

// Example: the default base 0x88004 becomes the word 0x8800400.
std::int32_t RestPitchWord(std::int64_t pitch)
{
    return static_cast<std::int32_t>(pitch * kRestStepWord);
}

// The range holds nine tools, one for each code from 1 to 9.
bool IsRestTool(int tool)
{
    return tool >= restToolBreve && tool <= restToolLast;
}

IScorePathModel* RestRecordingScore(const CEditTransaction& transaction, CVerticalEventChunk& event)
{
    // An event outside a measure has no score to offer, so null is passed on. A null result tells
    // Insert to work without an operation.
    CMeasure* measure = event.GetMeasure();
    return transaction.RecordingScore(measure ? measure->GetScore() : nullptr);
}

} // namespace

CRestChunk::CRestChunk(ScoreId id, int code, int dots) : CDurationChunk(kTag, id, code, dots) {}

CRestChunk* CRestChunk::Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int voice, int code)
{
    const ScoreId id = transaction.NextId();
    if (IScorePathModel* score = RestRecordingScore(transaction, event)) {
        transaction.Execute(std::make_unique<COpStemIns>(*score, event, voice, kTag, code, id));
    } else {
        const CScoreDocumentCore* document = transaction.GetDocument();
        COpStemIns::Apply(event, voice, kTag, code, id,
                          document ? document->GetTagTable() : CChunkTagTable::GetScoreTable());
    }
    // Neither path hands back the rest it made, so it is looked up by the id reserved above. If
    // nothing was made, the result is null.
    return dynamic_cast<CRestChunk*>(event.FindChild(id));
}

// ---- Record ---------------------------------------------------------------------------------

void CRestChunk::Read(CLnfReader& reader)
{
    // The base pitch follows the duration fields, in the order WriteBody writes them; both must
    // change together.
    CDurationChunk::Read(reader);
    m_nBasePitch = static_cast<std::int32_t>(reader.ReadU32());
}

void CRestChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CDurationChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(static_cast<std::uint32_t>(m_nBasePitch));
}

// ---- Base pitch -----------------------------------------------------------------------------

void CRestChunk::ChangeBasePitch(CEditTransaction& transaction, std::int32_t pitch)
{
    if (IScorePathModel* score = RecordingScore(transaction))
        transaction.Execute(std::make_unique<COpRestBasePitch>(*score, *this, pitch));
    else
        SetBasePitch(pitch);
}

void CRestChunk::ShiftPitch(CEditTransaction& transaction, int steps, int)
{
    ChangeBasePitch(transaction, RestPitchPlus(m_nBasePitch, steps));
}

std::int32_t CRestChunk::GetTopPitchWord() const
{
    // Widened before the addition, so that an extreme base pitch cannot overflow. A quarter rest
    // at the default base gives 0x88007, as a word 0x8800700.
    return RestPitchWord(static_cast<std::int64_t>(m_nBasePitch) + RestGlyphOf(m_nCode).top);
}

std::int32_t CRestChunk::GetBottomPitchWord() const
{
    return RestPitchWord(static_cast<std::int64_t>(m_nBasePitch) - RestGlyphOf(m_nCode).bottom);
}

bool CRestChunk::IsOnStaffAbove() const
{
    // The whole masked value is compared, not a single bit, so a pitch with mixed anchor bits
    // matches none of the three staff tests. The default 0x88004 masks to 0x80000, the own staff.
    return (m_nBasePitch & kRestAnchorMask) == 0x200000;
}

bool CRestChunk::IsOnStaffBelow() const
{
    return (m_nBasePitch & kRestAnchorMask) == 0x10000;
}

bool CRestChunk::IsOnOwnStaff() const
{
    return (m_nBasePitch & kRestAnchorMask) == 0x80000;
}

std::int32_t CRestChunk::GetRightExtent() const
{
    return m_nOffset + RestGlyphOf(m_nCode).width;
}

// ---- Layout, drawing, handles ---------------------------------------------------------------

void CRestChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // A negative or dead index means there is no event box; x then comes from the arguments and no
    // box is grown.
    CChunkBox* eventBox = args.eventBox >= 0 && pool.IsLive(args.eventBox) ? &pool.GetAt(args.eventBox) : nullptr;
    const std::int32_t u = args.staffSpace * 9 / 8;
    // The event's box is anchored at the event's page x.
    const std::int32_t x0 = eventBox ? eventBox->anchorX : args.xOffset;
    // Offsets are quarters of u, multiplied before dividing to keep precision: with a staff space
    // of 100, u is 112 and an offset of 2 moves the rest by 56.
    std::int32_t left = x0 + u * m_nOffset / 4;
    // A whole rest alone in its event stands a little left, centred in the bar.
    CVerticalEventChunk* event = GetVerticalEvent();
    if (m_nCode == 2 && event && event->CountVoices() == 1)
        left -= u;
    // Measured from the shifted left edge, so a centred whole rest keeps its full width.
    const std::int32_t right = left + u * RestGlyphOf(m_nCode).width / 4;
    const std::int32_t top = GetTopPitchWord();
    const std::int32_t bottom = GetBottomPitchWord();
    const std::int64_t topStep = std::int64_t{m_nBasePitch} + RestGlyphOf(m_nCode).top;
    const std::int64_t bottomStep = std::int64_t{m_nBasePitch} - RestGlyphOf(m_nCode).bottom;

    const int index = pool.Allocate();
    // Vertical edges are pitch words, with the lower one passed before the higher one.
    pool.GetAt(index).SetGeometry(this, left, bottom, right, top, left);
    boxes.push_back(index);
    if (eventBox) {
        // The event box is fetched again by index, so nothing here relies on the pointer taken
        // before Allocate.
        CChunkBox& grown = pool.GetAt(args.eventBox);
        const CChunkBox& own = pool.GetAt(index);
        grown.left = std::min(grown.left, own.left);
        grown.right = std::max(grown.right, own.right);
        grown.top = std::min(grown.top, own.top);
        grown.bottom = std::max(grown.bottom, own.bottom);
    }
    if (m_nFermata == 0)
        return;
    const int fermata = pool.Allocate();
    CChunkBox& box = pool.GetAt(fermata);
    // The sign picks the side. Each box is 4 steps high and 2 steps clear of the glyph: for a
    // quarter rest at 0x88004, above runs from 0x88009 to 0x8800D and below from 0x87FFC to
    // 0x88000.
    if (m_nFermata < 0)
        box.SetGeometry(this, left, RestPitchWord(topStep + 2), right, RestPitchWord(topStep + 6), left);
    else
        box.SetGeometry(this, left, RestPitchWord(bottomStep - 6), right, RestPitchWord(bottomStep - 2), left);
    box.partFlags = m_nFermata < 0 ? kFermataAboveBox : kFermataBelowBox;
    boxes.push_back(fermata);
}

void CRestChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    // The fermata is drawn with the rest, from the rest's own box.
    if (box.partFlags & (kFermataAboveBox | kFermataBelowBox))
        return;
    // The box may belong to another item; the rest then looks for its own box on the same strip.
    CChunkBox* own = box.GetOwner() == this ? &box : FindBox(box.GetStrip());
    if (!own)
        return;
    if (IsSelected())
        flags |= chunkDrawSelected;
    if (IsHidden())
        flags |= chunkDrawHidden;
    // Display voices count from 1, so 0 is passed on as -1.
    const int voice = static_cast<int>(m_nDisplayVoice) - 1;
    // On a compressed staff the rest is drawn only for a strip drawing that does not skip such
    // staves. It then takes the tab form, without the fermata or the base pitch.
    if (context.IsCompressedStaff(own->GetStrip())) {
        if (!(flags & chunkDrawOnStrip) || context.SkipsCompressedStaves())
            return;
        context.BeginItemDraw(flags | chunkDrawHidden, voice);
        context.DrawTabRest(own->left, m_nCode, m_nDots, m_nVoice == 0);
        context.EndItemDraw();
        return;
    }
    const RestGlyphGeometry glyph = RestGlyphOf(m_nCode);
    context.BeginItemDraw(flags, voice);
    context.DrawRestGlyph(own->left, m_nCode, m_nBasePitch);
    // The gap is in quarter staff spaces: 2 for a quarter rest puts the dots half a staff space
    // right of the box.
    if (m_nDots > 0)
        context.DrawDots(own->right + glyph.dotGap * context.GetStaffSpace() / 4, m_nDots,
                         RestPitchPlus(m_nBasePitch, glyph.dotRow));
    if (m_nFermata != 0)
        context.DrawFermata((own->left + own->right) / 2, RestPitchPlus(m_nBasePitch, glyph.top + 2),
                            RestPitchPlus(m_nBasePitch, -glyph.bottom - 4), m_nFermata);
    context.EndItemDraw();
}

void CRestChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const int index = pool.Allocate();
    // The handle sits at the base pitch itself, not at the middle of the box's height, so that
    // OnHandleMoved can read the new pitch straight from y.
    pool.GetAt(index).Set((box.left + box.right) / 2, RestPitchWord(m_nBasePitch), 1, this,
                          kRestPitchHandleRole);
    handles.push_back(index);
}

void CRestChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t, std::int32_t y, CEditTransaction& transaction)
{
    if (handle.role == kRestPitchHandleRole)
        ChangeBasePitch(transaction, y >> 8);
}

// ---- Palette tools ----------------------------------------------------------------------------

bool CRestChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    const bool dotTool = tool == restToolDot || tool == restToolDoubleDot;
    if (mode & 0x10u) {
        // A tool for the code the rest already has is refused: 16425 gives 16425 - 16422 + 1 = 4,
        // so a quarter rest declines it.
        if (IsRestTool(tool))
            return tool - restToolBreve + 1 != m_nCode;
        if (dotTool)
            return m_nDots < kMaxDots;
        if (tool == restToolFermata || (tool >= restToolDuplet && tool <= restToolCustomGroup) ||
            tool == restToolSeptuplet)
            return true;
    }
    // Here a tool is accepted only if there is something for it to take away, such as dots or a
    // fermata.
    if (mode & 0x40u) {
        if (tool == 0 || IsRestTool(tool))
            return true;
        if (dotTool)
            return m_nDots > 0;
        if (tool == restToolFermata)
            return m_nFermata != 0;
    }
    // Mode bits can be combined, so a tool that neither branch above has settled is still judged
    // by the remaining bits.
    return (mode & (0x100u | 0x400u | 0x100000u)) != 0 || ((mode & 0x10010u) == 0x10010u && tool == 0);
}

int CRestChunk::GetToolId(CChunkBox* box)
{
    // A fermata box names its tool only while the fermata is still on that side; a box left from
    // before a change gives 0.
    if (box && (box->partFlags & kFermataAboveBox))
        return m_nFermata < 0 ? restToolFermata : 0;
    if (box && (box->partFlags & kFermataBelowBox))
        return m_nFermata > 0 ? restToolFermata : 0;
    // Codes past the 128th have no tool of their own.
    return m_nCode <= 9 ? restToolBreve + m_nCode - 1 : 0;
}

int CRestChunk::GetExtraToolId1(CChunkBox*)
{
    if (m_nDots == 0)
        return 0;
    return m_nDots == 2 ? restToolDoubleDot : restToolDot;
}

// ---- Editing ------------------------------------------------------------------------------------

bool CRestChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    if (box && (box->partFlags & (kFermataAboveBox | kFermataBelowBox))) {
        // Without a history to record in, the value is set raw and no step is opened.
        if (!HistoryScore(transaction)) {
            SetParamRaw(durationParamFermata, 0);
            return true;
        }
        transaction.Begin(kIdsDeleteArticulation);
        SetFermata(transaction, 0);
        transaction.End();
        return true;
    }
    IScorePathModel* score = HistoryScore(transaction);
    if (!score) {
        if (!GetVerticalEvent())
            return false;
        DetachFromEvent(true);   // the rest is gone from here on
        return true;
    }
    transaction.Begin(kIdsDeleteRest);
    // The inverses give the rest back its values after undo makes it anew.
    SetDots(transaction, 0, false);
    SetDisplayVoice(transaction, 0);
    SetFermata(transaction, 0);
    SetStemParam(transaction, durationParamFermataHold, kDefaultFermataHold);
    SetHidden(transaction, false);
    ChangeBasePitch(transaction, kRestDefaultBasePitch);
    // The resets above need the rest to exist, so the removal comes last. After it only the local
    // result and the transaction are used, no member.
    const bool deleted = transaction.Execute(std::make_unique<COpStemDel>(*score, *this));
    transaction.End();
    return deleted;
}

CDurationChunk* CRestChunk::PasteInto(CVerticalEventChunk& target, int voice, CEditTransaction& transaction,
                                      CPasteAssociationsMap& associations)
{
    CRestChunk* rest = Insert(transaction, target, voice, m_nCode);
    if (!rest)
        return nullptr;
    // Registered under the source's id, so that references to the source can be turned to this
    // copy.
    associations.Add(GetObjectId(), rest);
    // Insert passes on only the voice slot and the code; the other values follow one by one
    // through the same transaction, so they are recorded like any edit.
    rest->SetDots(transaction, m_nDots, false);
    rest->SetDisplayVoice(transaction, m_nDisplayVoice);
    rest->SetFermata(transaction, m_nFermata);
    rest->SetStemParam(transaction, durationParamFermataHold, m_nFermataHold);
    rest->ChangeBasePitch(transaction, m_nBasePitch);
    return rest;
}

} // namespace jx
