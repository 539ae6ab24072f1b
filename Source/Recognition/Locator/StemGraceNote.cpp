// Grace notes: the narrow area just left of a stem's chord is searched for a
// short stem of the size a grace note has; when one stands there, the cut of
// the area goes to the grace-note classifier, and a grace note it accepts is
// kept as a one-head stem record of the grace-note manager.
#include "GDI/CImage.h"
#include "Glyphs/LinearGlyphClassifier.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageInkCut.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RectHelpers.h"
#include "Locator/StaveParams.h"
#include "Managers/LocMgrGraceNotes.h"
#include "Managers/LocMgrKeySign.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// An ordinary head is at least 0.95 spacings wide, a grace head at most
// 0.9: a head narrower than 0.92 spacings is a grace head. A grace stem is
// at most 3.1 spacings long, but engravers draw some up to 4.3 spacings,
// as long as a short ordinary stem; so long a stem is taken only under a
// head that is narrower than the narrowest ordinary head by more than the
// pixel its measure may be off by.
constexpr double kGraceHeadSpacings = 0.92;
constexpr double kOrdinaryHeadSpacings = 0.95;
constexpr double kGraceStemSpacings = 3.1;
constexpr double kLongGraceStemSpacings = 4.3;
// No ordinary head is drawn as narrow as 0.8 spacings.
constexpr double kTinyHeadSpacings = 0.8;
// The stem-foot test tells a grace stem from an arpeggio's column or the
// note before the chord on a scan whose spacing is 15 pixels or more; on a
// coarser one a head's foot is too rough to measure.
constexpr int kFineGraceSpacing = CStaveParams::kFineSpacing;
constexpr double kBareHeadSpacings = 0.4;

TShortRect InclusiveShortRect(const CRect& r)
{
    TShortRect out;
    SetShortRect(out, r.left, r.top, r.right - 1, r.bottom - 1);
    return out;
}

// The stave's first and last lines at column x and the middle between them.
struct TStaveSpan {
    int first = 0, last = 0, middle = 0;
};

TStaveSpan StaveSpanAt(const TStaveInfo& staveInfo, int x)
{
    const TStaveLines lines = StaveLinesAt(staveInfo, x);
    const int lineCount = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    const int first = lines.y[0];
    const int last = lines.y[static_cast<std::size_t>(lineCount - 1)];
    return {first, last, (first + last) / 2};
}

// A grace head hung on ledger lines off the stave may have its stem drawn
// on to the stave's middle line, as an ordinary note's is: then it may be
// as long as from the head's far edge to that line. Only a head already
// seen to be narrower than an ordinary one is given this length.
double MiddleLineStemSpacings(const CRect& stem, const CRect& head, const TStaveInfo& staveInfo)
{
    const double s = staveInfo.spacing;
    if (s <= 0)
        return 0.0;
    const auto [first, last, middle] = StaveSpanAt(staveInfo, (stem.left + stem.right) / 2);
    if (head.top > last && std::abs(stem.top - middle) <= s / 4)
        return (head.bottom - stem.top) / s;
    if (head.bottom < first && std::abs(stem.bottom - middle) <= s / 4)
        return (stem.bottom - head.top) / s;
    return 0.0;
}

// A head off the stave stands on or beyond ledger lines drawn out to it
// from the stave, each as wide as half a head at least; the letters of a
// title or a lyric and the signs far from the stave have none between them
// and the stave.
bool LedgerLinesReachHead(const CRleImage& image, const CRect& head, int first, int last, double s, int w)
{
    const int centre = (head.top + head.bottom) / 2;
    if (s <= 0 || (centre >= first && centre <= last))
        return true;
    const int side = centre < first ? -1 : 1;
    const int edge = centre < first ? first : last;
    const int count = static_cast<int>(std::abs(centre - edge) / s + 0.25);
    const int reach = static_cast<int>(s / 4);
    for (int k = 1; k <= count; ++k) {
        const int y = edge + side * static_cast<int>(std::lround(k * s));
        bool found = false;
        for (int row = std::max(0, y - reach); row <= std::min(image.GetHeight() - 1, y + reach) && !found; ++row)
            for (int x = std::max(0, head.left); x < std::min(head.right, image.GetWidth()) && !found; x += 2) {
                int from = x, to = x;
                found = image.GetRowRun(from, to, row) == 0 && 2 * (to - from) >= w;
            }
        if (!found)
            return false;
    }
    return true;
}

// Whether the rect meets a key signature of the page.
bool MeetsKeySignature(const CLocPage& page, const CRect& rect)
{
    for (int j = 0; j < page.keySigns.GetCount(); ++j)
        if (RectsMeet(rect, page.keySigns.Entry(j).rect))
            return true;
    return false;
}

// An accidental another head of the stave already holds is that head's;
// one in a key signature, right after which a grace note may stand, is the
// key's.
bool IsAccidentalHeld(const CLocPage& page, const CLocStave& stave, const CRect& found)
{
    if (MeetsKeySignature(page, found))
        return true;
    for (int j = 0; j < stave.GetStemCount(); ++j) {
        const CLocStem& stem = *stave.GetStem(j);
        for (int n = 0; n < stem.noteCount; ++n) {
            const CLocNote& other = stem.notes[static_cast<std::size_t>(n)];
            if (other.accidental > 0 && RectsMeet(found, other.accidentalRect))
                return true;
        }
    }
    return false;
}

// A head that a beamed stem of the stave holds, other than the grace
// note's own stem, covering half the grace head or more: the stroke over
// it is the next chord's accidental (a sharp's or a natural's bar standing
// at the head's upper right), not a grace stem, and the head is that
// beamed note's.
bool IsBeamedStemsHead(const CLocStave& stave, const CRect& head, const CRect& stroke)
{
    const TXYWHRect own = AsXYWH(head);
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        const bool apart = other.rect.right + 2 < stroke.left || other.rect.left > stroke.right + 2;
        if (!apart || (!other.endLines[0].HasLines() && !other.endLines[1].HasLines()))
            continue;
        for (int n = 0; n < other.noteCount; ++n) {
            const TXYWHRect box = AsXYWH(other.notes[static_cast<std::size_t>(n)].rect);
            const long long smaller = std::min(static_cast<long long>(own.width) * own.height,
                                               static_cast<long long>(box.width) * box.height);
            if (smaller > 0 && 2LL * OverlapArea(own, box) >= smaller)
                return true;
        }
    }
    return false;
}

} // namespace

// The last row of a grace head whose stem ends at row bottom. The stem
// stands at the head's right edge, where the head's ink ends rows above its
// foot, so the head is followed down a quarter head width left of the stem;
// a grace head reaches at most three quarters of a head width below the
// stem's end.
int CLocStem::GraceHeadFoot(const CRleImage& image, int stemColumn, int bottom, int w)
{
    const int x = stemColumn - w / 4;
    if (x < 0 || x >= image.GetWidth())
        return bottom;
    // The first run there that goes on below the stem's end: a stave line
    // just above the head ends before it. A stem joining its head at the
    // head's upper right may end a few rows above the head's ink there.
    int start = 0, end = 0;
    for (int y = std::max(0, bottom - w / 2); NextColumnRun(image, x, y, start, end) && start <= bottom + w / 4;
         y = end) {
        if (end - 1 <= bottom)
            continue;
        const int foot = std::min({end - 1, bottom + 3 * w / 4, image.GetHeight() - 1});
        // Only a head smaller than an ordinary one is a grace head: the row
        // a quarter of its height below its middle, clear of a line through
        // its middle or along its edge, is measured with the stem beside it.
        const int top = std::max(start, bottom - w / 2);
        int width = HeadInkWidth(image, x, top, foot);
        // A grace head is smaller than a spacing, so a thick ledger line
        // through its middle may reach that row; the line runs on right past
        // the stem, where the head's ink stops. The row as far above the
        // middle is then measured, where the head's ink runs into its stem.
        // A slanted ordinary head is narrower there than across its middle:
        // only a head plainly smaller, under three quarters of an ordinary
        // head's width, is taken by that row.
        const int quarter = (foot - top) / 4;
        int left = x, right = x;
        if (width > 0 && image.GetRowRun(left, right, (top + foot) / 2 + quarter) == 0 && right > stemColumn + 2) {
            left = right = x;
            if (image.GetRowRun(left, right, (top + foot) / 2 - quarter) == 0 && right >= stemColumn
                && 4 * (right - left) < 3 * w)
                width = right - left;
        }
        if (width == 0 || width >= w - w / 8)
            return bottom;
        return foot;
    }
    return bottom;
}

namespace {

// The tallest column run in rect (its right column and bottom row
// included): false when there is none.
bool TallestStroke(const CRleImage& image, const TShortRect& rect, int& column, int& top, int& foot)
{
    column = -1;
    top = foot = 0;
    for (int x = std::max<int>(0, rect.left); x <= rect.right && x < image.GetWidth(); ++x) {
        int start = 0, end = 0;
        for (int y = rect.top; y <= rect.bottom && NextColumnRun(image, x, y, start, end); y = end)
            if (start <= rect.bottom && end - start > foot - top + 1) {
                column = x;
                top = start;
                foot = end - 1;
            }
    }
    return column >= 0;
}

} // namespace

bool CLocStem::IsGraceStemAtFoot(const CRleImage& image, const TShortRect& rect, double spacing)
{
    int column = -1, top = 0, foot = 0;
    if (!TallestStroke(image, rect, column, top, foot))
        return false;
    const int x = column - static_cast<int>(spacing / 3);
    if (x < 0 || foot - top + 1 < 1.5 * spacing)
        return false;
    int start = 0, end = 0;
    for (int y = std::max(0, foot - static_cast<int>(spacing / 2));
         NextColumnRun(image, x, y, start, end) && start <= foot + spacing / 4; y = end) {
        if (end - 1 <= foot || start <= top)
            continue;
        const int width = HeadInkWidth(image, x, start, end - 1);
        return width >= spacing / 2 && width < 1.5 * spacing;
    }
    return false;
}

bool CLocStem::IsHeadAtStemTop(const CRleImage& image, const TShortRect& rect, double spacing)
{
    int column = -1, top = 0, foot = 0;
    if (!TallestStroke(image, rect, column, top, foot))
        return false;
    const int x = column + static_cast<int>(spacing / 2);
    if (x >= image.GetWidth() || foot - top + 1 < 1.5 * spacing)
        return false;
    // Half a spacing right of the stroke a head's ink starts with the
    // stroke and is as tall as a head; a flat's bowl starts a spacing or
    // more lower, and a sharp's bar or a stave or ledger line there is
    // thinner.
    int start = 0, end = 0;
    if (!NextColumnRun(image, x, top, start, end) || start > top + spacing / 3)
        return false;
    const int height = end - start;
    if (height < 0.7 * spacing || height > 1.5 * spacing)
        return false;
    // Under a head the stem stands alone for a spacing or more, down to
    // its flags, crossed only by thin lines; a sharp's other bar follows its
    // first one closer.
    const int head = end;
    for (int y = head; NextColumnRun(image, x, y, start, end) && start < head + spacing; y = end)
        if (end - start > spacing / 4)
            return false;
    const int width = HeadInkWidth(image, x, head - height, head - 1);
    return width >= 0.75 * spacing && width < 2 * spacing;
}

bool CLocStem::IsCutTimeStroke(const CRleImage& image, const TShortRect& rect, double spacing)
{
    int column = -1, top = 0, foot = 0;
    if (!TallestStroke(image, rect, column, top, foot))
        return false;
    const int from = column - static_cast<int>(spacing / 2);
    if (from < 0 || foot - top + 1 < 1.5 * spacing)
        return false;
    int rows = 0, beside = 0, joined = 0;
    for (int y = top; y <= foot; ++y) {
        int left = column, right = column;
        image.GetRowRun(left, right, y);
        if (right - left >= 2 * spacing)
            continue;
        ++rows;
        if (image.CountRowBlack(y, from, column) > 0)
            ++beside;
        if (left <= column - spacing / 4)
            ++joined;
    }
    return rows > 0 && 2 * beside >= rows && joined >= 2;
}

int CLocStem::GraceHeadPosition(const CStaveParams& params, const CRect& head)
{
    const int position = params.GetStaffPosition(head);
    if (params.staveInfo == nullptr)
        return position;
    // Above the stave the stave code counts whole half spacings from the
    // top line, so a head centred a pixel below a ledger line would be read
    // in the space under it; and from the last line down to the space
    // beneath it the stave code gives the line, so a head centred a pixel
    // above that space would be read on the line. The grace head's centre
    // is read from its stem's foot, a pixel or two either side of the
    // truth: the nearest line or space is its place, as it is on the stave.
    const TStaveLines lines = StaveLinesAt(*params.staveInfo, (head.left + head.right) / 2);
    const int c = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    const float y = static_cast<float>((head.top + head.bottom) / 2);
    const float top = static_cast<float>(lines.y[0]);
    const float last = static_cast<float>(lines.y[static_cast<std::size_t>(c - 1)]);
    // The stave's spacing is a whole number of pixels, its lines' distance
    // not: counted in the rounded spacing, a head four ledger lines off the
    // stave, whose every spacing lost up to a pixel, falls into the next
    // space. The lines give the distance as drawn.
    const float h = c > 1 ? (last - top) / static_cast<float>(2 * (c - 1))
                          : static_cast<float>(params.staveInfo->spacing * 0.5);
    if (h <= 0)
        return position;
    if (y < top - h)
        return 131 + c + static_cast<int>((top - y) / h + 0.5f);
    if (y > last)
        return 133 - c - static_cast<int>((y - last) / h + 0.5f);
    return position;
}

bool CLocStem::StandsInFlagOrAccidental(const CLocStave& stave, const CRect& stroke) const
{
    // The stroke's column inside the box, and half its rows or more.
    const int column = (stroke.left + stroke.right) / 2;
    const auto overHalf = [&](const CRect& box) {
        const int rows = std::min(stroke.bottom, box.bottom) - std::max(stroke.top, box.top);
        return 2 * rows >= stroke.Height();
    };
    const auto within = [&](const CRect& box) {
        return !box.IsRectEmpty() && column >= box.left && column < box.right && overHalf(box);
    };
    // A stroke the stem search located as a stem (this one, tested as its
    // own grace note, or another) is left to the grace-note test, which
    // takes it with its head when it is one: a grace note read as an
    // ordinary flagged stem has its flag beside the stroke, and a stem read
    // on the edge of another stem's flags loses its false head to the grace
    // note.
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CRect& other = stave.GetStem(k)->rect;
        if (column >= other.left - 2 && column < other.right + 2 && overHalf(other))
            return false;
    }
    // The accidental search may read a grace note's stem, flag and slash as
    // an accidental of the next head; the grace head hanging left of the
    // stroke's foot tells it from a flat's or a natural's stroke.
    const bool graceAtFoot = page != nullptr && page->GetOwner() != nullptr && stave.Params().staveInfo != nullptr
                             && IsGraceStemAtFoot(page->GetOwner()->Image(), InclusiveShortRect(stroke),
                                                  stave.Params().staveInfo->spacing);
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        if (&other != this && other.flagCount > 0 && within(other.flagRect))
            return true;
        // A chord's heads on adjacent steps stack up as tall as a grace
        // stem: two or more of them across the stroke's column, over half
        // its rows, are that stack.
        int stacked = 0, rows = 0;
        for (int n = 0; n < other.noteCount; ++n) {
            const CRect& head = other.notes[static_cast<std::size_t>(n)].rect;
            const int across = std::min(stroke.bottom, head.bottom) - std::max(stroke.top, head.top);
            if (column >= head.left && column < head.right && across > 0) {
                ++stacked;
                rows += across;
            }
        }
        if (stacked >= 2 && 2 * rows >= stroke.Height())
            return true;
        for (int n = 0; n < other.noteCount; ++n) {
            const CLocNote& head = other.notes[static_cast<std::size_t>(n)];
            if (head.accidental > 0 && within(head.accidentalRect) && !graceAtFoot)
                return true;
        }
    }
    return false;
}

int CLocStem::CheckGraceStem(TShortRect& rect, const CStaveParams& params, const CRect* ownStem,
                             double longest) const
{
    if (page == nullptr || page->GetOwner() == nullptr || params.staveInfo == nullptr)
        return 0;
    const CRleImage& image = page->GetOwner()->Image();
    const int w = params.headWidthB;
    const double s = params.staveInfo->spacing;
    if (w <= 0 || s <= 0 || rect.left > rect.right || rect.top > rect.bottom)
        return 0;

    // 1. Enough ink in the area; a stroke reaching in from above takes the
    //    area's top up with it while the area stays within 8 spacings. The
    //    ink is then counted over the area so grown: a grace stem rising
    //    out of the stave with its flag brings that ink in with it. Each
    //    column is read at the top as grown so far: a head taking the top
    //    up brings in the stem that joins it above the first top.
    int top = rect.top;
    for (int x = rect.left; x <= rect.right; ++x) {
        int start = 0, end = 0;
        if (NextColumnRun(image, x, top, start, end) && start < top && start <= rect.bottom
            && rect.bottom - top + 1 < 8 * s)
            top = start;
    }
    long long sum = 0;
    for (int x = rect.left; x <= rect.right; ++x) {
        int start = 0, end = 0;
        for (int y = top; y <= rect.bottom && NextColumnRun(image, x, y, start, end); y = end) {
            if (start > rect.bottom)
                break;
            sum += std::min(end, rect.bottom + 1) - std::max(start, top);
        }
    }
    rect.top = static_cast<std::int16_t>(top);
    if (sum < static_cast<long long>(w) * w)
        return 0;

    // 2. The tallest column must hold a grace stem's worth of ink. A stem
    //    tested as its own grace note is sought in its own columns: the
    //    area reaches on to the next chord, whose taller stem is not its;
    //    and in its own rows, half a head either side: the area reaches
    //    down to the far stave line, where an accidental of the chord may
    //    stand under the grace note in the same columns.
    const int width = rect.right - rect.left + 1;
    int from = rect.top, to = rect.bottom;
    if (ownStem != nullptr) {
        from = std::max<int>(from, ownStem->top - w / 2);
        to = std::min<int>(to, ownStem->bottom + w / 2);
        if (from > to)
            return 0;
    }
    std::int16_t* profile = params.GetTrBuf(4);
    image.CountColumnsBlack(rect.left, from, width, to - from + 1, profile);
    int first = 0, last = width - 1;
    if (ownStem != nullptr) {
        first = std::max(first, ownStem->left - 2 - rect.left);
        last = std::min(last, ownStem->right + 2 - rect.left);
        if (first > last)
            return 0;
    }
    const int tallest = static_cast<int>(std::max_element(profile + first, profile + last + 1) - profile);
    const int m = profile[tallest];
    if (1.6 * s > m)
        return 0;

    // 3. The longest run of that column is the stem; of a stem tested as
    //    its own grace note, the longest along it. The columns beside it
    //    that hold as much ink are the same stroke: a stem drawn on a
    //    slant steps from one to the next where a gap crosses it, and
    //    each of them is read, so that the step does not cut the stem
    //    short.
    int firstTall = tallest, lastTall = tallest;
    while (firstTall > first && profile[firstTall - 1] == m)
        --firstTall;
    while (lastTall < last && profile[lastTall + 1] == m)
        ++lastTall;
    int column = rect.left + tallest;
    int e = 0, f = 0;
    for (int x = rect.left + firstTall; x <= rect.left + lastTall; ++x) {
        int start = 0, end = 0;
        for (int y = rect.top; y <= rect.bottom && NextColumnRun(image, x, y, start, end); y = end) {
            if (ownStem != nullptr && (end <= ownStem->top || start >= ownStem->bottom))
                continue;
            const int runTop = std::max(start, static_cast<int>(rect.top));
            const int length = std::min(end, rect.bottom + 1) - runTop;
            if (length > f) {
                column = x;
                e = runTop;
                f = length;
            }
        }
    }

    // 4. A grace stem is 1.5 to longest (3.1) spacings long; its foot may
    //    run on along the stem below the cut, by as much as 0.4 spacings.
    if (f > longest * s || f < 1.5 * s)
        return 0;
    TShortRect box{static_cast<std::int16_t>(std::max(0, column - w / 2)), static_cast<std::int16_t>(e),
                   static_cast<std::int16_t>(std::min(image.GetWidth() - 1, column + w / 2)),
                   static_cast<std::int16_t>(e + f - 1)};
    image.FitBox(box, static_cast<int>((box.right - box.left + 1) * 0.2));
    if (box.bottom - box.top + 1 > (longest + 0.4) * s)
        return 0;
    rect = box;
    return 1;
}

int CLocStem::FindGraceNote(CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                            const CStaveParams& params) const
{
    if (FindGraceNoteBefore(bounds.left, nullptr, nullptr, kGraceStemSpacings, manager, classifier, params) != 0)
        return 1;
    // A grace note's stem, flag and slash read as a head's accidental takes
    // the chord's bounds over the grace note: the area is then placed so
    // that it holds that stroke and the head left of its foot.
    if (page == nullptr || page->GetOwner() == nullptr || params.staveInfo == nullptr)
        return 0;
    const CRleImage& image = page->GetOwner()->Image();
    const int w = params.headWidthB;
    for (int n = 0; n < noteCount; ++n) {
        const CLocNote& head = notes[static_cast<std::size_t>(n)];
        if (head.accidental > 0 && !head.accidentalRect.IsRectEmpty()
            && IsGraceStemAtFoot(image, InclusiveShortRect(head.accidentalRect), params.staveInfo->spacing))
            return FindGraceNoteBefore(head.accidentalRect.left + w / 2, nullptr, nullptr, kGraceStemSpacings,
                                       manager, classifier, params);
    }
    return 0;
}

double CLocStem::LedgerGraceStemSpacings(const CRect& head, const TStaveInfo& staveInfo) const
{
    // The stem of a head on ledger lines off the stave is drawn on towards
    // the stave: an ordinary one reaches the middle line, a grace one stops
    // short of it. A stem ending a quarter spacing or more before the
    // middle line may be as long as the head's distance from that line.
    const double s = staveInfo.spacing;
    const auto [first, last, middle] = StaveSpanAt(staveInfo, (rect.left + rect.right) / 2);
    const int centre = (head.top + head.bottom) / 2;
    // The stem's rows may reach over a gap to the middle line itself: its
    // own ink is measured.
    int top = rect.top, bottom = rect.bottom;
    if (page != nullptr && page->GetOwner() != nullptr) {
        const int depth = (last - first) / 8;
        top = page->GetOwner()->InkedStemEnd(rect, true, depth);
        bottom = page->GetOwner()->InkedStemEnd(rect, false, depth) + 1;
    }
    const bool below = head.top > last && top < head.top && top > middle + s / 4;
    const bool above = head.bottom < first && bottom > head.bottom && bottom < middle - s / 4;
    return below || above ? std::abs(centre - middle) / s : 0.0;
}

int CLocStem::FindOwnGraceNote(CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                               const CStaveParams& params) const
{
    // A grace note with no chord close enough on its right (one that
    // follows it after an accidental, a rest or a barline, or one standing
    // off the stave while its chord sits on it) is seen by no chord's
    // search. Its own stem was located with its small head.
    const int w = params.headWidthB;
    if (noteCount != 1 || w <= 0)
        return 0;
    const double s = params.staveInfo != nullptr ? params.staveInfo->spacing : 0.0;
    if (notes[0].rect.Width() >= w - w / 8) {
        // The upright tail of a grace note's flag, right of its stem, is as
        // short as a grace stem; the stem search may take it for the stem
        // and fit an ordinary head box over the grace head and its real
        // stem. That stem, standing inside the box, is tested instead.
        if (page == nullptr || page->GetOwner() == nullptr)
            return 0;
        const CRleImage& image = page->GetOwner()->Image();
        CRect inner;
        if (rect.Height() < kGraceStemSpacings * s && GraceStemInsideHead(image, w, s, inner))
            return FindGraceNoteBefore(inner.right + w, &inner, nullptr, kGraceStemSpacings, manager, classifier,
                                       params);
        // The box may also be an ordinary head's fitted over a grace head
        // at the stem's own foot: the ink across it is then narrower than an
        // ordinary head's, and the head goes to the grace note whole. A
        // beamed stem's head is an ordinary note's, however narrow its ink
        // where a ledger line or the beam's other heads crowd it.
        const CRect& head = notes[0].rect;
        if (endLines[0].HasLines() || endLines[1].HasLines()
            || HeadInkWidth(image, (head.left + head.right) / 2, head.top, head.bottom - 1) >= w - w / 8)
            return 0;
        // A ledger line along the head's top widens the box so; the stem of
        // a grace head off the stave is drawn on towards it as well.
        const double longest = params.staveInfo != nullptr
                                   ? std::max(kGraceStemSpacings, LedgerGraceStemSpacings(head, *params.staveInfo))
                                   : kGraceStemSpacings;
        return FindGraceNoteBefore(rect.right + w, &rect, &notes[0].rect, longest, manager, classifier, params);
    }
    const int width = notes[0].rect.Width();
    const CRect* smallHead = width < kGraceHeadSpacings * s ? &notes[0].rect : nullptr;
    const bool narrow = width + 1 < kOrdinaryHeadSpacings * s;
    // A beamed stem whose head is as wide as an ordinary one is an ordinary
    // note, its stem however short; a beamed group of grace notes has
    // small heads.
    if (smallHead == nullptr && !narrow && (endLines[0].HasLines() || endLines[1].HasLines()))
        return 0;
    double longest = narrow ? kLongGraceStemSpacings : kGraceStemSpacings;
    if (narrow || smallHead != nullptr)
        longest = std::max(longest, LedgerGraceStemSpacings(notes[0].rect, *params.staveInfo));
    if (narrow)
        longest = std::max(longest, MiddleLineStemSpacings(rect, notes[0].rect, *params.staveInfo));
    return FindGraceNoteBefore(rect.right + w, &rect, smallHead, longest, manager, classifier, params);
}

// A stroke found bare may be drawn on across a gap into a stave or ledger
// line under its head, which a turned or thickened scan brings within
// reach: that thin run is the line's, and the stem ends where its ink above
// the gap ends.
int CLocStem::StemInkFoot(const CRleImage& image, int column, int top, int foot, int spacing, int headWidth)
{
    int start = 0, end = 0, lastEnd = -1, aboveEnd = -1;
    for (int y = top; NextColumnRun(image, column, y, start, end) && start <= foot; y = end) {
        aboveEnd = lastEnd;
        lastEnd = end;
        if (end - 1 < foot || aboveEnd <= top || start <= aboveEnd || end - start > spacing / 4)
            continue;
        // Only a line, wider than an ordinary head, is left out: the grace
        // head the stroke may stand on is narrower, while the short ledger
        // line drawn for a grace head is still a little wider.
        int left = column, right = column;
        if (image.GetRowRun(left, right, (start + end - 1) / 2) == 0 && right - left > headWidth)
            return aboveEnd - 1;
    }
    return foot;
}

int CLocStem::FindBareGraceNote(CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                                const CStaveParams& params) const
{
    // Only a stem with a head smaller than an ordinary one at its foot is
    // tested: the bare strokes of accidentals, flags and signs have none.
    // A head is as tall as 0.4 spacings a quarter head width left of the
    // stem; the serif at the foot of a letter's stroke is not.
    const int w = params.headWidthB;
    // A grace stem is no thicker than an ordinary one; a letter's stroke is.
    if (noteCount != 0 || w <= 0 || page == nullptr || page->GetOwner() == nullptr || rect.IsRectEmpty()
        || params.staveInfo == nullptr || (params.medianStemWidth > 0 && rect.Width() > params.medianStemWidth + 1))
        return 0;
    const CRleImage& image = page->GetOwner()->Image();
    const int column = (rect.left + rect.right - 1) / 2;
    const int foot = StemInkFoot(image, column, rect.top, rect.bottom - 1, params.staveInfo->spacing, w);
    const int headFoot = GraceHeadFoot(image, column, foot, w);
    int start = 0, end = 0;
    if (headFoot == foot || !NextColumnRun(image, column - w / 4, headFoot, start, end)
        || headFoot - start + 1 < kBareHeadSpacings * params.staveInfo->spacing)
        return 0;
    // A head hung under ledger lines has its stem drawn on into the
    // stave, longer than a grace stem on it; a stroke off the stave, a
    // letter's or a sign's, is not one. The chord's search may have found
    // the stem first, its entry ending in the chord's rows above the head:
    // the head, its ink measured beside the stem, goes with the stem.
    const TStaveLines lines = StaveLinesAt(*params.staveInfo, column);
    const int lineCount = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    const bool intoStave = rect.top < lines.y[static_cast<std::size_t>(lineCount - 1)] && rect.bottom > lines.y[0];
    const int width = HeadInkWidth(image, column - w / 4, start, headFoot);
    const CRect head(column + 1 - width, start, column + 1, headFoot + 1);
    const double ledger = intoStave ? LedgerGraceStemSpacings(head, *params.staveInfo) : 0.0;
    if (ledger > kGraceStemSpacings)
        return FindGraceNoteBefore(rect.right + w, &rect, &head, ledger, manager, classifier, params);
    // Only a roughly round head whose ink runs into the stroke's own
    // columns is cut at its left edge: the ink measured so at the foot of
    // an accidental's stroke (a natural's bar, a key signature's flats
    // packed together) is flatter or taller, and the ink left of a stroke
    // standing beside a grace stem is that stem's head. Worn thicker, a
    // grace head's slanted oval measures as tall as wide, or an eighth
    // taller, across the row beside the stem.
    int inkLeft = column - w / 4, inkEnd = inkLeft;
    const int row = (start + headFoot) / 2 + (headFoot - start) / 4;
    const bool joined = image.GetRowRun(inkLeft, inkEnd, row) == 0 && inkEnd > rect.left;
    const bool round =
        joined && 4 * head.Height() >= 3 * head.Width() && 8 * head.Height() <= 9 * head.Width();
    return FindGraceNoteBefore(rect.right + w, &rect, nullptr, kGraceStemSpacings, manager, classifier, params,
                               round ? &head : nullptr);
}

int CLocStem::HeadInkWidth(const CRleImage& image, int x, int top, int foot)
{
    // The row a quarter of the head's height below its middle is clear of
    // a line through its middle or along its edge; the stem joining the
    // head is counted with it.
    const int row = (top + foot) / 2 + (foot - top) / 4;
    int left = x, right = x;
    if (row < 0 || row >= image.GetHeight() || x < 0 || x >= image.GetWidth()
        || image.GetRowRun(left, right, row) != 0)
        return 0;
    return right - left;
}

bool CLocStem::GraceStemInsideHead(const CRleImage& image, int w, double s, CRect& stroke) const
{
    // A stem's own head box stands left of it. The grace stem inside it
    // keeps off the box's left quarter (the head's ink) and off the stem's
    // columns; its run ends in the head's rows, where it joins the head,
    // and reaches at least 1.5 spacings above the head's middle.
    const CRect& head = notes[0].rect;
    const int middle = (head.top + head.bottom) / 2;
    int best = 0;
    for (int x = std::max(0, head.left + w / 4); x < std::min({head.right, rect.left - 2, image.GetWidth()}); ++x) {
        int start = 0, end = 0;
        for (int y = std::max(0, rect.top - w); NextColumnRun(image, x, y, start, end) && start < head.bottom;
             y = end) {
            if (end <= head.top || end > head.bottom + 2 || middle - start < 1.5 * s || middle - start <= best)
                continue;
            best = middle - start;
            stroke = CRect(x, start, x + 1, end);
        }
    }
    return best > 0;
}

int CLocStem::FindGraceNoteBefore(int chordLeft, const CRect* ownStem, const CRect* smallHead, double longest,
                                  CLocMgrGraceNotes& manager, CLinearGlyphClassifier& classifier,
                                  const CStaveParams& params, const CRect* bareHead) const
{
    if (page == nullptr || page->GetOwner() == nullptr || params.staveInfo == nullptr)
        return 0;
    const CRleImage& image = page->GetOwner()->Image();
    const int w = params.headWidthB;
    const int left = std::max(0, chordLeft - static_cast<int>(1.5 * w));
    const int right = std::min(chordLeft, image.GetWidth()) - 5;
    if (w <= 0 || right - left < 4)
        return 0;

    // 1. The area spans the stave's lines and the chord's rows.
    const TStaveSpan outer = StaveSpanAt(*params.staveInfo, (left + right) / 2);
    const int first = outer.first, last = outer.last;
    TShortRect area{static_cast<std::int16_t>(left), static_cast<std::int16_t>(std::max(0, std::min(bounds.top, first))),
                    static_cast<std::int16_t>(right),
                    static_cast<std::int16_t>(std::min(image.GetHeight() - 1, std::max(bounds.bottom, last)))};
    const TShortRect cut = area;

    // 2. A short stem must stand there. The upright strokes of a clef or
    //    a key signature changing inside the measure are as short, and so
    //    are a flag of the chord before and an accidental of a head: none
    //    of them is a grace note.
    if (CheckGraceStem(area, params, ownStem, longest) == 0)
        return 0;
    const CRect stroke(area.left, area.top, area.right + 1, area.bottom + 1);
    if (CRect clef = stroke; page->FindClefRect(clef))
        return 0;
    if (MeetsKeySignature(*page, stroke))
        return 0;
    const CLocStave* stave = page->FindStaveByParams(&params);
    if (stave == nullptr || StandsInFlagOrAccidental(*stave, stroke))
        return 0;
    // An arpeggio's wavy line beside the chord holds a column as tall as a
    // grace stem, but no head hangs left of its foot; the stem and flag of
    // the note before the chord end in a head as wide as an ordinary one.
    // A small head already found with the stem needs no second look, and on
    // a coarse scan a head's measure is too rough to say.
    const int headFoot = GraceHeadFoot(image, (area.left + area.right) / 2, area.bottom, w);
    if (smallHead == nullptr && params.staveInfo->spacing >= kFineGraceSpacing
        && (!IsGraceStemAtFoot(image, area, params.staveInfo->spacing) || headFoot == area.bottom))
        return 0;

    // 3. The classifier's letter 0 says a cut holds no grace note. The cut
    //    placed by the chord's left edge moves by a pixel or two with the
    //    head search, and the classifier's answer with it; a second cut of
    //    the same width, starting where the box about the short stem just
    //    found starts, stands still. A grace note standing off the stave
    //    at its own stem may have another voice's ink under it in the
    //    stave, which the cut down to the far line takes in: a third cut
    //    spans only its rows and the nearer line. The cuts by the stem
    //    leave out the left of a head wider than half the page's head
    //    width, whose loss on a thickened scan turns the classifier's
    //    answer: a head plainly narrower than any ordinary one is also cut
    //    from its own left edge, and so is a bare stem's narrow head, which
    //    a grace note standing well before its chord (over an accidental of
    //    the chord) holds further left of its stem than the cuts by the stem
    //    reach. Any one seeing a grace note is enough.
    const int width = right - left;
    TShortRect atStem = cut;
    atStem.left = static_cast<std::int16_t>(std::clamp<int>(area.left, 0, image.GetWidth() - 1 - width));
    atStem.right = static_cast<std::int16_t>(atStem.left + width);
    const CRect* leftEdge = smallHead != nullptr ? smallHead : bareHead;
    const bool graceHead =
        leftEdge != nullptr && leftEdge->Width() + 1 < kOrdinaryHeadSpacings * params.staveInfo->spacing;
    TShortRect atHead = atStem;
    if (graceHead) {
        atHead.left = static_cast<std::int16_t>(std::clamp<int>(leftEdge->left, 0, image.GetWidth() - 1 - width));
        atHead.right = static_cast<std::int16_t>(atHead.left + width);
    }
    TShortRect ownRows = atStem;
    if (smallHead != nullptr) {
        const int nearer = bounds.bottom < first ? first : bounds.top > last ? last : -1;
        if (nearer >= 0) {
            ownRows.top = static_cast<std::int16_t>(std::max(0, std::min<int>(bounds.top, nearer)));
            ownRows.bottom =
                static_cast<std::int16_t>(std::min(image.GetHeight() - 1, std::max<int>(bounds.bottom, nearer)));
        }
    }
    // A head no wider than 0.8 spacings on a grace stem is a grace head
    // whatever the classifier answers, on a coarse scan too: worn thicker,
    // a grace note's flag and slash no longer look like the ones it was
    // shown. So is the round head at a bare stem's foot, which the foot
    // tests above found narrower than an ordinary head: thickened, it
    // measures as wide as 0.8 spacings and more.
    const int spacing = params.staveInfo->spacing;
    const bool tiny = (graceHead && smallHead != nullptr && smallHead->Width() <= kTinyHeadSpacings * spacing)
                      || bareHead != nullptr;
    if (!tiny && classifier.ClassifyGraceNote(CutPageInk(image, atStem)) == '0'
        && classifier.ClassifyGraceNote(CutPageInk(image, cut)) == '0'
        && (smallHead == nullptr || classifier.ClassifyGraceNote(CutPageInk(image, ownRows)) == '0')
        && (!graceHead || classifier.ClassifyGraceNote(CutPageInk(image, atHead)) == '0'))
        return 0;

    // 4. The head sits at the foot of the stem; the entry covers it. The
    //    small head of a stem tested as its own grace note is known, and may
    //    reach further from the stem than half a head width: the entry
    //    covers all of it, so that the head goes to the grace note.
    area.bottom = static_cast<std::int16_t>(headFoot);
    const int headTop = area.bottom - w / 2;
    CRect head(area.left, headTop, area.right + 1, area.bottom + 1);
    if (smallHead != nullptr && !smallHead->IsRectEmpty()) {
        head = *smallHead;
        area.left = static_cast<std::int16_t>(std::min<int>(area.left, head.left));
        area.top = static_cast<std::int16_t>(std::min<int>(area.top, head.top));
        area.right = static_cast<std::int16_t>(std::max<int>(area.right, head.right - 1));
        area.bottom = static_cast<std::int16_t>(std::max<int>(area.bottom, head.bottom - 1));
    }
    const int position = GraceHeadPosition(params, head);
    // A stem tested as its own grace note with its head is read as an
    // ordinary note when refused: that is no better for a letter.
    const bool ownHead = ownStem != nullptr && noteCount > 0;
    if (!ownHead && !LedgerLinesReachHead(image, head, first, last, params.staveInfo->spacing, w))
        return 0;
    if (IsBeamedStemsHead(*stave, head, stroke))
        return 0;

    // 5. One entry per place. A chord's search may have found this stem
    //    first, its entry ending at the stave's far line above a head hung
    //    under ledger lines, and so leaving that head to an ordinary note:
    //    the stem's own search, which knows the head, gives the entry its
    //    head. An entry that covers half the head or more keeps its own:
    //    less, and the head would stay with the ordinary stem when the
    //    heads under grace notes are taken off, and be read twice.
    const TXYWHRect r{area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1};
    CLocMgrGraceNotes::TGraceData* entry = manager.AddUnlessOverlapping(stave->GetIndex(), r);
    if (entry == nullptr && smallHead != nullptr && !smallHead->IsRectEmpty()) {
        entry = manager.FindOverlapping(r);
        const TXYWHRect own = AsXYWH(*smallHead);
        const long long headArea = static_cast<long long>(own.width) * own.height;
        if (entry != nullptr && 2LL * OverlapArea(AsXYWH(entry->rect), own) < headArea) {
            entry->rect |= CRect(r.x, r.y, r.x + r.width, r.y + r.height);
            entry->stems.clear();
        } else {
            entry = nullptr;
        }
    }
    if (entry == nullptr)
        return 0;
    CLocStem grace(page);
    grace.rect = grace.bounds = grace.headBounds = CRect(r.x, r.y, r.x + r.width, r.y + r.height);
    CLocNote& note = grace.TakeNoteSlot();
    note.Init(position, grace.rect, 1);
    note.side = 255;
    grace.noteCount = 1;
    grace.SortNotes();
    entry->stems.push_back(grace);
    return 1;
}

void CLocPage::KeepBareStems()
{
    bareStems.clear();
    for (int s = 0; s < GetStaveCount(); ++s) {
        const CLocStave& stave = *StaveAt(s);
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            const CLocStem& stem = *stave.GetStem(k);
            if (stem.noteCount == 0) {
                bareStems.emplace_back(s, stem);
                bareStems.back().second.bounds = stem.rect;
            }
        }
    }
}

void CLocPage::FindGraceNotes()
{
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    ForEachStemWithHeads([this, &classifier](CLocStem& stem, const CStaveParams& params, CLocStave&) {
        try {
            stem.FindGraceNote(graceNotes, classifier, params);
        } catch (const CLocExc&) {
            // A stave without its scratch buffers gives no grace notes.
        }
    });
    // The chords' searches first: a grace note one of them found is not
    // added again at its own stem.
    ForEachStemWithHeads([this, &classifier](CLocStem& stem, const CStaveParams& params, CLocStave&) {
        try {
            stem.FindOwnGraceNote(graceNotes, classifier, params);
        } catch (const CLocExc&) {
            // As above: the stave gives no grace notes.
        }
    });
    for (const auto& [s, stem] : bareStems) {
        const CStaveParams& params = StaveAt(s)->Params();
        if (params.valid == 0 || params.staveInfo == nullptr)
            continue;
        try {
            stem.FindBareGraceNote(graceNotes, classifier, params);
        } catch (const CLocExc&) {
            // As above: the stave gives no grace notes.
        }
    }
    bareStems.clear();
    DropAccidentalsOfGraceNotes();
    FindGraceNoteAccidentals();
}

void CLocPage::FindGraceNoteAccidentals()
{
    // The heads' accidental search ran before the grace notes were known:
    // an accidental drawn for a grace note stands level with no ordinary
    // head and was left. Each grace head without one is searched in front
    // of its ink, on the row of its middle, as an ordinary head is.
    if (GetOwner() == nullptr)
        return;
    const CRleImage& image = GetOwner()->Image();
    for (int k = 0; k < graceNotes.GetCount(); ++k) {
        auto& entry = static_cast<CLocMgrGraceNotes::TGraceData&>(*graceNotes.GetAt(k));
        CLocStave* stave = entry.stave >= 0 && entry.stave < GetStaveCount() ? StaveAt(entry.stave) : nullptr;
        if (stave == nullptr || entry.stems.empty() || entry.stems.front().noteCount <= 0)
            continue;
        const CStaveParams& params = stave->Params();
        const int w = params.headWidthB;
        CLocNote& head = entry.stems.front().notes[0];
        if (params.valid == 0 || params.staveInfo == nullptr || w <= 0 || head.accidental > 0)
            continue;
        // The head's foot is the entry's; its ink runs left from a quarter
        // head width left of the stem, which stands half a head width in
        // from the entry's right.
        const int foot = entry.rect.bottom - 1;
        const int row = foot - w / 4;
        int left = entry.rect.right - 1 - w / 2 - w / 4, right = left;
        if (row < 0 || image.GetRowRun(left, right, row) != 0)
            continue;
        std::array<TShortRect, 1> heads{};
        SetShortRect(heads[0], left, foot - w / 2, right, foot);
        std::array<int, 1> codes{head.position};
        try {
            if (!GetOwner()->FindNoteAccidentals(heads.data(), codes.data(), 1, params.GetTrBuf(5),
                                                 *params.staveInfo))
                continue;
        } catch (const CLocExc&) {
            // A stave without its scratch buffers: the grace head stays bare.
            continue;
        }
        const CRect found(heads[0].left, heads[0].top, heads[0].right, heads[0].bottom);
        if (IsAccidentalHeld(*this, *stave, found))
            continue;
        head.accidental = codes[0];
        head.accidentalRect = found;
        head.accidentalValue = 1;
    }
}

void CLocPage::DropAccidentalsOfGraceNotes()
{
    // An accidental read from a grace note's stem, flag and slash meets
    // the grace note found there: it is not the next head's.
    if (GetOwner() == nullptr)
        return;
    const CRleImage& image = GetOwner()->Image();
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        if (stave.Params().staveInfo == nullptr)
            continue;
        const double spacing = stave.Params().staveInfo->spacing;
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = *stave.GetStem(k);
            for (int n = 0; n < stem.noteCount; ++n) {
                CLocNote& head = stem.notes[static_cast<std::size_t>(n)];
                const TXYWHRect box = AsXYWH(head.accidentalRect);
                if (head.accidental <= 0 || head.accidentalRect.IsRectEmpty() || graceNotes.MaxOverlapArea(box) == 0
                    || !CLocStem::IsGraceStemAtFoot(image, InclusiveShortRect(head.accidentalRect), spacing))
                    continue;
                head.ClearAccidental();
            }
        }
    }
}

} // namespace jx
