/*
 * Looks for whole notes in two passes and appends what it finds to one hit list. The first merges
 * candidate boxes, clips them to the staves and tries the lines and spaces they cover; the second
 * tries ledger lines outside the staves and the spaces beside them. Both lead to ClassifyOnLine or
 * ClassifyOnSpace, which slide a head-wide window along a band, ask for dark sides and let a net
 * decide; ledger hits must also pass ink checks. Position indexes count downwards from 0 on the
 * top line, odd ones being spaces. AddWholeNoteChords then turns hits into stemless chords.
 */
#include "Symbols/WholeNoteScanner.h"

#include "Locator/LedgerLines.h"
#include "Locator/LocNote.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocStemLists.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "Symbols/WholeNoteHeads.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

namespace {

TStaveLines StaveLinesAtColumn(const TStaveInfo& stave, int x)
{
    TStaveLines lines;
    lines.x = x;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, stave);
    return lines;
}

// With an even width the left of the two middle columns is taken: x = 10 and width 4 give 11.
int MiddleColumn(const TXYWHRect& r) { return (2 * r.x + r.width - 1) / 2; }
// Three quarters of a spacing, rounded to the nearest pixel: S = 9 gives 7 and S = 10 gives 8.
int NarrowestHead(int S) { return (3 * S + 2) / 4; }

bool HasNoArea(const TXYWHRect& r) { return r.width <= 0 || r.height <= 0; }

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool RectsOverlapOpen(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TXYWHRect JoinedRect(const TXYWHRect& a, const TXYWHRect& b)
{
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool InsidePage(const CLocPage& page, const TXYWHRect& r) { return page.IsRectInPage(r.x, r.y, r.width, r.height); }

// The black counts of every column of a band, in its four row quarters: the
// ring measures read their two-column windows from these.
class CQuarterColumns {
public:
    CQuarterColumns(const CRleImage& image, int x, int y, int width, int h) : m_x(x), m_h(h)
    {
        for (int q = 0; q < 4; ++q) {
            // Heights are differences of rounded bounds, so the quarters leave no gap and add up
            // to h: a band of 10 rows splits into 2, 3, 2 and 3.
            const int top = y + q * h / 4, height = (q + 1) * h / 4 - q * h / 4;
            m_counts[static_cast<std::size_t>(q)].assign(static_cast<std::size_t>(std::max(width, 0)), 0);
            if (height > 0 && width > 0)
                image.CountColumnsBlack(x, top, width, height, m_counts[static_cast<std::size_t>(q)].data());
        }
    }
    int Height() const { return m_h; }
    // x is a page column, not an offset into the band, and must lie within the columns counted by
    // the constructor.
    int Column(int q, int x) const
    {
        return m_counts[static_cast<std::size_t>(q)][static_cast<std::size_t>(x - m_x)];
    }
    // Black pixels of columns [from, to) over the whole band.
    int Sum(int from, int to) const
    {
        int sum = 0;
        for (int q = 0; q < 4; ++q)
            for (int x = from; x < to; ++x)
                sum += Column(q, x);
        return sum;
    }
    // The per mille of a slice [from, to): per quarter the largest (or the
    // smallest) two-column window, the four summed into e.
    int SliceSum(int from, int to, bool largest) const
    {
        // The quarters choose their windows independently, so a curved side, whose ink shifts
        // sideways from row to row, can still score high. A slice narrower than two columns has no
        // window and adds 0.
        int e = 0;
        for (int q = 0; q < 4; ++q) {
            int best = -1;
            for (int x = from; x + 1 < to; ++x) {
                const int count = Column(q, x) + Column(q, x + 1);
                if (best < 0 || (largest ? count > best : count < best))
                    best = count;
            }
            e += std::max(best, 0);
        }
        return e;
    }
    // Four windows two columns wide cover 2 * h pixels, so solid black gives 1000; with h = 20, a
    // sum of 28 gives 700. Callers reject flat bands first, which also keeps the divisor above
    // zero.
    int PerMille(int e) const { return e * 1000 / (2 * m_h); }

private:
    int m_x;
    int m_h;
    std::array<std::vector<std::int16_t>, 4> m_counts;
};

struct TRingSlices {
    int leftEnd, middleFrom, middleTo, rightFrom;
};

TRingSlices RingSlices(int x, int b)
{
    // The sides are the outer thirds and the middle is the central half, so they overlap slightly:
    // x = 0 and b = 15 give [0, 5), [4, 11) and [10, 15).
    return {x + (2 * b + 3) / 6, x + (b + 2) / 4, x + (3 * b + 2) / 4, x + (4 * b + 3) / 6};
}

TRingProfile RingProfile(const CQuarterColumns& band, int x, int b)
{
    const int h = band.Height();
    // With three rows or fewer, a quarter would be empty.
    if (h <= 3 || b <= 1)
        return {};
    const TRingSlices s = RingSlices(x, b);
    const int eLeft = band.SliceSum(x, s.leftEnd, true);
    const int eMiddle = band.SliceSum(s.middleFrom, s.middleTo, false);
    const int eRight = band.SliceSum(s.rightFrom, x + b, true);
    const int pLeft = band.PerMille(eLeft), pMiddle = band.PerMille(eMiddle), pRight = band.PerMille(eRight);
    // Both sides must be at least 70 per cent black in their darkest windows, while the middle's
    // lightest windows stay under half. The raw sums are compared as well, so neither side may
    // hold less ink than the middle.
    if (pLeft < 700 || pRight < 700 || pMiddle >= 500 || eLeft < eMiddle || eRight < eMiddle)
        return {};
    return {true, (pLeft + pRight) / 2};
}

bool RingSides(const CQuarterColumns& band, int x, int b)
{
    if (band.Height() <= 3 || b <= 1)
        return false;
    // The middle is not tested, because a line running through the hole puts ink there; this is
    // the weaker check used for heads on a line.
    const TRingSlices s = RingSlices(x, b);
    return band.PerMille(band.SliceSum(x, s.leftEnd, true)) >= 700
           && band.PerMille(band.SliceSum(s.rightFrom, x + b, true)) >= 700;
}

// The band widened to a head width b = 1.5 S, centred; false when it then
// leaves the page.
bool WidenToHeadWidth(const CLocPage& page, TXYWHRect& B, int S, int& b)
{
    // Halves round up: S = 11 gives b = 17, and a band 12 wide then moves 2 to the left and
    // becomes 17 wide. Wider bands keep their size but are still checked against the page.
    b = (3 * S + 1) / 2;
    if (B.width < b) {
        B.x -= (b - B.width) / 2;
        B.width = b;
    }
    return InsidePage(page, B);
}

void ConfirmHeadByNet(CLocPage& page, const TXYWHRect& window, int S, int stave, int position, bool onLine,
             TWholeNoteHits& hits)
{
    // The net is shown a square made around the window, while the hit keeps the window itself.
    // Without a net, or when the square leaves the page, nothing is reported.
    const TXYWHRect square = MakeSquareAround(window, S);
    vantor::Vantor* front = page.GetFront();
    if (front == nullptr || HasNoArea(window) || !InsidePage(page, square))
        return;
    const vantor::Rect rect{square.x, square.y, square.width, square.height};
    const int code = onLine ? front->ClassifyWholeNoteOnLine(rect).code : front->ClassifyWholeNoteInSpace(rect).code;
    // Subtracting turns the downward index into the code stored with the hit, which falls as heads
    // sit lower.
    if (code == CWholeNoteScanner::kWholeNoteCode)
        hits.push_back({window.x, window.y, window.width, window.height, kTopLinePosition - position, stave});
}

// Columns of a ledger line beside a head that must show the line alone.
constexpr int kBareLineColumns = 2;

// 0 stands for a stave without a record; the classifiers stop at such a spacing.
int StaveSpacing(const CLocPage& page, int stave)
{
    const TStaveInfo* info = page.GetStaveInfo(stave);
    return info != nullptr ? info->spacing : 0;
}

} // namespace

CWholeNoteScanner::CWholeNoteScanner(CLocPage& page) : m_page(page) {}

void CWholeNoteScanner::Scan(TWholeNoteHits& hits)
{
    // Both passes append to hits and neither clears it, so earlier entries survive.
    ScanCandidates(hits);
    ScanLedgerGroups(hits);
}

void CWholeNoteScanner::ScanCandidates(TWholeNoteHits& hits)
{
    std::vector<TXYWHRect> open;
    open.reserve(m_candidates.size());
    for (const TXYWHRect& c : m_candidates) {
        // The product is taken in 64 bits so that large boxes cannot overflow. An empty box skips
        // the division and stays in the list; the width and area tests further on deal with it.
        const long long area = static_cast<long long>(c.width) * c.height;
        if (area > 0 && m_page.rests.MaxOverlapArea(c) * 1000LL / area >= kRestCover)
            continue;
        open.push_back(c);
    }
    for (const TXYWHRect& r : ClipToStaveZones(MergeCandidates(open)))
        ClassifyInStave(r, hits);
}

std::vector<TXYWHRect> CWholeNoteScanner::MergeCandidates(const std::vector<TXYWHRect>& input) const
{
    std::vector<TXYWHRect> output;
    output.reserve(static_cast<std::size_t>(100 * std::max(m_page.GetStaveCount(), 1)));
    for (const TXYWHRect& e : input) {
        int index = -1;
        const CRect box(e.x, e.y, e.x + e.width, e.y + e.height);
        if (m_page.NearestStaveAt(box, &index) == nullptr)
            break;
        const int S = StaveSpacing(m_page, index);
        // The reach grows by a spacing to the left and right only, so boxes stacked with a
        // vertical gap are not joined.
        const TXYWHRect W{e.x - S, e.y, e.width + 2 * S, e.height};
        // output.size() means that no match has been found yet. Nothing is erased before the first
        // match, so this marker holds until first is set.
        std::size_t first = output.size();
        for (std::size_t k = 0; k < output.size();) {
            if (!RectsOverlapOpen(output[k], W) || SeparatedByBarline(output[k], e)) {
                ++k;
                continue;
            }
            if (first == output.size()) {
                first = k;
                output[k] = JoinedRect(output[k], e);
                ++k;
                continue;
            }
            // The candidate bridges two boxes already in the output: the later one is folded into
            // the first and removed. k stays where it is because the next box has moved into its
            // place, and first, being smaller than k, remains valid.
            output[first] = JoinedRect(output[first], output[k]);
            output.erase(output.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (first == output.size())
            output.push_back(e);
    }
    return output;
}

bool CWholeNoteScanner::SeparatedByBarline(const TXYWHRect& a, const TXYWHRect& b) const
{
    const TXYWHRect U = JoinedRect(a, b);
    // The bar's columns must lie wholly inside the union of both boxes, but sharing a single row
    // with it is enough.
    const auto within = [&U](const TXYWHRect& r) {
        return r.x >= U.x && r.x + r.width - 1 < U.x + U.width && r.y < U.y + U.height && U.y < r.y + r.height;
    };
    for (int i = 0; i < m_page.barlines.GetCount(); ++i)
        if (within(AsXYWH(m_page.barlines.GetAt(i)->rect)))
            return true;
    for (const TBarlineGroup& group : m_page.barlines.Groups())
        for (int k = 0; k < std::clamp(group.rectCount, 0, TBarlineGroup::kMaxRects); ++k)
            if (within(group.rects[static_cast<std::size_t>(k)]))
                return true;
    return false;
}

std::vector<TXYWHRect> CWholeNoteScanner::ClipToStaveZones(const std::vector<TXYWHRect>& merged) const
{
    std::vector<TXYWHRect> zones;
    for (const TXYWHRect& r : merged)
        for (int s = 0; s < m_page.GetStaveCount(); ++s) {
            const TStaveInfo* info = m_page.GetStaveInfo(s);
            if (info == nullptr)
                continue;
            const TStaveLines lines = StaveLinesAtColumn(*info, MiddleColumn(r));
            // The zone runs from the first ledger line above the stave to the first below it. A
            // box reaching two staves yields a piece for each, and one outside the zones yields
            // none.
            const int top = lines.GetPositionY(-2), bottom = lines.GetPositionY(2 * lines.lineCount);
            if (r.y + r.height - 1 <= top || r.y >= bottom)
                continue;
            const int y = std::max(top, r.y);
            // The bottom row is included: with a zone of rows 100 to 160, a box of rows 90 to 120
            // becomes y = 100 and height 21.
            zones.push_back({r.x, y, r.width, std::min(r.y + r.height - 1, bottom) - y + 1});
        }
    return zones;
}

void CWholeNoteScanner::ClassifyInStave(const TXYWHRect& r, TWholeNoteHits& hits) const
{
    int stave = -1;
    if (m_page.NearestStaveAt(CRect(r.x, r.y, r.x + r.width, r.y + r.height), &stave) == nullptr)
        return;
    const TStaveInfo* info = m_page.GetStaveInfo(stave);
    const int S = StaveSpacing(m_page, stave);
    if (info == nullptr || S <= 0 || r.width < NarrowestHead(S))
        return;
    // The margins are a quarter spacing sideways and an eighth up and down, rounded: S = 16 adds 4
    // and 2. They let a box cut tightly to the ink still take in a line or space centre at its
    // rim.
    TXYWHRect Z{r.x - (S + 2) / 4, r.y - (S + 4) / 8, r.width + 2 * ((S + 2) / 4), r.height + 2 * ((S + 4) / 8)};
    m_page.ClipRectToPage(Z);
    if (HasNoArea(Z))
        return;
    const TStaveLines lines = StaveLinesAtColumn(*info, MiddleColumn(Z));
    // With five lines this runs from -1, the space above the top line, to 9, the space below the
    // bottom one. Heads further out are left to the ledger pass.
    for (int i = -1; i <= 2 * lines.lineCount - 1; ++i) {
        const int y = lines.GetPositionY(i);
        if (y < Z.y || y >= Z.y + Z.height)
            continue;
        const int top = lines.GetPositionY(i - 1);
        // The band spans the two neighbouring positions, one spacing high, even where the box
        // covers only part of it.
        const TXYWHRect B{Z.x, top, Z.width, lines.GetPositionY(i + 1) - top + 1};
        if (!InsidePage(m_page, B))
            continue;
        // The bit test also works for -1, where a remainder compared with 1 would fail.
        if ((i & 1) != 0)
            ClassifyOnSpace(m_page, B, stave, i, hits);
        else
            ClassifyOnLine(m_page, B, stave, i, hits);
    }
}

void CWholeNoteScanner::ScanLedgerGroups(TWholeNoteHits& hits)
{
    const int staveCount = std::min(m_page.GetStaveCount(), CLocPage::kMaxStaves);
    TLedgerGroups groups;
    groups.reserve(1000);
    // Groups of stave s occupy [starts[s], starts[s + 1]) in the flat list. The start is stored
    // before a stave can be skipped, so a skipped one gets an empty range.
    std::vector<std::size_t> starts;
    {
        // The stems' heads and their stubs outside the stave were erased
        // with the ledger lines through them; the lines are looked for on a
        // copy that has those parts back.
        CSymbolMask& mask = m_page.symbolMask;
        const bool restore = mask.IsBuilt() && !m_page.savedImage.empty();
        std::vector<std::uint8_t> copy;
        if (restore) {
            copy = mask.CopyImage();
            mask.SwapImage(copy);
        }
        // The destructor gives the mask its own image back at the end of this block, also when the
        // ledger search throws, and rebuilds the runs to match. The groups are therefore scanned
        // only after the swap is undone.
        struct TPutBack {
            CSymbolMask& mask;
            std::vector<std::uint8_t>& copy;
            bool active;
            ~TPutBack()
            {
                if (!active)
                    return;
                mask.SwapImage(copy);
                mask.RebuildRle();
            }
        } putBack{mask, copy, restore};
        if (restore) {
            for (int s = 0; s < staveCount; ++s) {
                const CLocStave* stave = m_page.StaveAt(s);
                if (stave == nullptr || stave->Params().staveInfo == nullptr)
                    continue;
                for (int k = 0; k < stave->GetStemCount(); ++k)
                    if (const CLocStem* stem = stave->GetStem(k))
                        stem->RestoreOutsideParts(mask, m_page.savedImage, stave->Params());
            }
            // The parts were drawn into the image, so the runs must be rebuilt before the search.
            mask.RebuildRle();
        }
        for (int s = 0; s < staveCount; ++s) {
            starts.push_back(groups.size());
            const CLocStave* stave = m_page.StaveAt(s);
            if (stave == nullptr || stave->Params().staveInfo == nullptr)
                continue;
            const TStaveInfo& info = *stave->Params().staveInfo;
            FindLedgerLines(m_page, info.leftX, info.rightX + 1, true, stave->Params(), groups);
            FindLedgerLines(m_page, info.leftX, info.rightX + 1, false, stave->Params(), groups);
        }
    }
    // The closing entry gives the last stave an end.
    starts.push_back(groups.size());
    for (int s = 0; s < staveCount; ++s)
        for (std::size_t g = starts[static_cast<std::size_t>(s)]; g < starts[static_cast<std::size_t>(s) + 1]; ++g)
            ScanLedgerGroup(groups[g], s, hits);
}

std::vector<TXYWHRect> InterleaveLedgerGaps(const std::vector<TXYWHRect>& group, const TStaveInfo& stave)
{
    std::vector<TXYWHRect> items;
    if (group.empty())
        return items;
    for (std::size_t k = 0; k + 1 < group.size(); ++k) {
        const TXYWHRect& box = group[k];
        items.push_back(box);
        // A one-row item midway between two ledger lines stands for the space between them, so
        // items advance by exactly one position.
        items.push_back({box.x, (box.y + group[k + 1].y) / 2, box.width, 1});
    }
    const TXYWHRect& first = group.front();
    const TXYWHRect& last = group.back();
    const TStaveLines lines = StaveLinesAtColumn(stave, MiddleColumn(first));
    const int c = (2 * first.y + first.height - 1) / 2;
    const int y0 = lines.y[0];
    const int yLast = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    // Half the distance from the first ledger line to the nearest stave line, signed away from the
    // stave, places the space beyond the last line. With the top line at 100 and the ledger line
    // centred on 88, d is -6.
    const int d = c < y0 ? -((y0 - c + 1) / 2) : (c - yLast + 1) / 2;
    items.push_back(last);
    items.push_back({last.x, last.y + d, last.width, 1});
    return items;
}

void CWholeNoteScanner::ScanLedgerGroup(const std::vector<TXYWHRect>& group, int stave, TWholeNoteHits& hits) const
{
    const TStaveInfo* info = m_page.GetStaveInfo(stave);
    if (info == nullptr || group.empty())
        return;
    const TXYWHRect& first = group.front();
    const TStaveLines lines = StaveLinesAtColumn(*info, MiddleColumn(first));
    const bool above = (2 * first.y + first.height - 1) / 2 < lines.y[0];
    // The group must start with the line nearest the stave. Positions then run -2, -3, -4 above,
    // or 10, 11, 12 below five lines, in step with the interleaved items.
    int position = above ? -2 : 2 * lines.lineCount;
    for (const TXYWHRect& item : InterleaveLedgerGaps(group, *info)) {
        SplitAroundHeads(item, stave, position, hits);
        position += above ? -1 : 1;
    }
}

void CWholeNoteScanner::SplitAroundHeads(const TXYWHRect& item, int stave, int position,
                                         TWholeNoteHits& hits) const
{
    for (const TXYWHRect& piece : PiecesBesideHeads(item, stave))
        ReportLedgerPiece(m_page, piece, stave, position, hits);
}

std::vector<TXYWHRect> CWholeNoteScanner::PiecesBesideHeads(const TXYWHRect& item, int stave) const
{
    const CLocStave* object = m_page.StaveAt(stave);
    const int limit = NarrowestHead(StaveSpacing(m_page, stave));
    // items is a work list: what remains on either side of a stem's head is queued and tested
    // again against the heads, until a piece meets none. With S = 10, an item at 100 of width 60
    // and a head at 120 of width 15 leave widths 20 and 25.
    std::vector<TXYWHRect> items{item}, pieces;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Copied, not referenced, because push_back below may move the list's storage.
        const TXYWHRect q = items[k];
        bool covered = false;
        for (int s = 0; object != nullptr && s < object->GetStemCount() && !covered; ++s) {
            const CLocStem* stem = object->GetStem(s);
            for (int n = 0; stem != nullptr && n < stem->noteCount && !covered; ++n) {
                const TXYWHRect head = AsXYWH(stem->notes[static_cast<std::size_t>(n)].rect);
                if (!RectsOverlapOpen(head, q))
                    continue;
                covered = true;
                const TXYWHRect left{q.x, q.y, head.x - q.x, q.height};
                const TXYWHRect right{head.x + head.width, q.y, q.x + q.width - head.x - head.width, q.height};
                if (left.width >= limit)
                    items.push_back(left);
                if (right.width >= limit)
                    items.push_back(right);
            }
        }
        if (!covered)
            pieces.push_back(q);
    }
    return pieces;
}

namespace {

// The columns of [from, to) whose ink within a spacing around the line at
// lineY is only the line's: close to its row and no thicker than a line.
int BareLineColumns(const CLocPage& page, int from, int to, int lineY, int S)
{
    if (to <= from)
        return 0;
    // For S = 10 the full window is 11 rows and the band 7, both centred on lineY. Equal counts in
    // a column mean no ink outside the band, and at most 3 black pixels may lie within it.
    const int top = lineY - S / 2, height = 2 * (S / 2) + 1;
    const int bandTop = lineY - S / 5 - 1, bandHeight = 2 * (S / 5 + 1) + 1;
    std::vector<std::int16_t> all(static_cast<std::size_t>(to - from)), band(all.size());
    page.GetImage().CountColumnsBlack(from, top, to - from, height, all.data());
    page.GetImage().CountColumnsBlack(from, bandTop, to - from, bandHeight, band.data());
    int bare = 0;
    for (std::size_t k = 0; k < all.size(); ++k)
        bare += band[k] > 0 && band[k] == all[k] && band[k] <= S / 4 + 1 ? 1 : 0;
    return bare;
}

// Whether the line's rows hold ink in every column under the head and a
// little beyond it, up to the line's ends: a word's baseline breaks
// between its letters.
bool LineUnbrokenUnder(const CLocPage& page, const TXYWHRect& q, const TWholeNoteHit& hit, int lineY, int S)
{
    const int from = std::max(q.x, hit.x - S / 4), to = std::min(q.x + q.width, hit.x + hit.width + S / 4);
    if (to <= from)
        return false;
    std::vector<std::int16_t> band(static_cast<std::size_t>(to - from));
    page.GetImage().CountColumnsBlack(from, lineY - S / 5 - 1, to - from, 2 * (S / 5 + 1) + 1, band.data());
    // The span may run past a short line's ends; only breaks inside count.
    const auto inked = [](std::int16_t n) { return n > 0; };
    const auto first = std::find_if(band.begin(), band.end(), inked);
    const auto last = std::find_if(band.rbegin(), band.rend(), inked).base();
    // Without ink, first is the end and last the beginning, so the test fails. Otherwise up to S /
    // 10 white columns are forgiven: 2 at S = 20, none below 10.
    return first < last && std::count(first, last, std::int16_t{0}) <= S / 10;
}

bool LedgerLineBareBeside(const CLocPage& page, const TXYWHRect& q, const TWholeNoteHit& hit, int lineY, int S)
{
    const int right = q.x + q.width;
    // A head flush with an end of the line leaves an empty range on that side, which counts 0
    // columns and fails.
    return BareLineColumns(page, q.x, std::min(hit.x, right), lineY, S) >= kBareLineColumns
           && BareLineColumns(page, std::max(hit.x + hit.width, q.x), right, lineY, S) >= kBareLineColumns;
}

// The black pixels of one row across the middle half of a head's window.
int MiddleRowBlack(const CLocPage& page, const TWholeNoteHit& hit, int y, std::vector<std::int16_t>& counts)
{
    return page.GetImage().CountColumnsBlack(hit.x + hit.width / 4, y, hit.width / 2, 1, counts.data());
}

// Whether a row of [from, to] has at most limit black pixels across the
// middle of the window.
bool HasLightRow(const CLocPage& page, const TWholeNoteHit& hit, int from, int to, int limit)
{
    std::vector<std::int16_t> counts(static_cast<std::size_t>(std::max(hit.width / 2, 1)));
    for (int y = from; y <= to; ++y)
        if (MiddleRowBlack(page, hit, y, counts) <= limit)
            return true;
    return false;
}

// An open head stands alone between the lines: across the middle of its
// window a white row parts it from whatever lies beyond its ring on either
// side, and its hole leaves a light row near its middle. Letters, digits,
// dynamic marks and filled heads on a stem have neither.
bool StandsAloneWithAHole(const CLocPage& page, const TWholeNoteHit& hit, int S)
{
    const int c = hit.y + hit.height / 2, width = hit.width / 2;
    // With S = 20 and a window 30 wide, 15 columns are read: a row 11 to 19 away from the centre
    // on either side may hold 1 black pixel, and a row within 6 of it may hold 3. Searching
    // several rows lets the hole show beside a line that crosses it.
    return HasLightRow(page, hit, c - S + 1, c - S / 2 - 1, width / 8)
           && HasLightRow(page, hit, c + S / 2 + 1, c + S - 1, width / 8)
           && HasLightRow(page, hit, c - S / 3, c + S / 3, width / 4);
}

} // namespace

bool StrokeLeavesWindow(const CLocPage& page, const TXYWHRect& window, int S)
{
    const CRleImage& image = page.GetImage();
    // Only ink past the window's edge counts towards the reach, 15 rows at S = 20, and only in the
    // middle half of the columns. The ledger line itself is too thin to make such a run.
    const int reach = 3 * S / 4, top = window.y, bottom = window.y + window.height;
    for (int x = window.x + window.width / 4; x < window.x + window.width - window.width / 4; ++x) {
        int from = top - 1, to = 0;
        if (image.GetColumnRun(x, from, to) == 0 && top - from > reach)
            return true;
        from = bottom;
        if (image.GetColumnRun(x, from, to) == 0 && to - bottom > reach)
            return true;
    }
    return false;
}

void ReportLedgerPiece(CLocPage& page, const TXYWHRect& q, int stave, int position, TWholeNoteHits& hits)
{
    // A whole note's ledger line reaches past its head on both sides: the
    // short strokes of letters, digits, accents and signs that the ledger
    // search also returns are narrower than two and a half spacings.
    const TStaveInfo* info = page.GetStaveInfo(stave);
    // Doubling both sides keeps the limit exact in integers: at a spacing of 11, a width of 27
    // fails and 28 passes.
    if (info == nullptr || 2 * q.width < 5 * info->spacing)
        return;
    const TStaveLines lines = StaveLinesAtColumn(*info, MiddleColumn(q));
    const int g = lines.GetPositionY(2) - lines.GetPositionY(0) + 1;
    const TXYWHRect B{q.x, (2 * q.y + q.height - 1) / 2 - g / 2, q.width, g};
    if (!InsidePage(page, B))
        return;
    // Marks where this piece's hits begin, so the filter below leaves earlier ones untouched.
    const std::size_t first = hits.size();
    if ((position & 1) != 0)
        ClassifyOnSpace(page, B, stave, position, hits);
    else
        ClassifyOnLine(page, B, stave, position, hits);
    // The line a whole note sits on or beside shows bare on both sides of
    // its head; a beam, a word's letters or a dynamic mark taken for a
    // ledger line has ink above or below it there.
    const int S = info->spacing;
    // An item in a space lies between lines, so the line checked is half a spacing back towards
    // the stave: below the item when above the stave, above it otherwise. The outer line may not
    // exist.
    const int lineY = (position & 1) == 0 ? q.y : position < 0 ? q.y + S / 2 : q.y - S / 2;
    const auto stray = [&](const TWholeNoteHit& hit) {
        return !LineUnbrokenUnder(page, q, hit, lineY, S) || !LedgerLineBareBeside(page, q, hit, lineY, S)
               || !StandsAloneWithAHole(page, hit, S)
               || StrokeLeavesWindow(page, {hit.x, hit.y, hit.width, hit.height}, S);
    };
    hits.erase(std::remove_if(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(), stray), hits.end());
}

void ClassifyOnLine(CLocPage& page, TXYWHRect B, int stave, int position, TWholeNoteHits& hits)
{
    const int S = StaveSpacing(page, stave);
    int b = 0;
    if (S <= 0 || !WidenToHeadWidth(page, B, S, b))
        return;
    const CQuarterColumns band(page.GetImage(), B.x, B.y, B.width, B.height);
    struct TWindow {
        int x, count;
    };
    std::vector<TWindow> windows;
    for (int x = B.x; x <= B.x + B.width - b; ++x)
        windows.push_back({x, band.Sum(x, x + b)});
    // The windows with most ink are tried first; the stable sort keeps equal ones in left-to-right
    // order, so the result does not vary.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const TWindow& a, const TWindow& c) { return a.count > c.count; });
    std::vector<int> accepted;
    for (const TWindow& w : windows) {
        // A window starting within half a head of an accepted one is the same place seen again:
        // with b = 15, anything up to 7 columns away.
        if (std::any_of(accepted.begin(), accepted.end(), [&](int x) { return std::abs(w.x - x) <= b / 2; }))
            continue;
        if (!RingSides(band, w.x, b))
            continue;
        // Accepted before the net answers, so a refusal still blocks the neighbours and the net is
        // not asked again for nearly the same window. Windows failing the side test block nothing.
        accepted.push_back(w.x);
        ConfirmHeadByNet(page, {w.x, B.y, b, B.height}, S, stave, position, true, hits);
    }
}

void ClassifyOnSpace(CLocPage& page, TXYWHRect B, int stave, int position, TWholeNoteHits& hits)
{
    const int S = StaveSpacing(page, stave);
    int b = 0;
    if (S <= 0 || !WidenToHeadWidth(page, B, S, b))
        return;
    const CQuarterColumns band(page.GetImage(), B.x, B.y, B.width, B.height);
    // The central third of the window, relative to its start: b = 15 gives [5, 10). Its width E is
    // also the distance below which two windows compete.
    const int from = (2 * b + 3) / 6, to = (4 * b + 3) / 6, E = to - from;
    struct TWindow {
        int x, density, middle;
    };
    std::vector<TWindow> kept;
    for (int x = B.x; x <= B.x + B.width - b; ++x) {
        const TRingProfile ring = RingProfile(band, x, b);
        if (!ring.ok)
            continue;
        const TWindow w{x, ring.density, band.Sum(x + from, x + to)};
        const auto near = [&](const TWindow& a) { return std::abs(w.x - a.x) < E; };
        // Darker sides win, then less ink in the middle; on a full tie the window further left
        // stays.
        const bool weaker = std::any_of(kept.begin(), kept.end(), [&](const TWindow& a) {
            return near(a) && (w.density < a.density || (w.density == a.density && w.middle >= a.middle));
        });
        if (weaker)
            continue;
        // The new window has beaten its near rivals, so they go, and the windows kept remain at
        // least E columns apart.
        kept.erase(std::remove_if(kept.begin(), kept.end(), near), kept.end());
        kept.push_back(w);
    }
    for (const TWindow& w : kept)
        ConfirmHeadByNet(page, {w.x, B.y, b, B.height}, S, stave, position, false, hits);
}

TRingProfile MeasureRingProfile(const CLocPage& page, int x, int y, int b, int h)
{
    // The size is tested before the band is built, so no columns are counted for a window too
    // small to judge.
    if (h <= 3 || b <= 1)
        return {};
    return RingProfile(CQuarterColumns(page.GetImage(), x, y, b, h), x, b);
}

bool HasRingSides(const CLocPage& page, const TXYWHRect& window)
{
    if (window.height <= 3 || window.width <= 1)
        return false;
    return RingSides(CQuarterColumns(page.GetImage(), window.x, window.y, window.width, window.height), window.x,
                     window.width);
}

void AddWholeNoteChords(const TWholeNoteHits& hits, CLocStemLists& stemLists)
{
    TWholeNoteHits copy = hits;
    if (copy.empty())
        return;
    // The first hit's width serves as the sideways limit for the whole list, whatever stave a hit
    // belongs to.
    const int a = copy.front().width;
    CWholeNoteHeads heads;
    while (!copy.empty()) {
        const TWholeNoteHit first = copy.front();
        heads.ClearHeads();
        TWholeNoteHits rest;
        for (std::size_t k = 0; k < copy.size(); ++k) {
            const TWholeNoteHit& h = copy[k];
            // The first hit always joins, so the list shrinks each round and the loop ends. Others
            // are compared with that hit alone: at width 15, hits at 100 and 105 share a chord if
            // their positions differ, while one at 140 waits for a later round.
            const bool joins = k == 0
                               || (std::abs(h.x - first.x) <= a && h.stave == first.stave
                                   && h.position != first.position);
            if (joins)
                heads.AddHead(CRect(h.x, h.y, h.x + h.width, h.y + h.height), h.position);
            else
                rest.push_back(h);
        }
        // Caught per chord, so the loop still goes on to the hits left over, which may belong to
        // other staves.
        try {
            stemLists.AddChord(first.stave, heads);
        } catch (const CLocExc&) {
            // A stave whose stem slots are full keeps what it has.
        }
        copy = std::move(rest);
    }
}

} // namespace jx
