// The candidate walkers: they cut a region's column profile into candidate
// column ranges for the bass, treble and C-clef scorers and keep the best
// (at a stave start) or add every clear find (inside a measure).
#include "Clefs/ClefMeasure.h"
#include "Locator/LocPage.h"
#include "Managers/LocMgr.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RectHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

using namespace clefmeasure;

namespace {

int WalkWidth(const TClefWalk& walk) { return walk.region.right - walk.region.left; }

// The stave's top and bottom line for a candidate starting at column s.
void WalkStaveEdges(const TClefWalk& walk, int s, int& top, int& bottom)
{
    const int width = std::max(WalkWidth(walk), 1);
    if (std::abs(walk.rightRect.top - walk.leftRect.top) <= walk.H / 8) {
        top = walk.region.top;
        bottom = walk.region.bottom;
        return;
    }
    top = walk.leftRect.top + (walk.rightRect.top - walk.leftRect.top) * s / width;
    bottom = walk.leftRect.bottom + (walk.rightRect.bottom - walk.leftRect.bottom) * s / width;
}

// The next run of the profile from column j: [start, end], false when no
// column rises above m.
bool WalkNextRun(const std::int16_t* profile, int width, int j, int m, int& start, int& end)
{
    int k = j;
    while (k < width && profile[k] <= m)
        ++k;
    if (k >= width)
        return false;
    int first = k;
    while (first > 0 && profile[first - 1] > m)
        --first;
    int weak = 0;
    int x = k + 1;
    for (; x < width; ++x) {
        if (profile[x] * 6 <= 5 * m)
            break;
        if (profile[x] > m) {
            weak /= 4;
        } else if (++weak > m / 4) {
            break;
        }
    }
    start = first;
    end = x - 1;
    return true;
}

// The run finder with its combinations over one profile: each new run
// alone and joined with up to depth - 1 runs before it; every candidate
// within [H / 4, H] wide goes to score(s, e).
template <typename Score>
void WalkRuns(const std::int16_t* profile, int width, int m, int H, int depth, Score&& score)
{
    constexpr int kDepth = 4;
    depth = std::clamp(depth, 1, kDepth);
    int starts[kDepth] = {-1, -1, -1, -1}, ends[kDepth] = {-1, -1, -1, -1};
    int count = 0;
    for (int j = 0, start = 0, end = 0; j < width && WalkNextRun(profile, width, j, m, start, end);) {
        // The last runs, the newest last.
        for (int k = 0; k + 1 < kDepth; ++k) {
            starts[k] = starts[k + 1];
            ends[k] = ends[k + 1];
        }
        starts[kDepth - 1] = start;
        ends[kDepth - 1] = end;
        ++count;
        for (int back = 0; back < depth && back < count; ++back) {
            const int s = starts[kDepth - 1 - back];
            const int e = ends[kDepth - 1];
            if (e - s + 1 > H)
                break;
            bool gapsOk = true;
            for (int g = kDepth - 1 - back; g < kDepth - 1; ++g)
                gapsOk = gapsOk && starts[g + 1] - ends[g] <= H / 2;
            if (!gapsOk)
                break;
            if (e - s + 1 >= H / 4)
                score(s, e);
        }
        j = std::max(end + 1, j + 1);
    }
}

// The C clef a rectangle shows by where its ink stands in the stave.
int WalkCClefCode(const TShortRect& ink, int staveTop, int staveBottom)
{
    const int V = ink.top - staveTop, W = staveBottom - ink.bottom;
    if (std::abs(V - W) < (staveBottom - staveTop + 2) / 4)
        return kClefAlto;
    return V < W ? kClefTenor : kClefMezzoSoprano;
}

} // namespace

void FlushClefCandidate(CLocMgr& clefs, TClefWalk& walk)
{
    if (!walk.pending)
        return;
    walk.pending = false;
    // A full object list does not keep the clef from the score.
    if (walk.work != nullptr && walk.work->objects != nullptr)
        InsertStaveObject(*walk.work->objects, walk.pendingRect);
    const TShortRect& r = walk.pendingRect;
    clefs.Add(walk.stave, CRect(r.left, r.top, r.right, r.bottom), kClefInMeasure + walk.pendingCode);
}

void OfferClefCandidate(CLocMgr& clefs, TClefWalk& walk, const TShortRect& rect, double score, int code)
{
    if (walk.mode == 1) {
        if (score > walk.score) {
            walk.score = score;
            walk.out = rect;
            walk.code = code;
        }
        return;
    }
    const bool cClef = code == kClefMezzoSoprano || code == kClefAlto || code == kClefTenor;
    if (score <= (cClef ? kCClefSearchLevel : kClefSearchLevel))
        return;
    // The searched measure ends at its barline, or the last one at the
    // stave's end (the right edge of the stave rectangles); ink running on
    // across a barline is a slur or line crossing it with a note beside it:
    // a clef change stands before the barline or after it.
    if (rect.left < walk.leftRect.right && rect.right > walk.leftRect.right)
        return;
    if (walk.rememberFinds && walk.rememberedCount < TClefWalk::kRemembered)
        walk.remembered[walk.rememberedCount++] = rect;
    if (walk.pending && ShortRectsOverlapHorizontally(walk.pendingRect, rect)) {
        if (score >= walk.pendingScore) {
            walk.pendingRect = rect;
            walk.pendingScore = score;
            walk.pendingCode = code;
        }
        return;
    }
    FlushClefCandidate(clefs, walk);
    walk.pending = true;
    walk.pendingRect = rect;
    walk.pendingScore = score;
    walk.pendingCode = code;
}

void CPageRecognizer::FindBassClef(TClefWalk& walk)
{
    std::int16_t* v = walk.work->profile;
    const int width = WalkWidth(walk);
    const int H = walk.H;
    if (width < 3 || H <= 0)
        return;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i <= width - 2; ++i)
            v[i] = static_cast<std::int16_t>((v[i - 1] + 2 * v[i] + v[i + 1] + 2) / 4);

    int s0 = 0;
    if (walk.mode == 1) {
        const int limit = std::min(width, (walk.region.bottom - walk.region.top) / 3);
        s0 = limit;
        for (int k = 0; k < limit; ++k)
            if (v[k] > (H + 2) / 4) {
                s0 = k;
                break;
            }
    }
    int s = s0, i = s0 + 2, sp = -1, o = -1;
    int history[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    bool previousNew = false;
    const int cap = 2 * width;
    int steps = 0;
    const auto score = [&](int from, int to) {
        if (to >= width || to < from)
            return;
        if (walk.mode == 0) {
            const TLeadingStem stem = FindLeadingStem(m_image, walk.region.left + from, walk.region.left + to + 1,
                                                      walk.region.top, walk.region.bottom, H);
            // Inside a measure a candidate opening with a flagged note is
            // that note, however its flag scores.
            if (FlagAtStemTop(m_image, stem, H))
                return;
            // Inside a measure the stem of the note before the clef can
            // stand close against its body, and the profile runs the two
            // together: the candidate starts right of the stem.
            from = ColumnPastLeadingStroke(m_image, stem, walk.region.left + from, walk.region.top,
                                           walk.region.bottom, H)
                   - walk.region.left;
        }
        int top = 0, bottom = 0;
        WalkStaveEdges(walk, from, top, bottom);
        TShortRect rect{static_cast<std::int16_t>(walk.region.left + from), static_cast<std::int16_t>(top),
                        static_cast<std::int16_t>(walk.region.left + to + 1), static_cast<std::int16_t>(bottom)};
        const TShortRect whole = rect;
        double confidence = ScoreBassClef(rect, *walk.work, walk.mode);
        // A beam or slur end running into the candidate's left side is read
        // as the clef's own ink: the candidate past it is scored too.
        if (walk.mode == 0) {
            TShortRect past = whole;
            past.left = static_cast<std::int16_t>(
                ColumnPastThinEntry(m_image, whole.left, whole.right, whole.top, whole.bottom, H));
            if (past.left > whole.left) {
                const double pastConfidence = ScoreBassClef(past, *walk.work, walk.mode);
                if (pastConfidence > confidence) {
                    confidence = pastConfidence;
                    rect = past;
                }
            }
        }
        OfferClefCandidate(m_pLocator->clefs, walk, rect, confidence, kClefBass);
    };
    // At a stave start the clef opens at the region's first heavy column,
    // but the walk can cut a thin-lined clef's head off as a segment of its
    // own (a 150 dpi bass clef whose upper arc merges with the top line):
    // every segment end is also scored from that first column.
    const auto scoreFromStart = [&](int from, int to) {
        score(from, to);
        if (walk.mode == 1 && from > s0 && to - s0 + 1 <= H)
            score(s0, to);
    };
    // One new segment's scan; false when the walk ends.
    const auto scan = [&]() {
        while (true) {
            if (++steps > cap)
                return false;
            const int passStart = i;
            int trend = 0;   // 1 rising, -1 falling
            int l = -1;
            for (; i < width; ++i) {
                if (i < 2)
                    continue;
                const bool rising = v[i] >= v[i - 2] + 3 || (i >= 3 && v[i] >= v[i - 3] + 3);
                const bool falling = v[i] <= v[i - 2] - 3 || (i >= 3 && v[i] <= v[i - 3] - 3);
                if (rising) {
                    if (trend == -1)
                        break;
                    trend = 1;
                    l = -1;
                } else if (falling) {
                    trend = -1;
                    l = -1;
                } else if (s > o + 2 || (sp >= 0 && v[i] < v[sp] + 3)) {
                    if (trend == -1 && l >= 0 && i - l > 2) {
                        i -= 2;
                        break;
                    }
                    if (trend != 0 && l >= 0 && i - l >= 3 && i - l > 3 * std::abs(v[i] - v[std::min(s, width - 1)])) {
                        trend = 0;
                        s = l = i;
                    } else if (trend == 0) {
                        s = l = i;
                    } else if (l == -1) {
                        l = i;
                    }
                } else if (l == -1) {
                    l = i;
                }
            }
            if (i == s || (i == s + 1 && i >= width - 1) || i >= width + 1)
                return false;
            if (i >= s + H / 8 - 1) {
                i -= 1;
                return true;
            }
            // A pass that did not move the walk on would repeat itself.
            if (i <= passStart || i >= width)
                return false;
        }
    };
    while (s < width && steps <= cap) {
        ++steps;
        if (previousNew && history[0][0] >= 0 && history[1][0] - history[0][1] <= (H + 8) / 16
            && history[2][0] - history[1][1] <= (H + 8) / 16) {
            scoreFromStart(history[0][0], i);
            previousNew = false;
            continue;
        }
        if (sp == -1 || s <= sp || s - o > H / 8 + 1) {
            sp = s;
            s = i;
            o = i;
            if (!scan())
                break;
            scoreFromStart(s, i);
            history[0][0] = history[1][0];
            history[0][1] = history[1][1];
            history[1][0] = history[2][0];
            history[1][1] = history[2][1];
            history[2][0] = s;
            history[2][1] = i;
            previousNew = true;
            continue;
        }
        scoreFromStart(sp, i);
        sp = s = history[2][0];
        previousNew = false;
    }
    FlushClefCandidate(m_pLocator->clefs, walk);
}

void CPageRecognizer::FindTrebleClef(TClefWalk& walk)
{
    std::int16_t* profile = walk.work->profile;
    const int width = WalkWidth(walk);
    const int h = walk.region.bottom - walk.region.top;
    const int H = h;
    if (width < 2 || H <= 0)
        return;
    int m = (5 * H + 8) / 16 + (H < 30 ? 1 : 0);
    const int mn = walk.minimum;
    if (mn > 2) {
        m = std::max(m, mn + (H + 4) / 7);
        m = std::min(m, (5 * mn + 1) / 2 - 1);
        const int q = (H - mn) / 6;
        m = std::min(m, mn + q + q / 2);
    }
    const auto score = [&](int from, int to) {
        int top = 0, bottom = 0;
        WalkStaveEdges(walk, from, top, bottom);
        TShortRect rect{static_cast<std::int16_t>(walk.region.left + from), static_cast<std::int16_t>(top),
                        static_cast<std::int16_t>(walk.region.left + to + 1), static_cast<std::int16_t>(bottom)};
        if (walk.skipRemembered)
            for (int k = 0; k < walk.rememberedCount; ++k)
                if (ShortRectsOverlapHorizontally(walk.remembered[k], rect))
                    return;
        const double confidence = ScoreTrebleClef(rect, *walk.work, walk.mode);
        // Inside a measure a note whose head tops a flag, or stands before
        // another note's flag, can pass for the clef's loops and slanting
        // stem; a clef has no solid head at its top.
        if (walk.mode == 0 && HeadRowsAtTop(m_image, rect, H / 4) >= H / 8)
            return;
        // A clef's lower loop rests on the bottom line and its tail hangs
        // over a third of a line space below it; the flags of a stem-down
        // note, which can pass for the loops and stem, end higher up, or
        // on the bottom line when a thickened line joins the stem's end.
        if (walk.mode == 0 && rect.bottom < bottom + H / 12)
            return;
        OfferClefCandidate(m_pLocator->clefs, walk, rect, confidence, kClefTreble);
    };
    walk.rememberFinds = walk.mode == 0;
    walk.rememberedCount = 0;
    WalkRuns(profile, width, m, H, 3, score);
    FlushClefCandidate(m_pLocator->clefs, walk);

    // The second pass reads the lowest three eighths, where the lower loop
    // stands apart from what crowds the clef above.
    ColumnProfile(m_image, walk.region.left, walk.region.top + (5 * h + 4) / 8, walk.region.right, walk.region.bottom,
                  profile);
    int m2 = std::max((m - 1) / 2 - 2, (H + 5) / 10 + 1);
    const int low = *std::min_element(profile, profile + width);
    if (low >= m2)
        m2 = low + 1;
    walk.rememberFinds = false;
    walk.skipRemembered = walk.mode == 0;
    WalkRuns(profile, width, m2, H, 3, score);
    FlushClefCandidate(m_pLocator->clefs, walk);
    walk.skipRemembered = false;
}

void CPageRecognizer::FindCClef(TClefWalk& walk)
{
    std::int16_t* profile = walk.work->profile;
    const int width = WalkWidth(walk);
    const int h = walk.region.bottom - walk.region.top;
    const int H = h;
    if (width < 2 || H <= 0)
        return;
    ColumnProfile(m_image, walk.region.left, walk.region.top + (h + 2) / 4, walk.region.right,
                  walk.region.bottom - (h + 2) / 4, profile);
    // A change inside a measure is drawn smaller than the clef opening the
    // stave (about three quarters): its arcs cross the middle band with
    // less ink, and the band's level is as much lower. Some fonts draw the
    // arcs of the stave's first clef as thin.
    const int m = walk.mode == 0 || walk.thinArcs ? (15 * H + 32) / 64 : (5 * H + 8) / 16;
    // The middle band cuts a C clef into up to four runs (its thick bar, its
    // thin bar, the arcs' joint and their right sides), so four runs are
    // joined here.
    WalkRuns(profile, width, m, H, 4, [&](int from, int to) {
        int top = 0, bottom = 0;
        WalkStaveEdges(walk, from, top, bottom);
        TShortRect rect{static_cast<std::int16_t>(walk.region.left + from), static_cast<std::int16_t>(top),
                        static_cast<std::int16_t>(walk.region.left + to + 1), static_cast<std::int16_t>(bottom)};
        const double confidence = ScoreCClef(rect, *walk.work, walk.mode);
        OfferClefCandidate(m_pLocator->clefs, walk, rect, confidence, WalkCClefCode(rect, top, bottom));
    });
    FlushClefCandidate(m_pLocator->clefs, walk);
}

} // namespace jx
