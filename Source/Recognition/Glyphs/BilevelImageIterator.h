// Cursors over images. The bilevel iterator walks a 1-bit image pixel by
// pixel; a set bit reads as black (0), a clear bit as white (255).
#pragma once

#include "WinTypes.h"

namespace jx {

class CImage;

class CImageIterator {
public:
    virtual ~CImageIterator() = default;
};

class CBilevelImageIterator : public CImageIterator {
public:
    explicit CBilevelImageIterator(CImage& image);

    virtual void SetX(int x);
    virtual void SetY(int y);
    virtual void SetXY(int x, int y);
    virtual void NextX();
    virtual void PrevX();
    virtual void NextY();
    virtual void PrevY();
    // 0 when the current bit is set, 255 when it is clear.
    virtual int GetValue() const;
    // Sets the bit for values below 127, clears it otherwise.
    virtual void SetValue(int value);
    virtual float GetGray() const;
    virtual void GetRGB(float& red, float& green, float& blue) const;

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }

private:
    CImage& m_image;
    int m_x = 0;
    int m_y = 0;
    BYTE m_mask = 0x80;
    int m_rowStep = 0;  // negative: rows are stored bottom-up
    BYTE* m_byte = nullptr;
    BYTE* m_row = nullptr;
};

} // namespace jx
