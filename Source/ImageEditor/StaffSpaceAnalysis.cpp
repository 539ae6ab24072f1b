#include "StaffSpaceAnalysis.h"

#include "GDI/ImageBuffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

constexpr int kWindowRows = 1024;
constexpr int kMaxLinePositions = 32;
constexpr int kSpacingBins = 150;
constexpr int kMaxStrips = 20;
constexpr int kMaxStaffPoints = 20;
constexpr int kLineRowPixels = 9;       // of a strip's 16
constexpr int kStaffTolerance = 3;      // spacing difference within one staff
// A staff's line moves between strips by at most this many rows, plus one
// row for every kFollowRun columns between them (a skew of under 6 degrees):
// a wider reach steps from the line onto the beams, heads and ledger lines
// that make staff-like points beside it.
constexpr int kFollowRows = 3;
constexpr int kFollowRun = 10;
// A point further than this from the track's fitted line was pulled off its
// line by a head or beam merged with it.
constexpr double kFitResidual = 1.0;
constexpr int kMinTrackPoints = 5;
constexpr int kResolutionTolerance = 4;
constexpr double kDegreesPerRadian = 57.29577950560105;

struct StaffPoint {
    int x;
    int y;
};

using StaffStrip = std::vector<StaffPoint>;

// The page's pixels with rows counted from the top.
class StaffPage {
public:
    explicit StaffPage(const ImageBuffer* page) : m_page(page) {}
    // Marked (clear) pixels of row y in the two whole bytes at byte index.
    int MarkedInStrip(int y, int byte) const
    {
        const BYTE* row = ImageGetRow(m_page, y);
        return 16 - std::popcount(static_cast<unsigned>(row[byte])) - std::popcount(static_cast<unsigned>(row[byte + 1]));
    }

private:
    const ImageBuffer* m_page;
};

// Line positions (page rows) of one strip over the window's rows: runs of
// rows of at most maxThickness with enough marked pixels, ended by a row
// without.
std::vector<int> StripLinePositions(const StaffPage& page, int byte, int firstRow, int rows, int maxThickness)
{
    std::vector<int> positions;
    int runStart = -1;
    for (int i = 0; i < rows && static_cast<int>(positions.size()) < kMaxLinePositions; ++i) {
        const bool line = page.MarkedInStrip(firstRow + i, byte) >= kLineRowPixels;
        if (line) {
            if (runStart < 0)
                runStart = i;
            continue;
        }
        if (runStart >= 0 && i - runStart <= maxThickness)
            positions.push_back(firstRow + (runStart + i - 1) / 2);
        runStart = -1;
    }
    return positions;
}

// The staff points of a strip: each position that starts four spacings as
// wide as the one before it, within the tolerance.
StaffStrip StripStaffPoints(const std::vector<int>& p, int x)
{
    StaffStrip points;
    for (std::size_t m = 1; m + 3 < p.size() && points.size() < kMaxStaffPoints; ++m) {
        const int first = p[m] - p[m - 1];
        bool staff = true;
        for (std::size_t j = m; j < m + 3 && staff; ++j)
            staff = std::abs(p[j + 1] - p[j] - first) <= kStaffTolerance;
        if (staff)
            points.push_back({x, p[m]});
    }
    return points;
}

// Follows a staff point through the other strips, leftwards and then
// rightwards, each direction from the point itself: in each strip the point
// nearest the last one taken is taken when it lies within the reach for
// the columns between them. The track holds the point and every point taken.
std::vector<StaffPoint> FollowStaff(const std::vector<StaffStrip>& strips, int strip, const StaffPoint& start)
{
    std::vector<StaffPoint> track{start};
    const auto walk = [&](int step) {
        StaffPoint current = start;
        for (int s = strip + step; s >= 0 && s < static_cast<int>(strips.size()); s += step) {
            const StaffPoint* nearest = nullptr;
            for (const StaffPoint& point : strips[s])
                if (nearest == nullptr || std::abs(point.y - current.y) < std::abs(nearest->y - current.y))
                    nearest = &point;
            if (nearest == nullptr)
                continue;
            const int reach = kFollowRows + std::abs(nearest->x - current.x) / kFollowRun;
            if (std::abs(nearest->y - current.y) <= reach) {
                track.push_back(*nearest);
                current = *nearest;
            }
        }
    };
    walk(-1);
    walk(1);
    return track;
}

// The first spacing whose count, smoothed over two bins either side, is
// highest; 0 when none beats bin 0.
int MostFrequentSpacing(const std::array<int, kSpacingBins>& histogram)
{
    const auto smoothed = [&](int bin) {
        int sum = histogram[bin];
        for (int j = bin - 2; j <= bin + 2; ++j)
            if (j >= 1 && j < kSpacingBins)
                sum += histogram[j];
        return sum;
    };
    int best = 0;
    int bestValue = smoothed(0);
    for (int bin = 1; bin < kSpacingBins; ++bin)
        if (const int value = smoothed(bin); value > bestValue) {
            best = bin;
            bestValue = value;
        }
    return best;
}

struct TrackLine {
    double slope = 0;  // rows per column
    double offset = 0; // row at column 0
    bool valid = false;
};

// The least-squares line through the track's points.
TrackLine FitTrack(const std::vector<StaffPoint>& track)
{
    const double n = static_cast<double>(track.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const StaffPoint& p : track) {
        sx += p.x;
        sy += p.y;
        sxx += static_cast<double>(p.x) * p.x;
        sxy += static_cast<double>(p.x) * p.y;
    }
    const double denominator = n * sxx - sx * sx;
    if (denominator == 0)
        return {};
    const double slope = (n * sxy - sx * sy) / denominator;
    return {slope, (sy - slope * sx) / n, true};
}

// Degrees of the track's line, positive when it rises to the right (rows
// count downwards). The points the first fit leaves more than a row away
// are dropped and the line fitted again: the strips span a few hundred
// columns, so one point pulled off by two rows tilts the line by a tenth of
// a degree.
double TrackSkew(std::vector<StaffPoint> track)
{
    TrackLine line = FitTrack(track);
    if (!line.valid)
        return 0;
    std::erase_if(track, [&](const StaffPoint& p) { return std::abs(p.y - (line.offset + line.slope * p.x)) > kFitResidual; });
    if (static_cast<int>(track.size()) >= kMinTrackPoints)
        if (const TrackLine refit = FitTrack(track); refit.valid)
            line = refit;
    return -std::atan(line.slope) * kDegreesPerRadian;
}

} // namespace

double AnalyseStaffSpaceAndSkew(const ImageBuffer* page, bool staffSpaceMode, int* staffSpace)
{
    if (staffSpace != nullptr)
        *staffSpace = 0;
    if (page == nullptr || page->info == nullptr || ImageGetBitCount(page) != 1)
        return 0;
    const int w = ImageGetWidth(page);
    const int h = ImageGetHeight(page);
    const int maxThickness = ImageGetYDpi(page) / 5 + 1;
    const int x0 = (w / 4) & ~7;
    const int x1 = w - w / 4;
    const int windowRows = std::min(h / 2, kWindowRows);
    // A page too small for one strip, or for a window that can move down,
    // has nothing to measure.
    if (x0 + 16 >= x1 || windowRows / 2 < 1)
        return 0;

    const StaffPage pixels(page);
    std::array<int, kSpacingBins> histogram{};
    std::vector<StaffStrip> strips;
    for (int firstRow = h / 8;; firstRow += windowRows / 2) {
        if (firstRow + windowRows >= h - h / 8)
            return 0;
        strips.clear();
        for (int e = x0 + 16, x = x0; e < x1 && static_cast<int>(strips.size()) < kMaxStrips; x = e + 1, e += 17) {
            const std::vector<int> positions = StripLinePositions(pixels, (e - 16) / 8, firstRow, windowRows, maxThickness);
            for (std::size_t i = 1; i < positions.size(); ++i) {
                const int spacing = positions[i] - positions[i - 1];
                if (spacing >= 1 && spacing < kSpacingBins) {
                    ++histogram[spacing];
                    if (!staffSpaceMode && staffSpace != nullptr)
                        *staffSpace = spacing;
                }
            }
            StaffStrip points = StripStaffPoints(positions, x);
            if (!points.empty())
                strips.push_back(std::move(points));
        }
        if (static_cast<int>(strips.size()) > 4)
            break;
    }

    int chosen = 0;
    for (int s = 1; s < static_cast<int>(strips.size()); ++s)
        if (strips[s].size() > strips[chosen].size())
            chosen = s;
    const StaffPoint* best = nullptr;
    std::size_t bestCount = 0;
    for (const StaffPoint& point : strips[chosen]) {
        const std::size_t count = FollowStaff(strips, chosen, point).size();
        if (count > bestCount) {
            best = &point;
            bestCount = count;
        }
    }
    if (staffSpaceMode && staffSpace != nullptr)
        *staffSpace = MostFrequentSpacing(histogram);
    if (best == nullptr || bestCount < kMinTrackPoints)
        return 0;
    return TrackSkew(FollowStaff(strips, chosen, *best));
}

int EstimateScanResolution(const ImageBuffer* page)
{
    if (page == nullptr || page->info == nullptr)
        return 0;
    int s = 0;
    AnalyseStaffSpaceAndSkew(page, true, &s);
    if (s <= 0 || std::abs(s - kTargetStaffSpace) <= kResolutionTolerance)
        return ImageGetXDpi(page);
    const int r = ImageGetYDpi(page) * kTargetStaffSpace / s / 10;
    if (r < 15)
        return 150;
    if (r > 60)
        return 600;
    return r * 10;
}

} // namespace jx
