// Staff space and skew of a scanned page of printed music, measured on
// narrow vertical strips in the middle of a one-bit page (ink as clear
// bits): the spacing of the staff lines found there, and the slope of one
// staff followed across the strips.
#pragma once

namespace jx {

struct ImageBuffer;

// The staff space at which pages are best recognized, in pixels.
inline constexpr int kTargetStaffSpace = 23;

// The skew in degrees, positive for staves rising to the right; 0 when it
// cannot be measured. staffSpace (may be null) receives the staff space in
// pixels, 0 when none was found: with staffSpaceMode the most frequent line
// spacing, without it the last spacing seen.
double AnalyseStaffSpaceAndSkew(const ImageBuffer* page, bool staffSpaceMode, int* staffSpace);

// The resolution, a multiple of 10 dots per inch from 150 to 600, at which
// the page's staff space would come out near the target; the page's own
// resolution when it is already near or no staff was found. 0 for no page.
int EstimateScanResolution(const ImageBuffer* page);

} // namespace jx
