// The arithmetic of the scan dialog, kept apart from its widgets: the two
// sliders' steps, the crop rectangle's grab bands and cursors, the scan
// region a crop of the prescan stands for, and when a final page's
// resolution is worth asking about.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

namespace jx {

inline constexpr int kScanResolutionMin = 150;
inline constexpr int kScanResolutionMax = 600;
inline constexpr int kScanBrightnessMin = -100;
inline constexpr int kScanBrightnessMax = 100;

// Edges of the crop rectangle a point grabs.
inline constexpr int kScanEdgeLeft = 1;
inline constexpr int kScanEdgeTop = 2;
inline constexpr int kScanEdgeRight = 4;
inline constexpr int kScanEdgeBottom = 8;

// The slider value after a scroll code (0 to 8 as the scroll bar reports
// them), clamped to the slider's range. position is the slider's own
// position, used for the thumb codes.
int ScanResolutionStep(UINT code, int value, int position);
int ScanBrightnessStep(UINT code, int value, int position);

// The width of the grab band on either side of each edge: 8, or a quarter of
// the smaller side once that side, rounded down to a multiple of 4, is 28 or
// less.
int ScanCropMargin(const CRect& crop);
// The edges (kScanEdge... bits) whose band holds the point; the bands run
// along the rectangle grown by the margin, clipped to the window. 0 for an
// empty rectangle. All in preview-bitmap pixels.
int ScanCropHitTest(const CRect& crop, CPoint point, const CRect& window);
// The system cursor id for grabbed edges: west-east, north-south, the two
// diagonals, else the cross.
UINT ScanCropCursor(int edges);

// The crop rectangle of a preview shown at `from` pixels, for the same
// preview shown at `to` pixels (the dialog was resized): it keeps covering
// the same part of the page. An empty rectangle or size stays as it is.
CRect ScanCropRescaled(const CRect& crop, CSize from, CSize to);

// A scan area in inches from the bed's origin.
struct ScanRegion {
    double left = 0.0;
    double top = 0.0;
    double right = 32767.0;
    double bottom = 32767.0;
};
// The bed area a crop of the preview covers: the preview is w by h pixels,
// the prescan (at dpi) reduced by k, and the crop is in preview pixels. An
// empty crop asks for the whole bed.
ScanRegion ScanCropToInches(const CRect& crop, int k, int w, int h, double dpi);

// Whether a final page estimated at `estimate` dpi but scanned at
// `resolution` should make the dialog ask: not within 10 dpi, nor after the
// user chose Reset twice in a row.
bool ScanResolutionNeedsPrompt(int estimate, int resolution, int resets);

} // namespace jx
