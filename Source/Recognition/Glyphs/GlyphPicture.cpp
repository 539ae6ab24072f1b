/*
 * Turns a box of a bilevel image into a fixed square grid of ink (1) and paper (0), which the
 * feature maps then measure. The setters store the image pointer and the box, then fill the grid
 * at once; later reads come either from the grid or from the image, as m_useGrid selects. Raw
 * reads go back to the image through the stored pointer, so the image must outlive them, while the
 * grid is a copy of its own. One path centres the glyph on its ink and scales both axes alike; the
 * other stretches the box to the grid, each axis by itself.
 */
#include "Glyphs/GlyphPicture.h"

#include "Glyphs/PixelRun.h"
#include "GDI/CImage.h"
#include "TextOcr/OcrRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace jx {

namespace {

// Ink of an image pixel; a point off the image reads as paper, so a box that
// reaches past the image cannot read outside its rows.
int PictureInk(const CImage* image, int x, int y)
{
    // The image must not be null here: callers test that first, since they differ in what a
    // missing image reads as.
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return 0;
    return image->GetPixel(x, y);
}

// Reads one row of an image at a time, a point off the image as paper,
// as PictureInk does.
class CInkRow {
public:
    CInkRow(const CImage* image, int y)
        : m_width(image->GetWidth())
        , m_row(y >= 0 && y < image->GetHeight() ? image->GetRow(y) : nullptr)
    {
    }
    // RowPixel gets no width, so x has to be tested here; a null row stands for a y off the image.
    int Ink(int x) const { return m_row != nullptr && x >= 0 && x < m_width ? CImage::RowPixel(m_row, x) : 0; }

private:
    int m_width;
    const BYTE* m_row;
};

// A stretched grid cell: a missing image or a point outside the box is ink.
int StretchedCell(const CImage* image, int x, int y, int left, int top, int right, int bottom)
{
    if (image == nullptr || x < left || x > right || y < top || y > bottom)
        return 1;
    return PictureInk(image, x, y);
}

} // namespace

int CPictureInterface::GetPixel(int x, int y) const
{
    const int px = m_left + x;
    const int py = m_top + y;
    // Off the box reads -1, which ends a walk in the feature maps; inside the box but off the
    // image reads 0, which does not.
    if (m_image == nullptr || px < m_left || px > m_right || py < m_top || py > m_bottom)
        return -1;
    return PictureInk(m_image, px, py);
}

int CPictureInterface::GetWidth() const
{
    // m_right is the last column itself, so a box from 10 to 19 measures 9. The floor of 1 keeps
    // the size usable as a divisor when the box is empty.
    return std::max(1, m_right - m_left);
}

int CPictureInterface::GetHeight() const
{
    return std::max(1, m_bottom - m_top);
}

// Only the size of rect counts; its position is replaced by x0, y0. Right and bottom are
// inclusive, so an empty rect leaves them one before left and top.
void CNormalizedPictureInterface::SetBox(const CImage* image, const CRect& rect, int x0, int y0)
{
    m_image = image;
    m_width = rect.Width();
    m_height = rect.Height();
    m_left = x0;
    m_top = y0;
    m_right = x0 + m_width - 1;
    m_bottom = y0 + m_height - 1;
}

void CNormalizedPictureInterface::SetPicture(const CImage* image, const CRect& rect, int x0, int y0)
{
    // The order matters: trimming narrows the box just set, and Normalize takes centre and scale
    // from the trimmed rows.
    SetBox(image, rect, x0, y0);
    TrimSparseRows();
    Normalize();
}

void CNormalizedPictureInterface::SetPictureStretched(const CImage* image, const CRect& rect, int x0, int y0)
{
    SetBox(image, rect, x0, y0);
    const int w = std::max(1, m_width - 1);
    const int h = std::max(1, m_height - 1);
    for (int gy = 0; gy < kGlyphGridSize; ++gy) {
        // Each axis has its own factor, so the aspect is lost: with w = 32, column 10 samples 32 *
        // 10 / 64 = 5 pixels from the left edge.
        const int y = m_top + RoundTwoStage(static_cast<double>(h) * gy / kGlyphGridSize);
        for (int gx = 0; gx < kGlyphGridSize; ++gx) {
            const int x = m_left + RoundTwoStage(static_cast<double>(w) * gx / kGlyphGridSize);
            m_grid[gy][gx] = StretchedCell(m_image, x, y, m_left, m_top, m_right, m_bottom);
        }
    }
}

void CNormalizedPictureInterface::TrimSparseRows()
{
    // A row is dense when its ink exceeds the limit: with m_right - m_left = 20 the limit is 2, so
    // 3 ink pixels are needed; wide boxes never need more than 4.
    const int limit = std::min(3, RoundTwoStage(0.1 * (m_right - m_left)));
    const auto dense = [&](int row) {
        if (m_image == nullptr) {
            // Without an image every pixel is ink.
            const int pixels = m_right - m_left + 1;
            return pixels >= 1 && pixels > limit;
        }
        const CInkRow ink(m_image, row);
        int count = 0;
        for (int x = m_left; x <= m_right; ++x) {
            count += ink.Ink(x);
            if (count > limit)
                return true;
        }
        return false;
    };
    int i = 0;
    while (i < m_bottom - m_top && !dense(m_top + i))
        ++i;
    // m_top must stay unchanged until this loop ends, as n counts from the old top. If no row is
    // dense, m_bottom ends above m_top and Normalize fills the grid with paper. Sparse rows
    // between dense ones stay.
    for (int n = m_bottom - m_top; n >= 0; --n) {
        if (dense(m_top + n))
            break;
        --m_bottom;
    }
    m_top += i;
}

bool CNormalizedPictureInterface::Normalize()
{
    const bool useGrid = m_useGrid;
    // Grid mode is off while measuring, so that GetWidth and GetHeight give the box's size and not
    // the grid's; the caller's mode is put back at the end.
    m_useGrid = false;
    TMoments moments;
    moments.width = GetWidth();
    moments.height = GetHeight();
    const int w = moments.width;
    const int h = moments.height;
    // The box's ink read once, row by row; the moments below then sum it
    // column by column.
    m_boxInk.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    if (m_image != nullptr) {
        // The tests against m_bottom and m_right matter only for an empty box, whose size was
        // raised to 1.
        for (int y = 0; y < h && m_top + y <= m_bottom; ++y) {
            const CInkRow ink(m_image, m_top + y);
            for (int x = 0; x < w && m_left + x <= m_right; ++x)
                m_boxInk[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(ink.Ink(m_left + x));
        }
    }
    const auto inked = [&](int x, int y) { return m_boxInk[static_cast<std::size_t>(y * w + x)] != 0; };
    double sum = 0;
    double sumX = 0;
    double sumY = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (inked(x, y)) {
                sum += 1;
                sumX += x;
                sumY += y;
            }
        }
    }
    const double area = static_cast<double>(w) * h;
    moments.m00 = sum / area;
    moments.m01 = sumY / area;
    moments.m10 = sumX / area;
    // The area cancels out, leaving the mean x and y of the ink. A box without ink would divide by
    // zero, so its centre is not computed.
    if (moments.m00 != 0) {
        moments.cx = moments.m10 / moments.m00;
        moments.cy = moments.m01 / moments.m00;
    }
    const int mx = RoundTwoStage(moments.cx);
    const int my = RoundTwoStage(moments.cy);
    // Squared distance from the rounded centre to the farthest ink pixel; integers suffice until
    // the root is taken.
    int farthest = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (inked(x, y))
                farthest = std::max(farthest, (mx - x) * (mx - x) + (my - y) * (my - y));
        }
    }
    const double radius = std::sqrt(static_cast<double>(farthest));
    // The grid spans the circle around the centre that holds all the ink counted. A radius of 31.4
    // gives (2 * 31 + 2) / 64 = 1, one pixel a cell, with offsets from -32 to 31. The added 2
    // keeps the scale above zero for a single pixel.
    const double scale = (2 * std::trunc(radius) + 2) / kGlyphGridSize;
    int offsets[kGlyphGridSize];
    // Both axes share these offsets, which keeps the glyph's proportions; the centre pixel falls
    // on cell kGlyphGridSize / 2.
    for (int g = 0; g < kGlyphGridSize; ++g)
        offsets[g] = RoundTwoStage((g - kGlyphGridSize / 2) * scale);
    for (int gy = 0; gy < kGlyphGridSize; ++gy) {
        const int sy = m_top + my + offsets[gy];
        // Cells off the box are paper even where the image has ink, so neighbouring glyphs do not
        // enter the grid.
        if (m_image == nullptr || sy < m_top || sy > m_bottom) {
            std::fill(std::begin(m_grid[gy]), std::end(m_grid[gy]), 0);
            continue;
        }
        const CInkRow ink(m_image, sy);
        for (int gx = 0; gx < kGlyphGridSize; ++gx) {
            const int sx = m_left + mx + offsets[gx];
            m_grid[gy][gx] = sx >= m_left && sx <= m_right ? ink.Ink(sx) : 0;
        }
    }
    m_useGrid = useGrid;
    return true;
}

int CNormalizedPictureInterface::GetPixel(int x, int y) const
{
    if (!m_useGrid)
        return CPictureInterface::GetPixel(x, y);
    // As unsigned, a negative index becomes a huge one, so a single comparison covers both ends.
    if (static_cast<unsigned>(x) >= kGlyphGridSize || static_cast<unsigned>(y) >= kGlyphGridSize)
        return -1;
    return m_grid[y][x];
}

int CNormalizedPictureInterface::GetWidth() const
{
    // The size follows the mode; GetFeatures switches the grid off to read the trimmed box's
    // aspect, then on again.
    return m_useGrid ? kGlyphGridSize : CPictureInterface::GetWidth();
}

int CNormalizedPictureInterface::GetHeight() const
{
    return m_useGrid ? kGlyphGridSize : CPictureInterface::GetHeight();
}

int CPictureInterfaceOld::GetPixel(int x, int y) const
{
    const int px = m_oldLeft + x;
    const int py = m_oldTop + y;
    // Testing against 0 agrees with the box that SetImage sets, whose left and top are 0.
    if (m_oldImage == nullptr || px < 0 || px > m_oldRight || py < 0 || py > m_oldBottom)
        return -1;
    return PictureInk(m_oldImage, px, py);
}

int CPictureInterfaceOld::GetWidth() const
{
    return std::max(1, m_oldRight - m_oldLeft);
}

int CPictureInterfaceOld::GetHeight() const
{
    return std::max(1, m_oldBottom - m_oldTop);
}

void CNormalizedPictureInterfaceOld::SetImage(const CImage* image)
{
    m_oldImage = image;
    // The box is the whole image. A null image gives size 0 and a right and bottom of -1, and the
    // grid then becomes all ink through StretchedCell.
    m_oldWidth = image != nullptr ? image->GetWidth() : 0;
    m_oldHeight = image != nullptr ? image->GetHeight() : 0;
    m_oldLeft = 0;
    m_oldTop = 0;
    m_oldRight = m_oldWidth - 1;
    m_oldBottom = m_oldHeight - 1;
    Normalize();
}

bool CNormalizedPictureInterfaceOld::Normalize()
{
    const bool useGrid = m_useGrid;
    m_useGrid = false;
    const int w = std::max(1, m_oldRight - m_oldLeft);
    const int h = std::max(1, m_oldBottom - m_oldTop);
    for (int gy = 0; gy < kGlyphGridSize; ++gy) {
        // A plain stretch of the whole box, without trimming or centring: with h = 128, grid row
        // 10 samples row 20.
        const int y = m_oldTop + RoundTwoStage(static_cast<double>(h) * gy / kGlyphGridSize);
        for (int gx = 0; gx < kGlyphGridSize; ++gx) {
            const int x = m_oldLeft + RoundTwoStage(static_cast<double>(w) * gx / kGlyphGridSize);
            m_grid[gy][gx] = StretchedCell(m_oldImage, x, y, m_oldLeft, m_oldTop, m_oldRight, m_oldBottom);
        }
    }
    m_useGrid = useGrid;
    return true;
}

int CNormalizedPictureInterfaceOld::GetPixel(int x, int y) const
{
    if (!m_useGrid)
        return CPictureInterfaceOld::GetPixel(x, y);
    if (static_cast<unsigned>(x) >= kGlyphGridSize || static_cast<unsigned>(y) >= kGlyphGridSize)
        return -1;
    return m_grid[y][x];
}

int CNormalizedPictureInterfaceOld::GetWidth() const
{
    return m_useGrid ? kGlyphGridSize : CPictureInterfaceOld::GetWidth();
}

int CNormalizedPictureInterfaceOld::GetHeight() const
{
    return m_useGrid ? kGlyphGridSize : CPictureInterfaceOld::GetHeight();
}

} // namespace jx
