// A bitmap: the QPixmap that is drawn and, when the bitmap was built from
// raw pixels, the 32-bit pixel buffer it was made from (premultiplied ARGB,
// top row first), kept so that the mask mode can be switched and the pixels
// read back in device-independent layout.
#pragma once

#include "GDI/CGdiObject.h"
#include "Geometry.h"

class QPixmap;

namespace jx {

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)

public:
    // Resource kinds of LoadBitmap.
    static constexpr int kIconResource = 0;
    static constexpr int kCursorResource = 1;

    CBitmap();
    CBitmap(UINT nResourceID, int nKind);
    // Frees the pixel buffer and the pixmap.
    ~CBitmap() override;

    // Loads the pixmap registered for the id in the icon (kind 0) or cursor
    // (kind 1) resource map; failures are logged and answer FALSE.
    BOOL LoadBitmap(UINT nResourceID, int nKind = kIconResource);

    QPixmap* GetPixmap() const { return m_pPixmap; }
    // Takes ownership; drops the pixel buffer; the handle is left as it is.
    void SetPixmap(QPixmap* pPixmap);
    CSize GetSize() const;
    BOOL GetBitmap(BITMAP* pBitMap) const;

    // Building from page pixels (rows bottom-up, padded to 4 bytes). Each
    // replaces the buffer and the pixmap and makes the bitmap its own
    // handle. With bMask the pixels are black and their alpha carries the
    // coverage; bInvert swaps the roles of set and clear bits.
    void CreateFromMonochrome(int nWidth, int nHeight, const BYTE* pBits, BOOL bMask, BOOL bInvert);
    void CreateFromMonochromeScaled(int nTargetWidth, int nTargetHeight, int nSourceWidth, int nSourceHeight,
                                    const BYTE* pBits, BOOL bMask, BOOL bInvert);
    void CreateFromGrayScaled(int nTargetWidth, int nTargetHeight, int nSourceWidth, int nSourceHeight,
                              const BYTE* pBits, BOOL bMask);
    // Grey bytes here are width x height, top row first, unpadded.
    void CreateFromGray(int nWidth, int nHeight, const BYTE* pGray);

    // Switch between an opaque grey image and a black coverage mask; nothing
    // without a pixel buffer or when already in that mode.
    void MakeTransparent();
    void MakeOpaque();

    // The header's biWidth x biHeight pixels, bottom row first, rows padded
    // to 4 bytes. GetMonochromeBits always writes 1 bit per pixel (light
    // pixels set); GetDIBits writes 1 or 24 bits as the header says. FALSE
    // without a pixel buffer, for another bit count, or for a size outside
    // the buffer.
    BOOL GetMonochromeBits(const BITMAPINFOHEADER* pHeader, BYTE* pBits) const;
    BOOL GetDIBits(const BITMAPINFOHEADER* pHeader, BYTE* pBits) const;
    // A packed device-independent bitmap of the pixmap in the template's
    // pixel format (1 or 8 bits) in a new memory block the caller owns;
    // null on failure. Leaves the bitmap without a pixel buffer.
    HGLOBAL CreateDIBBlock(const BITMAPINFOHEADER* pTemplate);

    QPixmap* m_pPixmap = nullptr;   // owned
    BYTE* m_pBits = nullptr;        // owned; width x height 32-bit pixels
    BYTE m_bMask = 0;               // 1: black pixels with coverage alpha

private:
    // Makes the pixmap anew from the pixel buffer.
    void RebuildPixmap(int nWidth, int nHeight);
    // Replaces the buffer with pBits (width x height pixels, owned from now
    // on), sets the mask mode, rebuilds the pixmap and makes the bitmap its
    // own handle.
    void TakeBuffer(BYTE* pBits, int nWidth, int nHeight, BOOL bMask);
    void FreeBuffer();
};

} // namespace jx
