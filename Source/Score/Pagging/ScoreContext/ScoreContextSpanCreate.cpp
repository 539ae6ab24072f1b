// Symbols drawn over a selection with a band: hairpins, crescendo lines,
// accelerando lines, ottavas, pedal lines and arpeggios. Each is one step;
// a line goes below its notes when the band was dragged upwards, else
// above them.
#include "CScoreContext.h"

#include "CChunkListManager.h"
#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "CScoreSelection.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr UINT kIdsSpanInsertCrescendo = 44062;
constexpr UINT kIdsSpanInsertDecrescendo = 44064;
constexpr UINT kIdsSpanInsertRitenuto = 44056;
constexpr UINT kIdsSpanInsertAccelerando = 44058;
constexpr UINT kIdsSpanInsertDecelerando = 44060;
constexpr UINT kIdsSpanInsertOttavaAlto = 44072;
constexpr UINT kIdsSpanInsertOttavaBassa = 44074;
constexpr UINT kIdsSpanInsertArpeggio = 44118;
// Never above six steps under the bottom line, never below six above the top.
constexpr std::int32_t kSpanHighestBelow = 0x87FFA00;
// The staff runs from 0x8800000 at the bottom line to 0x8800800 at the top line. Six steps of 256
// beyond either end give these two limits.
constexpr std::int32_t kSpanLowestAbove = 0x8800E00;
constexpr int kThreeSteps = 768;
constexpr int kFiveSteps = 1280;
// The grand-staff partner flag of a staff's grouping.
constexpr std::int32_t kGrandStaffMember = 0x100;

// Null for a chunk without an event, which CreateSpan answers by making nothing.
CMeasure* SpanMemberMeasure(const CDurationChunk* chunk)
{
    const CVerticalEventChunk* event = chunk->GetVerticalEvent();
    return event ? event->GetMeasure() : nullptr;
}

// The 0 for a missing event is never used as a position, because SpanMemberMeasure gives null for
// the same chunk and CreateSpan stops on that.
std::int32_t SpanMemberPosition(const CDurationChunk* chunk)
{
    const CVerticalEventChunk* event = chunk->GetVerticalEvent();
    return event ? event->GetPosition() : 0;
}

} // namespace

// The band's direction picks the side, and the limit keeps the line clear of the staff. Upwards, a
// lowest note at 0x8800000 with three steps gives 0x87FFD00, which is lowered to 0x87FFA00.
// Otherwise, a highest note at 0x8801000 with five steps gives 0x8801500, which is above the limit
// and stays.
std::int32_t CScoreContext::SpanPitch(std::int32_t lowestBottom, std::int32_t highestTop, int offsetBelow,
                                      int offsetAbove) const
{
    if (m_pRubberBand && m_pRubberBand->IsUpward())
        return std::min(lowestBottom - offsetBelow, kSpanHighestBelow);
    return std::max(highestTop + offsetAbove, kSpanLowestAbove);
}

// Builds a line from three operations: the body, then its begin and end markers. The caller must
// have opened a step and has to expect null. The line belongs to the staff of the begin measure,
// even when the end lies in another measure.
CLongChunkData* CScoreContext::CreateSpan(std::uint32_t bodyTag, std::uint32_t beginTag, std::uint32_t endTag,
                                          CMeasure* beginMeasure, std::int32_t beginPosition, CMeasure* endMeasure,
                                          std::int32_t endPosition, std::int32_t kind)
{
    CStaff* staff = beginMeasure ? beginMeasure->GetStaff() : nullptr;
    IScorePathModel* score = staff && m_pTransaction ? m_pTransaction->PathScore(m_pScore) : nullptr;
    // These inputs are checked before the first operation, so a refusal here leaves the score as
    // it was.
    if (!staff || !endMeasure || !score)
        return nullptr;
    CEditTransaction& transaction = *m_pTransaction;
    // The three ids are drawn before anything is executed. The body's id is needed again below to
    // find what the first operation made.
    const ScoreId dataId = transaction.NextId();
    const ScoreId beginId = transaction.NextId();
    const ScoreId endId = transaction.NextId();
    transaction.Execute(std::make_unique<COpLongChunkCreate>(*score, *staff, bodyTag, dataId, kind));
    // The body is looked up by its id, as Execute is not asked for the new object. Both markers
    // attach to it, so it has to exist before them.
    CLongChunkData* data = staff->FindLongChunkData(dataId);
    if (!data)
        return nullptr;
    transaction.Execute(
        std::make_unique<COpLongChunkEndCreate>(*score, *data, *beginMeasure, beginTag, beginId, beginPosition));
    transaction.Execute(std::make_unique<COpLongChunkEndCreate>(*score, *data, *endMeasure, endTag, endId, endPosition));
    return data;
}

CLongChunkData* CScoreContext::CreateSpanOverStems(std::uint32_t bodyTag, std::uint32_t beginTag, std::uint32_t endTag,
                                                   const CStemListManager& stems, std::int32_t kind)
{
    // The ends are set one unit outside the outer chords, so the line encloses them: chords at 480
    // and 960 give a line from 479 to 961. This needs the stems in playing order, with First the
    // leftmost.
    return CreateSpan(bodyTag, beginTag, endTag, SpanMemberMeasure(stems.First()), SpanMemberPosition(stems.First()) - 1,
                      SpanMemberMeasure(stems.Last()), SpanMemberPosition(stems.Last()) + 1, kind);
}

// ---- Hairpins and crescendo lines ----------------------------------------------------------------------

void CScoreContext::InsertHairpin(CScoreSelection* selection, int tool, bool hidden)
{
    // Other tool ids are refused, because InsertDynamicLine would treat them as decreasing lines.
    if (tool == 16504 || tool == 16505)
        InsertDynamicLine(selection, tool, hidden, true);
}

void CScoreContext::InsertCrescendoLine(CScoreSelection* selection, int tool, bool hidden)
{
    if (tool == 16506 || tool == 16507)
        InsertDynamicLine(selection, tool, hidden, false);
}

// Common path of hairpins and crescendo lines. They differ in their tags and in their distance
// from the notes; the rest, from collecting the stems to the twin on the partner staff, is the
// same.
void CScoreContext::InsertDynamicLine(CScoreSelection* selection, int tool, bool hidden, bool hairpin)
{
    ResyncIfStale();
    if (!selection || !m_pStrip || !m_pTransaction)
        return;
    CStemListManager stems;
    if (!stems.CollectOnStaff(selection->GetObjects(), m_pStrip->GetStaff(), 2))
        return;
    // 16504 is the growing hairpin and 16506 the growing line. They get subtype 1, the other two
    // subtype 2.
    const bool growing = tool == 16504 || tool == 16506;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(growing ? kIdsSpanInsertCrescendo : kIdsSpanInsertDecrescendo);
    const std::uint32_t body = MakeScoreTag(hairpin ? "dyn-" : "cre-");
    CLongChunkData* line =
        CreateSpanOverStems(body, MakeScoreTag(hairpin ? "dyn[" : "cre["), MakeScoreTag(hairpin ? "dyn]" : "cre]"),
                            stems, growing ? 1 : 2);
    if (line) {
        line->SetVoiceEx(transaction, selection->GetCommonVoice());
        if (hidden)
            line->Hide(transaction, true);
        // A hairpin stands five steps from the notes and a line three, the same distance on both
        // sides.
        const int offset = hairpin ? kFiveSteps : kThreeSteps;
        line->SetBasePitchEx(transaction, SpanPitch(stems.LowestBottom(), stems.HighestTop(), offset, offset));
        const CScoreDocumentCore* document = transaction.GetDocument();
        // The twin is made unless the document option forbids it, so without a document it is made
        // as well. It comes before End and so shares the step with the line.
        if (!(document && document->GetNumberedOption(kOptionNoDynamicTwins) != 0))
            CopyDynamicLineToPartner(*line);
    }
    transaction.End();
    if (CStaff* staff = m_pStrip ? m_pStrip->GetStaff() : nullptr)
        staff->UpdateLongChunks();
    RelayoutAndSync();
    // The pointer is only tested here to see whether a line was made. It is not followed after the
    // relayout.
    if (line && m_pView)
        m_pView->PostPianoDynamicsNotice();
}

// Gives the other staff of a grand staff a hidden line with the same span, voice, subtype and
// pitch. Works inside the step of InsertDynamicLine and quietly does nothing when a marker, a
// measure or the partner is missing.
void CScoreContext::CopyDynamicLineToPartner(CLongChunkData& line)
{
    CStaff* staff = line.GetOwner();
    const CLongChunkEnd* begin = line.GetBeginMarker();
    const CLongChunkEnd* end = line.GetEndMarker();
    if (!staff || !begin || !end || !begin->GetMeasure() || !end->GetMeasure() ||
        (staff->GetBracketing() & kGrandStaffMember) == 0)
        return;
    // The staff below for a line under the middle line, else the one above.
    const bool below = (line.GetBasePitch() & ~0xFF) < 0x8800400;
    CStaff* partner = below ? staff->GetNextStaff() : staff->GetPreviousStaff();
    // The neighbour must carry the flag too, or a staff outside the grand staff would receive the
    // twin.
    if (!partner || (partner->GetBracketing() & kGrandStaffMember) == 0)
        return;
    // Both staves are indexed by system, so the same index gives the measure that stands directly
    // above or below.
    const int first = begin->GetMeasure()->GetSystemIndex();
    const int last = end->GetMeasure()->GetSystemIndex();
    CMeasure* from = first >= 0 ? partner->GetMeasure(static_cast<std::size_t>(first)) : nullptr;
    CMeasure* to = last >= 0 ? partner->GetMeasure(static_cast<std::size_t>(last)) : nullptr;
    // A null measure needs no test of its own here, since CreateSpan returns null for it. The
    // markers' positions are passed on without the widening by one, which they already contain.
    CLongChunkData* twin = CreateSpan(line.GetTag(), line.GetBeginTag(), line.GetEndTag(), from,
                                      begin->GetPosition(), to, end->GetPosition(), line.GetSubtype());
    if (!twin)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    twin->SetVoiceEx(transaction, line.GetVoice());
    twin->SetBasePitchEx(transaction, line.GetBasePitch());
    // The twin is hidden whether or not the original line is.
    twin->Hide(transaction, true);
}

// ---- Accelerando lines and ottavas -----------------------------------------------------------------------

void CScoreContext::InsertTempoLine(CScoreSelection* selection, int tool, bool hidden)
{
    // Subtype and step name are settled first, so an unknown tool leaves before the context is
    // resynced.
    int kind = 0;
    UINT step = 0;
    switch (tool) {
    case 16526:
        kind = 9;
        step = kIdsSpanInsertRitenuto;
        break;
    case 16527:
        kind = 3;
        step = kIdsSpanInsertAccelerando;
        break;
    case 16552:
        kind = 4;
        step = kIdsSpanInsertDecelerando;
        break;
    default:
        return;
    }
    ResyncIfStale();
    if (!selection || !m_pStrip || !m_pTransaction)
        return;
    CVeListManager events;
    if (!events.CollectOnStaff(selection->GetObjects(), m_pStrip->GetStaff(), 1))
        return;
    // front and back need at least one event, so the result of the collecting has to be checked
    // before this line.
    const CVerticalEventChunk* first = events.GetChunks().front();
    const CVerticalEventChunk* last = events.GetChunks().back();
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(step);
    // The line begins and ends exactly on the outer events, without the one unit of room that
    // CreateSpanOverStems adds.
    if (CLongChunkData* line = CreateSpan(MakeScoreTag("acc-"), MakeScoreTag("acc["), MakeScoreTag("acc]"),
                                          first->GetMeasure(), first->GetPosition(), last->GetMeasure(),
                                          last->GetPosition(), kind)) {
        line->SetBasePitchEx(transaction,
                             SpanPitch(events.LowestBottom(), events.HighestTop(), kThreeSteps, kThreeSteps));
        if (hidden)
            line->Hide(transaction, true);
    }
    transaction.End();
    if (CStaff* staff = m_pStrip ? m_pStrip->GetStaff() : nullptr)
        staff->UpdateLongChunks();
    RelayoutAndSync();
}

void CScoreContext::InsertOttavaLine(CScoreSelection* selection, int tool, bool hidden)
{
    // Both later choices test for 16546 alone, so another id would pass as the second kind without
    // this check.
    if (tool != 16546 && tool != 16547)
        return;
    ResyncIfStale();
    if (!selection || !m_pStrip || !m_pTransaction)
        return;
    CStemListManager stems;
    if (!stems.CollectOnStaff(selection->GetObjects(), m_pStrip->GetStaff(), 1))
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(tool == 16546 ? kIdsSpanInsertOttavaAlto : kIdsSpanInsertOttavaBassa);
    // Subtype 5 goes with 16546 and 6 with 16547. The tool decides the subtype only; the side
    // comes from the band.
    if (CLongChunkData* line =
            CreateSpanOverStems(MakeScoreTag("al8-"), MakeScoreTag("al8["), MakeScoreTag("al8]"), stems,
                                tool == 16546 ? 5 : 6)) {
        line->SetVoiceEx(transaction, selection->GetCommonVoice());
        // Below the notes the line keeps five steps of distance, above them three.
        line->SetBasePitchEx(transaction, SpanPitch(stems.LowestBottom(), stems.HighestTop(), kFiveSteps, kThreeSteps));
        if (hidden)
            line->Hide(transaction, true);
    }
    transaction.End();
    if (CStaff* staff = m_pStrip ? m_pStrip->GetStaff() : nullptr)
        staff->UpdateLongChunks();
    RelayoutAndSync();
}

// ---- Pedal lines --------------------------------------------------------------------------------------

void CScoreContext::InsertPedalLine(CScoreSelection* /*selection*/, int tool, bool hidden)
{
    ResyncIfStale();
    if (!m_pRubberBand || !m_pStrip || !m_pTransaction)
        return;
    // Copies of the band's points, so exchanging them leaves the band itself unchanged.
    TBandPoint a = m_pRubberBand->GetStart(), b = m_pRubberBand->GetCurrent();
    // The line runs left to right whichever way the band was drawn.
    if (b.pageX < a.pageX)
        std::swap(a, b);
    std::int32_t firstPosition = 0, lastPosition = 0;
    // MeasureAt returns the measure under the x position and fills in the place inside it. Each
    // end may fall in a different measure.
    CMeasure* first = MeasureAt(a.pageX, firstPosition, true);
    CMeasure* last = MeasureAt(b.pageX, lastPosition, true);
    // An end that meets no measure stops the insertion before a step is opened.
    if (!first || !last)
        return;
    // Must precede the two conversions, which turn device heights into pitch words relative to the
    // selected staff.
    m_drawContext.SelectStaff(m_pStrip);
    const std::int32_t pitchA = m_drawContext.YToPitchWord(a.deviceY, false, 0x8000000);
    const std::int32_t pitchB = m_drawContext.YToPitchWord(b.deviceY, false, 0x8000000);
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsInsertPedal);
    if (CLongPedalChunkData* line = CreatePedalLine(transaction, CLongPedalChunkData::KindForTool(tool), *first,
                                                    firstPosition, *last, lastPosition)) {
        if (hidden)
            line->Hide(transaction, true);
        // The lower corner becomes the base and the difference the height, so the drawing
        // direction does not matter. Corners at 0x8000500 and 0x8000200 give base 0x8000200 and
        // height 0x300.
        line->SetBasePitchEx(transaction, std::min(pitchA, pitchB));
        line->SetParam0Ex(transaction, std::abs(pitchA - pitchB));
    }
    transaction.End();
    // Taken from the first measure, which is where the line was asked for, and not from the strip.
    if (CStaff* staff = first->GetStaff())
        staff->UpdateLongChunks();
    RelayoutAndSync();
}

// ---- Arpeggios ------------------------------------------------------------------------------------------

void CScoreContext::InsertArpeggio(CScoreSelection* selection)
{
    ResyncIfStale();
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!selection || !manager || !m_pTransaction)
        return;
    // The selected notes of each staff, staves in order.
    std::size_t staff = 0;
    // Collects the selected notes afresh, keeps those of one staff and returns how many are left.
    // It needs an empty list from the caller, which is why both loops declare a new one each time
    // round.
    const auto notesOf = [&](std::size_t index, CNoteChunkListManager& notes) {
        notes.Collect(selection->GetObjects());
        return notes.KeepStaff(manager->GetStaff(static_cast<int>(index)));
    };
    for (; staff < manager->GetStaffCount(); ++staff) {
        // Used just for the count. The second loop collects the same staff again, because staff is
        // not advanced on the break.
        CNoteChunkListManager probe;
        if (notesOf(staff, probe) > 0)
            break;
    }
    // No staff holds a selected note, so no step is opened.
    if (staff >= manager->GetStaffCount())
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsSpanInsertArpeggio);
    // Direction 0 belongs to a band drawn upwards. Without a band it is 1.
    const int direction = m_pRubberBand && m_pRubberBand->IsUpward() ? 0 : 1;
    CVerticalEventChunk* previousEvent = nullptr;
    CArpeggioChunk* previous = nullptr;
    for (; staff < manager->GetStaffCount(); ++staff) {
        CNoteChunkListManager notes;
        // A gap ends the run: with notes on staves 1, 2 and 4, the arpeggio covers 1 and 2.
        if (notesOf(staff, notes) == 0)
            break;
        // Has to come before front is read, since the first note in sorted order decides which
        // chord is used.
        notes.Sort();
        const CStemChunk* chord = notes.GetChunks().front()->GetChord();
        CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
        if (!event)
            break;
        // Notes of the staff's other chords are dropped, so the pitch range below covers this one
        // chord.
        notes.KeepVerticalEvent(event);
        // Joined across staves only while the chords stand together.
        if (previousEvent && !(previousEvent->GetMeasure() && event->GetMeasure() &&
                               previousEvent->GetMeasure()->GetSystem() == event->GetMeasure()->GetSystem() &&
                               previousEvent->GetPosition() == event->GetPosition()))
            break;
        // A failed insertion ends the run too, but the arpeggios already made remain.
        CArpeggioChunk* arpeggio = CArpeggioChunk::Insert(transaction, *event, direction);
        if (!arpeggio)
            break;
        std::int32_t lowest = 0, highest = 0;
        notes.PitchRange(lowest, highest);
        // The highest pitch goes first here, while PitchRange fills the lowest first. Swapping
        // them would turn the range upside down.
        arpeggio->ChangePitches(transaction, highest, lowest);
        // Done once both arpeggios exist and this one has its pitches.
        if (previous)
            previous->Connect(transaction, *arpeggio);
        previous = arpeggio;
        previousEvent = event;
    }
    // The loop is left by break and not by return, so the step closes on every path.
    transaction.End();
    RelayoutAndSync();
}

} // namespace jx
