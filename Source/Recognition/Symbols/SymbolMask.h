// The eraser of located symbols: it paints rectangles white in the page's
// 1-bit work image while sparing the staff lines (or redraws them after),
// keeps copies of the image and rebuilds the run-length page image from
// whatever the work image holds, so that later passes see only what is left.
#pragma once

#include "Locator/PageImageHeader.h"
#include "Managers/LocMgr.h"
#include "WinTypes.h"

#include <cstdint>
#include <vector>

namespace jx {

class CRleImage;
struct TStaveList;

// A piece of one staff line: columns [left, right), rows top..bottom.
struct TLineSegment {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

class CSymbolMask final : public CSymbolEraser {
public:
    explicit CSymbolMask(CRleImage* rle) : m_pRle(rle) {}

    void Free();
    // Binds the work image (a bottom-up 1-bit bitmap: header, two palette
    // entries, rows padded to 4 bytes, a 1-bit white) and cuts every stave
    // line between neighbouring measurement columns into 2^level pieces.
    void Build(BITMAPINFOHEADER* image, const TStaveList& staves, int level);
    // 1: the staff lines are erased too; 0: they survive the erasing.
    void SetEraseLines(std::int8_t flag) { m_eraseLines = flag; }

    void AddRect(const CRect& rect) override;
    // Whether pixel (x, y) of the work image is black; false off the image.
    bool IsBlack(int x, int y) const;
    void EraseRow(int y, int x0, int x1);
    void EraseBand(int x0, int top0, int bottom0, int x1, int top1, int bottom1) override;
    // Every staff-line piece painted black.
    void DrawLines();
    // The whole work image: header, palette and rows.
    std::vector<std::uint8_t> CopyImage() const;
    // The pixels of rect brought back from a copy made by CopyImage.
    void RestoreRect(const CRect& rect, const std::vector<std::uint8_t>& copy);
    // Exchanges the work image's pixels with those of a copy of the same
    // page: the copy then holds what the work image held.
    void SwapImage(std::vector<std::uint8_t>& copy);
    // The run-length image built again from the work image; 1 when both its
    // rows and columns were built.
    int RebuildRle();

    bool IsBuilt() const { return m_built; }
    const std::vector<TLineSegment>& Segments() const { return m_segments; }
    int Step() const { return m_step; }

private:
    std::uint8_t* Row(int y) const { return m_pBits + static_cast<std::size_t>(m_height - 1 - y) * m_rowBytes; }
    // Columns [x0, x1) of row y, already inside the image, white or black.
    void Paint(int y, int x0, int x1, bool white);
    std::size_t BitsOffset() const;

    bool m_built = false;
    BITMAPINFOHEADER* m_pImage = nullptr;
    CRleImage* m_pRle;
    std::uint8_t* m_pBits = nullptr;
    int m_rowBytes = 0;
    int m_height = 0;
    int m_width = 0;
    std::vector<TLineSegment> m_segments;
    int m_step = 1;
    std::int8_t m_eraseLines = 0;
    TPageImageHeader m_header;
};

} // namespace jx
