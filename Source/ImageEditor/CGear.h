// One page image held for showing and converting it: loaded from a page of
// an image file or copied from another image, fitted into a window with a
// zoom percentage, with a reduced one-bit copy for the screen, rotated and
// appended as a page to a TIFF file.
//
// A held one-bit page keeps its paper as set bits and its ink as clear bits
// (the reverse of the image library's own bilevel pages): loading and
// conversions make that so, and writing a file turns it back.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

class QWidget;

namespace jx {

struct ImageBuffer;

// Results of the presenter and the page functions.
inline constexpr int kGearOk = 0;
inline constexpr int kGearFailed = -1;
inline constexpr int kGearPageMissing = -2006;     // the asked page is not in the file
inline constexpr int kGearUnreadable = -2010;      // the file's pages could not be read
inline constexpr int kGearCompressedBmp = -2040;   // a compressed BMP file was refused

class CGear {
public:
    CGear();
    virtual ~CGear();
    CGear(const CGear&) = delete;
    CGear& operator=(const CGear&) = delete;

    // Frees the image and the display copy; status 0.
    void FreeDIB();
    // Replaces the held image by a full copy of the image (with its first two
    // palette entries); -1 for a null image.
    int SetImage(const ImageBuffer* image);
    // SetImage with the other presenter's image; zoom and rectangles are
    // copied in every case. -1 when the other held no image.
    int CopyFrom(const CGear& other);
    // Loads the 1-based page of a TIFF or BMP file. A null path only rebuilds
    // the display copy. -1 when the file does not open, -2010 when its pages
    // cannot be read, -2006 when the page is not in it. fileStatus, when
    // given, receives the reader's format code.
    int LoadPage(const char* path, int page, int* fileStatus = nullptr);
    // Image rectangle from its origin and size; display rectangle at the zoom.
    void UpdateRects();
    // Fits the image into the window's client area keeping its proportions,
    // centred across the other direction; writes the display rectangle and
    // the zoom when asked. -1 without an image or for an empty client area.
    int FitToWindow(QWidget* window, CRect* displayRect = nullptr, int* zoom = nullptr);
    // The one-bit copy at the display size (rows top first).
    void BuildDisplayCopy();
    // Rotates the held image by degrees: with expand into a canvas that holds
    // the whole turned page, else in place keeping its size. A display copy
    // held is rebuilt.
    int Rotate(double degrees, bool expand);
    // Writes the image as a TIFF page in the format (1 or 0x28 uncompressed,
    // 4 or 0x40028 CCITT Group 4): appended to the file's pages when append
    // is above 0 and the file exists, else as a new single-page file. -1, the
    // file untouched, when its pages do not read.
    int AppendToTiff(const char* path, int format, int append);
    // -1 without an image; a colour of -1 stands for white background and
    // black foreground.
    int SetColors(int mode, COLORREF background, COLORREF foreground);

    BYTE* GetBits() const;
    BITMAPINFOHEADER* GetDIBHeader() const;
    CSize GetImageSize() const;
    // Bits per pixel, the size written out; 0 and status -1 without an image.
    int GetSizeAndDepth(int* width, int* height);
    // 1 for an uncompressed image of at most one bit per pixel.
    int IsBilevel();
    // Horizontal dots per inch; 0 without an image.
    double GetDpi() const;

    int GetStatus() const { return m_nStatus; }
    int GetZoom() const { return m_nZoom; }
    void SetZoom(int zoom) { m_nZoom = zoom; }
    ImageBuffer* GetImage() const { return m_pImage; }
    // The one-bit display copy, null until built.
    ImageBuffer* GetDisplayCopy() const { return m_pDisplay; }
    // The slot that the conversions act on (the presenter's own image).
    ImageBuffer** GetImageSlot() { return m_ppImage; }
    const CRect& GetDisplayRect() const { return m_rcDisplay; }
    const CRect& GetImageRect() const { return m_rcImage; }
    COLORREF GetForeground() const { return m_crForeground; }
    COLORREF GetBackground() const { return m_crBackground; }
    int GetMode() const { return m_nMode; }

private:
    void FreeImages();

    int m_nStatus = kGearOk;
    int m_nZoom = 100;
    ImageBuffer* m_pImage = nullptr;     // owned
    ImageBuffer* m_pDisplay = nullptr;   // owned
    ImageBuffer** m_ppImage = &m_pImage;
    COLORREF m_crForeground = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    int m_nMode = 0;
    CRect m_rcDisplay;
    CRect m_rcImage;
};

} // namespace jx
