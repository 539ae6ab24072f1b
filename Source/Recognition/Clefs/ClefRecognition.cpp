// Clef recognition: the clef opening each stave, decided between the bass,
// treble and C-clef walkers and the percussion bar test, and the clef
// changes inside the measures of five-line staves.
#include "Clefs/ClefMeasure.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cmath>

namespace jx {

using namespace clefmeasure;

namespace {

// The profile of the walk's region into the work's profile buffer, with
// its minimum; false when the region does not fit the buffer.
bool ClefRegionProfile(const CRleImage& image, TClefWalk& walk)
{
    const TShortRect& r = walk.region;
    const int width = r.right - r.left;
    if (width <= 0 || r.bottom <= r.top || width > walk.work->capacity)
        return false;
    ColumnProfile(image, r.left, r.top, r.right, r.bottom, walk.work->profile);
    walk.minimum = *std::min_element(walk.work->profile, walk.work->profile + width);
    return true;
}

// Whether the black run of column x through y1 starts and ends where a
// percussion bar over the middle lines does. A bar that starts a row or two
// below y1 (the second line's row rounded from the stave height) is taken
// when it starts within the tolerance unit.
bool ClefPercussionRun(const CRleImage& image, int x, int y1, int y3, int S, int tolerance)
{
    int from = y1, to = 0;
    if (image.GetColumnRun(x, from, to) != 0 && to - y1 <= tolerance) {
        from = to;
        if (image.GetColumnRun(x, from, to) != 0)
            return false;
    }
    if (to <= from)
        return false;
    const int last = to - 1;
    return from > y1 - 0.5 * S && from < y1 + 0.2 * S && last > y3 - 0.2 * S && last < y3 + 0.5 * S;
}

} // namespace

bool NoClefShape(double treble, double bass, double cClef) { return treble <= 0.64 && bass <= 0.66 && cClef <= 0.55; }

// Where a shape scored as a clef, percussion bars that start before it
// still open the stave: the shape is the sign after the clef (a key
// signature's sharp that a thickened scan makes look like a bass clef) or
// the first note, which the walker may have joined to the second bar. Bars
// at the shape's own left edge are a C clef's, broken by a worn scan where
// the lines cross them.
bool PercussionBarsOpenStave(bool shape, int code, const TShortRect& bars, const TShortRect& shapeBox)
{
    if (!shape)
        return true;
    return code != kClefNone && bars.left < shapeBox.left;
}

int ChooseStaveClef(double treble, double bass, double cClef, int cCode)
{
    if (NoClefShape(treble, bass, cClef))
        return kClefNone;
    if (treble > 0.64 && treble >= bass && treble >= cClef)
        return kClefTreble;
    if (bass > 0.66 && bass >= cClef)
        return kClefBass;
    return cClef > 0.55 ? cCode : kClefNone;
}

int CPageRecognizer::RecognizeStaveClef(TShortRect& out, TClefWork& work, const TStaveInfo& stave, int index)
{
    const TStaveLines& first = stave.columns[0];
    const int lines = std::clamp(first.lineCount, 1, TStaveLines::kMaxLines);
    const int top = first.y[0], bottom = first.y[static_cast<std::size_t>(lines - 1)];
    const int H = bottom - top;
    out = {};
    if (H <= 0 || work.profile == nullptr)
        return kClefNone;
    m_clefStave = &stave;
    int x0 = stave.leftX - (H + 2) / 4;
    if (x0 < 1)
        x0 = 0;
    const int x1 = std::min(stave.leftX + H * 9 / 8, m_header.width - 1);
    TClefWalk walk;
    walk.mode = 1;
    walk.stave = index;
    walk.work = &work;
    walk.H = H;
    walk.region = {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(top), static_cast<std::int16_t>(x1),
                   static_cast<std::int16_t>(bottom)};
    walk.leftRect = walk.rightRect = walk.region;
    if (!ClefRegionProfile(m_image, walk)) {
        m_clefStave = nullptr;
        return kClefNone;
    }
    // Start correction: what stands before the stave (a brace, a bracket,
    // the system's barline) is passed over up to the first gap.
    const int width = x1 - x0;
    if (width > 2) {
        const std::int16_t* p = work.profile;
        int o = -1, gapStart = -1;
        for (int i = 0; i <= width - 2; ++i) {
            if (o < 0 && p[i] > (H + 4) / 8)
                o = i;
            if (p[i] <= 1) {
                if (gapStart < 0)
                    gapStart = i;
                else if (i - gapStart >= (H + 8) / 16 || i < (H + 2) / 3)
                    o = -1;
            } else {
                gapStart = -1;
            }
        }
        if (o > 0) {
            walk.region.left = static_cast<std::int16_t>(walk.region.left + o);
            ClefRegionProfile(m_image, walk);
        }
    }
    const auto run = [&](double& score, TShortRect& rect, int& code, auto find) {
        walk.score = -1;
        walk.code = 0;
        walk.out = {};
        ClefRegionProfile(m_image, walk);
        (this->*find)(walk);
        score = walk.score;
        rect = walk.out;
        code = walk.code;
    };
    double b = -1, t = -1, c = -1;
    TShortRect bassRect, trebleRect, cRect;
    int bassCode = 0, trebleCode = 0, cCode = 0;
    run(b, bassRect, bassCode, &CPageRecognizer::FindBassClef);
    run(t, trebleRect, trebleCode, &CPageRecognizer::FindTrebleClef);
    run(c, cRect, cCode, &CPageRecognizer::FindCClef);
    // Where no shape passes, a C clef whose arcs cross the middle band as
    // thinly as a change's is sought at a change's level, and taken only
    // where a change would be.
    if (NoClefShape(t, b, c)) {
        double thin = -1;
        TShortRect thinRect;
        int thinCode = 0;
        walk.thinArcs = true;
        run(thin, thinRect, thinCode, &CPageRecognizer::FindCClef);
        walk.thinArcs = false;
        if (thin > kClefSearchLevel) {
            c = thin;
            cRect = thinRect;
            cCode = thinCode;
        }
    }

    int code = ChooseStaveClef(t, b, c, cCode);
    if (code == kClefTreble)
        out = trebleRect;
    else if (code == kClefBass)
        out = bassRect;
    else if (code != kClefNone)
        out = cRect;
    // The C walker left the middle band's profile in the buffer.
    TShortRect bars;
    const bool shape = !NoClefShape(t, b, c);
    if ((!shape || code != kClefNone) && FindPercussionClef(walk.region, work.profile, bars) > 0
        && PercussionBarsOpenStave(shape, code, bars, out)) {
        code = kClefPercussion;
        out = bars;
    }
    if (out.left < stave.leftX)
        out.left = static_cast<std::int16_t>(stave.leftX);
    m_clefStave = nullptr;
    return code;
}

int CPageRecognizer::FindClefChanges(const TShortRect& window, TClefWork& work, int index)
{
    if (m_pStaves == nullptr || index < 0 || index >= std::min(m_pStaves->count, TStaveList::kMaxStaves)
        || work.profile == nullptr)
        return 0;
    const TStaveInfo& stave = m_pStaves->staves[static_cast<std::size_t>(index)];
    const int a = std::max<int>(window.left, 0);
    const int b = std::min<int>(window.right, m_header.width);
    if (b - a < 2)
        return 0;
    TStaveLines atLeft, atRight;
    atLeft.x = window.left;
    atLeft.lineCount = 5;
    atRight.x = window.right;
    atRight.lineCount = 5;
    GetStaveLinesAt(atLeft, stave);
    GetStaveLinesAt(atRight, stave);
    const int lastLeft = atLeft.y[static_cast<std::size_t>(std::clamp(atLeft.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    const int lastRight
        = atRight.y[static_cast<std::size_t>(std::clamp(atRight.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    TClefWalk walk;
    walk.mode = 0;
    walk.stave = index;
    walk.work = &work;
    walk.leftRect = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(std::max(0, atLeft.y[0])),
                     static_cast<std::int16_t>(b), static_cast<std::int16_t>(std::min<int>(m_header.height, lastLeft))};
    walk.rightRect = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(std::max(0, atRight.y[0])),
                      static_cast<std::int16_t>(b),
                      static_cast<std::int16_t>(std::min<int>(m_header.height, lastRight))};
    const int Hm = ((lastLeft - atLeft.y[0]) + (lastRight - atRight.y[0]) + m_tolerance + 1) / 2;
    walk.H = Hm;
    const int right = std::min(m_header.width - 1, b + 3 * Hm / 8);
    walk.region = {static_cast<std::int16_t>(std::max(a, right - Hm)),
                   static_cast<std::int16_t>((atLeft.y[0] + atRight.y[0]) / 2), static_cast<std::int16_t>(right),
                   static_cast<std::int16_t>((lastLeft + lastRight) / 2)};
    if (Hm <= 0 || !ClefRegionProfile(m_image, walk))
        return 0;
    // The region ends at the last column that still holds more than a
    // speck of ink.
    {
        const int width = walk.region.right - walk.region.left;
        int last = -1;
        for (int k = 0; k < width; ++k)
            if (work.profile[k] > (Hm + 10) / 20)
                last = k;
        walk.region.right = static_cast<std::int16_t>(walk.region.left + last);
    }
    walk.region.left = static_cast<std::int16_t>(a);
    m_clefStave = &stave;
    for (auto find : {&CPageRecognizer::FindBassClef, &CPageRecognizer::FindTrebleClef, &CPageRecognizer::FindCClef}) {
        if (!ClefRegionProfile(m_image, walk))
            break;
        (this->*find)(walk);
    }
    m_clefStave = nullptr;
    return 0;
}

double CPageRecognizer::FindPercussionClef(const TShortRect& region, const std::int16_t* profile,
                                           TShortRect& out) const
{
    const int S = (region.bottom - region.top) / 4;
    if (S <= 0 || profile == nullptr)
        return 0;
    const int c1 = static_cast<int>(std::floor(1.8 * S)), c2 = static_cast<int>(std::floor(2.2 * S));
    const int c3 = static_cast<int>(std::floor(0.4 * S));
    const int y1 = region.top + S, y3 = region.top + 3 * S;
    double score = 0;
    int f = -S;
    // Bars are paired by the distance between their first columns: the two
    // bars of a percussion clef are thick and stand closer than a line
    // spacing, so the columns inside a bar do not move f. Some fonts set
    // them 0.95 of a spacing apart, at 150 dpi a whole rounded one: a pair
    // that far apart counts only with nothing but the lines between the
    // bars (a bass clef's bowl and tail stand as far apart, joined by its
    // curve).
    const int height = region.bottom - region.top;
    const auto clearBetween = [&](int from, int to) {
        int k = from;
        while (k < to && profile[k] > c1)
            ++k;
        for (; k < to; ++k)
            if (profile[k] > c3)
                return false;
        return true;
    };
    bool inBar = false;
    for (int i = 0; i < region.right - region.left; ++i) {
        const bool bar = profile[i] > c1 && profile[i] < c2;
        const bool continues = inBar;
        inBar = bar;
        if (!bar || continues)
            continue;
        if (c3 < i - f && (i - f < S || (f >= 0 && 4 * (i - f) < height && clearBetween(f, i)))) {
            // The score carries over from pair to pair.
            if (ClefPercussionRun(m_image, region.left + i, y1, y3, S, m_tolerance))
                score = 0.5;
            if (ClefPercussionRun(m_image, region.left + f, y1, y3, S, m_tolerance))
                score += 0.5;
            out = {static_cast<std::int16_t>(region.left + f), static_cast<std::int16_t>(y1),
                   static_cast<std::int16_t>(region.left + i), static_cast<std::int16_t>(y3)};
            if (score > 0)
                f = i;
        } else {
            f = i;
        }
    }
    return score;
}

} // namespace jx
