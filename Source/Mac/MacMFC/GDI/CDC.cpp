// Device context: construction, painter ownership, the registry of live
// DCs, the drawing state and clipping.
#include "GDI/CDC.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <utility>
#include <vector>

#include "CWnd.h"
#include "GDI/CBitmap.h"
#include "GDI/CBrush.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "GDI/DeviceFontCache.h"
#include "GDI/ImagePainter.h"
#include "WinApi/NotImplemented.h"

namespace jx {

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// Every constructed DC, in order of construction; freed when the last goes.
std::vector<CDC*>* g_pLiveDCs = nullptr;

void RegisterDC(CDC* pDC)
{
    // The pointer is null before any constructor runs, so a DC built during static initialisation
    // can register as well.
    if (g_pLiveDCs == nullptr)
        g_pLiveDCs = new std::vector<CDC*>;
    g_pLiveDCs->push_back(pDC);
}

void UnregisterDC(CDC* pDC)
{
    if (g_pLiveDCs == nullptr)
        return;
    auto it = std::find(g_pLiveDCs->begin(), g_pLiveDCs->end(), pDC);
    if (it != g_pLiveDCs->end())
        g_pLiveDCs->erase(it);
    if (g_pLiveDCs->empty()) {
        delete g_pLiveDCs;
        g_pLiveDCs = nullptr;
    }
}

// The font every new DC starts with, made by the first DC.
CFont* DefaultFont()
{
    static CFont font;
    // The static initialiser runs CreateFont on the first call only. The DCs share this one font,
    // so none of them may delete it.
    static const bool made = font.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Geneva");
    (void)made;
    return &font;
}


} // namespace

CDC::CDC()
{
    m_pFont = DefaultFont();
    m_clipRgn.m_bNull = TRUE;
    RegisterDC(this);
}

CDC::CDC(CWnd* pOwner, QPainter* pPainter, QPaintEvent*)
{
    m_hDC = pPainter;
    m_hAttribDC = pPainter;
    m_pOwner = pOwner;
    m_pFont = DefaultFont();
    RegisterDC(this);

    // Fills with the painter's own brush show nothing until a brush is
    // applied.
    if (m_hDC != nullptr) {
        QColor color = m_hDC->brush().color();
        color.setAlpha(0);
        m_hDC->setBrush(QBrush(color, Qt::SolidPattern));
    }
    m_clipRgn.m_bNull = TRUE;
    if (m_pOwner != nullptr) {
        CRect client;
        m_pOwner->GetClientRect(&client);
        m_clipRgn.CreateRectRgn(client.left, client.top, client.right, client.bottom);
        ApplyClip();
    }
}

CDC::~CDC()
{
    // The clip save has to come off while the painter still exists. A painter that is only lent
    // must be detached before this point, or it is destroyed here.
    RestoreClipSave();
    if (m_hDC != nullptr) {
        ReleaseAttribDC();
        DestroyPainter();
    }
    // DestroyPainter has already cleared this pointer if the pair's painter was the output
    // painter. What is left is a pair no longer in use as output, for example after Detach.
    delete m_pImagePainter;
    UnregisterDC(this);
}

CPaintDC::CPaintDC(CWnd*) {}

CDC* CDC::FromHandle(QPainter* pPainter)
{
    if (g_pLiveDCs == nullptr)
        return nullptr;
    // The search runs in order of construction, so of two DCs on the same painter the older one is
    // found.
    for (CDC* pDC : *g_pLiveDCs) {
        if (pDC->m_hDC == pPainter)
            return pDC;
    }
    return nullptr;
}

CDC* CDC::NewTempDC(QPainter* pPainter)
{
    auto* pDC = new CDC;
    pDC->Attach(pPainter);
    return pDC;
}

void CDC::DeleteTempDC(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    // Detaching first leaves the destructor without a painter to destroy, so the lender's painter
    // survives the delete.
    pDC->Detach();
    delete pDC;
}

// ---- Painter ownership -------------------------------------------------------

void CDC::SetAttribDC(QPainter* pPainter) { m_hAttribDC = pPainter; }
void CDC::SetOutputDC(QPainter* pPainter) { m_hDC = pPainter; }
void CDC::ReleaseAttribDC() { m_hAttribDC = nullptr; }
void CDC::ReleaseOutputDC() { m_hDC = nullptr; }

BOOL CDC::Attach(QPainter* pPainter)
{
    if (pPainter == nullptr)
        return FALSE;
    m_hDC = pPainter;
    SetAttribDC(pPainter);
    return TRUE;
}

QPainter* CDC::Detach()
{
    // The painter goes back to its lender as it came: without our clip.
    RestoreClipSave();
    ReleaseAttribDC();
    QPainter* pPainter = m_hDC;
    m_hDC = nullptr;
    return pPainter;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    RestoreClipSave();
    ReleaseAttribDC();
    DestroyPainter();
    return TRUE;
}

void CDC::DestroyPainter()
{
    QPainter* pPainter = m_hDC;
    m_hDC = nullptr;
    // A painter made by SelectBitmapBits is a member of the pair and cannot be deleted by itself;
    // deleting the pair destroys it.
    if (m_pImagePainter != nullptr && pPainter == &m_pImagePainter->painter) {
        delete m_pImagePainter;
        m_pImagePainter = nullptr;
    } else {
        delete pPainter;
    }
}

BOOL CDC::SelectBitmapBits(CBitmap* pBitmap)
{
    if (pBitmap == nullptr || pBitmap->m_pBits == nullptr || pBitmap->GetPixmap() == nullptr)
        return FALSE;
    const CSize size = pBitmap->GetSize();
    // This must run before m_hDC changes and before the old pair is deleted, because the clip save
    // belongs to the painter held until now.
    RestoreClipSave();
    // A pair made by an earlier call is ours alone; any other painter stays
    // with whoever lent it.
    delete m_pImagePainter;
    m_pImagePainter = new ImagePainter;
    // Painting goes straight into the bitmap's own buffer, so the bitmap must keep that buffer for
    // as long as this painter is in use.
    BeginImagePainter(*m_pImagePainter, pBitmap->m_pBits, size.cx, size.cy);
    m_hDC = &m_pImagePainter->painter;
    return TRUE;
}

// ---- State --------------------------------------------------------------------

CFont* CDC::SelectObject(CFont* pFont)
{
    CFont* pOld = m_pFont;
    m_pFont = pFont;
    return pOld;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    // The painter is not touched here; the drawing calls put the pen on it. With a null pen
    // ApplyPen leaves the painter's pen alone, while Rectangle falls back to a black one.
    CPen* pOld = m_pPen;
    m_pPen = pPen;
    return pOld;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    CBrush* pOld = m_pBrush;
    m_pBrush = pBrush;
    return pOld;
}

CBitmap* CDC::SelectObject(CBitmap*) { return nullptr; }

CPen* CDC::GetCurrentPen() const { return m_pPen; }

COLORREF CDC::SetBkColor(COLORREF crColor) { return std::exchange(m_crBk, crColor); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return std::exchange(m_crText, crColor); }
int CDC::SetBkMode(int nBkMode) { return std::exchange(m_nBkMode, nBkMode); }
UINT CDC::SetTextAlign(UINT nFlags) { return std::exchange(m_nTextAlign, nFlags); }

// The origin is kept here and not in the painter's transform, so a change affects only later calls
// that add it themselves.
CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_ptViewportOrg, CPoint(x, y)); }
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    // With the origin at (10, 20), an offset of (5, -5) stores (15, 15) and answers (10, 20).
    return SetViewportOrg(m_ptViewportOrg.x + nWidth, m_ptViewportOrg.y + nHeight);
}

CPoint CDC::GetViewportOrg() const { return m_ptViewportOrg; }

CPoint CDC::MoveTo(int x, int y)
{
    // With the origin at (10, 20), MoveTo(3, 4) stores (13, 24). A later change of origin does not
    // shift that point; LineTo adds the new origin to its end point only. The position answered
    // also has its origin included.
    return std::exchange(m_ptCurrent, CPoint(x + m_ptViewportOrg.x, y + m_ptViewportOrg.y));
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }

BOOL CDC::IsPrinting() const { return m_bPrinting; }

int CDC::GetDeviceCaps(int nIndex) const
{
    // A painter that is not active has no device, so it answers 0 just as a missing painter does.
    const QPaintDevice* pDevice = m_hDC != nullptr ? m_hDC->device() : nullptr;
    if (pDevice == nullptr)
        return 0;
    if (nIndex == LOGPIXELSX)
        return pDevice->logicalDpiX();
    if (nIndex == LOGPIXELSY)
        return pDevice->logicalDpiY();
    return 0;
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const { return crColor; }

int CDC::SetROP2(int nDrawMode)
{
    if (nDrawMode == R2_NOT) {
        if (m_hDC != nullptr)
            m_hDC->setCompositionMode(QPainter::RasterOp_NotSource);
        return 0;
    }
    if (m_hDC != nullptr)
        m_hDC->setCompositionMode(m_hDC->compositionMode());
    WarnNotImplemented("SetROP2::Mode", "Source/Mac/MacMFC/GDI/DC", 621);
    return 0;
}

// ---- Clipping -----------------------------------------------------------------

int CDC::GetClipBox(LPRECT lpRect) const
{
    CRect box;
    // The box comes from the stored region, not from the painter's clip. A null lpRect is allowed
    // and leaves just the region kind as the answer.
    const int nKind = m_clipRgn.GetRgnBox(&box);
    if (lpRect != nullptr)
        *lpRect = box;
    return nKind;
}

void CDC::RestoreClipSave()
{
    // restore() also takes back the pen, brush and other state set since the save, so drawing
    // calls must apply the selected objects again afterwards.
    if (m_bClipSaved && m_hDC != nullptr)
        m_hDC->restore();
    m_bClipSaved = false;
}

void CDC::ApplyClip() { ApplyClipRegion(m_clipRgn); }

void CDC::ApplyClipRegion(const CRgn& rgn)
{
    if (m_hDC == nullptr)
        return;
    // Removing the previous clip first keeps at most one save outstanding, which the single flag
    // relies on. For a null region the work ends here, with the painter unclipped by this DC.
    RestoreClipSave();
    if (rgn.m_bNull)
        return;
    m_hDC->save();
    m_bClipSaved = true;
    m_hDC->setClipping(true);
    // An empty list means the region is the single rectangle m_rect; otherwise the clip is the
    // union of the listed rectangles.
    if (rgn.m_rects.empty()) {
        m_hDC->setClipRect(ToQRect(rgn.m_rect), Qt::ReplaceClip);
        return;
    }
    QRegion region;
    for (const CRect& rect : rgn.m_rects)
        region += ToQRect(rect);
    m_hDC->setClipRegion(region, Qt::ReplaceClip);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    if (pRgn != nullptr) {
        m_clipRgn.CopyRgn(pRgn);
        // Cleared after the copy, so a region passed in clips even if it was itself marked null.
        m_clipRgn.m_bNull = FALSE;
    } else {
        // The client rectangle stays stored as bounds for a later IntersectClipRect, although the
        // flag set below keeps it from clipping now. Without an owner the old rectangles remain,
        // and IntersectClipRect discards them.
        if (m_pOwner != nullptr) {
            CRect client;
            m_pOwner->GetClientRect(&client);
            m_clipRgn.CreateRectRgn(client.left, client.top, client.right, client.bottom);
        }
        m_clipRgn.m_bNull = TRUE;
    }
    ApplyClip();
    return 1;
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    const CRect rect(x1, y1, x2, y2);
    if (m_clipRgn.m_bNull && m_pOwner == nullptr) {
        // Without an owner an unclipped DC has no bounds to narrow: its
        // stored rectangles mean nothing and would clip everything away.
        m_clipRgn.m_rects.clear();
        m_clipRgn.m_rect = rect;
    } else {
        // With an owner, a region marked null can still be narrowed, because it holds the client
        // rectangle.
        m_clipRgn.IntersectWithRect(rect);
    }
    // From here on the region clips, whichever branch set it; ApplyClip would skip it if the flag
    // were still set.
    m_clipRgn.m_bNull = FALSE;
    ApplyClip();
    return 1;
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

} // namespace jx
