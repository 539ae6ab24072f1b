// Connected components of the recognizer's 8-bit page image (0 ink, 255
// paper): the bounding box of the 8-connected region through a seed pixel,
// grown run by run, and three searches for a first ink pixel in a
// rectangle. A size limit set by the caller makes a component that grows
// beyond it come back empty.
#pragma once

#include "Geometry.h"
#include "Locator/RectHelpers.h"

#include <vector>

namespace vantor {
class Image;
}

namespace jx {

class CComponentFinder {
public:
    // The image is not owned and must outlive the finder.
    explicit CComponentFinder(const vantor::Image* image);

    // (0, 0) means no limit.
    void SetSizeLimit(int width, int height)
    {
        m_limitWidth = width;
        m_limitHeight = height;
    }

    // The bounding box of the region of pixels equal to the seed's, inside
    // the window (the whole image when null); all zero when it outgrows
    // the size limit or the seed lies outside.
    TXYWHRect FindComponent(int x, int y, const TXYWHRect* window = nullptr);
    // The component of ink through the pixel.
    TXYWHRect GetComponentBounds(const CPoint& pixel) { return FindComponent(pixel.x, pixel.y); }

    // The first ink pixel scanning the rows from the top down (from the
    // bottom up), each left to right; (-1, -1) for none.
    CPoint FindTopmostBlack(const TXYWHRect& rect) const;
    CPoint FindLowestBlack(const TXYWHRect& rect) const;
    // The centre pixel when it is ink, else the first ink pixel on a square
    // spiral around it; (-1, -1) once the spiral leaves the rectangle.
    CPoint FindBlackNearCentre(const TXYWHRect& rect) const;

private:
    struct TRun {
        int y, x0, x1;   // inclusive
    };
    bool IsInk(int x, int y) const;
    int Pixel(int x, int y) const;
    // Whether a stored run of row y covers column x.
    bool IsCovered(int y, int x) const;
    TRun ExtendRun(int x, int y, int value, const TXYWHRect& window) const;
    void Store(const TRun& run);

    const vantor::Image* m_pImage;
    std::vector<std::vector<TRun>> m_rowRuns;
    std::vector<TRun> m_runs;
    std::vector<int> m_touchedRows;
    int m_limitWidth = 0;
    int m_limitHeight = 0;
};

} // namespace jx
