// The marks above and below a stem with its heads (or a rest): each probe
// cuts a band above and below the object, runs its detector there and
// reports the bits of the marks it found with their rectangles.
#include "Job/RecogOptions.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {
namespace {

// Rows [top, bottom) over the object's columns; false when nothing of it
// lies on the page.
bool Band(const CPageRecognizer& page, const TMarkProbe& probe, int top, int bottom, TShortRect& out)
{
    const TShortRect band{probe.box.left, static_cast<std::int16_t>(top), probe.box.right,
                          static_cast<std::int16_t>(bottom)};
    return top < bottom && page.ClipShortRectToPage(out, band);
}

// Nothing but stave lines within gap pixels around the mark's box (the
// bottom and right exclusive) but on the side of its note, which a dot may
// nearly touch: a dot alone, not the ball of a digit or the dot of a
// letter's stroke. A row run longer than two spacings is a line.
bool StandsAlone(const CRleImage& image, const TShortRect& r, bool above, int gap, int S)
{
    const int left = r.left - gap, right = r.right + gap;
    const int top = above ? r.top - gap : r.top, bottom = above ? r.bottom : r.bottom + gap;
    const auto line = [&](int x, int y) {
        int from = x, to = 0;
        return image.GetRowRun(from, to, y) == 0 && to - from > 2 * S;
    };
    const int y = above ? top : bottom - 1;
    for (int x = left; x < right;) {
        int from = x, to = 0;
        const int colour = image.GetRowRun(from, to, y);
        if (to <= x)
            break;
        if (colour == 0 && to - from <= 2 * S)
            return false;
        x = to;
    }
    for (const int x : {left, right - 1})
        for (int v = top; v < bottom;) {
            int from = v, to = 0;
            const int colour = image.GetColumnRun(x, from, to);
            if (to <= v)
                break;
            if (colour == 0 && !line(x, (std::max(from, top) + std::min(to, bottom) - 1) / 2))
                return false;
            v = to;
        }
    return true;
}

int Above(const TMarkProbe& p) { return std::min<int>(p.box.top, p.topLine); }
int Below(const TMarkProbe& p) { return std::max<int>(p.box.bottom, p.bottomLine); }

} // namespace

int CPageRecognizer::ProbeFermatas(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const
{
    int bits = 0;
    int widths[2] = {};
    TShortRect band{};
    if (Band(*this, probe, Above(probe) - 6 * probe.a, Above(probe), band)
        && DetectFermata(band, true, probe, above, widths) && widths[0] > 0)
        bits |= static_cast<int>(CLocStem::kMarkFermataAbove);
    if (Band(*this, probe, Below(probe), Below(probe) + 6 * probe.a, band)
        && DetectFermata(band, false, probe, below, widths) && widths[0] > 0)
        bits |= static_cast<int>(CLocStem::kMarkFermataBelow);
    return bits;
}

int CPageRecognizer::ProbeBowings(const TMarkProbe& probe, TShortRect& upBow, TShortRect& downBow) const
{
    int bits = 0;
    TShortRect band{};
    if (Band(*this, probe, Above(probe) - 6 * probe.a, Above(probe), band) && DetectDownBow(band, probe, downBow))
        bits |= static_cast<int>(CLocStem::kMarkDownBow);
    int widths[2] = {};
    if (Band(*this, probe, Above(probe) - 6 * probe.a, probe.box.top, band)
        && DetectWedge(band, false, probe, upBow, widths) && widths[0] > 0)
        bits |= static_cast<int>(CLocStem::kMarkUpBow);
    return bits;
}

int CPageRecognizer::ProbeAccents(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const
{
    int bits = 0;
    TShortRect band{};
    if (Band(*this, probe, Above(probe) - 6 * probe.a, probe.box.top, band) && DetectAccent(band, probe, above))
        bits |= static_cast<int>(CLocStem::kMarkAccentAbove);
    if (Band(*this, probe, probe.box.bottom, Below(probe) + 6 * probe.a, band) && DetectAccent(band, probe, below))
        bits |= static_cast<int>(CLocStem::kMarkAccentBelow);
    return bits;
}

int CPageRecognizer::ProbeStrongAccents(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const
{
    int bits = 0;
    int widths[2] = {};
    TShortRect band{};
    if (Band(*this, probe, Above(probe) - 6 * probe.a, probe.box.top, band)
        && DetectWedge(band, true, probe, above, widths) && widths[0] > 0)
        bits |= static_cast<int>(CLocStem::kMarkStrongAccentAbove);
    if (Band(*this, probe, probe.box.bottom, Below(probe) + 6 * probe.a, band)
        && DetectWedge(band, false, probe, below, widths) && widths[0] > 0)
        bits |= static_cast<int>(CLocStem::kMarkStrongAccentBelow);
    return bits;
}

int CPageRecognizer::ProbeStaccatos(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const
{
    const int a = probe.a;
    // Engravers set the dot within a spacing of its head and size it by
    // the spacing: under thin stave lines the line ink alone would make the
    // band end before the dot and refuse the dot as too large.
    const int S = probe.spacing;
    const int e = std::max(a + (a + 1) / 2, S);
    const int smallest = std::max(4, (a + 4) >> 3);
    // Some fonts' dots are nearly half a spacing across.
    const int largest = std::max(a - ((a + 2) >> 2), S / 2);
    // The dot stands alone; a staccatissimo's wedge counts as the staccato
    // it is written as.
    const int gap = std::max(2, S / 6);
    TShortRect band{};
    if ((Band(*this, probe, probe.box.bottom, probe.box.bottom + e, band)
         && DetectRoundDot(band, probe.profile, probe.outline, smallest, largest, smallest, below) != 0
         && StandsAlone(m_image, below, false, gap, S))
        || DetectStaccatissimo(probe.box, false, S, below))
        return static_cast<int>(CLocStem::kMarkStaccatoBelow);
    if ((Band(*this, probe, probe.box.top - e, probe.box.top, band)
         && DetectRoundDot(band, probe.profile, probe.outline, smallest, largest, smallest, above) != 0
         && StandsAlone(m_image, above, true, gap, S))
        || DetectStaccatissimo(probe.box, true, S, above))
        return static_cast<int>(CLocStem::kMarkStaccatoAbove);
    return 0;
}

int CLocStem::FindMarks(const CStaveParams& params)
{
    marks = 0;
    if (page == nullptr || page->GetOwner() == nullptr || params.staveInfo == nullptr)
        return 0;
    const CPageRecognizer& recognizer = *page->GetOwner();
    CRect area = rect;
    area.UnionRect(&area, &headBounds);
    const CPoint origin = params.GetOrigin();
    const int top = static_cast<int>(((area.left + area.right) / 2 - origin.x) * params.skew) + origin.y;
    TMarkProbe probe;
    probe.box = TShortRect{static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
                           static_cast<std::int16_t>(area.right), static_cast<std::int16_t>(area.bottom)};
    probe.a = params.staveInfo->lineInk;
    probe.b = params.headWidthA & 0xFFFF;
    probe.topLine = top;
    probe.bottomLine = top + params.staveHeight;
    probe.spacing = params.staveInfo->spacing;
    probe.profile = params.GetTrBuf(4);
    probe.outline = params.GetTrBuf(5);
    if (probe.a <= 0 || probe.b <= 0)
        return 0;

    std::array<TShortRect, kMarkKinds> found{};
    const auto take = [&](int bits, int first) {
        for (int k = first; k < first + 2; ++k)
            if ((bits & (1 << k)) != 0) {
                const TShortRect& r = found[static_cast<std::size_t>(k)];
                markRects[static_cast<std::size_t>(k)] = CRect(r.left, r.top, r.right, r.bottom);
            }
        marks |= static_cast<std::uint32_t>(bits);
    };
    // The marks but the staccato, which is sized by the spacing itself, are
    // sized by the stave: where thin or broken lines carry little ink, their
    // ink alone would shrink the bands and the marks' sizes below those of
    // the marks printed.
    TMarkProbe sized = probe;
    sized.a = std::max(probe.a, 2 * probe.spacing / 3);
    take(recognizer.ProbeFermatas(sized, found[2], found[3]), 2);
    if (RecogOptionBool(kOptionBowings, false))
        take(recognizer.ProbeBowings(sized, found[0], found[1]), 0);
    take(recognizer.ProbeAccents(sized, found[4], found[5]), 4);
    take(recognizer.ProbeStrongAccents(sized, found[6], found[7]), 6);
    take(recognizer.ProbeTenutos(sized, found[8], found[9]), 8);
    if ((marks & (kMarkFermataAbove | kMarkFermataBelow)) == 0)
        take(recognizer.ProbeStaccatos(probe, found[10], found[11]), 10);
    return marks != 0 ? 1 : 0;
}

void CLocPage::FindStemMarks()
{
    ForEachStemWithHeads([](CLocStem& stem, const CStaveParams& params, CLocStave&) {
        try {
            stem.FindMarks(params);
        } catch (const CLocExc&) {
            // A stave without its measurement columns gives no marks.
            stem.marks = 0;
        }
    });
}

} // namespace jx
