/*
 * Finds key signatures of two to seven flats by testing a stave's stem strokes against the rows a
 * flat's stem should fill, then classifying a box round each stroke that fits. For bass, tenor,
 * alto and soprano the tests are templates filled by the constructor; FindFirstPair finds the
 * first two flats and has to succeed before ExtendCandidate, which reads their boxes and adds
 * flats until one is missing. The treble recognizer grows its chains in RecognizeStave from a
 * table of its own. Both ways share StrokeTest, ConfirmFlat and the stroke list kept by Strokes,
 * and both depend on that list running from left to right.
 */
#include "Keys/FlatSignatureRecognizers.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Staves/StaveRecords.h"

#include <initializer_list>

namespace jx {

namespace {

using TFlatTest = TFlatTemplate::TTest;

// The last field is the outcome StrokeTest must see, so NoCover and NoSpan pass exactly where
// Cover and Span with the same position fail.
constexpr TFlatTest Cover(int p) { return {p, kFlatTestCover, 1}; }
constexpr TFlatTest NoCover(int p) { return {p, kFlatTestCover, 0}; }
constexpr TFlatTest Span(int p) { return {p, kFlatTestSpans, 1}; }
constexpr TFlatTest NoSpan(int p) { return {p, kFlatTestSpans, 0}; }

// The required tests hold for any stroke taken as this flat's stem; the isolation tests are added
// only when no previous stem is given or the stroke stands well clear of it.
struct TFlatRow {
    std::initializer_list<TFlatTest> required;
    std::initializer_list<TFlatTest> isolation;
};

// Copies the tests into the templates, since the braced lists live no longer than the call. Tests
// beyond a template's capacity are dropped silently, but the row index is not checked, so a table
// must not hold more than seven rows.
void FillFlatTemplates(std::array<TFlatTemplate, 7>& templates, std::initializer_list<TFlatRow> rows)
{
    std::size_t i = 0;
    for (const TFlatRow& row : rows) {
        TFlatTemplate& t = templates[i++];
        for (const TFlatTest& test : row.required)
            if (t.requiredCount < static_cast<int>(t.required.size()))
                t.required[static_cast<std::size_t>(t.requiredCount++)] = test;
        for (const TFlatTest& test : row.isolation)
            if (t.isolationCount < static_cast<int>(t.isolation.size()))
                t.isolation[static_cast<std::size_t>(t.isolationCount++)] = test;
    }
}

// Rows are half open: a stroke at y 10 with height 5 does not share rows with one starting at y
// 15.
bool StrokesShareRows(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

bool BoxesIntersect(const TXYWHRect& a, const TXYWHRect& b)
{
    return StrokesShareRows(a, b) && a.x < b.x + b.width && b.x < a.x + a.width;
}

// An empty box is also how the searches here report that nothing was found.
bool IsEmptyBox(const TXYWHRect& r) { return r.width == 0 || r.height == 0; }

} // namespace

// Row i of a clef's table describes the stem of flat i in the order the flats are written.
// Positions count downwards, so larger numbers lie lower on the stave. A clef without a case gets
// no tests here; the treble recognizer does not read these templates.
FlatSignatureRecognizer::FlatSignatureRecognizer(CLocPage* page, int keyClef)
    : KeySignatureRecognizer(page), m_nKeyClef(keyClef)
{
    GetAccidentalOrder(1, keyClef, m_positions.data());
    switch (keyClef) {
    case kKeyClefBass:
        FillFlatTemplates(m_templates, {{{NoCover(-1), NoSpan(1), Cover(3), Cover(5), Cover(7), NoCover(9)}, {}},
                           {{NoSpan(-2), Span(3)}, {NoSpan(5), NoCover(7)}},
                           {{NoSpan(1), NoSpan(9)}, {}},
                           {{Cover(1), NoCover(9)}, {NoCover(7)}},
                           {{NoSpan(1)}, {NoCover(3)}},
                           {{NoSpan(-1)}, {NoSpan(7)}},
                           // F2's stem rises from under the stave to the
                           // fourth space and stays clear of the third line.
                           {{Cover(7), Cover(9), NoCover(3)}, {}}});
        break;
    case 2:   // tenor
        FillFlatTemplates(m_templates, {{{NoSpan(-2), Cover(1), Cover(3), NoSpan(5)}, {}},
                           {{Cover(-1), Cover(1), NoSpan(5)}, {NoCover(3)}},
                           {{Cover(1), Cover(3), Cover(5), NoCover(7)}, {NoCover(-1)}},
                           {{Cover(-1), Cover(1), NoCover(7)}, {NoCover(5)}},
                           {{Cover(3), Cover(5), NoCover(9)}, {NoSpan(1)}},
                           {{Cover(1), Cover(3)}, {NoCover(5)}},
                           {{Cover(5), Cover(7)}, {}}});
        break;
    case 3:   // alto
        FillFlatTemplates(m_templates, {{{NoCover(-1), Cover(3), Cover(5), NoSpan(7)}, {}},
                           {{Cover(-1), Cover(1), Cover(3), NoCover(7)}, {NoCover(5)}},
                           {{NoCover(-1), Cover(3), Cover(5), Cover(7), NoCover(9)}, {NoCover(1)}},
                           {{NoCover(-3), Cover(1), Cover(3), NoCover(7)}, {NoSpan(5)}},
                           {{NoSpan(1), Cover(5), Cover(7), NoSpan(9)}, {NoSpan(3)}},
                           {{Cover(1), Cover(3), Cover(5), NoCover(9)}, {NoCover(7)}},
                           {{Cover(5), Cover(7), NoCover(9)}, {}}});
        break;
    case kKeyClefSoprano:
        FillFlatTemplates(m_templates, {{{NoSpan(-3), Cover(-1), Cover(1), Cover(3), NoCover(5)}, {}},
                           {{NoCover(-1), Cover(3), Cover(5), Cover(7), NoCover(9)}, {NoSpan(1)}},
                           {{NoSpan(-2), Cover(1), Cover(3), NoSpan(8)}, {NoSpan(6)}},
                           {{NoSpan(1), Cover(5), Cover(7), NoSpan(9)}, {}},
                           {{NoSpan(-1), Cover(3), Cover(5)}, {}},
                           {{Cover(7), Cover(9)}, {}},
                           {{Cover(7), Cover(9)}, {}}});
        break;
    default:
        break;
    }
}

// The count starts at two because a row is reported only once its first pair is confirmed;
// ExtendCandidate raises it from there.
void FlatSignatureRecognizer::InitCandidate(TKeySigCandidate& candidate)
{
    candidate.clef = m_nKeyClef;
    candidate.kind = 1;
    candidate.count = 2;
    candidate.reserved = 0;
}

// The list is rebuilt only when a different stave is asked for, so a returned reference holds the
// old stave's strokes only until then. Staves are told apart by address alone: stems must not
// change between calls for the same stave.
const std::vector<TXYWHRect>& FlatSignatureRecognizer::Strokes(CLocStave& stave) const
{
    if (m_pStrokesOf != &stave) {
        m_pStrokesOf = &stave;
        m_strokes.clear();
        // The stems are taken from last to first to give a list running left to right.
        // FindFlatStem, ConfirmFlat and the treble search all stop at the first stroke too far
        // right, so another order would make them miss strokes.
        for (int i = stave.GetStemCount() - 1; i >= 0; --i) {
            const CRect& r = stave.GetStem(i)->rect;
            m_strokes.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
    }
    return m_strokes;
}

// The stave lines are taken at the stroke's middle column, so a sloping stave is measured where
// the stroke stands. A span test asks whether the stroke crosses the position's own row, a cover
// test whether it fills enough of the band from one position above to one below.
bool FlatSignatureRecognizer::StrokeTest(CLocStave& stave, const TXYWHRect& s, const TFlatTest& test) const
{
    const TStaveLines lines = StaveLinesAt(Info(stave), (2 * s.x + s.width - 1) / 2);
    bool outcome = false;
    if (test.test == kFlatTestSpans) {
        const int y = lines.GetPositionY(test.position);
        outcome = s.width > 0 && s.y <= y && y < s.y + s.height;
    } else {
        const int top = lines.GetPositionY(test.position - 1);
        const int bottom = lines.GetPositionY(test.position + 1);
        const int b = bottom - top + 1;
        const int overlap = std::max(0, std::min(bottom + 1, s.y + s.height) - std::max(top, s.y));
        // More than 35 percent of the band must be filled. For a band from row 100 to 120, b is
        // 21: an overlap of 8 rows gives 380 and covers, 7 rows give 333 and do not.
        outcome = b > 0 && overlap * 1000 / b > 350;
    }
    return outcome == (test.expected != 0);
}

// Returns the leftmost stroke that starts right of range.x0 and passes the template, or an empty
// box. The start column itself is excluded, which lets a caller resume from a stroke it has just
// refused. A constraint that is not empty must share rows with the stroke.
TXYWHRect FlatSignatureRecognizer::FindFlatStem(CLocStave& stave, TColumnRange range, const TFlatTemplate& t,
                                                const TXYWHRect& previous, const TXYWHRect& constraint) const
{
    const int sp = Spacing(stave);
    for (const TXYWHRect& s : Strokes(stave)) {
        if (s.x <= range.x0)
            continue;
        if (s.x >= range.x0 + range.width)
            break;
        if (!IsEmptyBox(constraint) && !StrokesShareRows(s, constraint))
            continue;
        const auto passes = [&](const auto& tests, int count) {
            for (int k = 0; k < count; ++k)
                if (!StrokeTest(stave, s, tests[static_cast<std::size_t>(k)]))
                    return false;
            return true;
        };
        // With a spacing of 10 and the previous flat at column 100, the isolation tests apply from
        // column 112 on; a closer stroke needs only the required ones.
        if ((IsEmptyBox(previous) || previous.x + sp + 1 < s.x) && !passes(t.isolation, t.isolationCount))
            continue;
        if (passes(t.required, t.requiredCount))
            return s;
    }
    return {};
}

// Checks only even positions, which lie on a stave line; odd ones pass at once. It slides a strip
// two columns wide from right of the stem to the box's edge, and one strip with enough ink will
// do. With a spacing of 10 the strip starts 7 rows above the position and needs an ink count of 6.
bool FlatSignatureRecognizer::FlatBellyPresent(CLocStave& stave, int q, const TXYWHRect& box,
                                               const TXYWHRect& stem) const
{
    if ((q & 1) != 0)
        return true;
    const int sp = Spacing(stave);
    const int yq = StaveLinesAt(Info(stave), box.x + box.width / 2).GetPositionY(q);
    const int needed = 2 * ((sp + 1) / 3);
    for (int x = std::max(stem.x + stem.width + 1, box.x + (box.width + 1) / 3); x <= box.x + box.width - 2; ++x)
        if (Ink(x, 2, yq - (2 * sp + 1) / 3, yq) >= needed)
            return true;
    return false;
}

// Tries boxes in a fixed order, at the stem and then three columns left of it, and returns the
// first that is accepted. A position in a space gets two more boxes that end at the line below it.
// With evenly spaced positions and a spacing of 20 the heights are 56 and 51; at 10 both are 26.
TXYWHRect FlatSignatureRecognizer::ConfirmFlat(CLocStave& stave, int q, const TXYWHRect& s, bool checkRight) const
{
    const int sp = Spacing(stave);
    const TStaveLines lines = StaveLinesAt(Info(stave), (2 * s.x + s.width - 1) / 2);
    const int top = lines.GetPositionY(q - 4);
    const int w = sp + 1;
    const int h = lines.GetPositionY(q + 2) - top - 4;
    const int spaceHeight = lines.GetPositionY(q + 1) - top + 1;
    std::array<TXYWHRect, 4> boxes{{{s.x, top, w, h}, {s.x - 3, top, w, h}}};
    const int variants = (q & 1) != 0 ? 4 : 2;
    if (variants == 4) {
        boxes[2] = {s.x, top, w, spaceHeight};
        boxes[3] = {s.x - 3, top, w, spaceHeight};
    }
    // Without the right-hand check the loop below runs over an empty list and refuses nothing.
    static const std::vector<TXYWHRect> kNone;
    const std::vector<TXYWHRect>& strokes = checkRight ? Strokes(stave) : kNone;
    for (int v = 0; v < variants; ++v) {
        const TXYWHRect& box = boxes[static_cast<std::size_t>(v)];
        if (!FlatBellyPresent(stave, q, box, s) || Classify(box) != 121)
            continue;
        bool refused = false;
        // A stroke right of the stem that meets the box and reaches below its bottom refuses the
        // box. The walk ends at the first such stroke that misses the box, by columns or by rows.
        for (const TXYWHRect& other : strokes) {
            if (other.x <= s.x)
                continue;
            if (!BoxesIntersect(other, box))
                break;
            if (other.y + other.height > box.y + box.height) {
                refused = true;
                break;
            }
        }
        if (!refused)
            return box;
    }
    return {};
}

// Returns the column to go on from, just past the second box, or -1 when no pair is left. Both
// stems must fit their templates before either box is classified; if any step fails, the search
// moves on from the first stem.
int FlatSignatureRecognizer::FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& candidate)
{
    const int sp = Spacing(stave);
    const int end = Info(stave).rightX - 11;
    for (;;) {
        if (x > end)
            return -1;
        const TXYWHRect s1 = FindFlatStem(stave, {x, end - x + 1}, m_templates[0], {}, {});
        if (IsEmptyBox(s1))
            return -1;
        const TXYWHRect s2 = FindFlatStem(stave, {s1.x + s1.width + 1, 2 * sp}, m_templates[1], s1, {});
        x = s1.x + 1;
        if (IsEmptyBox(s2))
            continue;
        candidate.rects[0] = ConfirmFlat(stave, Position(0), s1, true);
        candidate.rects[1] = ConfirmFlat(stave, Position(1), s2, false);
        if (IsEmptyBox(candidate.rects[0]) || IsEmptyBox(candidate.rects[1]))
            continue;
        candidate.count = 2;
        return candidate.rects[1].x + candidate.rects[1].width + 4;
    }
}

// Each new flat is sought within two spaces of the previous box's left edge and must share rows
// with the flat two places back, since flats alternate between a higher and a lower row. The first
// flat not found ends the row and keeps those already counted.
void FlatSignatureRecognizer::ExtendCandidate(CLocStave& stave, TKeySigCandidate& candidate)
{
    const int sp = Spacing(stave);
    for (int i = 2; i < 7; ++i) {
        const TXYWHRect previous = candidate.rects[static_cast<std::size_t>(i - 1)];
        const TXYWHRect constraint = candidate.rects[static_cast<std::size_t>(i - 2)];
        TColumnRange range{previous.x, 2 * sp};
        const int end = range.End();
        TXYWHRect r{};
        while (range.width > 0) {
            const TXYWHRect s = FindFlatStem(stave, range, m_templates[static_cast<std::size_t>(i)], previous, constraint);
            if (IsEmptyBox(s))
                return;
            r = ConfirmFlat(stave, Position(i), s, i % 2 == 0);
            if (!IsEmptyBox(r))
                break;
            // On from the next stroke: one starting a column to the right
            // (a stem split in two) is still tried.
            range = {s.x, end - s.x};
        }
        if (IsEmptyBox(r))
            return;
        candidate.rects[static_cast<std::size_t>(i)] = r;
        candidate.count = i + 1;
    }
}

// Appends candidates after the n already there and returns the new total. Every stroke that passes
// the first level may start a chain; each level then takes the first stroke that is confirmed and
// never goes back to try another.
int TrebleFlatSignatureRecognizer::RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n)
{
    const std::vector<TXYWHRect>& strokes = Strokes(stave);
    const int sp = Spacing(stave);
    const int count = static_cast<int>(strokes.size());
    const auto passes = [&](const TXYWHRect& s, std::initializer_list<TFlatTest> tests) {
        for (const TFlatTest& test : tests)
            if (!StrokeTest(stave, s, test))
                return false;
        return true;
    };
    // Per level: the tests made only when the stroke stands clear of the
    // previous stem, then those always made.
    struct TTrebleFlatLevel {
        std::initializer_list<TFlatTest> beyond;
        std::initializer_list<TFlatTest> always;
    };
    const std::array<TTrebleFlatLevel, 7> levels{{{{}, {NoCover(-1), Cover(1), Cover(3), Cover(5), NoCover(7)}},
                                        {{NoSpan(3), NoCover(5)}, {Cover(-1), Cover(1), NoCover(7)}},
                                        {{}, {NoSpan(-1), NoSpan(7)}},
                                        {{NoCover(5)}, {Cover(-1), NoCover(7)}},
                                        {{NoCover(1)}, {NoSpan(-1), NoSpan(9)}},
                                        {{NoSpan(5)}, {NoSpan(9)}},
                                        {{}, {NoCover(1), NoSpan(9)}}}};
    for (int first = 0; first < count; ++first) {
        const TXYWHRect& s0 = strokes[static_cast<std::size_t>(first)];
        if (!passes(s0, levels[0].always))
            continue;
        std::array<int, 7> chain{first};
        std::array<TXYWHRect, 7> boxes{};
        int found = 1;
        bool firstTried = false;
        for (int k = 1; k < 7; ++k) {
            const TXYWHRect& r = strokes[static_cast<std::size_t>(chain[static_cast<std::size_t>(k - 1)])];
            bool taken = false;
            for (int j = chain[static_cast<std::size_t>(k - 1)] + 1; j < count && !taken; ++j) {
                const TXYWHRect& s = strokes[static_cast<std::size_t>(j)];
                // Strokes run left to right, so the first one out of reach ends the level. With a
                // spacing of 10 and the previous stem at column 100, the last start column tried
                // is 119.
                if (!(s.x < r.x + 2 * sp && r.x < s.x + s.width))
                    break;
                // While the second flat is sought, a stroke sharing rows with the first is still
                // tried itself, but nothing to its right is.
                const bool endsLevel = k == 1 && StrokesShareRows(s, s0);
                const bool skipped
                    = k >= 2 && !StrokesShareRows(s, strokes[static_cast<std::size_t>(chain[static_cast<std::size_t>(k - 2)])]);
                const TTrebleFlatLevel& level = levels[static_cast<std::size_t>(k)];
                if (!skipped && (r.x + sp + 1 >= s.x || passes(s, level.beyond)) && passes(s, level.always)) {
                    // The first flat is classified only once a second stem fits, and only once per
                    // chain. If it is refused, the second is not classified either and the chain
                    // ends at one.
                    if (k == 1 && !firstTried) {
                        boxes[0] = ConfirmFlat(stave, Position(0), s0, true);
                        firstTried = true;
                    }
                    const TXYWHRect box = k == 1 && IsEmptyBox(boxes[0]) ? TXYWHRect{}
                                                                      : ConfirmFlat(stave, Position(k), s, k % 2 == 0);
                    if (!IsEmptyBox(box)) {
                        boxes[static_cast<std::size_t>(k)] = box;
                        chain[static_cast<std::size_t>(k)] = j;
                        taken = true;
                    }
                }
                if (endsLevel)
                    break;
            }
            if (!taken)
                break;
            found = k + 1;
        }
        if (found < 2)
            continue;
        // When the array is full the row is logged and the remaining strokes are not tried, so the
        // index never passes the end.
        if (n >= kMaxCandidates) {
            LogDroppedRow(stave);
            break;
        }
        TKeySigCandidate& candidate = candidates[n++];
        candidate.stave = stave.GetIndex();
        candidate.clef = kKeyClefTreble;
        candidate.kind = 1;
        candidate.reserved = 0;
        candidate.count = found;
        // Only the confirmed boxes are copied; entries from count on are left as they were.
        std::copy_n(boxes.begin(), found, candidate.rects.begin());
    }
    return n;
}

} // namespace jx
