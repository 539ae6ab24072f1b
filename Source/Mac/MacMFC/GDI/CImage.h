// A bilevel page image owned by an object, for the recognizer's pixel code.
#pragma once

#include "WinTypes.h"

namespace jx {

struct ImageBuffer;
class CRect;

class CImage {
public:
    CImage() = default;
    // A new bilevel image; its pixels are not cleared.
    CImage(int width, int height);
    // Takes ownership of the record.
    explicit CImage(ImageBuffer* image);
    // A packed bitmap: the header, two palette entries, then the pixel rows.
    explicit CImage(const BITMAPINFOHEADER* packed);
    CImage(CImage&& other) noexcept;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    virtual ~CImage();

    ImageBuffer* GetImage() const { return m_image; }

    // Pixel access treats the image as bilevel; there are no bounds checks.
    int GetWidth() const;
    int GetHeight() const;
    int GetPixel(int x, int y) const;
    void SetPixel(int x, int y, bool on);
    BYTE* GetRow(int y) const;
    // The pixel x of a row GetRow gave, for loops that read a row at a time.
    static int RowPixel(const BYTE* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) ? 1 : 0; }
    static void SetRowPixel(BYTE* row, int x, bool on)
    {
        BYTE& byte = row[x >> 3];
        const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        byte = on ? (byte | mask) : (byte & ~mask);
    }
    int GetRowStep() const;

    // Sets or clears every pixel of a bilevel image.
    void Fill(bool on);
    // The rectangle as a new image; an empty rectangle copies the whole image.
    CImage Crop(const CRect& rect) const;
    // Copies the other image's pixels to (x, y) on, clipped to this image.
    void Paste(int x, int y, const CImage& other);

    ImageBuffer* Detach();
    void Attach(ImageBuffer* image);

private:
    int RowSize() const;

    ImageBuffer* m_image = nullptr;
};

} // namespace jx
