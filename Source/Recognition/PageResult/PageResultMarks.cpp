// The adders of single marks and words above or below a staff: dynamics,
// pedal marks, tempo words, jump signs on barlines and recognized text,
// and the saved stave cursors of the text interpreter.
#include "PageResult/PageResult.h"

#include "Items/CBarlineChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTextData.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {

constexpr std::int32_t kMarksOwnStaff = 0x08000000;
constexpr std::int32_t kMarksCoda = 8;
constexpr std::int32_t kMarksToCoda = 9;

// Tildes, at signs and circumflexes become blanks, runs of them mostly one
// blank (recognized text marks doubtful characters with them).
CString MarksCleanText(CString text)
{
    text.Replace('~', '*');
    text.Replace('@', '*');
    text.Replace('^', '*');
    text.Replace("***", "*");
    text.Replace("**", "*");
    text.Replace('*', ' ');
    return text;
}

template <class Chunk>
Chunk* MarksPlace(CMeasure& measure, std::unique_ptr<Chunk> chunk, std::int32_t position, std::int32_t pitch)
{
    chunk->SetPositionRaw(position);
    chunk->SetPitchRaw(pitch | kMarksOwnStaff);
    return &static_cast<Chunk&>(measure.InsertChunk(std::move(chunk)));
}

} // namespace

CDynaSymbolChunk* CPageResult::AddDynamic(int n, const CRect& rect, int kind)
{
    std::int32_t p = 0, middleP = 0;
    CMeasure* measure = MeasureAt(n, ToScore(rect.left), p);
    // A dynamic is centred under its note: one that starts left of a
    // barline but has its middle past it belongs to the first note after.
    CMeasure* middle = MeasureAt(n, ToScore((rect.left + rect.right) / 2), middleP);
    if (middle != nullptr && middle != measure) {
        measure = middle;
        p = 0;
    }
    const TRecogStave* stave = GetRecogStave(n);
    if (measure == nullptr || stave == nullptr)
        return nullptr;
    CDynaSymbolChunk* mark = MarksPlace(*measure, std::make_unique<CDynaSymbolChunk>(NextId(), kind), p,
                                        stave->YToPitch((rect.top + rect.bottom) / 2));
    if (mark != nullptr) {
        m_dynamics.push_back({measure, mark->GetPosition(), rect});
        StartHairpinsAtMark(*measure, rect, mark->GetPosition(), (stave->bottom - stave->top) / 4);
    }
    return mark;
}

CPedalChunk* CPageResult::AddPedalMark(int n, const CRect& rect, int down)
{
    // A pedal mark is set under the note it presses or lets go at, its
    // middle there: by its left edge a wide Ped. falls on the note before.
    std::int32_t p = 0;
    CMeasure* measure = MeasureAt(n, ToScore((rect.left + rect.right) / 2), p);
    const TRecogStave* stave = GetRecogStave(n);
    if (measure == nullptr || stave == nullptr)
        return nullptr;
    auto pedal = std::make_unique<CPedalChunk>(NextId(), down ? CPedalChunk::kKindDown : CPedalChunk::kKindUp);
    return MarksPlace(*measure, std::move(pedal), p, stave->YToPitch((rect.top + rect.bottom) / 2));
}

CTempoSymbolChunk* CPageResult::AddTempoMark(int n, const CRect& rect, int kind)
{
    std::int32_t p = 0;
    CMeasure* measure = MeasureAt(n, ToScore(rect.left), p);
    const TRecogStave* stave = GetRecogStave(n);
    if (measure == nullptr || stave == nullptr)
        return nullptr;
    return MarksPlace(*measure, std::make_unique<CTempoSymbolChunk>(NextId(), kind), p, stave->YToPitch(rect.bottom));
}

CJumpChunk* CPageResult::AddJump(int n, const CRect& rect, int kind)
{
    const CRect R = ToScore(rect);
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, (R.left + R.right) / 2 - SystemLeft(n), o);
    CSystem* column = measure != nullptr ? measure->GetSystem() : nullptr;
    if (column == nullptr)
        return nullptr;
    CBarlineChunk* barline = o < column->GetWidth() / 2 ? column->GetStartBarline() : column->GetEndBarline();
    if (barline == nullptr)
        return nullptr;
    if (kind == kMarksCoda && barline->HasJumpOfKind(kMarksToCoda))
        return nullptr;
    if (kind == kMarksToCoda)
        if (CJumpChunk* coda = barline->FindJumpOfKind(kMarksCoda)) {
            coda->SetKindRaw(kMarksToCoda);
            return coda;
        }
    if (barline->HasJumpOfKind(kind))
        return nullptr;
    return &barline->AddJump(std::make_unique<CJumpChunk>(NextId(), kind));
}

CTextChunk* CPageResult::AddText(int n, const CRect& rect, const CString& text, int height, bool italic)
{
    CString cleaned = text;
    cleaned.Replace('%', 'b');
    cleaned = MarksCleanText(cleaned);
    std::int32_t p = 0;
    CMeasure* measure = MeasureAt(n, ToScore(rect.left), p);
    const TRecogStave* stave = GetRecogStave(n);
    if (measure == nullptr || stave == nullptr)
        return nullptr;
    const int points = ToScore(height) / 127;
    CETextStyleMgr& styles = m_score.GetTextStyles();
    int style = styles.FindBySize(points, italic);
    if (style < 0)
        style = styles.AddRecognitionStyle(points, italic);
    auto chunk = std::make_unique<CTextChunk>(NextId());
    chunk->SetDataRaw(CTextData(cleaned, style));
    return MarksPlace(*measure, std::move(chunk), p, stave->YToPitch(rect.top));
}

void CPageResult::PushStaveCursors() { m_savedCursors.push_back(m_cursors); }

void CPageResult::PopStaveCursors()
{
    if (m_savedCursors.empty())
        return;
    m_cursors = m_savedCursors.back();
    m_savedCursors.pop_back();
}

} // namespace jx
