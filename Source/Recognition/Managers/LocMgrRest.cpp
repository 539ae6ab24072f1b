#include "Managers/LocMgrRest.h"

#include "Barlines/BarlineLists.h"
#include "Items/CRestChunk.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RectHelpers.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Classifier codes of rest pieces.
constexpr int kWholeRestBlock = 112;
constexpr int kHalfRestBlock = 113;
bool IsQuarterPiece(int code)
{
    return code == 197 || code == 198 || code == 114;
}
bool IsEighthPiece(int code)
{
    return code == 199 || code == 200 || code == 115;
}
// The room after a closing barline for a courtesy time signature, in line
// spacings. Where the closing barline was missed, the barline before it
// stands further from the lines' end, as any measure holding a rest is
// wider than this.
constexpr int kCourtesyRoom = 4;

} // namespace

void CLocMgrRest::Add(int stave, const CRect& rect, int kind, int code)
{
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(stave) : nullptr;
    const int S = info != nullptr ? info->spacing : 0;
    const int h = (S + 1) / 2;
    const TXYWHRect R = ToXYWH(rect);
    for (const auto& base : m_entries) {
        auto& e = static_cast<TRestData&>(*base);
        const TXYWHRect E = ToXYWH(e.rect);
        if ((code == kWholeRestBlock || code == kHalfRestBlock) && (e.kind == 2 || e.kind == 3)
            && E.VerticalOverlap(R) > 0 && E.HorizontalGap(R) <= S) {
            // A narrow block is one half of a rest drawn in two pieces.
            if (E.width <= h)
                e.rect.UnionRect(&e.rect, &rect);
            return;
        }
        const bool stacked = E.HorizontalOverlap(R) > 0 && E.VerticalGap(R) <= h;
        if (stacked
            && ((IsQuarterPiece(e.code) && IsQuarterPiece(code)) || (IsEighthPiece(e.code) && IsEighthPiece(code)))) {
            e.rect.UnionRect(&e.rect, &rect);
            return;
        }
        CRect meet;
        if (e.kind == kind && meet.IntersectRect(&e.rect, &rect))
            return;
        // Two paths may name a rest and a piece of it (a hook read alone,
        // the upper half of a thirty-second taken for a quarter): a rest
        // lying mostly inside another is part of it, and the larger stays.
        const long long area = static_cast<long long>(R.width) * R.height;
        const long long entryArea = static_cast<long long>(E.width) * E.height;
        const long long smaller = std::min(area, entryArea);
        if (smaller > 0 && 3 * static_cast<long long>(OverlapArea(E, R)) >= 2 * smaller) {
            if (area > entryArea) {
                e.rect = rect;
                e.kind = kind;
                e.code = code;
            }
            return;
        }
    }
    Append(std::make_unique<TRestData>(stave, rect, kind, code));
}

TXYWHRect CLocMgrRest::DotInsideBox(const CRect& r, int S, const CStaveParams& params) const
{
    // The window covers the box's right end, as wide as the largest dot;
    // the glyph's own ink crosses its left edge and is no dot there. A dot
    // stands clear of the glyph: the column before it is white over its rows.
    CPageRecognizer& recognizer = *m_pPage->GetOwner();
    const int reach = (S * 4 + 3) / 6;
    if (r.Width() < reach + S / 2)
        return {};
    const TXYWHRect window{r.right - reach, r.top - static_cast<int>(0.3 * S), reach,
                           r.Height() + static_cast<int>(0.3 * S)};
    TXYWHRect dot{};
    recognizer.FindDotInWindow(dot, window, nullptr, 0, params);
    if (dot.width <= 0 || dot.height <= 0
        || recognizer.Image().CountBlack(dot.x - 1, dot.y, 1, dot.height, nullptr) > 0)
        return {};
    return dot;
}

CRect CLocMgrRest::BlockToInkEnd(const CRect& r, int S) const
{
    // The block's ink along its middle row, up to its last column as the
    // located boxes end. A box a few columns short keeps its edge, which the
    // dot windows are set from; ink running on past the widest block is a
    // line or a beam beside it, and the box stays too.
    const CRleImage& image = m_pPage->GetOwner()->Image();
    int from = (r.left + r.right) / 2, to = 0;
    if (image.GetRowRun(from, to, (r.top + r.bottom) / 2) != 0 || to - 1 - r.right <= S / 4 || to - r.left > 2 * S)
        return r;
    return CRect(r.left, r.top, to - 1, r.bottom);
}

bool CLocMgrRest::DotSunkIntoBlock(const CRect& r, int S) const
{
    const CRleImage& image = m_pPage->GetOwner()->Image();
    // The block's ink across its middle row; a row on a stave line or a
    // blot wider than any rest is no block.
    const int mid = (r.top + r.bottom) / 2;
    int left = (r.left + r.right) / 2, right = 0;
    if (image.GetRowRun(left, right, mid) != 0 || right - left < S / 2 || right - left > 5 * S / 2)
        return false;
    const int width = right - left;
    // The block's top, taken over its left quarter where no dot reaches.
    int top = mid, end = 0;
    if (image.GetColumnRun(left + width / 4, top, end) != 0)
        return false;
    // The row above holds one run only, in the right half and short of the
    // right end (a tilted block's top edge reaches that end), as narrow
    // as a dot's cap.
    const int above = top - 1;
    int capLeft = left + width / 2, capRight = 0;
    if (image.CountRowBlack(above, left - 1, capLeft) > 0)
        return false;
    if (image.GetRowRun(capLeft, capRight, above) != 0) {
        capLeft = capRight;
        if (image.GetRowRun(capLeft, capRight, above) != 0)
            return false;
    }
    if (capRight >= right - 1 || capRight - capLeft < 2 || capRight - capLeft > S / 3
        || image.CountRowBlack(above, capRight, right + 1) > 0)
        return false;
    // The cap is low and stands alone: the rows over it hold no other ink
    // over the block, and it ends within a quarter spacing.
    for (int y = above - 1; y >= above - S / 4 - 1; --y) {
        const int all = image.CountRowBlack(y, left - 1, right + 1);
        if (all == 0)
            return true;
        if (all != image.CountRowBlack(y, capLeft - 1, capRight + 1))
            return false;
    }
    return false;
}

TXYWHRect CLocMgrRest::DotOverHangingBlock(const CRect& r, int S, const CStaveParams& params) const
{
    // A whole rest fills the space under its line, so its dot is set in the
    // space above that line, higher than the search beside the rest reaches.
    // The window stops short of the line the block hangs from.
    const int top = r.top - 4 * S / 5;
    const TXYWHRect window{r.right + static_cast<int>(0.3 * S), top,
                           static_cast<int>(1.2 * S) - static_cast<int>(0.3 * S), r.top - top - 1};
    TXYWHRect dot{};
    m_pPage->GetOwner()->FindDotInWindow(dot, window, nullptr, 0, params);
    return dot.width > 0 && dot.height > 0 ? dot : TXYWHRect{};
}

TXYWHRect CLocMgrRest::DotUnderStroke(const CRect& r, int S, const TStaveInfo& info) const
{
    // A beam or slur passing over a rest's dot joins it, and the blob grows
    // past any dot's size. Column by column from the rest's right edge, the
    // first ink below the window's top that is no bare stave line is the
    // stroke, about one thickness deep, in every column of the window; the
    // dot is a run of columns where that ink reaches lower by a dot's
    // height.
    const CRleImage& image = m_pPage->GetOwner()->Image();
    const int lineWidth = std::max(1, info.LineThickness());
    const int smallest = std::max(4, (lineWidth * 3 + 1) / 2);
    const int largest = (S * 4 + 3) / 6;
    const int x0 = r.right, width = static_cast<int>(1.2 * S);
    // A dot needs a column of ink on either side of it within the window.
    if (width < 3)
        return {};
    const int y0 = r.top - static_cast<int>(0.3 * S), y1 = r.bottom;
    const TStaveLines lines = StaveLinesAt(info, x0 + width / 2);
    const auto onLine = [&](int from, int to) {
        if (to - from > lineWidth + 1)
            return false;
        for (int k = 0; k < lines.lineCount; ++k)
            if (std::abs(from + to - 2 * lines.y[static_cast<std::size_t>(k)]) <= 2 * lineWidth)
                return true;
        return false;
    };
    std::vector<int> tops(static_cast<std::size_t>(width), 0), depths(static_cast<std::size_t>(width), 0);
    for (int i = 0; i < width; ++i) {
        for (int y = y0; y < y1;) {
            int from = y, to = 0;
            if (image.GetColumnRun(x0 + i, from, to) != 0) {
                if (to <= y)
                    break;
                y = to;
                continue;
            }
            if (onLine(from, to)) {
                y = to;
                continue;
            }
            tops[static_cast<std::size_t>(i)] = from;
            depths[static_cast<std::size_t>(i)] = to - from;
            break;
        }
    }
    std::vector<int> inked;
    for (int d : depths)
        if (d > 0)
            inked.push_back(d);
    if (inked.size() < static_cast<std::size_t>(width))
        return {};
    std::nth_element(inked.begin(), inked.begin() + inked.size() / 2, inked.end());
    const int stroke = inked[inked.size() / 2];
    if (stroke > S / 2 + lineWidth)
        return {};
    const auto alongLine = [&](int i) {
        const int middle = 2 * tops[static_cast<std::size_t>(i)] + stroke;
        for (int k = 0; k < lines.lineCount; ++k)
            if (std::abs(middle - 2 * lines.y[static_cast<std::size_t>(k)]) <= 2 * lineWidth)
                return true;
        return false;
    };
    // A stave line thickened on a worn scan is no such stroke: the ball of
    // a next rest or a head's top may hang from it.
    int lined = 0;
    for (int i = 0; i < width; ++i)
        lined += alongLine(i) ? 1 : 0;
    if (3 * lined >= width)
        return {};
    const auto deep = [&](int i) { return depths[static_cast<std::size_t>(i)] >= stroke + smallest; };
    for (int i = 1; i < width - 1; ++i) {
        if (!deep(i))
            continue;
        int end = i;
        while (end < width && deep(end))
            ++end;
        const int first = i;
        i = end;
        // The stroke runs on unbroken over the dot into the columns beside it.
        bool unbroken = end < width;
        for (int k = first; unbroken && k <= end; ++k)
            unbroken = std::abs(tops[static_cast<std::size_t>(k)] - tops[static_cast<std::size_t>(k - 1)]) <= stroke;
        if (!unbroken)
            continue;
        int top = y1, bottom = y0, deepest = first;
        for (int k = first; k < end; ++k) {
            const int strokeEnd = tops[static_cast<std::size_t>(k)] + stroke;
            top = std::min(top, strokeEnd);
            bottom = std::max(bottom, tops[static_cast<std::size_t>(k)] + depths[static_cast<std::size_t>(k)]);
            if (depths[static_cast<std::size_t>(k)] > depths[static_cast<std::size_t>(deepest)])
                deepest = k;
        }
        const int dotWidth = end - first, dotHeight = bottom - top;
        // About as wide as high, as no stroke hanging from the other is, and
        // rounded below: the edge columns hang less deep than the middle.
        if (dotWidth < std::max(smallest, S / 4) || dotWidth > largest || dotHeight < smallest
            || dotHeight > largest + largest / 4 + 1 || 5 * dotWidth < 3 * dotHeight || 3 * dotWidth > 5 * dotHeight
            || deepest == first || deepest == end - 1)
            continue;
        return {x0 + first, top, dotWidth, dotHeight};
    }
    return {};
}

bool CLocMgrRest::TouchesSignature(const CRect& r, int S) const
{
    // Engravers set a rest clear of a signature; on thickened ink a
    // signature's glyph breaks and the piece beyond the located part (the
    // curl of a common-time C, the stroke of a cut time) can pass for a
    // rest, as close as the break.
    const int reach = S / 8;
    const auto touches = [&](const CRect& sign) {
        return sign.top < r.bottom && r.top < sign.bottom && sign.left - reach <= r.right
               && r.left <= sign.right + reach;
    };
    const CLocMgrTimeSign& times = m_pPage->timeSigns;
    for (int k = 0; k < times.GetCount(); ++k)
        for (const CLocMgrTimeSign::TTimeSignPart& part : times.Entry(k).parts)
            if (touches(part.rect))
                return true;
    // So too a piece of an accidental in a key of two or more; a key of
    // one accidental is not asked, as a rest itself may be read as a flat.
    const CLocMgrKeySign& keys = m_pPage->keySigns;
    for (int k = 0; k < keys.GetCount(); ++k)
        if (keys.IsExported(k) && keys.Entry(k).accidentalCount >= 2 && touches(keys.Entry(k).rect))
            return true;
    return false;
}

bool CLocMgrRest::InsideHeadsAccidental(const CRect& r, int stave) const
{
    // A heavy sharp's or natural's half (one stroke and its bars) passes
    // for a quarter rest; the sign read as a head's accidental claims it
    // where half the rest's box or more lies inside the sign's, and the
    // sign is half as wide again as the piece. A sign no wider than the
    // rest is the rest itself taken for the head's accidental.
    const CLocStave* locStave = m_pPage->GetStave(stave);
    if (locStave == nullptr)
        return false;
    const TXYWHRect box = ToXYWH(r);
    const long long area = static_cast<long long>(box.width) * box.height;
    if (area <= 0)
        return false;
    for (int k = 0; k < locStave->GetStemCount(); ++k) {
        const CLocStem& stem = *locStave->GetStem(k);
        for (int n = 0; n < stem.noteCount; ++n) {
            const CLocNote& head = stem.notes[static_cast<std::size_t>(n)];
            if (head.accidental == -1 || head.accidentalRect.IsRectEmpty())
                continue;
            if (2 * head.accidentalRect.Width() >= 3 * box.width
                && 2 * static_cast<long long>(OverlapArea(ToXYWH(head.accidentalRect), box)) >= area)
                return true;
        }
    }
    return false;
}

bool CLocMgrRest::StandsPastClosingBarline(const CRect& r, int stave, const TStaveInfo& info) const
{
    // A system closes with a barline at the lines' end; lines running on
    // past it carry the next system's courtesy clef, key or time, whose
    // pieces (a time signature's digit on thickened ink) can pass for a
    // rest. No measure of this system lies there.
    const CPageRecognizer* recognizer = m_pPage->GetOwner();
    if (recognizer == nullptr || !recognizer->BarLines().IsReady() || stave < 0 || stave >= TBarlineLists::kSlots)
        return false;
    const TBarlineLists& lists = recognizer->BarLines();
    const TBarlineEntry* slot = lists.Slot(stave);
    // The closing barline is the stave's last one: a rest with a barline
    // right of it lies inside a measure, however short the lines measure.
    int last = -1;
    for (int k = 1; k < std::min<int>(lists.Count(stave), TBarlineLists::kSlotEntries); ++k)
        if (last < 0 || slot[k].left > slot[last].left)
            last = k;
    return last > 0 && slot[last].right <= r.left && info.rightX - slot[last].right <= kCourtesyRoom * info.spacing;
}

int CLocMgrRest::FindFermataAndDots(TRestData& entry, int& fermata) const
{
    fermata = 0;
    if (m_pPage == nullptr || m_pPage->GetOwner() == nullptr)
        return 0;
    const CPageRecognizer& recognizer = *m_pPage->GetOwner();
    const CRect& r = entry.rect;
    int dots = 0;
    try {
        const CStaveParams& params = m_pPage->GetStave(entry.stave)->Params();
        if (params.staveInfo == nullptr)
            return 0;
        const int S = params.staveInfo->spacing;
        const TStaveLines lines = StaveLinesAt(*params.staveInfo, (r.left + r.right) / 2);
        TMarkProbe probe;
        probe.box = TShortRect{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                               static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)};
        probe.a = S;
        probe.b = r.Width();
        probe.topLine = lines.y[0];
        probe.bottomLine = lines.y[static_cast<std::size_t>(std::max(0, lines.lineCount - 1))];
        probe.profile = params.GetTrBuf(4);
        probe.outline = params.GetTrBuf(5);
        TShortRect above{}, below{};
        fermata = recognizer.ProbeFermatas(probe, above, below);
        if (fermata == static_cast<int>(CLocStem::kMarkFermataAbove))
            entry.restRect = CRect(above.left, above.top, above.right, above.bottom);
        else if (fermata == static_cast<int>(CLocStem::kMarkFermataBelow))
            entry.restRect = CRect(below.left, below.top, below.right, below.bottom);
        // The dots are searched from the rest's right end; a block read on
        // thickened ink may be located over its left part only.
        const CRect d = entry.kind == 2 || entry.kind == 3 ? BlockToInkEnd(r, S) : r;
        // Up to three dots in a row right of the rest, each searched from
        // the one before; the first may stand a little higher.
        TXYWHRect window{d.right + static_cast<int>(0.3 * S), d.top - static_cast<int>(0.3 * S),
                         static_cast<int>(1.2 * S) - static_cast<int>(0.3 * S), d.Height() + static_cast<int>(0.3 * S)};
        // A rest closing a repeated passage stands close enough to the
        // barline for the search to reach its repeat dots; they end it.
        const auto repeatDot = [&](const TXYWHRect& dot) {
            return recognizer.BarLines().RepeatDotsAfter(entry.stave, dot.x + dot.width, dot.y, dot.y + dot.height, S);
        };
        // A rest set tight against its dot may have taken the dot into its
        // box; the search then starts at that dot.
        const TXYWHRect inside = DotInsideBox(d, S, params);
        if (inside.width > 0 && !repeatDot(inside)) {
            window.x = inside.x + inside.width;
            ++dots;
        }
        for (; dots < 3; ++dots) {
            TXYWHRect dot{};
            m_pPage->GetOwner()->FindDotInWindow(dot, window, nullptr, 0, params);
            if (dot.width <= 0 || dot.height <= 0 || repeatDot(dot))
                break;
            window.x = dot.x + dot.width;
            window.width = static_cast<int>(1.2 * S) - static_cast<int>(0.3 * S);
        }
        // A dot set closer than the row search's start is looked for once
        // more from the rest's right edge, over the rest's own rows. Only a
        // dot the row search could not see counts: one further right is a
        // mark of the next chord, a staccato dot beside its head.
        if (dots == 0) {
            const int start = d.right + static_cast<int>(0.3 * S);
            TXYWHRect dot{};
            m_pPage->GetOwner()->FindDotInWindow(dot, TXYWHRect{d.right, d.top, S * 3 / 2, d.Height()}, nullptr, 0,
                                                 params);
            if (dot.width > 0 && dot.height > 0 && dot.x < start && !repeatDot(dot))
                dots = 1;
        }
        if (dots == 0) {
            const TXYWHRect dot = DotUnderStroke(d, S, *params.staveInfo);
            if (dot.width > 0 && !repeatDot(dot))
                dots = 1;
        }
        if (dots == 0 && entry.kind == 3 && DotSunkIntoBlock(d, S))
            dots = 1;
        if (dots == 0 && entry.kind == 2) {
            const TXYWHRect dot = DotOverHangingBlock(d, S, params);
            if (dot.width > 0 && !repeatDot(dot))
                dots = 1;
        }
    } catch (const CLocExc&) {
        dots = 0;
    }
    return dots;
}

void CLocMgrRest::ExportEntry(int index, CPageResult* result, int cursor)
{
    auto& entry = static_cast<TRestData&>(*GetAt(index));
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(entry.stave) : nullptr;
    if (info != nullptr
        && (TouchesSignature(entry.rect, info->spacing) || StandsPastClosingBarline(entry.rect, entry.stave, *info)
            || InsideHeadsAccidental(entry.rect, entry.stave)))
        return;
    int fermata = 0;
    const int dots = FindFermataAndDots(entry, fermata);
    CRestChunk* rest = result->AddRest(cursor, entry.rect.left, entry.kind, dots, entry.rect);
    if (rest == nullptr || fermata == 0)
        return;
    // A fermata above alone stands above; any below puts it below.
    rest->SetParamRaw(durationParamFermata, fermata == static_cast<int>(CLocStem::kMarkFermataAbove) ? 255 : 1);
}

} // namespace jx
