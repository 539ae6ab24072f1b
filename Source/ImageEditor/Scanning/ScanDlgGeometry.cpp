/*
 * Holds the scan dialog's calculations as functions without state: slider steps, hit-testing and
 * cursors for the crop rectangle, and the conversion of a crop into inches on the bed.
 * ScanCropHitTest produces edge bits that ScanCropCursor turns into a cursor, and both slider
 * functions share ScanCommonStep before applying their own page steps and limits.
 */
#include "ScanDlgGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

constexpr int kScanResolutionPage = 25;
constexpr int kScanBrightnessPage = 10;

// Scroll codes as the scroll bar reports them.
enum : UINT {
    kLineLeft = 0,
    kLineRight = 1,
    kPageLeft = 2,
    kPageRight = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kLeftmost = 6,
    kRightmost = 7
};

// The common steps; page steps are the caller's.
bool ScanCommonStep(UINT code, int value, int position, int& result)
{
    // The leftmost and rightmost codes move by one, like the line codes, and do not jump to the
    // ends. For a code not listed, result stays untouched and the caller decides.
    switch (code) {
    case kLineLeft:
    case kLeftmost: result = value - 1; return true;
    case kLineRight:
    case kRightmost: result = value + 1; return true;
    case kThumbPosition:
    case kThumbTrack: result = position; return true;
    default: return false;
    }
}

} // namespace

int ScanResolutionStep(UINT code, int value, int position)
{
    int result = value;
    // Paging left rounds up to a multiple of 25 and then subtracts 25: 310 goes to 300, and 300 to
    // 275. Paging right rounds down first, so both 310 and 300 go to 325. A code known to neither
    // step keeps the value.
    if (!ScanCommonStep(code, value, position, result)) {
        // Page steps land on multiples of 25.
        if (code == kPageLeft)
            result = (value + kScanResolutionPage - 1) / kScanResolutionPage * kScanResolutionPage - kScanResolutionPage;
        else if (code == kPageRight)
            result = value / kScanResolutionPage * kScanResolutionPage + kScanResolutionPage;
    }
    return std::clamp(result, kScanResolutionMin, kScanResolutionMax);
}

int ScanBrightnessStep(UINT code, int value, int position)
{
    int result = value;
    if (!ScanCommonStep(code, value, position, result)) {
        if (code == kPageLeft)
            result = value - kScanBrightnessPage;
        else if (code == kPageRight)
            result = value + kScanBrightnessPage;
    }
    // Brightness pages are plain steps of 10 without snapping, so 95 paged right becomes 105 and
    // is held to 100.
    return std::clamp(result, kScanBrightnessMin, kScanBrightnessMax);
}

int ScanCropMargin(const CRect& crop)
{
    // A crop of 100 by 23 rounds 23 down to 20 and gets a margin of 5; from 32 upwards the margin
    // is 8. A side below 4 gives 0, and then no edge can be grabbed.
    const int side = std::min(std::abs(crop.Width()), std::abs(crop.Height())) / 4 * 4;
    return side <= 28 ? side / 4 : 8;
}

int ScanCropHitTest(const CRect& crop, CPoint point, const CRect& window)
{
    CRect rect = crop;
    rect.NormalizeRect();
    if (rect.IsRectEmpty())
        return 0;
    const int m = ScanCropMargin(rect);
    // The bands run along the rectangle grown by the margin, inside the window.
    const int left = std::max(rect.left - m, window.left);
    const int top = std::max(rect.top - m, window.top);
    const int right = std::min(rect.right + m, window.right);
    const int bottom = std::min(rect.bottom + m, window.bottom);
    if (point.x < left || point.x >= right || point.y < top || point.y >= bottom)
        return 0;
    // The band is half-open: with an edge at 100 and a margin of 8 it holds 92 to 107. The margin
    // is at most a quarter of the smaller side, so bands of opposite edges cannot overlap and at
    // most two bits are set, which happens at a corner.
    const auto near = [m](int v, int edge) { return v >= edge - m && v < edge + m; };
    int edges = 0;
    if (near(point.x, rect.left))
        edges |= kScanEdgeLeft;
    if (near(point.y, rect.top))
        edges |= kScanEdgeTop;
    if (near(point.x, rect.right))
        edges |= kScanEdgeRight;
    if (near(point.y, rect.bottom))
        edges |= kScanEdgeBottom;
    return edges;
}

UINT ScanCropCursor(int edges)
{
    // Opposite corners share a diagonal cursor. No edge at all, inside or outside the crop, gives
    // the cross.
    switch (edges) {
    case kScanEdgeLeft:
    case kScanEdgeRight: return IDC_SIZEWE;
    case kScanEdgeTop:
    case kScanEdgeBottom: return IDC_SIZENS;
    case kScanEdgeLeft | kScanEdgeTop:
    case kScanEdgeRight | kScanEdgeBottom: return IDC_SIZENWSE;
    case kScanEdgeTop | kScanEdgeRight:
    case kScanEdgeLeft | kScanEdgeBottom: return IDC_SIZENESW;
    default: return IDC_CROSS;
    }
}

CRect ScanCropRescaled(const CRect& crop, CSize from, CSize to)
{
    if (crop.IsRectEmpty() || from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0)
        return crop;
    // Each edge is scaled and rounded by itself: 50 in a 400-pixel preview becomes 75 at 600
    // pixels.
    const auto x = [&](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * to.cx / from.cx)); };
    const auto y = [&](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * to.cy / from.cy)); };
    return CRect(x(crop.left), y(crop.top), x(crop.right), y(crop.bottom));
}

ScanRegion ScanCropToInches(const CRect& crop, int k, int w, int h, double dpi)
{
    CRect rect = crop;
    rect.NormalizeRect();
    // The default ScanRegion runs to 32767 inches, which stands for the whole bed.
    if (rect.IsRectEmpty() || k <= 0 || w <= 0 || h <= 0)
        return ScanRegion();
    if (dpi <= 0.0)
        dpi = 100.0;
    // The preview covers W by H inches of the bed; its centre is the bed
    // area's centre.
    const double wide = k * static_cast<double>(w) / dpi;
    const double high = k * static_cast<double>(h) / dpi;
    // Distances are measured from the preview's centre. For w = 300, k = 2 and 100 dpi the width
    // is 6 inches at 50 pixels per inch, so pixel 0 maps to 0, 150 to 3 and 300 to 6.
    const auto inchesX = [&](int v) { return (v - (w + 1) / 2) / (w / wide) + wide / 2; };
    const auto inchesY = [&](int v) { return (v - (h + 1) / 2) / (h / high) + high / 2; };
    ScanRegion region;
    // An odd size rounds the centre up, so with w = 301 pixel 0 lands at -0.01 inches; the limits
    // keep the region within the preview's area.
    region.left = std::max(0.0, inchesX(rect.left));
    region.top = std::max(0.0, inchesY(rect.top));
    region.right = std::min(wide, inchesX(rect.right));
    region.bottom = std::min(high, inchesY(rect.bottom));
    return region;
}

bool ScanResolutionNeedsPrompt(int estimate, int resolution, int resets)
{
    // At a resolution of 300, an estimate of 290 passes silently and 289 asks. Two resets silence
    // the question whatever the difference.
    return std::abs(estimate - resolution) >= 11 && resets < 2;
}

} // namespace jx
