/*
 * Walks the staves of a page, collects rows of accidentals as candidates, and supplies the
 * measurements the derived recognizers build on. RecognizeStave drives three overridable steps:
 * InitCandidate, FindFirstPair, then ExtendCandidate, repeated to the right until no first pair is
 * found. The helpers narrow down in stages: a template scan finds a column, StrokeCentre settles
 * it on the stroke, and a box around the strokes goes to the symbol classifier. Ink counts, stave
 * lines and scan results are remembered between calls, so the image and the stave records must not
 * change while a recognizer is in use.
 */
#include "Keys/KeySignatureRecognizer.h"

#include "Locator/ColumnInkCache.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "base/Logging.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

// Positions count half spaces down from the top line: 0 is the top line, 8 the bottom line, and
// odd numbers are spaces. A refused kind or clef leaves out untouched, so the caller must fill it
// beforehand. Sharps are refused for clefs 0 and 1, whose rows in the table are therefore empty.
void GetAccidentalOrder(int kind, int keyClef, int out[7])
{
    // The bass key's seventh flat is F2, in the space under the stave, where
    // engravers put it (below the Ab2 and Gb2 before it).
    static constexpr int kSharps[6][7] = {{}, {}, {6, 2, 5, 1, 4, 0, 3}, {1, 4, 0, 3, 6, 2, 5},
                                          {-1, -1, -1, -1, -1, -1, -1}, {5, 1, 4, 0, 3, -1, -1}};
    // An entry of -1 marks an accidental without a place; clef index 4 has none at all.
    static constexpr int kFlats[6][7] = {{4, 1, 5, 2, 6, 3, 7}, {6, 3, 7, 4, 8, 5, 9}, {3, 0, 4, 1, 5, 2, 6},
                                         {5, 2, 6, 3, 7, 4, 8}, {-1, -1, -1, -1, -1, -1, -1}, {2, 6, 3, 7, 4, 8, 5}};
    if (keyClef < 0 || keyClef > 5 || (kind == 0 && keyClef < 2) || (kind != 0 && kind != 1))
        return;
    std::copy_n(kind == 0 ? kSharps[keyClef] : kFlats[keyClef], 7, out);
}

// Once the array is full, further tests are dropped silently, so a template must fit its capacity
// to be checked whole.
void TSharpTemplate::Add(int p, int threshold, bool ink)
{
    if (count < static_cast<int>(tests.size()))
        tests[static_cast<std::size_t>(count++)] = {p, threshold, ink};
}

KeySignatureRecognizer::KeySignatureRecognizer(CLocPage* page) : m_pPage(page) {}

KeySignatureRecognizer::~KeySignatureRecognizer() = default;

// Candidates are appended from index first and the new total is returned, so passing one
// recognizer's result to the next lets them share a list.
int KeySignatureRecognizer::RecognizePage(TKeySigCandidate* candidates, int first)
{
    int n = first;
    const int staves = std::min(Page()->GetStaveCount(), CLocPage::kMaxStaves);
    for (int i = 0; i < staves; ++i) {
        ColumnInk().SelectGroup(i);
        n = RecognizeStave(*Page()->GetStave(i), candidates, n);
    }
    return n;
}

int KeySignatureRecognizer::RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n)
{
    int x = Info(stave).leftX + 10;
    // Where a row is searched once the list is full, to tell whether one
    // is dropped.
    TKeySigCandidate spare{};
    for (;;) {
        TKeySigCandidate& candidate = n < kMaxCandidates ? candidates[n] : spare;
        candidate.stave = stave.GetIndex();
        InitCandidate(candidate);
        // The search runs before the check for a full list, so the warning is logged just when a
        // further row really exists.
        if (FindFirstPair(stave, x, candidate) == -1)
            break;
        if (n >= kMaxCandidates) {
            LogDroppedRow(stave);
            break;
        }
        ExtendCandidate(stave, candidate);
        // ExtendCandidate must leave count at 1 or more, or this index falls before the array.
        const TXYWHRect& last = candidate.rects[static_cast<std::size_t>(candidate.count - 1)];
        // The next row is sought past the last accidental: a box at x 200 with width 14 resumes
        // the search at 218.
        x = last.x + last.width + 4;
        ++n;
    }
    return n;
}

void KeySignatureRecognizer::LogDroppedRow(const CLocStave& stave) const
{
    LOG(WARNING) << "Key signatures: " << kMaxCandidates << " candidates listed; a further row on stave "
                 << stave.GetIndex() << " is dropped";
}

const TStaveInfo& KeySignatureRecognizer::Info(const CLocStave& stave) const
{
    return *m_pPage->GetStaveInfo(stave.GetIndex());
}

int KeySignatureRecognizer::Spacing(const CLocStave& stave) const { return Info(stave).spacing; }

int KeySignatureRecognizer::Y(const CLocStave& stave, int x, int p) const
{
    return StaveLinesAt(Info(stave), x).GetPositionY(p);
}

// A window that leaves the image counts as 0 and is not clipped, so a stroke at the margin reads
// as blank. The sum is widened to keep x + width from overflowing.
int KeySignatureRecognizer::Ink(int x, int width, int top, int bottom) const
{
    const CRleImage& image = m_pPage->GetImage();
    if (x < 0 || top < 0 || width <= 0 || bottom <= top || x + static_cast<long long>(width) > image.GetWidth()
        || bottom > image.GetHeight())
        return 0;
    CColumnInkCache& ink = ColumnInk();
    int black = 0;
    for (int c = x; c < x + width; ++c)
        black += ink.Count(c, top, bottom);
    return black;
}

// Lines are worked out once per column and kept for one stave; asking for another stave discards
// them. Columns outside the stave share a single slot, so a reference to one is overwritten by the
// next outside call. Copy the lines if they must outlive further calls.
const TStaveLines& KeySignatureRecognizer::LinesAt(const CLocStave& stave, int x) const
{
    if (stave.GetIndex() != m_linesStave) {
        m_linesStave = stave.GetIndex();
        m_linesInfo = &Info(stave);
        m_lines.assign(static_cast<std::size_t>(std::max(m_linesInfo->rightX - m_linesInfo->leftX + 1, 0)),
                       TStaveLines{});
        m_linesKnown.assign(m_lines.size(), 0);
    }
    const auto column = static_cast<std::size_t>(x - m_linesInfo->leftX);
    if (x < m_linesInfo->leftX || column >= m_lines.size()) {
        m_linesOutside = StaveLinesAt(*m_linesInfo, x);
        return m_linesOutside;
    }
    if (m_linesKnown[column] == 0) {
        m_lines[column] = StaveLinesAt(*m_linesInfo, x);
        m_linesKnown[column] = 1;
    }
    return m_lines[column];
}

// A cache already set in m_ink is used as it is; otherwise one is built on first use and owned by
// this object.
CColumnInkCache& KeySignatureRecognizer::ColumnInk() const
{
    if (m_ink == nullptr) {
        m_ownInk = std::make_unique<CColumnInkCache>(m_pPage->GetImage());
        m_ink = m_ownInk.get();
    }
    return *m_ink;
}

// No classifier, an empty box and no answer all give kNoSymbol, so callers need only compare the
// code.
int KeySignatureRecognizer::Classify(const TXYWHRect& box) const
{
    vantor::Vantor* front = m_pPage->GetFront();
    if (front == nullptr || box.width <= 0 || box.height <= 0)
        return vantor::kNoSymbol;
    const auto symbol = front->ClassifyMusicalSymbol({box.x, box.y, box.width, box.height});
    return symbol ? symbol->code : vantor::kNoSymbol;
}

namespace {

// The ink of single columns on one band, each counted once while the band
// stays: a scan's 2-pixel windows at three offsets overlap their
// neighbours' in all but one column.
class CBandColumnInk {
public:
    // Black pixels of columns x and x + 1 on [top, top + height), from the
    // recognizer's counts; 0 when the window leaves the image.
    int Pair(CColumnInkCache& ink, const CRleImage& image, int x, int top, int height)
    {
        if (x < 0 || top < 0 || height <= 0 || x + 2 > image.GetWidth() || top + height > image.GetHeight())
            return 0;
        // A new band makes all eight counts stale. The initial height of 0 never matches a height
        // that passed the check above, so the first call also resets.
        if (top != m_top || height != m_height) {
            m_top = top;
            m_height = height;
            m_columns.fill(-1);
        }
        return Single(ink, x) + Single(ink, x + 1);
    }

private:
    int Single(CColumnInkCache& ink, int x)
    {
        // Columns eight apart share a slot, as 12 and 20 do, so each slot records which column it
        // holds. Pair has already refused negative columns, so -1 cannot match one.
        const std::size_t slot = static_cast<std::size_t>(x) & 7;
        if (m_columns[slot] != x) {
            m_columns[slot] = x;
            m_ink[slot] = ink.Count(x, m_top, m_top + m_height);
        }
        return m_ink[slot];
    }

    int m_top = 0;
    int m_height = 0;
    std::array<int, 8> m_columns{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 8> m_ink{};
};

} // namespace

// The template's own position is left out because a scan reads only the tests.
bool TSharpTemplate::SameTests(const TSharpTemplate& other) const
{
    return count == other.count
           && std::equal(tests.begin(), tests.begin() + std::clamp(count, 0, static_cast<int>(tests.size())),
                         other.tests.begin(), [](const TTest& a, const TTest& b) {
                             return a.position == b.position && a.threshold == b.threshold && a.ink == b.ink;
                         });
}

// Returns the best column of the first window that passes, or -1. An empty template accepts the
// range's first column. The result can lie up to two columns past the range, since each start is
// also tried at offsets 1 and 2.
int KeySignatureRecognizer::ScanTemplate(CLocStave& stave, TColumnRange range, const TSharpTemplate& t) const
{
    if (t.count == 0)
        return range.x0;
    // Whether a column passes depends on the column alone: a scan that
    // starts inside one scanned before, no later than the column that
    // passed there, ends as that one did.
    const int end = range.End();
    for (const TScanMemo& memo : m_scans) {
        if (memo.stave != stave.GetIndex() || range.x0 < memo.from || !memo.t.SameTests(t))
            continue;
        // Suppose a scan from 100 first passed at 130 with result 131. A scan of 110 to 200 then
        // gives 131, and one of 110 to 125 gives -1. A start after 130 is not answered by this
        // entry, as columns beyond it were never tested.
        if (memo.first >= 0 && range.x0 <= memo.first)
            return end >= memo.first ? memo.result : -1;
        if (memo.first < 0 && end <= memo.to)
            return -1;
    }
    // Slots are reused in turn, so the entry written longest ago is replaced.
    TScanMemo& memo = m_scans[m_nextScan];
    m_nextScan = (m_nextScan + 1) % m_scans.size();
    memo = {stave.GetIndex(), t, range.x0, end, -1, -1};
    memo.result = FirstPassing(stave, range, t, memo.first);
    return memo.result;
}

// A column passes when every test succeeds at one of the offsets 0, 1 or 2, each test taking its
// own first success. This tolerates a stroke that leans slightly.
int KeySignatureRecognizer::FirstPassing(CLocStave& stave, TColumnRange range, const TSharpTemplate& t,
                                         int& first) const
{
    first = -1;
    const CRleImage& image = m_pPage->GetImage();
    CColumnInkCache& ink = ColumnInk();
    // One band per test of the template.
    std::array<CBandColumnInk, std::tuple_size_v<decltype(t.tests)>> bands;
    for (int x = range.x0; x <= range.End(); ++x) {
        const TStaveLines& lines = LinesAt(stave, x);
        std::array<int, 3> offsets{};
        bool passed = true;
        for (int k = 0; k < t.count && passed; ++k) {
            const TSharpTemplate::TTest& test = t.tests[static_cast<std::size_t>(k)];
            const int top = lines.GetPositionY(test.position - 1);
            // The band runs from one half space above the position to one below. If it has no
            // height, the test fails, even one for absent ink.
            const int h = lines.GetPositionY(test.position + 1) - top;
            passed = false;
            // The ink ratio in permille, floor(1000 ink / 2h), against the
            // threshold without the division: for ink >= 0 the floor is at
            // least t exactly when 1000 ink >= 2h t, and at most t exactly
            // when 1000 ink < 2h (t + 1).
            const int lowest = 2 * h * test.threshold, beyond = 2 * h * (test.threshold + 1);
            for (int m = 0; m < 3 && h > 0 && !passed; ++m) {
                const int permille = bands[static_cast<std::size_t>(k)].Pair(ink, image, x + m, top, h) * 1000;
                // With h = 12 the window holds 24 pixels. An ink threshold of 750 needs at least
                // 18 black ones, while a limit of 350 for absent ink allows at most 8.
                passed = test.ink ? permille >= lowest : permille < beyond;
                if (passed)
                    ++offsets[static_cast<std::size_t>(m)];
            }
        }
        if (passed) {
            first = x;
            // The offset that satisfied the most tests wins, the leftmost on a tie: tests passing
            // at 1, 1 and 0 give x + 1.
            return x + static_cast<int>(std::max_element(offsets.begin(), offsets.end()) - offsets.begin());
        }
    }
    return -1;
}

// Counts ink in 15 two-pixel windows starting at x - 7 to x + 7, then climbs from the middle one
// to the richest nearby.
int KeySignatureRecognizer::StrokeCentre(CLocStave& stave, int x, int p) const
{
    const TStaveLines lines = StaveLinesAt(Info(stave), x);
    const int top = lines.GetPositionY(p - 3);
    const int bottom = lines.GetPositionY(p + 3) + 1;
    std::array<int, 15> ink{};
    for (int i = 0; i < 15; ++i)
        ink[static_cast<std::size_t>(i)] = Ink(x - 7 + i, 2, top, bottom);
    int index = 7;
    for (;;) {
        const auto from = ink.begin() + std::max(0, index - 3);
        const auto to = ink.begin() + std::min(14, index + 3) + 1;
        // The first maximum is taken, so each move reaches more ink, or equal ink further left.
        // That is what guarantees the loop ends.
        const int best = static_cast<int>(std::max_element(from, to) - ink.begin());
        if (best == index)
            break;
        index = best;
    }
    int g = index, h = index;
    while (g > 0 && ink[static_cast<std::size_t>(g - 1)] == ink[static_cast<std::size_t>(index)])
        --g;
    while (h < 14 && ink[static_cast<std::size_t>(h + 1)] == ink[static_cast<std::size_t>(index)])
        ++h;
    // The middle of a run of equal counts is used, rounded up: indices 6 to 9 give 8, which is
    // column x + 1.
    return x - 7 + (g + h + 1) / 2;
}

// Looks for the richest window between about a third of a spacing and a full spacing to the right;
// spacing 20 covers x + 7 to x + 19. A tie keeps the leftmost. A column is returned even when all
// are blank, so the result does not prove a stroke; -1 only means an unusable range.
int KeySignatureRecognizer::FindSecondStroke(CLocStave& stave, int x, int p) const
{
    const int sp = Spacing(stave);
    const int first = x + (sp + 1) / 3;
    const int last = x + sp - 1;
    if (last < first || last - first + 1 > 300)
        return -1;
    const TStaveLines lines = StaveLinesAt(Info(stave), first);
    const int top = lines.GetPositionY(p - 3);
    const int bottom = lines.GetPositionY(p + 3) + 1;
    int best = first, most = -1;
    for (int c = first; c <= last; ++c) {
        const int ink = Ink(c, 2, top, bottom);
        if (ink > most) {
            most = ink;
            best = c;
        }
    }
    return best;
}

bool KeySignatureRecognizer::MeasureSharp(CLocStave& stave, int x, int p, TStrokePair& pair) const
{
    const int c = FindSecondStroke(stave, x, p);
    if (c == -1)
        return false;
    // The lines are read midway between the strokes so that both share one band on a sloping
    // stave.
    const TStaveLines lines = StaveLinesAt(Info(stave), (x + c) / 2);
    const int top = lines.GetPositionY(p - 3);
    const int height = lines.GetPositionY(p + 3) - top;
    pair.left = {x, top, 2, height};
    pair.right = {c, top, 2, height};
    return true;
}

bool KeySignatureRecognizer::StrokesBalanced(CLocStave& /*stave*/, const TXYWHRect& left,
                                             const TXYWHRect& right) const
{
    const int a = Ink(left.x, left.width, left.y, left.y + left.height);
    const int b = Ink(right.x, right.width, right.y, right.y + right.height);
    const int larger = std::max(a, b);
    // The weaker stroke needs three quarters of the stronger one's ink: 30 against 40 passes, 29
    // fails. Two blank strokes are refused, which also avoids dividing by zero.
    return larger > 0 && std::min(a, b) * 1000 / larger >= 750;
}

// The margin is about a third of a spacing and bottom is inclusive. With spacing 20 and two-pixel
// strokes at 100 and 112, the box starts at 93 and is 27 wide.
TXYWHRect KeySignatureRecognizer::PairBox(CLocStave& stave, const TStrokePair& pair, int top, int bottom) const
{
    const int d = (Spacing(stave) + 1) / 3;
    const int x = std::min(pair.left.x, pair.right.x) - d;
    const int right = std::max(pair.left.x + pair.left.width, pair.right.x + pair.right.width) + d - 1;
    return {x, top, right - x, bottom - top + 1};
}

// An empty box means refusal; only symbol code 120 is accepted.
TXYWHRect KeySignatureRecognizer::ConfirmSharp(CLocStave& stave, const TStrokePair& pair, int p) const
{
    const TStaveLines lines
        = StaveLinesAt(Info(stave), (pair.left.x + pair.right.x + pair.right.width - 1) / 2);
    const TXYWHRect box = PairBox(stave, pair, lines.GetPositionY(p - 3), lines.GetPositionY(p + 3));
    return Classify(box) == 120 ? box : TXYWHRect{};
}

// One window above the threshold, in permille, is enough to refuse. A band without height, or a
// margin that leaves no columns, counts as clear.
bool KeySignatureRecognizer::BandIsClear(CLocStave& stave, const TStrokePair& pair, int p, int threshold,
                                         int margin) const
{
    const TStaveLines lines = StaveLinesAt(Info(stave), (pair.left.x + pair.right.x + 1) / 2);
    const int top = lines.GetPositionY(p - 1);
    const int bottom = lines.GetPositionY(p + 1) + 1;
    const int height = bottom - top;
    if (height <= 0)
        return true;
    for (int x = pair.left.x + margin; x <= pair.right.x + pair.right.width - 1 - margin; ++x)
        if (Ink(x, 2, top, bottom) * 1000 / (2 * height) > threshold)
            return false;
    return true;
}

void KeySignatureRecognizer::BuildPositionTemplate(int a, TSharpTemplate& t, int omit)
{
    t.position = a;
    // An odd position is a space, so its band fits between two stave lines. A line position would
    // have its own stave line in the band, so the spaces on both sides are tested instead, with a
    // lower threshold.
    const bool odd = (a & 1) != 0;
    if (odd) {
        t.Add(a, 750, true);
    } else {
        t.Add(a - 1, 600, true);
        t.Add(a + 1, 600, true);
    }
    // The spaces from just above the stave to just below it must be empty where they lie far
    // enough from a. For a = 3, spaces -1 and 7 get the limit 400 and space 9 gets 350; nearer
    // spaces go untested because the accidental itself may reach them.
    for (int i = -1; i <= 9; i += 2) {
        if ((omit == kOmitBelow && i > a) || (omit == kOmitAbove && i < a))
            continue;
        const int d = std::abs(i - a);
        if (odd && d == 4)
            t.Add(i, 400, false);
        else if (d > 4)
            t.Add(i, 350, false);
    }
}

// The result may be half filled: an empty right stroke means only the first was found, so callers
// must check both.
TStrokePair KeySignatureRecognizer::FindStrokePair(CLocStave& stave, TColumnRange range, const TSharpTemplate& ta,
                                                   const TSharpTemplate& tb) const
{
    TStrokePair pair;
    const int sp = Spacing(stave);
    const TStaveLines lines = StaveLinesAt(Info(stave), range.x0);
    const int top = lines.GetPositionY(ta.position - 3);
    const int height = lines.GetPositionY(ta.position + 3) - top + 1;
    const int d = ScanTemplate(stave, range, ta);
    if (d == -1)
        return pair;
    const int e = StrokeCentre(stave, d, ta.position);
    pair.left = {e, top, 2, height};
    // With spacing 20, f is 8, so the second scan starts 8 columns right of the first stroke's
    // centre and cannot find that centre again.
    const int f = (2 * sp + 2) / 5;
    const TColumnRange second{e + f, sp - f};
    const int g = ScanTemplate(stave, second, tb);
    if (g == -1)
        return pair;
    const int h = StrokeCentre(stave, g, tb.position);
    // Centring can shift the column by up to 7, so it is checked against the range again before it
    // is accepted.
    if (h >= second.x0 && h <= second.End())
        pair.right = {h, top, 2, height};
    return pair;
}

} // namespace jx
