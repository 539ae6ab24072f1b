// Note heads searched along the stave rather than along a stem: short
// vertical runs at every staff position that the head fit takes for a
// filled head, merged, with clusters probed again by stems at their edges;
// candidates a beam runs through are dropped. Along every stem the head
// nets confirm the places its trials list.
#include "Locator/ColumnInkBand.h"
#include "Locator/HeadNetCodes.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr int kMaxNetItems = 100;

// MergeHeadCandidates relies on x coming first: it stops looking for partners at the first head
// that starts past the group.
bool ByXThenY(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// Intervals [p, p + lp) and [q, q + lq) share a point.
bool IntervalsOverlap(int p, int lp, int q, int lq)
{
    return p < q ? q < p + lp : p < q + lq;
}

} // namespace

// Leaves the list sorted and merged. Without a valid stave the old list stays as it is; a stave
// with a single column gets an empty one, as the search runs between neighbouring columns.
void CLocStave::CollectHeadCandidates()
{
    const TStaveInfo* stave = m_params.staveInfo;
    if (m_params.valid == 0 || stave == nullptr || stave->columnCount < 1 || stave->spacing <= 0)
        return;
    const CRleImage& image = m_pPage->GetImage();
    const int S = stave->spacing;
    const int L = stave->columns[0].lineCount;
    const int a = 2 * L - 2;
    m_headCandidates.clear();
    // The head windows of one staff position slide along the stave a
    // column at a time.
    CColumnInkBand band(image);
    // With five lines a is 8 and i runs from -8 to 15: 24 positions, where the lines themselves
    // span only 8 steps.
    for (int i = -a; i < a + 2 * (L - 1); ++i) {
        for (int k = 0; k < stave->columnCount - 1; ++k) {
            const TStaveLines& column = stave->columns[static_cast<std::size_t>(k)];
            const TStaveLines& next = stave->columns[static_cast<std::size_t>(k + 1)];
            const int xk = column.x, xk1 = next.x;
            const int yk = column.GetPositionY(i), yk1 = next.GetPositionY(i);
            const int span = xk1 - xk + 1;
            int size[2] = {};
            m_params.GetHeadSize(column, size);
            const int h2 = S / 2, half = (size[0] + 1) / 2;
            for (int x = xk; x < xk1 - 1; ++x) {
                // The row follows the stave's slant between the two columns: with xk 100, xk1 109,
                // yk 50 and yk1 55, column 103 gives 50 + 4 * 5 / 10 = 52.
                const int y = yk + ((x - xk + 1) * (yk1 - yk)) / span;
                int from = y, to = 0;
                if (image.GetColumnRun(x, from, to) != 0)
                    continue;
                const int length = to - from;
                if (length < S / 2 || length > 10 * S)
                    continue;
                // The window is centred on x and y: with S 20 and a head width of 25 it covers 27
                // columns and 19 rows.
                const CRect head(x - half, y - h2 + 1, x + half + 1, y + h2);
                CLocNote note(m_pPage);
                if (!note.IsFilledHeadAt(1, head, m_params, &band))
                    continue;
                AppendHeadCandidate(m_headCandidates, AsXYWH(head));
            }
        }
    }
    std::sort(m_headCandidates.begin(), m_headCandidates.end(), ByXThenY);
    MergeHeadCandidates();
}

// Compares with the last entry only, so the windows of one position must come in order of x.
// Windows 27 wide on the same row join up to 8 columns apart (19 / 27 is 0.704), while 9 apart (18
// / 27) starts a new entry. A row shifted by the slant starts one too, which is left to
// MergeHeadCandidates.
void CLocStave::AppendHeadCandidate(std::vector<TXYWHRect>& list, const TXYWHRect& q)
{
    if (!list.empty()) {
        TXYWHRect& p = list.back();
        const int smaller = std::min(p.width * p.height, q.width * q.height);
        if (p.y == q.y && p.height == q.height && smaller > 0
            && static_cast<float>(OverlapArea(p, q)) / static_cast<float>(smaller) > 0.7f) {
            p = RectUnion(p, q);
            return;
        }
    }
    list.push_back(q);
}

// Needs the list sorted by ByXThenY. A head that meets no other stays; a group is replaced by what
// the probe stems find in it, which may be nothing. Those finds wait in probed until the loop is
// done, so they are not merged again.
void CLocStave::MergeHeadCandidates()
{
    std::vector<TXYWHRect>& list = m_headCandidates;
    list.reserve(list.size() * 2);
    std::vector<TXYWHRect> probed;
    for (std::size_t j = 0; j < list.size();) {
        TXYWHRect group = list[j];
        int members = 1;
        for (std::size_t k = j + 1; k < list.size();) {
            if (group.x + group.width - 1 < list[k].x)
                break;
            if (IntervalsOverlap(group.x, group.width, list[k].x, list[k].width)
                && IntervalsOverlap(group.y, group.height, list[k].y, list[k].height)) {
                group = RectUnion(group, list[k]);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                ++members;
                // The grown group may now meet heads passed over before because their rows lay
                // apart, so the scan starts again.
                k = j + 1;
                continue;
            }
            ++k;
        }
        if (members > 1) {
            // Touching heads (a second, a cluster): the probe stems tell
            // them apart.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            ProbeHeads(group, probed);
            continue;
        }
        ++j;
    }
    list.insert(list.end(), probed.begin(), probed.end());
    std::sort(list.begin(), list.end(), ByXThenY);
}

// Stands a temporary stem three columns wide on the cluster's left edge, and one on its right edge
// when it is wider than 1.75 spacings: with S 20, from 36 columns on. staveInfo must be set, which
// CollectHeadCandidates has tested.
void CLocStave::ProbeHeads(const TXYWHRect& r, std::vector<TXYWHRect>& out)
{
    const int S = m_params.staveInfo->spacing;
    const auto probe = [&](int left) {
        CLocStem stem(m_pPage);
        stem.rect = stem.bounds = CRect(left, r.y, left + 3, r.y + r.height);
        stem.LocateNotesQuick(m_params);
        for (int i = 0; i < stem.noteCount; ++i)
            out.push_back(AsXYWH(stem.notes[static_cast<std::size_t>(i)].rect));
    };
    probe(r.x);
    if (S * 1750 >= r.width * 1000)
        return;
    probe(r.x + r.width - 3);
}

// Reads the beams kept in the stems, so it has an effect only once those are found. A beam is
// tested along both its long edges, t rows apart, and by ReachesRect; one hit drops the head.
void CLocStave::DropHeadCandidatesOnBeams()
{
    const int S = m_params.staveInfo != nullptr ? m_params.staveInfo->spacing : 0;
    for (int i = 0; i < m_nStemCount; ++i) {
        const CLocStem& stem = m_stems[static_cast<std::size_t>(i)];
        for (const TLocBeam& beam : stem.beams) {
            if (beam.present == 0)
                continue;
            const int x0 = beam.start.x, y0 = beam.start.y, x1 = beam.end.x, y1 = beam.end.y, t = beam.thickness;
            if (x1 - x0 + 1 < 2 * S)
                continue;
            // Walks backwards so that erasing entry k leaves the indexes still to come unchanged.
            for (std::size_t k = m_headCandidates.size(); k-- > 0;) {
                const TXYWHRect& r = m_headCandidates[k];
                if (r.IntersectsSegment(x0, y0, x1, y1) || r.IntersectsSegment(x0, y0 + t, x1, y1 + t)
                    || beam.ReachesRect(CRect(r.x, r.y, r.x + r.width, r.y + r.height), m_params) != 0)
                    m_headCandidates.erase(m_headCandidates.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
}

void CLocPage::CollectHeadCandidates()
{
    try {
        for (int s = 0; s < GetStaveCount(); ++s)
            StaveAt(s)->CollectHeadCandidates();
    } catch (const CLocExc&) {
        // The staves collected so far keep their candidates.
    }
}

void CLocPage::DropHeadCandidatesOnBeams()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->DropHeadCandidatesOnBeams();
}

// Picks the box of one actual head, not an averaged one: widths of 20, 22 and 30 have the mean 24,
// so the box 22 wide is returned. On a tie the earlier one stays.
TXYWHRect CLocStave::GetTypicalHead() const
{
    struct TSpan {
        int d;
        TXYWHRect hull;
    };
    std::vector<TSpan> spans;
    for (int i = 0; i < m_nStemCount; ++i) {
        const CLocStem& stem = m_stems[static_cast<std::size_t>(i)];
        const TXYWHRect s = AsXYWH(stem.rect);
        for (int k = 0; k < stem.noteCount; ++k) {
            const CLocNote& note = stem.notes[static_cast<std::size_t>(k)];
            if (note.solid == 0)
                continue;
            const TXYWHRect head = AsXYWH(note.rect);
            const int cs = (2 * s.x + s.width - 1) / 2, ch = (2 * head.x + head.width - 1) / 2;
            if (ch < cs) {
                // The width runs from the head's outer edge to the stem's far edge: a head at x
                // 100, left of a stem at x 120 that is 3 wide, gives 123 - 100 = 23.
                const int d = s.x + s.width - head.x;
                spans.push_back({d, {head.x, head.y, d, head.height}});
            } else if (ch > cs) {
                const int d = head.x + head.width - s.x;
                spans.push_back({d, {s.x, head.y, d, head.height}});
            } else {
                spans.push_back({head.width, head});
            }
        }
    }
    if (spans.empty())
        return {};
    long long sum = 0;
    for (const TSpan& span : spans)
        sum += span.d;
    const int mean = static_cast<int>(sum / static_cast<long long>(spans.size()));
    TXYWHRect best;
    for (const TSpan& span : spans) {
        if (std::abs(span.d - mean) < std::abs(best.width - mean))
            best = span.hull;
    }
    return best;
}

void CLocStem::LocateNotesQuick(const CStaveParams& params)
{
    quick = 1;
    // The beam line stacks grow first, so that the direction below reads
    // every line at the ends.
    ExtendEndLines(0, params);
    ExtendEndLines(1, params);
    // Callers probe a copy run on past the stem's own ends: the trials
    // kept from the original would never reach the rows it gained.
    trialCount = 0;
    // FillTrials returns at once when trialCount is above 0, so without the reset it would keep
    // the old table.
    FillTrials(params);
    noteCount = 0;
    for (int i = 0; i < trialCount && noteCount < kMaxNotes; ++i) {
        const THeadTrial& trial = trials[static_cast<std::size_t>(i)];
        // Each trial is fitted in the next free slot; a failed one is reset and its slot used
        // again, so the notes stay without gaps.
        CLocNote& note = notes[static_cast<std::size_t>(noteCount)];
        note.Reset();
        // A trial left of the stem holds a head anchored at its right edge.
        if (note.Locate(trial.side == 0 ? 1 : 0, trial.position, trial.rect, params) == 1)
            ++noteCount;
        else
            note.Reset();
    }
    SortNotes();
    if (noteCount > 0)
        DropHeadsAtStemEnd();
}

// Appends to confirmedHeads the places where a net sees a head. Unlike LocateNotesQuick it keeps a
// trial table already filled. The end lines are extended first because FillTrials keeps its trials
// clear of the rows they take.
void CLocStem::FillConfirmedHeads(const CStaveParams& params)
{
    ExtendEndLines(0, params);
    ExtendEndLines(1, params);
    FillTrials(params);
    vantor::Vantor* front = page != nullptr ? page->GetFront() : nullptr;
    if (front == nullptr || params.staveInfo == nullptr)
        return;
    const int S = params.staveInfo->spacing;
    const int w = std::max(params.headWidthA, S);
    int given[kMaxNetItems];
    int items = 0;
    for (int i = 0; i < trialCount && items < kMaxNetItems; ++i) {
        const THeadTrial& trial = trials[static_cast<std::size_t>(i)];
        // FillTrials can list a position once for each side, but both sides are asked below, so a
        // position already seen is skipped.
        if (std::find(given, given + items, trial.position) != given + items)
            continue;
        given[items++] = trial.position;
        const int y = (trial.rect.top + trial.rect.bottom - 1) / 2;
        // Even positions are lines: for a stave of five, FillTrials numbers them 136 down to 128,
        // with the odd spaces between.
        const bool onLine = trial.position % 2 == 0;
        for (int side = 0; side < 2 && confirmedHeadCount < kMaxTrials; ++side) {
            const TXYWHRect head{side == 0 ? rect.left - w : rect.right, y - S / 2, w, S};
            const TXYWHRect square = MakeSquareAround(head, S);
            if (!page->IsRectInPage(square.x, square.y, square.width, square.height))
                continue;
            const vantor::Rect at{square.x, square.y, square.width, square.height};
            const int code = (onLine ? front->ClassifyStemNoteOnLine(at) : front->ClassifyStemNoteInSpace(at)).code;
            // Other answers, kFilledHeadCode too, add nothing. What is stored is the head's box,
            // not the larger square shown to the net.
            if (code == kHeadCode)
                confirmedHeads[static_cast<std::size_t>(confirmedHeadCount++)]
                    = {CRect(head.x, head.y, head.x + head.width, head.y + head.height), side, trial.position};
        }
    }
}

} // namespace jx
