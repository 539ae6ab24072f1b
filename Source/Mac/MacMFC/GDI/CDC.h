// The device context: Win32-style drawing state (selected pen, brush and
// font, colours, text alignment, current position, viewport origin, clip
// region) over one QPainter, applied to the painter at each drawing call.
// Coordinates are device pixels; the only transformation is the viewport
// origin, which the drawing operations add as each one says.
#pragma once

#include "CObject.h"
#include "GDI/CRgn.h"
#include "Geometry.h"

#include <memory>

class QPaintEvent;
class QPainter;
class QPen;

namespace jx {

class CBitmap;
class CBrush;
class CFont;
class CPen;
class CString;
class CWnd;
class DeviceFont;
class DeviceFontCache;
struct ImagePainter;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)

public:
    // No painter and no owner; selects the process-wide default font.
    CDC();
    // Wraps the painter of a paint event (or of a print page or list item),
    // which the DC then owns. The owner's client rectangle becomes the
    // clip region, marked as not clipping. The event is not used.
    CDC(CWnd* pOwner, QPainter* pPainter, QPaintEvent* pEvent);
    // Destroys a painter it still holds.
    ~CDC() override;

    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The first live DC whose output painter is the painter, else null.
    static CDC* FromHandle(QPainter* pPainter);
    // A DC lent the painter for one call (a DC handle that has no DC of its
    // own); DeleteTempDC gives the painter back undestroyed.
    static CDC* NewTempDC(QPainter* pPainter);
    static void DeleteTempDC(CDC* pDC);

    // ---- Virtual operations, in table order ------------------------------

    virtual void SetAttribDC(QPainter* pPainter);
    virtual void SetOutputDC(QPainter* pPainter);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();
    virtual int SaveDC() { return 0; }
    virtual BOOL RestoreDC(int nSavedDC) { return FALSE; }
    virtual CGdiObject* SelectStockObject(int nIndex) { return nullptr; }
    virtual CFont* SelectObject(CFont* pFont);
    virtual COLORREF SetBkColor(COLORREF crColor);
    virtual COLORREF SetTextColor(COLORREF crColor);
    // No mapping modes: only the viewport origin transforms.
    virtual int SetMapMode(int nMapMode) { return 0; }
    virtual CPoint SetViewportOrg(int x, int y);
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    // Extents change nothing; callers ignore the size answered.
    virtual CSize SetViewportExt(int cx, int cy) { return CSize(); }
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) { return CSize(); }
    virtual CSize SetWindowExt(int cx, int cy) { return CSize(); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) { return CSize(); }
    virtual int GetClipBox(LPRECT lpRect) const;
    virtual BOOL PtVisible(int x, int y) const { return FALSE; }
    virtual BOOL RectVisible(LPCRECT lpRect) const { return FALSE; }
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                            LPINT lpDxWidths)
    {
        return FALSE;
    }
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin)
    {
        return CSize();
    }
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    virtual int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat,
                           LPDRAWTEXTPARAMS lpDTParams)
    {
        return 0;
    }
    virtual BOOL GrayString(CBrush* pBrush, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                            int y, int nWidth, int nHeight)
    {
        return FALSE;
    }
    virtual int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData) { return 0; }

    // ---- Painter ownership ------------------------------------------------

    // FALSE for null; otherwise both painters become it.
    BOOL Attach(QPainter* pPainter);
    // Gives up the painter without destroying it; a clip this DC applied is
    // taken off first.
    QPainter* Detach();
    // Destroys the painter; FALSE without one.
    BOOL DeleteDC();
    // Paints into the bitmap's pixel buffer (not its pixmap); FALSE when the
    // bitmap has none. A painter the DC held before is not destroyed.
    BOOL SelectBitmapBits(CBitmap* pBitmap);

    // ---- State ----------------------------------------------------------------

    // Selection stores the pointer only; the object must outlive it.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    // Bitmaps are drawn into through SelectBitmapBits: this records nothing
    // and answers null.
    CBitmap* SelectObject(CBitmap* pBitmap);
    CPen* GetCurrentPen() const;
    int SetBkMode(int nBkMode);
    UINT SetTextAlign(UINT nFlags);
    CPoint SetViewportOrg(POINT point);
    CPoint GetViewportOrg() const;
    // The stored position includes the origin in force when it was set.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL IsPrinting() const;
    // LOGPIXELSX and LOGPIXELSY of the painter's device; 0 otherwise.
    int GetDeviceCaps(int nIndex) const;
    COLORREF GetNearestColor(COLORREF crColor) const;
    // Only R2_NOT has an effect.
    int SetROP2(int nDrawMode);

    // ---- Clipping (painter coordinates, no origin added) ------------------

    // Null removes clipping (the owner's client rectangle, not clipping).
    int SelectClipRgn(CRgn* pRgn);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);

    // ---- Drawing (outlines at half-pixel offsets) -----------------------------
    // Without a painter they draw nothing and the BOOL ones answer FALSE.

    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    // One cubic segment from the first four points.
    BOOL PolyBezier(const POINT* lpPoints, int nCount);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    // The translucent rubber band of the editors.
    void DrawFocusRect(LPCRECT lpRect);
    // An empty source means the whole pixmap; no origin is added.
    void DrawBitmap(const CRect& rectDest, CBitmap* pBitmap, const CRect& rectSource);
    void MakeBrushOpaque();
    void MakeBrushTransparent();

    // ---- Text (UTF-8) ---------------------------------------------------------

    BOOL TextOut(int x, int y, const CString& str);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    // x gets no origin; the text's baseline is the rectangle's top plus the
    // font height. A null rectangle counts as the empty one at (0, 0).
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths);
    // Height is lfHeight as stored; (0, 0) without a font.
    CSize GetTextExtent(const CString& str) const;
    // Height is abs(lfHeight); (0, 0) without a font.
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;

    // ---- Fields -----------------------------------------------------------

    QPainter* m_hDC = nullptr;          // output painter; owned
    QPainter* m_hAttribDC = nullptr;    // attribute painter
    CWnd* m_pOwner = nullptr;           // bounds clipping; null for print and default DCs
    CPen* m_pPen = nullptr;
    CBrush* m_pBrush = nullptr;
    CFont* m_pFont = nullptr;
    CRgn m_clipRgn;
    bool m_bClipSaved = false;          // the painter state was saved for the clip
    int m_nBkMode = 0;                  // stored only
    COLORREF m_crText = 0x000000;
    COLORREF m_crBk = 0xFFFFFF;
    UINT m_nTextAlign = 0;
    CPoint m_ptCurrent;                 // viewport origin already added
    CPoint m_ptViewportOrg;
    BOOL m_bPrinting = FALSE;
    // The pair behind a painter made by SelectBitmapBits; owned.
    ImagePainter* m_pImagePainter = nullptr;
    // The Qt forms of the fonts drawn with; made on first use.
    mutable std::unique_ptr<DeviceFontCache> m_pFontCache;

protected:
    // Sets the clip region on the painter (restoring what an earlier clip
    // saved).
    void ApplyClip();
    // The same with a region of the caller's, for text clipped to its own
    // rectangle.
    void ApplyClipRegion(const CRgn& rgn);
    // Takes a clip this DC saved off the painter.
    void RestoreClipSave();
    // Forgets the output painter and destroys it.
    void DestroyPainter();
    // Put the selected pen or brush on the painter; nothing when none.
    void ApplyPen();
    void ApplyBrush();
    // Whether stroking a filled shape's outline with the pen would add
    // nothing but a PDF viewer's hairline: on a device of printer resolution
    // a one-dot pen in the fill's own colour.
    bool OutlineAddsNothing(const QPen& pen) const;
    // Whether the outline of a filled rectangle would only extend the fill
    // by its own colour one pixel to the right and down.
    bool OutlineIsFillEdge(const QPen& pen) const;
    // The selected font as drawn on the output painter's device.
    DeviceFont& SelectedDeviceFont() const;
    // A one-glyph text of a symbol font put on the raster painter as its
    // glyph; FALSE when it must go through the text layout instead.
    bool DrawSymbolGlyph(int x, int y, char c, const QPen& textPen, DeviceFont& font);
};

// What OnPaint handlers construct from their window: a DC without a painter.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
};

} // namespace jx
