// Augmentation dots right of a stem's heads: up to three in a row right of
// all the heads, in each head's space or the spaces beside its line; then
// one search per head from its own edge, that dot given to the nearest
// head without one. A dot past the head of another stem is that stem's, and
// a dot just left of a repeat barline is one of the barline's.
#include "Barlines/BarlineLists.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RowInkRuns.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

namespace jx {
namespace {

// The rightmost column the ink above the dot reaches in its narrowest row,
// over the dot's columns and the rows [top, dot.y); one left of the dot
// when some row there is blank.
int TailRightEdge(const CRleImage& image, const TXYWHRect& dot, int top)
{
    int edge = dot.x + dot.width;
    for (int y = top; y < dot.y; ++y) {
        int right = dot.x - 1;
        for (int x = dot.x; x < dot.x + dot.width;) {
            int start = x, end = 0;
            const int colour = image.GetRowRun(start, end, y);
            if (end <= x)
                break;
            if (colour == 0)
                right = std::min(end, dot.x + dot.width) - 1;
            x = end;
        }
        edge = std::min(edge, right);
    }
    return edge;
}

// Whether some row of the box holds two runs of ink.
bool HasSplitRow(const CRleImage& image, const TXYWHRect& box)
{
    for (int y = box.y; y < box.y + box.height; ++y)
        if (CountRowInkRuns(image, y, box.x, box.x + box.width) > 1)
            return true;
    return false;
}

// Whether the blob is the end of a tail that runs into it from above, over
// the rows [top, blob.y): a dot stands out right of the tail, by half its
// width past the tail's narrowest row, or the tail runs on beside it (two
// runs in a row), where a tail's own swollen end is one run in every row.
bool IsTailEnd(const CRleImage& image, const TXYWHRect& blob, int top)
{
    const int edge = TailRightEdge(image, blob, std::max(0, top));
    return 2 * (blob.x + blob.width - 1 - edge) < blob.width && !HasSplitRow(image, blob);
}

// Whether the dot stands within a line spacing left of a barline of the
// stave that has repeat dots on its left: a note closing a repeated passage
// sits close enough to that barline for its dot search to reach them.
bool BeforeRepeatBarline(const CPageRecognizer& recognizer, int stave, const TXYWHRect& dot, int spacing)
{
    return recognizer.BarLines().RepeatDotsAfter(stave, dot.x + dot.width, dot.y, dot.y + dot.height, spacing);
}

// A dot that touches other ink (its stem's flag, a beam, the next chord's
// accidental) grows into it and fails the dot search's size; the round-dot
// detector judges the dot's own outline, with the dot search's sizes.
TXYWHRect FindTouchingDot(const CPageRecognizer& recognizer, const TXYWHRect& region, const CStaveParams& params)
{
    const TStaveInfo* stave = params.staveInfo;
    const int lines = stave != nullptr ? stave->columns[0].lineCount : 0;
    if (lines <= 0 || region.width <= 0 || region.height <= 0)
        return {};
    const int smallest = CPageRecognizer::LeastDotSize(*stave);
    const int largest = (stave->spacing * 4 + 3) / 6;
    const TShortRect window{static_cast<std::int16_t>(region.x), static_cast<std::int16_t>(region.y),
                            static_cast<std::int16_t>(region.x + region.width),
                            static_cast<std::int16_t>(region.y + region.height)};
    std::vector<std::int16_t> profile(static_cast<std::size_t>(region.height) + 1);
    std::vector<std::int16_t> outline(4 * static_cast<std::size_t>(largest) + 8);
    TShortRect found{};
    if (recognizer.DetectRoundDot(window, profile.data(), outline.data(), smallest, largest, 0, found) == 0)
        return {};
    return {found.left, found.top, found.right - found.left + 1, found.bottom - found.top};
}

// Whether the box meets the accidental of another stem's head; with left
// set, only when the box's middle column lies left of that accidental: the
// stroke of a natural or flat that a close next note carries may reach down
// onto the dot of the note before it.
bool MeetsOthersAccidental(const CLocStave& stave, const CLocStem& self, const TXYWHRect& box, bool left)
{
    TXYWHRect grown = box;
    grown.Inflate(1, 1);
    const int middle = box.x + box.width / 2;
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        if (&other == &self)
            continue;
        for (int n = 0; n < other.noteCount; ++n) {
            const CLocNote& head = other.notes[static_cast<std::size_t>(n)];
            if (head.accidental == -1 || head.accidentalRect.IsRectEmpty())
                continue;
            const CRect& a = head.accidentalRect;
            if (OverlapArea(AsXYWH(a), grown) > 0 && (!left || middle < a.left))
                return true;
        }
    }
    return false;
}

// The share of the dot's rows and columns its ink fills: a round dot
// covers about four fifths of its square, the ink it merges into only adds
// to that.
constexpr int kFillNumerator = 7;
constexpr int kFillDenominator = 10;

// The dot whose left half holds ink at the row: the rows of that ink, one
// dot's height within a quarter of a dot, the whole block well filled and
// the column left of it blank. The merged ink lies right of the dot's
// middle, so the left half shows the dot's own outline.
TXYWHRect DotThroughRow(const CRleImage& image, int left, int side, int row)
{
    const int half = side / 2;
    const auto inked = [&](int y) { return image.CountRowBlack(y, left, left + half) > 0; };
    if (left < 1 || left + side > image.GetWidth() || half <= 0 || !inked(row))
        return {};
    int top = row, bottom = row;
    while (top > 0 && row - top <= side && inked(top - 1))
        --top;
    while (bottom + 1 < image.GetHeight() && bottom - row <= side && inked(bottom + 1))
        ++bottom;
    const int height = bottom - top + 1;
    if (4 * std::abs(height - side) > side || 3 * std::abs(top + bottom - 2 * row) > 2 * side)
        return {};
    int filled = 0;
    for (int y = top; y <= bottom; ++y)
        filled += image.CountRowBlack(y, left, left + side);
    if (kFillDenominator * filled < kFillNumerator * side * height
        || image.CountColumnBlack(left - 1, top, bottom + 1) > 0)
        return {};
    return {left, top, side, height};
}

// The dot of the head (its box, its position in stave steps, odd in a
// space) in the columns of the chord's other dots (as wide as a dot): the
// ink in the left half of those columns through the middle of the head's
// own space, or for a head on a line the space above, else below, one dot
// high there and filling the block, with the column left of it blank. The
// ink a dot merges into stands right of its middle, so the left half still
// shows the dot's own outline. Empty when there is none.
TXYWHRect FindMergedDot(const CRleImage& image, const CRect& column, const CRect& head, int position, int spacing)
{
    const int side = column.Width();
    if (side <= 0 || head.IsRectEmpty())
        return {};
    const int centre = head.CenterPoint().y;
    if (position % 2 != 0)
        return DotThroughRow(image, column.left, side, centre);
    const TXYWHRect above = DotThroughRow(image, column.left, side, centre - spacing / 2);
    return above.width > 0 ? above : DotThroughRow(image, column.left, side, centre + spacing / 2);
}

// Whether the box meets a head of any stem of the stave.
bool MeetsAnyHead(const CLocStave& stave, const TXYWHRect& box)
{
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& stem = *stave.GetStem(k);
        for (int n = 0; n < stem.noteCount; ++n) {
            const CRect& r = stem.notes[static_cast<std::size_t>(n)].rect;
            if (!r.IsRectEmpty() && OverlapArea(AsXYWH(r), box) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

TXYWHRect CLocStem::DotRegion(const CLocNote& head, int w) const
{
    const int c = w / 10;
    const int width = (7 * w + 2) / 4;
    const CRect& r = head.rect;
    const int h = r.Height();
    TXYWHRect region{r.right + c - 1, r.top, width, h};
    if (head.position % 2 != 0) {
        // A head in a space: its own rows, reaching half a head further
        // outside the stave, where dots may sit beside a ledger line.
        if (head.position >= 135) {
            region.y -= h / 2;
            region.height += h / 2;
        }
        if (head.position < 128)
            region.height += h / 2;
    } else {
        // A head on a line: its dot stands in a space above or below.
        region.y = r.CenterPoint().y - h;
        region.height = 2 * h + 1;
    }
    return region;
}

bool CLocStem::IsFlagTip(const TXYWHRect& dot, const CStaveParams& params) const
{
    if (flagCount <= 0 || flagRect.IsRectEmpty() || OverlapArea(AsXYWH(flagRect), dot) <= 0)
        return false;
    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    if (3 * std::min(dot.width, dot.height) < S)
        return true;
    // A flag whose tail tapers down between two lines leaves a dot-sized
    // piece of stroke there (also one the tail touches); a tail that swells
    // at its end leaves a round one, which the tail runs into from above.
    if (IsStrokePiece(dot))
        return true;
    const CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    return recognizer != nullptr && IsTailEnd(recognizer->Image(), dot, dot.y - S / 3);
}

bool CLocStem::IsStrokePiece(const TXYWHRect& dot) const
{
    const CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr)
        return false;
    const TShortRect box{static_cast<std::int16_t>(dot.x), static_cast<std::int16_t>(dot.y),
                         static_cast<std::int16_t>(dot.x + dot.width), static_cast<std::int16_t>(dot.y + dot.height)};
    int minimum = 0, widest = 0, average = 0;
    const CRleImage& image = recognizer->Image();
    image.GetRowProfile(box, minimum, widest, average, nullptr, image.RowData());
    return 3 * widest < 2 * dot.width;
}

bool CLocStem::IsFreeBlob(const TXYWHRect& dot, const CStaveParams& params) const
{
    CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr || params.staveInfo == nullptr)
        return true;
    const int S = params.staveInfo->spacing;
    const int row = dot.y + dot.height / 2;
    const CRleImage& image = recognizer->Image();
    int from = dot.x, to = 0;
    while (from < dot.x + dot.width && image.GetRowRun(from, to, row) != 0 && to > from)
        from = to;
    if (from >= dot.x + dot.width || to <= from)
        return true;
    const int left = std::max(0, dot.x - S), top = std::max(0, dot.y - S);
    const TXYWHRect window{left, top, std::min(image.GetWidth(), dot.x + dot.width + S) - left,
                           std::min(image.GetHeight(), dot.y + dot.height + S) - top};
    TXYWHRect up, down;
    bool closedUp = false, closedDown = false;
    recognizer->TraceBlob(up, from, to - 1, row, window, -1, params, closedUp);
    recognizer->TraceBlob(down, from, to - 1, row, window, 1, params, closedDown);
    const int width = std::max(up.x + up.width, down.x + down.width) - std::min(up.x, down.x);
    const int height = std::max(up.y + up.height, down.y + down.height) - std::min(up.y, down.y);
    return (closedUp || closedDown) && std::max(width, height) <= (S * 4 + 3) / 6;
}

int CLocStem::HeadsInRegion(const CLocStave& stave, const TXYWHRect& region, std::array<TXYWHRect, 10>& out)
{
    int count = 0;
    const auto add = [&](const CRect& rect) {
        const TXYWHRect box = AsXYWH(rect);
        if (count < static_cast<int>(out.size()) && !rect.IsRectEmpty() && OverlapArea(box, region) > 0)
            out[static_cast<std::size_t>(count++)] = box;
    };
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        for (int n = 0; n < other.noteCount; ++n) {
            const CLocNote& head = other.notes[static_cast<std::size_t>(n)];
            add(head.rect);
            if (head.accidental != -1)
                add(head.accidentalRect);
        }
    }
    return count;
}

bool CLocStem::IsPastOtherHead(const CLocStave& stave, int from, const TXYWHRect& dot) const
{
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        if (&other == this)
            continue;
        for (int n = 0; n < other.noteCount; ++n) {
            // The other voice's head a second away may overlap this head's
            // last columns: its middle decides which side of them it stands.
            const CRect& r = other.notes[static_cast<std::size_t>(n)].rect;
            if (!r.IsRectEmpty() && (r.left + r.right) / 2 >= from && r.right <= dot.x && r.top < dot.y + dot.height
                && r.bottom > dot.y)
                return true;
        }
    }
    return false;
}

bool CLocStem::IsOverOtherHead(const CLocStave& stave, const TXYWHRect& dot, int spacing) const
{
    // A chord's dots stand in one column, which may reach over the next
    // chord's head where the two are packed close: only a lone head's dot
    // is tested.
    if (noteCount != 1)
        return false;
    const int middle = dot.x + dot.width / 2;
    for (int k = 0; k < stave.GetStemCount(); ++k) {
        const CLocStem& other = *stave.GetStem(k);
        // A stem standing close beside this one is another voice of the
        // same chord, its heads shifted aside by a second: the dot over
        // them is this head's.
        if (&other == this || std::abs(other.rect.left - rect.left) < notes[0].rect.Width() / 2)
            continue;
        for (int n = 0; n < other.noteCount; ++n) {
            const CRect& r = other.notes[static_cast<std::size_t>(n)].rect;
            const bool stemAbove = other.rect.top + other.rect.bottom < r.top + r.bottom;
            const int gap = stemAbove ? dot.y - r.bottom : r.top - (dot.y + dot.height);
            if (!r.IsRectEmpty() && middle >= r.left && middle < r.right && gap >= 0 && gap < spacing)
                return true;
        }
    }
    return false;
}

TXYWHRect CLocStem::FindDotPastFlag(CPageRecognizer& recognizer, const TXYWHRect& region,
                                    std::array<TXYWHRect, 10>& obstacles, int count, const CStaveParams& params,
                                    const CRect& chordDots) const
{
    // The heads of one stem share their length: a round blob the flag's
    // tail touches in the column of the dots the other heads carry is this
    // head's dot, where the same blob beside a head of an undotted chord is
    // the tail's end.
    const auto inDotColumn = [&](const TXYWHRect& dot) { return InDotColumn(dot, chordDots); };
    // The tip of the stem's own flag, which an up stem's flag hangs down to
    // beside a head, is searched past, and so is the tapering end of a slur
    // or tie that the region cuts off.
    const auto search = [&](const TXYWHRect& window) {
        TXYWHRect dot{};
        for (;;) {
            recognizer.FindDotInWindow(dot, window, obstacles.data(), count, params);
            if (dot.width <= 0 || dot.height <= 0)
                return dot;
            // Beside the flag its own rules decide, where a dot the tail
            // touches is no free blob.
            const bool byFlag = flagCount > 0 && OverlapArea(AsXYWH(flagRect), dot) > 0;
            const bool flagTip = IsFlagTip(dot, params);
            if (!flagTip && !IsStrokePiece(dot) && (byFlag || IsFreeBlob(dot, params)))
                return dot;
            if (flagTip && 3 * std::min(dot.width, dot.height) >= params.staveInfo->spacing
                && inDotColumn(dot))
                return dot;
            if (count == static_cast<int>(obstacles.size()))
                return TXYWHRect{};
            obstacles[static_cast<std::size_t>(count++)] = dot;
        }
    };
    const TXYWHRect dot = search(region);
    if ((dot.width > 0 && dot.height > 0) || flagCount <= 0 || flagRect.IsRectEmpty()
        || OverlapArea(AsXYWH(flagRect), region) <= 0 || params.staveInfo == nullptr)
        return dot;
    // A dot the flag's tail runs into from above grows up the tail, past a
    // dot's size and out of the region: it is searched again in the rows
    // below where the tail meets it. There the tip a tail hooks into looks
    // like a dot too; a dot stands out right of the tail, by half its width
    // past the tail's narrowest row above it, or the tail runs on beside it.
    const int cut = params.staveInfo->spacing / 3;
    if (region.height <= cut)
        return dot;
    const TXYWHRect below = search({region.x, region.y + cut, region.width, region.height - cut});
    if (below.width <= 0 || below.height <= 0
        || (IsTailEnd(recognizer.Image(), below, region.y) && !inDotColumn(below)))
        return {};
    return below;
}

bool CLocStem::SpaceBelowIsAnothers(int position) const
{
    bool below = false, spaceAbove = false;
    for (int i = 0; i < noteCount; ++i) {
        const int p = notes[static_cast<std::size_t>(i)].position;
        below = below || p == position - 1 || p == position - 2;
        spaceAbove = spaceAbove || p == position + 1;
    }
    return below && !spaceAbove;
}

void CLocStem::FindDots(const CStaveParams& params, const CLocStave& stave)
{
    CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr || noteCount == 0 || params.staveInfo == nullptr)
        return;
    const int S = params.staveInfo->spacing;
    const int w = hasSolidHead != 0 ? params.headWidthA : params.headWidthB;
    const int span = 3 * w / 2;
    CRect heads = notes[0].rect;
    std::array<int, 16> byTop{};
    for (int i = 0; i < noteCount; ++i) {
        heads.UnionRect(&heads, &notes[static_cast<std::size_t>(i)].rect);
        byTop[static_cast<std::size_t>(i)] = i;
    }
    std::sort(byTop.begin(), byTop.begin() + noteCount, [this](int a, int b) {
        return notes[static_cast<std::size_t>(a)].rect.top < notes[static_cast<std::size_t>(b)].rect.top;
    });
    // Top to bottom: a head on a line searches no higher than the last dot
    // found, which belongs to a head above it.
    int limit = heads.top - S;
    for (int i = 0; i < noteCount; ++i) {
        CLocNote& head = notes[static_cast<std::size_t>(byTop[static_cast<std::size_t>(i)])];
        const CRect& r = head.rect;
        const int h = r.Height();
        int top = r.top, bottom = r.bottom;
        if (head.position % 2 != 0) {
            if (head.position > 134)
                top -= h / 2;
            if (head.position < 128)
                bottom += h / 2;
        } else {
            const int centre = r.CenterPoint().y;
            top = std::max(limit, centre - h);
            bottom = std::max(limit, centre + h);
        }
        if (bottom <= top)
            continue;
        // Up to three dots in a row right of all the stem's heads, each
        // search starting past the dot before.
        const int end = heads.right + w / 5 + span;
        int x = heads.right + w / 5;
        int found = 0;
        CRect joined;
        std::array<TXYWHRect, 10> obstacles{};
        const TXYWHRect row{x, top, end - x, bottom - top};
        const int count = HeadsInRegion(stave, row, obstacles);
        if (head.position % 2 == 0) {
            // A head on a line has its dot in the space above; the space
            // below holds the dot of a chord's next head down, which the
            // search from the line outward may reach first.
            const int centre = r.CenterPoint().y;
            if (SpaceBelowIsAnothers(head.position))
                bottom = centre;
            else {
                std::array<TXYWHRect, 10> kept = obstacles;
                const TXYWHRect above
                    = FindDotPastFlag(*recognizer, {x, top, end - x, centre - top}, kept, count, params);
                if (above.width > 0 && above.height > 0)
                    bottom = centre;
            }
        }
        while (found < 3 && x < end) {
            const TXYWHRect dot = FindDotPastFlag(*recognizer, {x, top, end - x, bottom - top}, obstacles, count, params);
            if (dot.width <= 0 || dot.height <= 0 || IsPastOtherHead(stave, heads.right, dot)
                || IsOverOtherHead(stave, dot, S) || BeforeRepeatBarline(*recognizer, stave.GetIndex(), dot, S))
                break;
            const CRect rect(dot.x, dot.y, dot.x + dot.width, dot.y + dot.height);
            // A second or third dot stands in the first one's rows; a blob
            // above or below them is the end of a tie or slur.
            const int middle = rect.CenterPoint().y;
            if (found > 0 && (middle < joined.top || middle >= joined.bottom))
                break;
            if (found++ == 0)
                joined = rect;
            else
                joined.UnionRect(&joined, &rect);
            x = rect.right + 1;
        }
        if (found == 0)
            continue;
        limit = joined.bottom;
        head.dotCount = found;
        head.dotRect = joined;
    }
}

void CLocStem::AssignDots(const CStaveParams& params, CLocStave& stave)
{
    CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    if (recognizer == nullptr)
        return;
    const int w = hasSolidHead != 0 ? params.headWidthA : params.headWidthB;
    for (int i = 0; i < noteCount; ++i) {
        const TXYWHRect region = DotRegion(notes[static_cast<std::size_t>(i)], w);
        // A dot past another head, over or under one, or one of a repeat
        // barline's, is none.
        const auto blocked = [&](const TXYWHRect& dot) {
            return IsPastOtherHead(stave, notes[static_cast<std::size_t>(i)].rect.right, dot)
                   || IsOverOtherHead(stave, dot, params.staveInfo->spacing)
                   || BeforeRepeatBarline(*recognizer, stave.GetIndex(), dot, params.staveInfo->spacing);
        };
        // As in the search right of all the heads, the stave's heads and
        // their accidentals (a flat's bowl by the next chord) are no dots.
        // The dots the stem's other heads hold are passed over too: the
        // search from the region's middle row may reach a neighbour's dot
        // before this head's own.
        std::array<TXYWHRect, 10> obstacles{};
        int count = HeadsInRegion(stave, region, obstacles);
        CRect chordDots;
        for (int n = 0; n < noteCount; ++n) {
            const CLocNote& other = notes[static_cast<std::size_t>(n)];
            if (n == i || other.dotCount <= 0)
                continue;
            chordDots.UnionRect(&chordDots, &other.dotRect);
            if (count < static_cast<int>(obstacles.size()))
                obstacles[static_cast<std::size_t>(count++)] = AsXYWH(other.dotRect);
        }
        // The dot the search meets first may be a neighbour's, nearer to
        // that head (a chord on two ledger lines whose lower dot sits by
        // the middle row): once given away it is passed over, and the head
        // searches on for its own.
        for (;;) {
            const TXYWHRect dot = FindDotPastFlag(*recognizer, region, obstacles, count, params, chordDots);
            if (dot.width <= 0 || dot.height <= 0 || blocked(dot))
                break;
            GiveDotToNearestHead(dot);
            if (notes[static_cast<std::size_t>(i)].dotCount > 0 || count == static_cast<int>(obstacles.size()))
                break;
            obstacles[static_cast<std::size_t>(count++)] = dot;
        }
        if (notes[static_cast<std::size_t>(i)].dotCount > 0)
            continue;
        // A head without a dot beside a dotted one of the same chord: its
        // dot, of the same length, may touch other ink. Only a round blob in
        // the column of the chord's other dots is taken for it. A head with
        // no dotted neighbour takes a round blob only where it touches the
        // next note's accidental, its own middle left of it.
        const CRect column = ChordDotColumn(i);
        if (column.IsRectEmpty() && !MeetsOthersAccidental(stave, *this, region, false))
            continue;
        const TXYWHRect touching = FindTouchingDot(*recognizer, region, params);
        if (column.IsRectEmpty()) {
            if (touching.width > 0 && MeetsOthersAccidental(stave, *this, touching, true) && !blocked(touching))
                GiveDotToNearestHead(touching);
            continue;
        }
        const bool clear = std::none_of(obstacles.begin(), obstacles.begin() + count,
                                        [&](const TXYWHRect& box) { return OverlapArea(box, touching) > 0; });
        if (touching.width > 0 && InDotColumn(touching, column) && clear && !blocked(touching))
            GiveDotToNearestHead(touching);
        if (notes[static_cast<std::size_t>(i)].dotCount > 0)
            continue;
        // A dot that merged into the next chord's accidental has neither a
        // dot's size nor a round outline; in the column of the chord's
        // other dots, on this head's own rows, the ink still shows it.
        const CLocNote& head = notes[static_cast<std::size_t>(i)];
        const TXYWHRect merged
            = FindMergedDot(recognizer->Image(), column, head.rect, head.position, params.staveInfo->spacing);
        if (merged.width > 0 && !MeetsAnyHead(stave, merged) && !blocked(merged))
            GiveDotToNearestHead(merged);
    }
}

bool CLocStem::InDotColumn(const TXYWHRect& dot, const CRect& column) const
{
    const int overlap = std::min(dot.x + dot.width, static_cast<int>(column.right))
                        - std::max(dot.x, static_cast<int>(column.left));
    return !column.IsRectEmpty() && 2 * overlap >= dot.width && !IsStrokePiece(dot);
}

CRect CLocStem::ChordDotColumn(int except) const
{
    CRect column;
    for (int n = 0; n < noteCount; ++n) {
        const CLocNote& head = notes[static_cast<std::size_t>(n)];
        if (n != except && head.dotCount > 0)
            column.UnionRect(&column, &head.dotRect);
    }
    return column;
}

void CLocStem::GiveDotToNearestHead(const TXYWHRect& dot)
{
    const CRect dotRect(dot.x, dot.y, dot.x + dot.width, dot.y + dot.height);
    const CPoint centre = dotRect.CenterPoint();
    int nearest = -1;
    long long best = std::numeric_limits<long long>::max();
    for (int n = 0; n < noteCount; ++n) {
        const CLocNote& head = notes[static_cast<std::size_t>(n)];
        CRect meet;
        if (head.dotCount > 0) {
            if (meet.IntersectRect(&head.dotRect, &dotRect))
                return;
            continue;
        }
        const CPoint c = head.rect.CenterPoint();
        const long long d = static_cast<long long>(c.x - centre.x) * (c.x - centre.x)
                            + static_cast<long long>(c.y - centre.y) * (c.y - centre.y);
        if (d < best) {
            best = d;
            nearest = n;
        }
    }
    if (nearest < 0)
        return;
    CLocNote& head = notes[static_cast<std::size_t>(nearest)];
    head.dotCount = 1;
    head.dotRect = dotRect;
}

void CLocPage::ForEachStemWithHeads(const std::function<void(CLocStem&, const CStaveParams&, CLocStave&)>& visit)
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        const CStaveParams& params = stave.Params();
        if (params.valid == 0 || params.staveInfo == nullptr)
            continue;
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = *stave.GetStem(k);
            if (stem.noteCount > 0)
                visit(stem, params, stave);
        }
    }
}

void CLocPage::AssignStemDots()
{
    ForEachStemWithHeads([](CLocStem& stem, const CStaveParams& params, CLocStave& stave) {
        try {
            stem.FindDots(params, stave);
            stem.AssignDots(params, stave);
            stem.SetDominantDots();
        } catch (const CLocExc&) {
            // The stem keeps the dots found so far.
        }
    });
}

} // namespace jx
