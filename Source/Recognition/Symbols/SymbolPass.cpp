/*
 * Tests boxes of ink found on the page against a set of optional recognizers and records what they
 * accept. Run gathers the boxes, then ClassifyBoxes tries them singly, in pairs if asked, and last
 * against whole-note regions and the clean-up readers. m_flags chooses among the tests, and an
 * empty entry in m_analysers skips its own. The shared list m_boxes carries the state: an accepted
 * box is marked consumed or removed, so later stages work on what is still unexplained.
 */
#include "Symbols/SymbolPass.h"

#include "Job/RecogOptions.h"
#include "Locator/LocPage.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/OriginalImageScope.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "Threads/CMacProgressThread.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The simile-mark net's answer for a measure-repeat sign.
constexpr vantor::SymbolCode kSimileMarkCode = 193;

// Drops the sign of left: a box with left -40 and right 60 covers columns 40 to 60.
CRect BoxRect(const TBox16& box) { return CRect(std::abs(box.left), box.top, box.right, box.bottom); }

TXYWHRect BoxXYWH(const TBox16& box)
{
    const int left = std::abs(box.left);
    return {left, box.top, box.right - left, box.bottom - box.top};
}

// Halfway between the first and last line: five lines from 100 to 140 give 120. A count of 0 is
// raised to 1, so y[0] then serves as both.
int ColumnMiddleLine(const TStaveLines& lines)
{
    return (lines.y[0] + lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)])
           / 2;
}

// Whether b lies inside a (a's left taken as absolute).
bool BoxInside(const TBox16& b, const TBox16& a)
{
    return std::abs(a.left) <= std::abs(b.left) && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
}

} // namespace

CSymbolPass::CSymbolPass(const CRleImage& rle, const TStaveList& staves, CLocPage* page)
    : m_rle(rle), m_staves(staves), m_pPage(page)
{
    m_columnBuf.resize(static_cast<std::size_t>(std::max(rle.GetWidth(), 1)));
    m_boxes.reserve(kFirstCapacity);
}

// Both ways out close the progress range that was opened. A cancel after the search leaves the
// boxes found but unclassified.
void CSymbolPass::Run(CProgressInterface* progress)
{
    if (progress == nullptr) {
        FindCandidateBoxes();
        ClassifyBoxes(nullptr);
        return;
    }
    progress->BeginRange(2);
    FindCandidateBoxes();
    progress->Step(1);
    if (progress->IsCancelled()) {
        progress->EndRange();
        return;
    }
    ClassifyBoxes(progress);
    progress->Step(1);
    progress->EndRange();
}

// Compares squared distances from the centre of rect: beside a stave to the middle of its nearer
// end, between its ends only vertically. A centre at (40, 280) and a stave starting at x 100 with
// its middle at 200 give 3600 + 6400 = 10000. Equal distances keep the earlier stave, and with no
// staves the answer is 0.
int CSymbolPass::NearestStave(const CRect& rect) const
{
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    int best = 0;
    long long bestDistance = -1;
    for (int s = 0; s < std::clamp(m_staves.count, 0, TStaveList::kMaxStaves); ++s) {
        const TStaveInfo& stave = m_staves.staves[static_cast<std::size_t>(s)];
        const TStaveLines& first = stave.columns[0];
        const TStaveLines& last
            = stave.columns[static_cast<std::size_t>(std::clamp(stave.columnCount, 1, TStaveInfo::kMaxColumns) - 1)];
        const int x0 = first.x, xN = last.x, m0 = ColumnMiddleLine(first), mN = ColumnMiddleLine(last);
        long long distance = 0;
        if (cx < x0)
            distance = static_cast<long long>(cx - x0) * (cx - x0) + static_cast<long long>(cy - m0) * (cy - m0);
        else if (cx <= xN)
            distance = static_cast<long long>(cy - (m0 + mN) / 2) * (cy - (m0 + mN) / 2);
        else
            distance = static_cast<long long>(cx - xN) * (cx - xN) + static_cast<long long>(cy - mN) * (cy - mN);
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

// Touching edges count as inside. PairPass calls this for an accepted pair, so that fragments of
// the same symbol are not tried again.
void CSymbolPass::ConsumeInside(const CRect& rect)
{
    for (TBox16& box : m_boxes)
        if (!IsConsumed(box) && box.left >= rect.left && box.right <= rect.right && box.top >= rect.top
            && box.bottom <= rect.bottom)
            Consume(box);
}

// On success box grows to cover the flags joined to the rest, and PairPass then consumes whatever
// lies inside the larger rectangle.
bool CSymbolPass::ClassifyRest(CRect& box, int stave)
{
    int code = 0;
    // The 8 before an ottava line's dashes has an eighth rest's outline.
    if (!m_analysers.rest || m_pPage->HitsOttava(box) || BeforeOpeningClef(box, stave)
        || !m_analysers.rest(box, stave, code))
        return false;
    // An eighth or shorter rest may have left its flag as a box of its own
    // just above it; the two together must still read as a rest.
    CRect R = box;
    // A joined box is consumed, so the search cannot find it again, and a code outside 5 to 7 ends
    // the growth. For a rest at left 100, top 200, 20 wide and 40 high, the upper box must lie
    // within columns 90 to 130 and have its bottom at 181 to 200.
    while (code >= 5 && code <= 7 && !m_boxes.empty()) {
        const int halfWidth = R.Width() / 2;
        auto above = std::find_if(m_boxes.begin(), m_boxes.end(), [&](const TBox16& b) {
            return !IsConsumed(b) && b.bottom <= R.top && std::abs(b.left) >= R.left - halfWidth
                   && b.right <= R.right + halfWidth && R.top - b.bottom < R.Height() / 2;
        });
        if (above == m_boxes.end())
            break;
        CRect U(std::min<int>(std::abs(above->left), R.left), std::min<int>(above->top, R.top),
                std::max<int>(above->right, R.right), std::max<int>(above->bottom, R.bottom));
        int unionCode = 0;
        // Only a box as high as a hook may be one for the net: the pieces of
        // slurs and beams above a rest are thinner.
        const std::size_t s = static_cast<std::size_t>(std::clamp(stave, 0, TStaveList::kMaxStaves - 1));
        const bool hookHigh = 2 * (above->bottom - above->top) >= m_staves.staves[s].spacing;
        if (!m_analysers.rest(U, stave, unionCode) && !(hookHigh && ReadFlaggedRestByNet(U, stave, code, unionCode)))
            break;
        R = U;
        Consume(*above);
        code = unionCode;
    }
    try {
        m_pPage->rests.Add(stave, R, code, 0);
    } catch (const CLocExc&) {
        // The rest was seen; the box is taken all the same.
    }
    box = R;
    return true;
}

// Accepts only a code higher than the one already read, up to 7: from 5 the net may answer 6 or 7,
// and from 7 nothing passes. U changes only on success, but unionCode may be written either way,
// so the caller must ignore it on false.
bool CSymbolPass::ReadFlaggedRestByNet(CRect& U, int stave, int code, int& unionCode) const
{
    // A hand-drawn face's thirty-second rest, its upper hook a box of its
    // own, fails the shape tests as a whole; the net still reads it, where
    // the hook alone would be taken for half a quarter rest.
    CRect found;
    int netCode = 0;
    if (!m_analysers.restByNet || !m_analysers.restByNet(U, stave, found, unionCode, netCode) || unionCode <= code
        || unionCode > 7 || found.Width() == 0 || found.Height() == 0)
        return false;
    U = found;
    return true;
}

// Takes two agreeing answers, the detector's and then the net's; what is stored is the detector's
// rectangle. The stave number is used directly as an index, so it must be in range.
bool CSymbolPass::ClassifyMeasureRepeat(const CRect& box, int stave)
{
    CRect found;
    int weak = 0;
    if (!m_analysers.measureRepeat || !m_analysers.measureRepeat(box, stave, found, weak))
        return false;
    // The simile-mark net confirms it on a square as high as the stave,
    // centred on the detector's rectangle.
    const int cx = (2 * found.left - 1 + found.Width()) / 2, cy = (2 * found.top - 1 + found.Height()) / 2;
    const TStaveLines lines = StaveLinesAt(m_staves.staves[static_cast<std::size_t>(stave)], cx);
    // The outer lines set the side: rows 100 to 180 make D 81, and around cx = 110 the square
    // covers columns 70 to 150.
    const int D = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)]
                  - lines.y[0] + 1;
    const vantor::Rect square{cx - D / 2, cy - D / 2, D, D};
    vantor::Vantor* front = m_pPage->GetFront();
    if (front == nullptr || !m_pPage->IsRectInPage(square.x, square.y, square.width, square.height)
        || front->ClassifySimileMark(square).code != kSimileMarkCode)
        return false;
    m_pPage->measureRepeats.Add(stave, found, static_cast<std::uint8_t>(weak));
    return true;
}

// The order matters: the first test to accept ends the chain. The caller's rectangle may come back
// changed, as ClassifyRest does when it joins a flag.
bool CSymbolPass::Classify(CRect& box)
{
    const int stave = NearestStave(box);
    if ((m_flags & kRests) != 0 && ClassifyRest(box, stave))
        return true;
    // The 8 before an ottava line's dashes, worn until its loops run full,
    // has a whole note's outline.
    if ((m_flags & kWholeNotes) != 0 && m_analysers.wholeNote && !m_pPage->HitsOttava(box)) {
        // A CLocExc out of the whole-note test counts as taken, so the later tests do not get the
        // box.
        try {
            if (m_analysers.wholeNote(box, stave))
                return true;
        } catch (const CLocExc&) {
            return true;
        }
    }
    if ((m_flags & kStemTest) != 0 && m_analysers.stem && m_analysers.stem(box, stave))
        return true;
    // The recognizer stores the fitted rectangle; the box keeps its own.
    if ((m_flags & kDynamics) != 0 && m_analysers.dynamics && m_analysers.dynamics(CRect(box), stave))
        return true;
    return (m_flags & kMeasureRepeats) != 0 && ClassifyMeasureRepeat(box, stave);
}

// List order is not kept. The callback runs once for each box, which lets the clean-ups store
// symbols from inside it, but it must not add or remove boxes itself.
void CSymbolPass::RemoveBoxesIf(const std::function<bool(const TBox16&)>& taken)
{
    // The last box takes the place of a removed one, which is examined again.
    for (std::size_t i = 0; i < m_boxes.size();) {
        if (taken(m_boxes[i])) {
            m_boxes[i] = m_boxes.back();
            m_boxes.pop_back();
        } else {
            ++i;
        }
    }
}

void CSymbolPass::RemoveConsumed() { RemoveBoxesIf(IsConsumed); }

// A box inside the other makes no pair. Otherwise their union may be at most limit wide and high:
// with a limit of 80, columns 100 to 130 and 150 to 185 span 85 and fail.
bool CSymbolPass::IsPairCandidate(const TBox16& a, const TBox16& b, int limit)
{
    if (BoxInside(b, a) || BoxInside(a, b))
        return false;
    const int left = std::min(std::abs(a.left), std::abs(b.left));
    return std::max(a.right, b.right) - left <= limit && std::max(a.bottom, b.bottom) - std::min(a.top, b.top) <= limit;
}

// Joins boxes whose union spans at most four times A, and leaves box j after its first success.
// Boxes are only marked here, not removed, so the indices and count hold throughout the loops;
// ClassifyBoxes drops the marked ones afterwards.
bool CSymbolPass::PairPass(int A, CProgressInterface* progress)
{
    const int L = 4 * A;
    const int count = static_cast<int>(m_boxes.size());
    if (progress != nullptr)
        progress->BeginRange(std::max(count - 1, 1));
    bool taken = false;
    for (int j = 0; j + 1 < count; ++j) {
        for (int k = j + 1; k < count && !IsConsumed(m_boxes[static_cast<std::size_t>(j)]); ++k) {
            const TBox16 a = m_boxes[static_cast<std::size_t>(j)], b = m_boxes[static_cast<std::size_t>(k)];
            if (IsConsumed(b) || !IsPairCandidate(a, b, L))
                continue;
            const CRect before(std::min(std::abs(a.left), std::abs(b.left)), std::min(a.top, b.top),
                               std::max(a.right, b.right), std::max(a.bottom, b.bottom));
            // Classify may change U, so the original union is kept too and both areas are cleared
            // of boxes.
            CRect U = before;
            if (U.Width() == 0 || U.Height() == 0 || !Classify(U))
                continue;
            Consume(m_boxes[static_cast<std::size_t>(j)]);
            Consume(m_boxes[static_cast<std::size_t>(k)]);
            ConsumeInside(U);
            ConsumeInside(before);
            taken = true;
            break;
        }
        if (progress != nullptr) {
            progress->Step(1);
            if (progress->IsCancelled())
                break;
        }
    }
    if (progress != nullptr)
        progress->EndRange();
    return taken;
}

// Width and height are one more than the difference of the edges: left 10 and right 19 give 10.
void CSymbolPass::GetBoxes(std::vector<TXYWHRect>& list) const
{
    list.resize(m_boxes.size());
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const TBox16& b = m_boxes[i];
        list[i] = {b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1};
    }
}

// A cancel seen after the single boxes skips only the pair pass; the whole-note removal and the
// clean-ups still run if their flags are set.
void CSymbolPass::ClassifyBoxes(CProgressInterface* progress)
{
    const int staveCount = std::clamp(m_staves.count, 0, TStaveList::kMaxStaves);
    int spacing = 0;
    for (int s = 0; s < staveCount; ++s)
        spacing += m_staves.staves[static_cast<std::size_t>(s)].spacing;
    // Mean spacing rounded down: 18 and 21 give 19, so a pair may span 76. Without staves it is 0.
    const int A = staveCount > 0 ? spacing / staveCount : 0;
    if (progress != nullptr)
        progress->BeginRange(2);

    for (TBox16& box : m_boxes) {
        if (IsConsumed(box) || box.top == box.bottom || box.left == box.right)
            continue;
        CRect rect = BoxRect(box);
        if (Classify(rect))
            Consume(box);
    }
    if (progress != nullptr)
        progress->Step(1);
    if ((m_flags & kPairPass) != 0 && (progress == nullptr || !progress->IsCancelled())) {
        // Consumed boxes go first because the work of the pair pass grows with the square of the
        // count. The second call drops those the pairs used up.
        RemoveConsumed();
        PairPass(A, progress);
        RemoveConsumed();
    }
    if (progress != nullptr)
        progress->Step(1);
    if ((m_flags & kWholeNotes) != 0 && m_analysers.wholeNoteScan)
        RemoveWholeNoteRegions();
    if ((m_flags & kRests) != 0)
        RunCleanUps();
    if (progress != nullptr)
        progress->EndRange();
}

// Only clefs of this stave with a value below 128 count. With a clef ending at 180, a box starting
// at 179 is before it even if the two overlap, and one starting at 180 is not.
bool CSymbolPass::BeforeOpeningClef(const CRect& box, int stave) const
{
    for (int i = 0; i < m_pPage->clefs.GetCount(); ++i) {
        const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(m_pPage->clefs.GetAt(i));
        if (clef->stave == stave && clef->value < 128 && box.left < clef->rect.right)
            return true;
    }
    return false;
}

// The scan gets the remaining boxes in one call, clipped to the page. The caller has to check that
// wholeNoteScan is set.
void CSymbolPass::RemoveWholeNoteRegions()
{
    std::vector<TXYWHRect> candidates;
    candidates.reserve(m_boxes.size());
    for (const TBox16& box : m_boxes) {
        if (IsConsumed(box))
            continue;
        TXYWHRect rect{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
        m_pPage->ClipRectToPage(rect);
        candidates.push_back(rect);
    }
    std::vector<TXYWHRect> regions;
    m_analysers.wholeNoteScan(candidates, regions);
    // A box mostly inside a head, or a head mostly inside the box, was the
    // head's ink.
    for (const TXYWHRect& region : regions)
        RemoveBoxesIf([&region](const TBox16& box) {
            const TXYWHRect rect = BoxXYWH(box);
            // Dividing by the smaller area covers both cases: a 20 by 20 box and a 30 by 20 region
            // sharing 170 pixels give 170000 / 400 = 425, and the box goes. The test M > 0 keeps
            // an empty box from dividing by zero.
            const long long M = std::min(static_cast<long long>(rect.width) * rect.height,
                                         static_cast<long long>(region.width) * region.height);
            return M > 0 && OverlapArea(rect, region) * 1000LL / M >= 400;
        });
}

// The readers run in turn over what is left: a box taken by the rest net is not offered to the
// trill reader, nor one taken there to the digit reader.
void CSymbolPass::RunCleanUps()
{
    // The clean-ups read the page as it was before the erasing; the erased
    // image is back in place whatever leaves them.
    COriginalImageScope original(*m_pPage);

    if (m_analysers.restByNet)
        RemoveBoxesIf([this](const TBox16& box) {
            const CRect rect = BoxRect(box);
            const int stave = NearestStave(rect);
            CRect found;
            int code = 0, netCode = 0;
            if (BeforeOpeningClef(rect, stave) || !m_analysers.restByNet(rect, stave, found, code, netCode)
                || found.Width() == 0 || found.Height() == 0)
                return false;
            // The net's own rectangle is stored, not the box; an empty one was refused above.
            m_pPage->rests.Add(stave, found, code, netCode);
            return true;
        });
    if (m_analysers.trill)
        RemoveBoxesIf([this](const TBox16& box) {
            TXYWHRect rect = BoxXYWH(box);
            m_pPage->ClipRectToPage(rect);
            CRect found;
            if (!m_analysers.trill(rect, found))
                return false;
            const TXYWHRect answer{found.left, found.top, found.Width(), found.Height()};
            // A trill overlapping a stored one is not added again, but its box stays in the list
            // and can still reach the digit reader.
            if (m_pPage->trills.MaxOverlapArea(answer) > 0)
                return false;
            m_pPage->trills.Add(NearestStave(found), found);
            return true;
        });
    if (m_analysers.digit && RecogOptionBool(kOptionRecognizeText, true))
        RemoveBoxesIf([this](const TBox16& box) {
            const int stave = NearestStave(BoxRect(box));
            // The page's own stave count is checked as well, since NearestStave answers 0 even
            // when there are no staves.
            return stave >= 0 && stave < m_pPage->GetStaveCount() && m_analysers.digit(BoxXYWH(box), stave);
        });
}

} // namespace jx
