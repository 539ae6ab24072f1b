// Fitting a note head beside a stem: its width from the column profile,
// then the open-head and filled-head tests, and the head net for an open
// head when asked.
#include "Locator/LocNote.h"
#include "Locator/ColumnInkBand.h"
#include "Locator/HeadNetCodes.h"
#include "Locator/LocPage.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

int ProfileMean(const std::int16_t* p, int n)
{
    long long sum = 0;
    for (int i = 0; i < n; ++i)
        sum += p[i];
    return static_cast<int>((sum + n / 2) / n);
}

// A width w fits a reference width r: more than half, at most half again.
bool WidthFits(int w, int r)
{
    return r / 2 < w && w <= (3 * r - 1) / 2 + 1;
}

// The reference rectangle cut to the width from its anchored edge.
CRect CutFromAnchor(const CRect& r, int width, int side)
{
    return side == 1 ? CRect(r.right - width, r.top, r.right, r.bottom) : CRect(r.left, r.top, r.left + width, r.bottom);
}

} // namespace

int EstimateHeadWidthByFill(const std::int16_t* p, int n, int a, int b, int fromEnd)
{
    if (n <= 0)
        return 0;
    const int d = fromEnd != 0 ? n - 1 : 0, step = fromEnd != 0 ? -1 : 1;
    const auto inside = [&](int i) { return i >= 0 && i < n; };
    const int f = std::min((b + 1) / 2 + 1, ProfileMean(p, n));
    int i = d + step * ((b + 2) / 4);
    if (!inside(i))
        i = d + step * (n - 1);
    while (inside(i + step) && p[i] >= f)
        i += step;
    const int width = std::abs(i - d) + 1;
    if (width * 3 < 4 * a)
        return width;
    // Two heads side by side: the clearest valley near the expected width.
    const int from = (3 * a + 2) / 4, to = std::min(n - 4, (5 * a + 2) / 4);
    for (int k = from; k < to; ++k) {
        const int at = d + step * k;
        int larger = 0, smaller = 0;
        for (int o : {-3, -2, -1, 1, 2, 3}) {
            if (!inside(at + o))
                continue;
            larger += p[at + o] > p[at] ? 1 : 0;
            smaller += p[at + o] < p[at] ? 1 : 0;
        }
        if (larger - smaller > 3)
            return k + 1;
    }
    return width;
}

int EstimateHeadWidthByDrop(const std::int16_t* p, int n, int a, int fromEnd)
{
    if (n <= 0)
        return 0;
    const int d = fromEnd != 0 ? n - 1 : 0, step = fromEnd != 0 ? -1 : 1;
    const int far = fromEnd != 0 ? 0 : n - 1;
    const int c = ProfileMean(p, n);
    int result = 0;
    bool onInk = true;
    int i = d, t = 0, stopped = -1;
    for (; i != far; i += step, ++t) {
        if (p[i] >= c - 1) {
            onInk = true;
            continue;
        }
        if (!onInk)
            continue;
        onInk = false;
        if (result != 0 && t >= (3 * a + 3) / 5) {
            stopped = t;
            break;
        }
        result = t;
    }
    const int reached = stopped >= 0 ? stopped : std::abs(far - step - d);
    if (result == 0 || std::abs(reached - a) < std::abs(result - a) - 1)
        result = reached;
    if (result < (3 * a - 1) / 2)
        return result;
    // Too wide: the valley after three quarters of the expected width.
    int k = d + step * ((3 * a + 2) / 4);
    if (step * (far - k) <= 0)
        return result;
    while (k != far && p[k + step] <= p[k])
        k += step;
    return k != far ? std::abs(k - d) : result;
}

namespace {

// The window beside a reference head, its smoothed column profile (in work
// buffer 4) and the filled head's width by its fill.
struct THeadProfile {
    CRect window;
    std::int16_t* p = nullptr;
    int n = 0;
    int fill = 0;

    // The open head's width.
    int OpenWidth(const CStaveParams& params, int s) const
    {
        return EstimateHeadWidthByDrop(p, n, params.headWidthB, s);
    }

    // The profile from the head rectangle's first column.
    const std::int16_t* At(const CRect& head) const { return p + std::clamp(head.left - window.left, 0, n - 1); }
};

bool MeasureHeadProfile(const CRleImage& image, int s, const CRect& reference, const CStaveParams& params,
                        CColumnInkBand* band, THeadProfile& out)
{
    const int w = reference.Width(), h = reference.Height();
    if (w <= 0 || h <= 0)
        return false;
    CRect window = reference;
    if (s == 1)
        window.left = std::max(0, window.left - 3 * w / 4);
    else
        window.right = std::min(image.GetWidth(), window.right + 3 * w / 4);
    window &= CRect(0, 0, image.GetWidth(), image.GetHeight());
    const int n = window.Width();
    if (n <= 0 || window.Height() <= 0)
        return false;
    std::int16_t* p = params.GetTrBuf(4);
    std::fill(p, p + n, 0);
    const TShortRect columns{static_cast<std::int16_t>(window.left), static_cast<std::int16_t>(window.top),
                             static_cast<std::int16_t>(window.right), static_cast<std::int16_t>(window.bottom)};
    if (band != nullptr) {
        band->Profile(columns, p);
    } else {
        int minimum = 0, maximum = 0, average = 0;
        image.GetColumnProfile(columns, minimum, maximum, average, p, image.ColumnData());
    }
    for (int i = 1; i < n; ++i)
        p[i] = static_cast<std::int16_t>((p[i] + p[i - 1]) / 2);

    out.window = window;
    out.p = p;
    out.n = n;
    out.fill = EstimateHeadWidthByFill(p, n, params.headWidthA, h, s);
    return true;
}

} // namespace

int CLocNote::Locate(int s, int code, const CRect& reference, const CStaveParams& params, CColumnInkBand* band)
{
    side = s;
    position = code;
    taken = 0;
    THeadProfile profile;
    if (!MeasureHeadProfile(page->GetImage(), s, reference, params, band, profile))
        return 0;
    const int w = reference.Width(), h = reference.Height();
    const int b = profile.OpenWidth(params, s);
    // A fill width that does not fit is the open head's width.
    const int a = WidthFits(profile.fill, w) ? profile.fill : b;
    // A narrow filled head against the stem, from the anchored end alone.
    const int w1 = params.headWidthA;
    const int c = (2 * w1 + 2) / 4;
    const int k = std::min(w1, profile.n);
    const int q = EstimateHeadWidthByFill(s == 1 ? profile.p + profile.n - k : profile.p, k, c, (3 * h + 2) / 4, s);
    if (WidthFits(q, c))
        rect = CutFromAnchor(reference, q, s);

    if (WidthFits(b, w)) {
        rect = CutFromAnchor(reference, b, s);
        taken = TestHollowHead(profile.At(rect), params, &hollowTested);
    }
    if (taken == 0 && WidthFits(a, w)) {
        rect = CutFromAnchor(reference, a, s);
        taken = TestSolidHead(profile.At(rect), score, params);
        solid = 1;
    }
    if (taken == 0 && b - a > h / 6) {
        rect = CutFromAnchor(reference, a, s);
        taken = TestHollowHead(profile.At(rect), params, nullptr);
    }

    vantor::Vantor* front = page->GetFront();
    if (netCheck != 0 && taken != 0 && solid == 0 && front != nullptr && params.staveInfo != nullptr) {
        const TXYWHRect square = MakeSquareAround({rect.left, rect.top, rect.Width(), rect.Height()},
                                                  params.staveInfo->spacing);
        const int answer = front->ClassifyNotehead({square.x, square.y, square.width, square.height}).code;
        if (answer == kFilledHeadCode)
            solid = 1;
        else if (answer == kNoSymbolCode)
            taken = 0;
    }
    return taken;
}

bool CLocNote::IsFilledHeadAt(int s, const CRect& reference, const CStaveParams& params, CColumnInkBand* band)
{
    side = s;
    position = 0;
    taken = 0;
    THeadProfile profile;
    if (!MeasureHeadProfile(page->GetImage(), s, reference, params, band, profile))
        return false;
    // The widths as Locate takes them, the open one measured only when
    // needed.
    const int w = reference.Width();
    int b = -1;
    const auto openWidth = [&] { return b >= 0 ? b : (b = profile.OpenWidth(params, s)); };
    const int a = WidthFits(profile.fill, w) ? profile.fill : openWidth();
    if (!WidthFits(a, w))
        return false;
    // Locate takes a filled head when the open test fails and the filled
    // one passes; the filled test, which refuses far more places, goes
    // first.
    rect = CutFromAnchor(reference, a, s);
    if (TestSolidHead(profile.At(rect), score, params) == 0)
        return false;
    if (WidthFits(openWidth(), w)) {
        const CRect filled = rect;
        const double filledScore = score;
        rect = CutFromAnchor(reference, b, s);
        if (TestHollowHead(profile.At(rect), params, &hollowTested) != 0)
            return false;
        rect = filled;
        score = filledScore;
    }
    taken = solid = 1;
    return true;
}

} // namespace jx
