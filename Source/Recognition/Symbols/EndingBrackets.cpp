// Ending brackets: a thin line above a stave with a hook down at one end
// or both, and the pass numbers written under it beside the first hook.
// A long run met from above is tried as such a line; it is refused when it
// lies near a stave, is as thick as a beam, rises, is short, repeats a
// bracket already found, is a stroke where a beam leaves a stem, has no
// hook, belongs to a guitar entry, reaches into the stave, or has a second
// bar under it.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/TextOcr.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

// Pass number bits by the first character read under the bracket.
int EndingNumberBit(const CString& text)
{
    if (text.IsEmpty())
        return 0;
    switch (text[0]) {
    case '1':
    case 'I':
    case 'l':
        return 1;
    case '2':
        return 2;
    case '3':
        return 4;
    case '4':
        return 8;
    case '5':
        return 16;
    case '6':
        return 32;
    case '7':
        return 64;
    case '8':
        return 128;
    default:
        return 0;
    }
}

} // namespace

int CLocArches::HookDepthAt(int x, int top, int limit) const
{
    TRun column = ColumnRun(x, top + 1);
    // A hook hangs from its line; a stroke reaching a beam's thickness or
    // more above the line crosses it (a barline between the staves of a
    // system, a stem) and is no hook.
    if (column.black && top - column.from >= limit)
        return 0;
    if (!column.black) {
        // A hook may be parted from the line by a thin gap; below a gap as
        // tall as a beam (or under a line one pixel thin) the column has
        // no hook.
        if (column.to <= column.from || column.to - top >= limit)
            return 0;
        column = ColumnRun(x, column.to + 1);
        if (!column.black)
            return 0;
    }
    return column.to - std::max(column.from, top);
}

bool CLocArches::FindEnding(const CRect& run)
{
    const int cx = (run.left + run.right) / 2;
    const int top = run.top;
    const int S = m_pStaveInfo->spacing;
    const int H = m_params.staveHeight;
    const auto nearStave = [&](int s, int spacing, int height) {
        const int y = StaveTopAt(s, cx);
        return y - spacing <= top && top <= y + height + spacing;
    };
    if (nearStave(m_nCurrentStave, S, H))
        return false;
    int e = m_nCurrentStave;
    if (run.bottom > StaveTopAt(m_nCurrentStave, run.left) + H) {
        if (m_nCurrentStave >= m_pPage->GetStaveCount() - 1)
            return false;
        e = m_nCurrentStave + 1;
    }
    const CStaveParams* pe = StaveParamsOf(e);
    if (pe == nullptr)
        return false;
    const int Se = pe->staveInfo->spacing;
    const int He = pe->staveHeight;
    const int Be = pe->beamThickness;
    const int Ne = pe->headWidthB;
    if (nearStave(e, Se, He))
        return false;

    // A beam is as thick as the stave's beams along its length.
    int sum = 0, count = 0;
    for (int x = run.left; x < run.right; ++x) {
        const TRun column = ColumnRun(x, top);
        if (column.black) {
            sum += std::min(column.to - column.from, Be);
            ++count;
        }
    }
    const double thickness = count > 0 ? double(sum) / count : 0.0;
    if (thickness >= 0.9 * Be)
        return false;

    CRect rect = run;
    CPoint leftEnd, rightEnd;
    TraceLineEnds(rect, true, &leftEnd, &rightEnd);
    const int leftX = rect.left, rightX = rect.right;
    const int ymin = std::min({top, leftEnd.y, rightEnd.y});
    if (top - ymin > Be)
        return false;
    if (e > 0 && StaveParamsOf(e - 1) != nullptr && StaveBottomAt(e - 1, leftX) > ymin)
        return false;
    if (rightX - leftX < 5 * Ne)
        return false;
    for (const auto& known : endings)
        if (leftX >= known->rect.left && rightX <= known->rect.right && top >= known->rect.top
            && run.bottom <= known->rect.bottom)
            return false;
    const int lineHeight = std::min(Be, static_cast<int>(std::trunc(thickness + 0.5)));
    if (IsOnStemEnd(CRect(leftX, top, rightX, top + lineHeight)))
        return false;

    int leftDepth = 0, rightDepth = 0;
    for (int x = leftX; x < leftX + Ne / 2; ++x)
        leftDepth = std::max(leftDepth, HookDepthAt(x, top, Be));
    const bool startHook = leftDepth >= 1.5 * Se;
    if (top + leftDepth > StaveTopAt(e, leftX))
        return false;
    for (int x = rightX - 1; x >= rightX - Ne / 2 + 1; --x)
        rightDepth = std::max(rightDepth, HookDepthAt(x, top, Be));
    const bool endHook = rightDepth >= 1.5 * Se;
    if (!startHook && !endHook)
        return false;
    const int bottom = top + std::max(leftDepth, rightDepth);
    const CRect bracket(leftX, top, rightX, bottom);
    CRect entry = bracket;
    if (m_pPage->FindGuitarRect(entry) && bracket.left >= entry.left && bracket.right <= entry.right
        && bracket.top >= entry.top && bracket.bottom <= entry.bottom)
        return false;
    if (bottom > StaveTopAt(e, leftX))
        return false;

    // A second bar along the lower half makes two lines of something else.
    const int Z = (3 * S + 1) / 2;
    const int step = (Z + 1) / 2;
    std::int16_t buffer[2] = {};
    for (int y = bottom - 1; y >= (bottom + top) / 2; --y) {
        int passed = 0;
        for (int x = leftX; x + Z - 1 < rightX; x += step, ++passed)
            if (Image().CountBlack(x, y, Z, 2, buffer) * 1000 / (2 * Z) < 450)
                break;
        const int length = step * passed;
        int crossed[CLocPage::kMaxStaves];
        if (length >= (rightX - leftX) / 3 && length > 0
            && m_pPage->FindStavesAt(TXYWHRect{leftX, y, length, 2}, crossed) == 0)
            return false;
    }

    auto ending = std::make_unique<CEnding>();
    ending->stave = static_cast<std::uint32_t>(e);
    ending->rect = bracket;
    ending->startHook = startHook ? 1 : 0;
    ending->endHook = endHook ? 1 : 0;
    if (startHook)
        ReadEndingNumbers(*ending);
    endings.push_back(std::move(ending));
    return true;
}

void CLocArches::ReadEndingNumbers(CEnding& ending) const
{
    if (m_text.images == nullptr || !m_text.makeEngine)
        return;
    const CStaveParams* params = StaveParamsOf(static_cast<int>(ending.stave));
    if (params == nullptr)
        return;
    const int S = params->staveInfo->spacing;
    CRect area = ending.rect;
    area.bottom = std::min(area.bottom + area.Height() / 2,
                           StaveTopAt(static_cast<int>(ending.stave), area.CenterPoint().x) - 1);
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    const auto shortRect = [](const CRect& r) {
        return TShortRect{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                          static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)};
    };
    int minimum = 0, maximum = 0, average = 0;
    // Down past the bracket's line: the first row from the middle up that
    // is as full as the line.
    std::vector<std::int16_t> profile(static_cast<std::size_t>(std::max(area.Width(), area.Height())));
    Image().GetRowProfile(shortRect(area), minimum, maximum, average, profile.data(), Image().RowData());
    int t = std::min((maximum + average) / 2, area.Width() / 2);
    for (int i = area.Height() / 2; i >= 0; --i)
        if (profile[static_cast<std::size_t>(i)] > t) {
            area.top += i;
            break;
        }
    // Right past the hook: the first column from the left that is emptier
    // than the hook.
    Image().GetColumnProfile(shortRect(area), minimum, maximum, average, profile.data(), Image().ColumnData());
    t = std::min((maximum + average) / 2, area.Height() / 2);
    for (int i = 0; i < area.Width() / 2; ++i)
        if (profile[static_cast<std::size_t>(i)] < t) {
            area.left += i;
            break;
        }
    area.DeflateRect(1, 1);
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    std::unique_ptr<CTextOcr> reader = m_text.makeEngine();
    if (!reader)
        return;
    reader->RecognizeArea(*m_text.images, area);
    int cursor = area.left;
    for (const TOcrChar& item : reader->GetChars()) {
        if (item.Rect.left - cursor >= 2 * S || item.Rect.top - area.top >= 2 * S)
            continue;
        const int bit = EndingNumberBit(item.Recognized);
        if (bit == 0)
            continue;
        ending.number = static_cast<std::uint8_t>(ending.number | bit);
        cursor = item.Rect.right;
    }
}

bool CLocArches::IsOnStemEnd(const CRect& rect) const
{
    int n = -1;
    if (m_pPage->NearestStaveAt(rect, &n) == nullptr || n < 0)
        return false;
    const int count = m_pPage->GetStaveCount();
    const auto overlaps = [](int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; };
    for (int s = std::max(0, n - 1); s <= std::min(count - 1, n + 1); ++s) {
        const CLocStave* stave = m_pPage->StaveAt(s);
        if (stave == nullptr)
            continue;
        for (int i = 0; i < stave->GetStemCount(); ++i) {
            const CLocStem* stem = stave->GetStem(i);
            if (stem == nullptr || stem->noteCount <= 0)
                continue;
            const CRect& r = stem->rect;
            if (!overlaps(rect.left, rect.right, r.left, r.right) || !overlaps(rect.top, rect.bottom, r.top, r.bottom))
                continue;
            for (const TStemEndLines& end : stem->endLines) {
                if (end.leftCount <= 0 && end.rightCount <= 0)
                    continue;
                const int from = std::max(r.top, std::min({end.baseRow, end.leftEndRow, end.rightEndRow}));
                const int to = std::min(r.bottom - 1, std::max({end.baseRow, end.leftEndRow, end.rightEndRow}));
                if (from <= to && overlaps(rect.top, rect.bottom, from, to + 1))
                    return true;
            }
        }
    }
    return false;
}

} // namespace jx
