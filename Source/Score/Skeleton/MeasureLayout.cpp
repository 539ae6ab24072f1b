// The steps of a strip's layout that concern one measure.
#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVisitingVe.h"
#include "Items/CVoiceSpacer.h"
#include "Items/IScoreDrawContext.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CMeasurePrefixOffsets.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

namespace {

// One step above the top line and one below the bottom line of the staff.
constexpr std::int32_t kMeasureBarlineTop = 0x08800900;
constexpr std::int32_t kMeasureBarlineBottom = 0x087FFF00;

} // namespace

// Registers hit boxes for one barline and, when place is set, also lays out its drawing. The boxes
// go to barlineBoxes whatever place says, so a caller can refresh them without adding to items. A
// missing barline, or a hidden one while showHidden is off, yields neither.
void CMeasure::LayoutBarline(CChunkBoxPool& pool, bool start, std::int32_t x, std::int32_t space,
                             std::vector<int>& items, std::vector<int>& barlineBoxes, bool place, bool atLineStart,
                             bool atLineEnd, const CMeasurePrefixOffsets& offsets, bool showHidden)
{
    CBarlineChunk* barline = GetBarline(start);
    if (!barline || (barline->IsHidden() && !showHidden))
        return;
    // A negative index means the pool gave no box. The barline is then not laid out either, since
    // the box comes first.
    const int index = pool.Allocate();
    if (index < 0)
        return;
    CChunkBox& box = pool.GetAt(index);
    // The start barline's box spans the barline and its extension from the
    // strip's start; an end barline's box straddles x.
    box.SetGeometry(barline, atLineStart ? x : x - space, kMeasureBarlineTop,
                    start ? space + offsets.barlineExtension : x + space, kMeasureBarlineBottom, x);
    box.partFlags = kBarlineBox | (atLineStart ? kBarlineBoxAtLineStart : 0) | (atLineEnd ? kBarlineBoxAtLineEnd : 0);
    barlineBoxes.push_back(index);

    if (place) {
        ChunkLayoutArgs args;
        args.xOffset = x;
        args.staffSpace = space;
        args.parameter = (atLineStart ? 1 : 0) | (atLineEnd ? 2 : 0);
        args.showHidden = showHidden;
        barline->Layout(pool, args, items);
    }

    // At a line start the repeat sign stands apart from the barline, behind the prefix, so it gets
    // a second box that refers to the same barline. With x 100, repeatOffset 300 and space 10, the
    // sign is at 400 and its box runs from 390 to 410. If no second box is to be had, the first
    // one stays registered.
    if (atLineStart && BarlineOpensRepeat(barline->GetKind())) {
        const int repeatIndex = pool.Allocate();
        if (repeatIndex < 0)
            return;
        const std::int32_t sign = x + offsets.repeatOffset;
        CChunkBox& repeat = pool.GetAt(repeatIndex);
        repeat.SetGeometry(barline, sign - space, kMeasureBarlineTop, x + space + offsets.repeatOffset,
                           kMeasureBarlineBottom, sign);
        repeat.partFlags = kBarlineBoxRepeatSign | kBarlineBox;
        barlineBoxes.push_back(repeatIndex);
    }
}

// Lays out the measure from left to right: start clef, key, time signature, its own items, then at
// a line end the courtesy signatures of what follows. The x given is kept in m_nLayoutX, and every
// position below is counted from it. Hidden chunks are passed over unless showHidden is set.
void CMeasure::LayoutItems(CChunkBoxPool& pool, std::int32_t x, std::int32_t space, std::vector<int>& items,
                           bool atLineStart, bool atLineEnd, const CMeasurePrefixOffsets& offsets, bool showHidden)
{
    m_nLayoutX = x;
    const auto shown = [showHidden](const CChunk* chunk) { return chunk && (showHidden || !chunk->IsHidden()); };

    if (atLineStart && shown(m_pStartClef)) {
        const CScore* score = GetScore();
        const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
        const bool own = m_pStartClef->GetMeasure() == this;
        // A clef that belongs to an earlier measure is repeated at the line start unless the
        // document's option restricts clefs to where they are set. Without a document the carried
        // clef is shown. The measure's own clef ignores the option.
        if (own || !document || document->GetNumberedOption(kOptionClefsWhereSet) == 0) {
            ChunkLayoutArgs args;
            args.xOffset = x + offsets.clefOffset;
            args.staffSpace = space;
            // Only a clef of this measure at position 0 counts as set here. One carried in, or
            // owned but standing further along, is marked kCarriedClef.
            args.parameter = 1 | (own && m_pStartClef->GetPosition() == 0 ? 0 : kCarriedClef);
            args.showHidden = showHidden;
            m_pStartClef->Layout(pool, args, items);
        }
    }
    // At a line start the whole key; inside a line only the measure that
    // changes it shows it.
    if (shown(m_pKeySignature) && (atLineStart || OwnsKeySignature()))
        m_pKeySignature->LayoutKey(pool, x + offsets.keyOffset, space, items, atLineStart, m_pStartClef);
    // The time signature belongs to the system, so it is shown only in the system where it starts
    // and is not repeated at each line start.
    if (m_pSystem && m_pSystem->TimeSignatureStartsHere() && shown(m_pSystem->GetTimeSignature()))
        m_pSystem->GetTimeSignature()->Layout(pool, x + offsets.timeOffset, space, items);

    ChunkLayoutArgs args;
    args.xOffset = x;
    args.staffSpace = space;
    args.parameter = atLineStart ? 2 : 0;
    args.showHidden = showHidden;
    for (const auto& chunk : m_chunks)
        if (shown(chunk.get()))
            chunk->Layout(pool, args, items);

    // What remains is the warning at the end of a line, and it needs the system for the right edge
    // and for the system that follows.
    if (!atLineEnd || !m_pSystem)
        return;
    // Courtesy signatures are placed back from the right edge. With x 1000, a display width of
    // 5000 and courtesyTimeDistance 300, the time signature stands at 5700.
    const std::int32_t end = x + m_pSystem->GetDisplayWidth();
    if (const CSystem* next = m_pSystem->GetNextSystem()) {
        CTimeSignatureChunk* time = next->GetTimeSignature();
        // The signatures are compared as objects: one that simply runs on is the same chunk in
        // both systems and needs no warning.
        if (time && time != m_pSystem->GetTimeSignature() && time->GetShowCourtesy() && shown(time))
            time->Layout(pool, end - offsets.courtesyTimeDistance, space, items);
    }
    const CMeasure* following = GetNextSystemMeasure();
    CKeySignatureChunk* key = following ? following->GetKeySignature() : nullptr;
    // The same test by object holds for the key. It is laid out under the end clef, because a clef
    // change inside this measure is in force by the time the courtesy key is read.
    if (key && key != m_pKeySignature && key->GetShowCourtesy() && shown(key))
        key->LayoutKey(pool, end - offsets.courtesyKeyDistance, space, items, false, m_pEndClef);
}

void CMeasure::DrawEvents(IScoreDrawContext& context)
{
    // The events draw through their boxes; this pass is what they draw
    // without one, in list order.
    CChunkBox none;
    for (const auto& chunk : m_chunks)
        if (chunk->GetTag() == CVerticalEventChunk::kTag || chunk->GetTag() == CVisitingVe::kTag)
            chunk->Draw(context, none, 0, 0);
}

void CMeasure::MeasureTexts(IScoreDrawContext& context)
{
    // The line count is brought up to date before any text or lyric is measured.
    CountLyricLines();
    for (const auto& chunk : m_chunks) {
        // Rehearsal marks are texts of their own style.
        if (auto* text = dynamic_cast<CTextChunk*>(chunk.get()))
            text->Measure(context);
        else if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk.get()))
            event->MeasureLyrics(context);
    }
}

void CMeasure::SpaceVoices()
{
    // Each event gets a spacer of its own, so nothing carries over from one event to the next.
    for (const auto& chunk : m_chunks)
        if (auto* event = AsTagged<CVerticalEventChunk>(chunk.get()))
            CVoiceSpacer(*event).Run();
}

void CMeasure::DrawStaff(IScoreDrawContext& context, unsigned flags, int value)
{
    // Selection, highlighting and the rhythm error mark are aids for the screen; each is switched
    // off for printing.
    const bool printing = (flags & kDrawForPrinting) != 0;
    const CScore* score = GetScore();
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    const bool showErrors = document && document->GetNumberedOption(kOptionDisplayRhythmicErrors) != 0;
    const std::int32_t width = m_pSystem ? m_pSystem->GetDisplayWidth() : 0;
    context.DrawStaffLines(m_nLineCount, m_nFirstLineStep, m_nHiddenLines, width, m_bRepeatLast,
                           !printing && (m_bMeasureSelected || m_bMeasureHighlighted),
                           !printing && showErrors && m_bDurationMismatch, value);
    if (m_pSystem && m_pSystem->GetMultiRestCount() != 0) {
        const std::int32_t start = m_pSystem->GetStartInset();
        // The number is centred between the insets, not over the full width. With width 1000,
        // start inset 200 and end inset 100, x is 200 + 700 / 2 = 550.
        const std::int32_t x = start + (width - m_pSystem->GetEndInset() - start) / 2;
        context.DrawMultiRestNumber(x, m_pSystem->GetMultiRestCount());
    }
}

void CMeasure::CountLyricLines()
{
    // Starting again from zero lets the count fall when lyrics are removed. Events with 2, 3 and 1
    // lines give 3, and a measure without events gives 0.
    m_nLyricLineCount = 0;
    for (const auto& chunk : m_chunks)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk.get()))
            m_nLyricLineCount = std::max(m_nLyricLineCount, event->GetLyricLineCount());
}

} // namespace jx
