// The views through which the glyph features read one glyph: a box of a
// bilevel image read pixel by pixel (raw mode), or that box resampled onto a
// 64 x 64 grid (grid mode). The normalised picture serves the character
// recognizer; the older kind stretches a small image for the key-signature
// classifier.
#pragma once

#include "Geometry.h"
#include "Glyphs/PixelRun.h"

#include <cstdint>
#include <vector>

namespace jx {

class CImage;

class CPictureInterface : public TPixelRuns<CPictureInterface> {
public:
    CPictureInterface() = default;
    CPictureInterface(const CPictureInterface&) = delete;
    CPictureInterface& operator=(const CPictureInterface&) = delete;
    virtual ~CPictureInterface() = default;

    virtual bool Normalize() { return true; }
    // 1 ink, 0 paper, -1 outside the box or without an image; (x, y) count
    // from the box's top-left.
    virtual int GetPixel(int x, int y) const;
    // One less than the box's pixel size, at least 1: loops bounded by them
    // leave out the box's last column and row, and the features rely on it.
    virtual int GetWidth() const;
    virtual int GetHeight() const;

    int GetPixelAt(CPoint point) const { return GetPixel(point.x, point.y); }

    int m_width = 0;
    int m_height = 0;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;   // inclusive
    int m_bottom = 0;  // inclusive
    const CImage* m_image = nullptr;
};

inline constexpr int kGlyphGridSize = 64;

// Work record of the normalisation.
struct TMoments {
    int width = 0;
    int height = 0;
    double m00 = 0;
    double m01 = 0;
    double m10 = 0;
    double cx = 0;
    double cy = 0;
};

// Cuts sparse rows off the box, centres the glyph on its ink centroid and
// scales it by its farthest ink pixel, so that glyphs of any size fill the
// grid alike.
class CNormalizedPictureInterface : public CPictureInterface {
public:
    bool Normalize() override;
    int GetPixel(int x, int y) const override;
    int GetWidth() const override;
    int GetHeight() const override;
    // The rectangle gives only the size; (x0, y0) places the box in the image.
    virtual void SetPicture(const CImage* image, const CRect& rect, int x0, int y0);
    // The box stretched onto the grid without trimming.
    virtual void SetPictureStretched(const CImage* image, const CRect& rect, int x0, int y0);

    void UseGrid(bool use) { m_useGrid = use; }
    bool IsUsingGrid() const { return m_useGrid; }
    // The grid's cells row by row, as GetPixel reads them in grid mode.
    const int* GridCells() const { return &m_grid[0][0]; }
    void TrimSparseRows();

private:
    void SetBox(const CImage* image, const CRect& rect, int x0, int y0);

    int m_grid[kGlyphGridSize][kGlyphGridSize] = {};  // [y][x]
    bool m_useGrid = true;
    std::vector<std::uint8_t> m_boxInk;  // the raw box's ink, row by row
};

// The older picture keeps a box of its own beside the base's.
class CPictureInterfaceOld : public CPictureInterface {
public:
    int GetPixel(int x, int y) const override;
    int GetWidth() const override;
    int GetHeight() const override;

protected:
    int m_oldWidth = 0;
    int m_oldHeight = 0;
    int m_oldLeft = 0;
    int m_oldTop = 0;
    int m_oldRight = 0;
    int m_oldBottom = 0;
    const CImage* m_oldImage = nullptr;
};

// A whole small image stretched onto the grid, independently in x and y.
class CNormalizedPictureInterfaceOld : public CPictureInterfaceOld {
public:
    bool Normalize() override;
    int GetPixel(int x, int y) const override;
    int GetWidth() const override;
    int GetHeight() const override;
    virtual void SetImage(const CImage* image);

    void UseGrid(bool use) { m_useGrid = use; }

private:
    int m_grid[kGlyphGridSize][kGlyphGridSize] = {};  // [y][x]
    bool m_useGrid = true;
};

} // namespace jx
