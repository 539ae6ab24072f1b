// The bracket and the brace that join the staves of a system at its left
// edge, from the first staff's top line to the last staff's bottom line.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "MusicGlyphTable.h"
#include "WinApi/WinApiSystem.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

constexpr int kSystemBracketTopHook = 92;
constexpr int kSystemBracketBottomHook = 93;

struct SystemBracketSpan {
    int x = 0, top = 0, bottom = 0;
};

// The device x, top and bottom line of the staves registered under two
// objects; the staff current before is current again afterwards.
bool SystemBracketSpanOf(CScoreDrawContext& context, const void* first, const void* last, SystemBracketSpan& span)
{
    const void* previous = context.CurrentObject();
    context.SelectStaff(last);
    const TStaffGeometry* lower = context.CurrentStaff();
    if (lower != nullptr)
        span.bottom = lower->y + (lower->topStep - lower->bottomStep) / 2 * lower->space;
    context.SelectStaff(first);
    const TStaffGeometry* upper = context.CurrentStaff();
    if (upper != nullptr) {
        span.x = static_cast<int>(upper->x * context.zoom / 100);
        span.top = upper->y;
    }
    if (previous != nullptr)
        context.SelectStaff(previous);
    return upper != nullptr && lower != nullptr;
}

} // namespace

void CScoreDrawContext::DrawSystemBracket(const void* firstStaffObject, const void* lastStaffObject)
{
    SystemBracketSpan span;
    if (m_pDC == nullptr || !SystemBracketSpanOf(*this, firstStaffObject, lastStaffObject, span))
        return;
    PushStateColour(drawActive, -1, 0);
    const int t = std::max(1, static_cast<int>(zoom * 274 / 100));
    m_pDC->Rectangle(span.x - 3 * t, span.top, span.x - 2 * t, span.bottom);
    // The hooks keep one size whatever the staves' spaces.
    Setup(m_pDC, static_cast<int>(zoom * 914 / 100), typicalSpace, zoom);
    for (const auto& [y, entry] : {std::pair{span.top, kSystemBracketTopHook},
                                   std::pair{span.bottom, kSystemBracketBottomHook}}) {
        const char code = static_cast<char>(MusicGlyphCode(entry));
        DrawTextLeft(span.x - 3 * t, y, 0, CString(&code, 1));
    }
    PopColours(1);
}

void CScoreDrawContext::DrawSystemBrace(const void* firstStaffObject, const void* lastStaffObject, bool withBracket)
{
    SystemBracketSpan span;
    if (m_pDC == nullptr || !SystemBracketSpanOf(*this, firstStaffObject, lastStaffObject, span))
        return;
    // A text brace stretched to the system's height.
    LOGFONT record{};
    record.lfHeight = -MulDiv(span.bottom - span.top, 10, 9);
    record.lfWidth = static_cast<int>(zoom * 1524 / 100);
    std::strncpy(record.lfFaceName, "Times New Roman", sizeof record.lfFaceName - 1);
    CFont font;
    font.CreateFontIndirect(&record);
    CFont* previous = m_pDC->SelectObject(&font);
    TEXTMETRIC metrics{};
    m_pDC->GetTextMetrics(&metrics);
    const int t = std::max(1, static_cast<int>(zoom * 274 / 100));
    const int x = withBracket ? span.x - 4 * t : span.x;
    m_pDC->SetBkMode(TRANSPARENT);
    m_pDC->SetTextAlign(TA_BASELINE | TA_RIGHT);
    m_pDC->TextOut(x, span.bottom - metrics.tmDescent, CString("{"));
    m_pDC->SelectObject(previous);
    font.DeleteObject();
}

} // namespace jx
