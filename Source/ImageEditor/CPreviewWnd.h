// A whole page shown small in a dialog: reduced by a whole factor into a
// grey picture, centred in the control, optionally inverted, with a
// selection frame over it. Bound by data exchange to a paint frame of the
// dialog's form, whose paint events draw it.
#pragma once

#include "CGear.h"
#include "Controls/CStatic.h"
#include "PreviewBitmap.h"

#include <memory>

namespace jx {

class CBitmap;

class CPreviewWnd : public CStatic {
    DECLARE_DYNAMIC(CPreviewWnd)

public:
    // Colour of the selection frame (dark blue) and its pen width.
    static constexpr COLORREF kSelectionColour = 0x7D0000;
    static constexpr int kSelectionPenWidth = 2;

    CPreviewWnd();
    ~CPreviewWnd() override;

    // Shows a one-bit page (ink as clear bits); with keepCopy the window
    // keeps its own copy for FindContentBounds. A null image clears. True
    // when a picture is shown.
    bool ShowImage(const ImageBuffer* image, bool keepCopy);
    // Shows the presenter's page.
    bool ShowImage(const CGear& gear);
    // Shows the 1-based page of an image file; a null path clears (false).
    bool ShowImageFile(const char* path, int page);
    // Shows an image of the image library (ink as set bits); anything but
    // one bit per pixel is refused.
    bool ShowImageBuffer(ImageBuffer* image);
    // The content of the kept copy in preview pixels; false when empty.
    bool FindContentBounds(CRect& bounds);

    // In preview pixels from the picture's top-left corner; a null rectangle
    // draws nothing.
    void SetSelection(const CRect& selection);
    const CRect& GetSelection() const { return m_rcSelection; }
    void SetInverted(bool inverted);
    bool IsInverted() const { return m_bInverted != 0; }

    int GetReduction() const { return m_nReduction; }
    CSize GetPreviewSize() const { return CSize(m_nPreviewWidth, m_nPreviewHeight); }
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }
    bool IsBitmapValid() const { return m_bBitmapValid != 0; }
    // The picture's grey pixels, rows top first.
    const std::vector<BYTE>& GetPreviewPixels() const { return m_grey.pixels; }
    // Where the picture was last drawn, in client coordinates.
    CPoint GetBitmapOrigin() const { return CPoint(m_nBitmapLeft, m_nBitmapTop); }

    void OnDraw(CDC* dc) override;
    // The paint frame the window is bound to draws through it.
    void PreSubclassWindow() override;

private:
    void FreeBitmap();
    // The picture of a page whose ink is clear bits, reduced to fit the
    // client area; false when it does not fit or is not one-bit.
    bool BuildBitmap(const ImageBuffer* image);
    void PlaceBitmap();
    CBitmap* CurrentBitmap();
    void Repaint();

    PreviewGrey m_grey;
    std::unique_ptr<CBitmap> m_pBitmap;          // the picture as drawn
    std::unique_ptr<CBitmap> m_pInvertedBitmap;  // made when first drawn inverted
    CRect m_rcSelection;
    CGear m_gear;                                // the kept copy
    int m_bHoldsCopy = 0;
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nReduction = 1;
    int m_nBitmapLeft = 0;
    int m_nBitmapTop = 0;
    BYTE m_bInverted = 0;
    BYTE m_bBitmapValid = 0;
};

} // namespace jx
