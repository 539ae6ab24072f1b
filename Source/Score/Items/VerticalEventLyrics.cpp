// How a strip draws the syllables of its events: centred under each event,
// hyphens between the syllables of a word, extender lines under held notes.
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CMeasure.h"

namespace jx {

namespace {

bool LyricTextIs(const CLyricLine& line, const char* text)
{
    return !line.m_bEmpty && line.m_strText == CString(text);
}

const CVerticalEventChunk* LyricEventOf(const CChunkBox* box)
{
    return box ? dynamic_cast<const CVerticalEventChunk*>(box->GetOwner()) : nullptr;
}

// The nearest event before this one along the staff, across systems, whose
// line is not empty.
CVerticalEventChunk* LyricPreviousSung(const CVerticalEventChunk& event, std::size_t line)
{
    CMeasure* measure = event.GetMeasure();
    const CMeasureChunk* before = &event;
    while (measure) {
        for (CVerticalEventChunk* previous = measure->FindPrevMainEvent(before); previous;
             previous = measure->FindPrevMainEvent(previous))
            if (!previous->GetLyric(line).m_bEmpty)
                return previous;
        measure = measure->GetPrevSystemMeasure();
        before = nullptr;
    }
    return nullptr;
}

} // namespace

void CVerticalEventChunk::MeasureLyrics(IScoreDrawContext& context)
{
    for (CLyricLine& line : m_lyrics)
        line.MeasureWidth(context);
}

void CVerticalEventChunk::DrawLyrics(IScoreDrawContext& context, const CChunkBox& own, const CChunkBox* previous,
                                     const CChunkBox* next, std::int32_t pitch, std::int32_t stripEnd)
{
    const CVerticalEventChunk* before = LyricEventOf(previous);
    const CVerticalEventChunk* after = LyricEventOf(next);
    const std::int32_t x = own.anchorX;
    for (std::size_t i = 0; i < m_lyrics.size(); ++i) {
        const CLyricLine& line = m_lyrics[i];
        if (line.m_bEmpty || static_cast<std::int32_t>(i) == m_nEditedLyric)
            continue;
        const int verse = static_cast<int>(i);
        const CLyricLine nextLine = after ? after->GetLyric(i) : CLyricLine();
        const std::int32_t right = after ? next->anchorX - nextLine.m_nWidth / 2 : (x + stripEnd) / 2;
        const std::int32_t left =
            before ? previous->anchorX + before->GetLyric(i).m_nWidth / 2 : x / 2;
        const std::int32_t ownRight = x + line.m_nWidth / 2;
        if (!LyricTextIs(line, "_")) {
            context.DrawLyricText(x, pitch, verse, line.m_strText);
            if (line.m_nSeparator == kLyricWordGoesOn && !LyricTextIs(line, "-") &&
                !(after && LyricTextIs(nextLine, "-")))
                context.DrawLyricText((ownRight + right) / 2, pitch, verse, CString("-"));
        } else {
            // The melisma runs on from the syllable that started it.
            std::int32_t from = left;
            if (const CVerticalEventChunk* sung = LyricPreviousSung(*this, i))
                if (CChunkBox* box = const_cast<CVerticalEventChunk*>(sung)->FindBox(own.GetStrip()))
                    from = box->anchorX + sung->GetLyric(i).m_nWidth / 2;
            context.DrawLyricLine(from, x, pitch, verse, CString("_"));
        }
        if (!after && line.m_nSeparator == kLyricHeld)
            context.DrawLyricLine(ownRight, right, pitch, verse, CString("_"));
    }
}

void CVerticalEventChunk::BuildLyricHandle(CChunkHandlePool& pool, std::vector<int>& handles,
                                           std::int32_t lyricPosition)
{
    const int index = pool.Allocate();
    if (index < 0)
        return;
    pool.GetAt(index).Set(0, lyricPosition, 1, this, kLyricHandleRole);
    handles.push_back(index);
}

} // namespace jx
