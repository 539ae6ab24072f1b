#include "Keys/FlatSignatureRecognizers.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Staves/StaveRecords.h"

#include <initializer_list>

namespace jx {

namespace {

using TTest = TFlatTemplate::TTest;

constexpr TTest C(int p) { return {p, kFlatTestCover, 1}; }
constexpr TTest NotC(int p) { return {p, kFlatTestCover, 0}; }
constexpr TTest S(int p) { return {p, kFlatTestSpans, 1}; }
constexpr TTest NotS(int p) { return {p, kFlatTestSpans, 0}; }

struct TFlatRow {
    std::initializer_list<TTest> required;
    std::initializer_list<TTest> isolation;
};

void Fill(std::array<TFlatTemplate, 7>& templates, std::initializer_list<TFlatRow> rows)
{
    std::size_t i = 0;
    for (const TFlatRow& row : rows) {
        TFlatTemplate& t = templates[i++];
        for (const TTest& test : row.required)
            if (t.requiredCount < static_cast<int>(t.required.size()))
                t.required[static_cast<std::size_t>(t.requiredCount++)] = test;
        for (const TTest& test : row.isolation)
            if (t.isolationCount < static_cast<int>(t.isolation.size()))
                t.isolation[static_cast<std::size_t>(t.isolationCount++)] = test;
    }
}

bool OverlapsVertically(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Overlaps(const TXYWHRect& a, const TXYWHRect& b)
{
    return OverlapsVertically(a, b) && a.x < b.x + b.width && b.x < a.x + a.width;
}

bool IsEmpty(const TXYWHRect& r) { return r.width == 0 || r.height == 0; }

} // namespace

FlatSignatureRecognizer::FlatSignatureRecognizer(CLocPage* page, int keyClef)
    : KeySignatureRecognizer(page), m_nKeyClef(keyClef)
{
    GetAccidentalOrder(1, keyClef, m_positions.data());
    switch (keyClef) {
    case kKeyClefBass:
        Fill(m_templates, {{{NotC(-1), NotS(1), C(3), C(5), C(7), NotC(9)}, {}},
                           {{NotS(-2), S(3)}, {NotS(5), NotC(7)}},
                           {{NotS(1), NotS(9)}, {}},
                           {{C(1), NotC(9)}, {NotC(7)}},
                           {{NotS(1)}, {NotC(3)}},
                           {{NotS(-1)}, {NotS(7)}},
                           {{S(-1)}, {}}});
        break;
    case 2:   // tenor
        Fill(m_templates, {{{NotS(-2), C(1), C(3), NotS(5)}, {}},
                           {{C(-1), C(1), NotS(5)}, {NotC(3)}},
                           {{C(1), C(3), C(5), NotC(7)}, {NotC(-1)}},
                           {{C(-1), C(1), NotC(7)}, {NotC(5)}},
                           {{C(3), C(5), NotC(9)}, {NotS(1)}},
                           {{C(1), C(3)}, {NotC(5)}},
                           {{C(5), C(7)}, {}}});
        break;
    case 3:   // alto
        Fill(m_templates, {{{NotC(-1), C(3), C(5), NotS(7)}, {}},
                           {{C(-1), C(1), C(3), NotC(7)}, {NotC(5)}},
                           {{NotC(-1), C(3), C(5), C(7), NotC(9)}, {NotC(1)}},
                           {{NotC(-3), C(1), C(3), NotC(7)}, {NotS(5)}},
                           {{NotS(1), C(5), C(7), NotS(9)}, {NotS(3)}},
                           {{C(1), C(3), C(5), NotC(9)}, {NotC(7)}},
                           {{C(5), C(7), NotC(9)}, {}}});
        break;
    case kKeyClefSoprano:
        Fill(m_templates, {{{NotS(-3), C(-1), C(1), C(3), NotC(5)}, {}},
                           {{NotC(-1), C(3), C(5), C(7), NotC(9)}, {NotS(1)}},
                           {{NotS(-2), C(1), C(3), NotS(8)}, {NotS(6)}},
                           {{NotS(1), C(5), C(7), NotS(9)}, {}},
                           {{NotS(-1), C(3), C(5)}, {}},
                           {{C(7), C(9)}, {}},
                           {{C(7), C(9)}, {}}});
        break;
    default:
        break;
    }
}

void FlatSignatureRecognizer::InitCandidate(TKeySigCandidate& candidate)
{
    candidate.clef = m_nKeyClef;
    candidate.kind = 1;
    candidate.count = 2;
    candidate.reserved = 0;
}

const std::vector<TXYWHRect>& FlatSignatureRecognizer::Strokes(CLocStave& stave) const
{
    if (m_pStrokesOf != &stave) {
        m_pStrokesOf = &stave;
        m_strokes.clear();
        for (int i = stave.GetStemCount() - 1; i >= 0; --i) {
            const CRect& r = stave.GetStem(i)->rect;
            m_strokes.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
        }
    }
    return m_strokes;
}

bool FlatSignatureRecognizer::StrokeTest(CLocStave& stave, const TXYWHRect& s, const TTest& test) const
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
        outcome = b > 0 && overlap * 1000 / b > 350;
    }
    return outcome == (test.expected != 0);
}

TXYWHRect FlatSignatureRecognizer::FindFlatStem(CLocStave& stave, TColumnRange range, const TFlatTemplate& t,
                                                const TXYWHRect& previous, const TXYWHRect& constraint) const
{
    const int sp = Spacing(stave);
    for (const TXYWHRect& s : Strokes(stave)) {
        if (s.x <= range.x0)
            continue;
        if (s.x >= range.x0 + range.width)
            break;
        if (!IsEmpty(constraint) && !OverlapsVertically(s, constraint))
            continue;
        const auto passes = [&](const auto& tests, int count) {
            for (int k = 0; k < count; ++k)
                if (!StrokeTest(stave, s, tests[static_cast<std::size_t>(k)]))
                    return false;
            return true;
        };
        if ((IsEmpty(previous) || previous.x + sp + 1 < s.x) && !passes(t.isolation, t.isolationCount))
            continue;
        if (passes(t.required, t.requiredCount))
            return s;
    }
    return {};
}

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
    static const std::vector<TXYWHRect> kNone;
    const std::vector<TXYWHRect>& strokes = checkRight ? Strokes(stave) : kNone;
    for (int v = 0; v < variants; ++v) {
        const TXYWHRect& box = boxes[static_cast<std::size_t>(v)];
        if (!FlatBellyPresent(stave, q, box, s) || Classify(box) != 121)
            continue;
        bool refused = false;
        for (const TXYWHRect& other : strokes) {
            if (other.x <= s.x)
                continue;
            if (!Overlaps(other, box))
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

int FlatSignatureRecognizer::FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& candidate)
{
    const int sp = Spacing(stave);
    const int end = Info(stave).rightX - 11;
    for (;;) {
        if (x > end)
            return -1;
        const TXYWHRect s1 = FindFlatStem(stave, {x, end - x + 1}, m_templates[0], {}, {});
        if (IsEmpty(s1))
            return -1;
        const TXYWHRect s2 = FindFlatStem(stave, {s1.x + s1.width + 1, 2 * sp}, m_templates[1], s1, {});
        x = s1.x + 1;
        if (IsEmpty(s2))
            continue;
        candidate.rects[0] = ConfirmFlat(stave, Position(0), s1, true);
        candidate.rects[1] = ConfirmFlat(stave, Position(1), s2, false);
        if (IsEmpty(candidate.rects[0]) || IsEmpty(candidate.rects[1]))
            continue;
        candidate.count = 2;
        return candidate.rects[1].x + candidate.rects[1].width + 4;
    }
}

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
            if (IsEmpty(s))
                return;
            r = ConfirmFlat(stave, Position(i), s, i % 2 == 0);
            if (!IsEmpty(r))
                break;
            range = {s.x + 1, end - s.x};
        }
        if (IsEmpty(r))
            return;
        candidate.rects[static_cast<std::size_t>(i)] = r;
        candidate.count = i + 1;
    }
}

int TrebleFlatSignatureRecognizer::RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n)
{
    const std::vector<TXYWHRect>& strokes = Strokes(stave);
    const int sp = Spacing(stave);
    const int count = static_cast<int>(strokes.size());
    const auto passes = [&](const TXYWHRect& s, std::initializer_list<TTest> tests) {
        for (const TTest& test : tests)
            if (!StrokeTest(stave, s, test))
                return false;
        return true;
    };
    // Per level: the tests made only when the stroke stands clear of the
    // previous stem, then those always made.
    struct TLevel {
        std::initializer_list<TTest> beyond;
        std::initializer_list<TTest> always;
    };
    const std::array<TLevel, 7> levels{{{{}, {NotC(-1), C(1), C(3), C(5), NotC(7)}},
                                        {{NotS(3), NotC(5)}, {C(-1), C(1), NotC(7)}},
                                        {{}, {NotS(-1), NotS(7)}},
                                        {{NotC(5)}, {C(-1), NotC(7)}},
                                        {{NotC(1)}, {NotS(-1), NotS(9)}},
                                        {{NotS(5)}, {NotS(9)}},
                                        {{}, {NotC(1), NotS(9)}}}};
    for (int first = 0; first < count && n < kMaxCandidates; ++first) {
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
                if (!(s.x < r.x + 2 * sp && r.x < s.x + s.width))
                    break;
                const bool endsLevel = k == 1 && OverlapsVertically(s, s0);
                const bool skipped
                    = k >= 2 && !OverlapsVertically(s, strokes[static_cast<std::size_t>(chain[static_cast<std::size_t>(k - 2)])]);
                const TLevel& level = levels[static_cast<std::size_t>(k)];
                if (!skipped && (r.x + sp + 1 >= s.x || passes(s, level.beyond)) && passes(s, level.always)) {
                    if (k == 1 && !firstTried) {
                        boxes[0] = ConfirmFlat(stave, Position(0), s0, true);
                        firstTried = true;
                    }
                    const TXYWHRect box = k == 1 && IsEmpty(boxes[0]) ? TXYWHRect{}
                                                                      : ConfirmFlat(stave, Position(k), s, k % 2 == 0);
                    if (!IsEmpty(box)) {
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
        TKeySigCandidate& candidate = candidates[n++];
        candidate.stave = stave.GetIndex();
        candidate.clef = kKeyClefTreble;
        candidate.kind = 1;
        candidate.reserved = 0;
        candidate.count = found;
        std::copy_n(boxes.begin(), found, candidate.rects.begin());
    }
    return n;
}

} // namespace jx
