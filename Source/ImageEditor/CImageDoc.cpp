/*
 * Holds the pages of an image document and edits the current one. Crop, rotate and deskew change
 * the image in the page's slot, with SaveUndoImage keeping a single earlier state, then set the
 * modified flag and redraw the views. Copied or pasted pixels wait in one shared selection, which
 * CropToSelection turns into the page itself. Pages, selection and undo images are owned here and
 * freed in DeleteContents. Tool settings are read from the program options on construction and
 * stored again on destruction.
 */
#include "CImageDoc.h"

#include "AfxState.h"
#include "CWinApp.h"
#include "CFrameWnd.h"
#include "CStatusBarMac.h"
#include "DibOperations.h"
#include "GDI/CBitmap.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "Options/ProgramOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace jx {

IMPLEMENT_DYNCREATE(CImageDoc, CDocument)

namespace {

// Copy of the area (left, top, right, bottom) of the page with right and
// bottom kept inside the page; null for an empty area or a failed copy.
ImageBuffer* CopyClampedRect(const ImageBuffer* page, const RECT& rect)
{
    if (page == nullptr)
        return nullptr;
    const LONG right = std::min<LONG>(rect.right, ImageGetWidth(page) - 1);
    const LONG bottom = std::min<LONG>(rect.bottom, ImageGetHeight(page) - 1);
    // Only right and bottom are clamped. A negative left or top is refused, and an area that
    // starts beyond the page's right or bottom edge has become empty through the clamp.
    if (right <= rect.left || bottom <= rect.top || rect.left < 0 || rect.top < 0)
        return nullptr;
    return ImageCopyRect(page, rect.left, rect.top, right - rect.left, bottom - rect.top);
}

ImageBuffer* CopyWholeImage(const ImageBuffer* image)
{
    return image != nullptr ? ImageCopyRect(image, 0, 0, ImageGetWidth(image), ImageGetHeight(image)) : nullptr;
}

CStatusBarMac* ActiveFrameStatusBar()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    if (frame == nullptr)
        frame = main;
    if (frame == nullptr || frame->m_pStatusBar == nullptr || frame->m_statusBarGuard.isNull())
        return nullptr;
    return frame->m_pStatusBar;
}

CImageDoc::ActivateUIProc g_imageDocActivateUI = nullptr;

} // namespace

void CImageDoc::SetActivateUIProc(ActivateUIProc proc) { g_imageDocActivateUI = proc; }

void CImageDoc::ActivateEditorUI()
{
    if (g_imageDocActivateUI != nullptr)
        g_imageDocActivateUI();
}

// Needs a matching EndImageWait on every way out, as in RotatePage: that call ends the wait cursor
// and empties pane 0, where the standard text goes.
void BeginImageWait(const CString& text)
{
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
    if (CStatusBarMac* bar = ActiveFrameStatusBar()) {
        if (text.IsEmpty()) {
            CString wait;
            wait.LoadString(CImageDoc::kTextPleaseWait);
            bar->SetPaneText(0, wait, TRUE);
        } else {
            bar->SetPaneText(2, text, TRUE);
        }
    }
}

void EndImageWait()
{
    if (CStatusBarMac* bar = ActiveFrameStatusBar())
        bar->SetPaneText(0, CString(), TRUE);
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
}

CImageDoc::CImageDoc()
{
    m_nToolMode = GetProgramOption(kOptionToolMode, kToolSelect);
    m_nPenWidth = GetProgramOption(kOptionPenWidth, 1);
    m_dwPenColor = static_cast<DWORD>(GetProgramOption(kOptionPenColor, kPenBlack));
    m_dwSelectionRop = static_cast<DWORD>(GetProgramOption(kOptionSelectionRop, static_cast<int>(kRopOpaque)));
}

CImageDoc::~CImageDoc()
{
    SetProgramOption(kOptionToolMode, m_nToolMode);
    SetProgramOption(kOptionPenWidth, m_nPenWidth);
    SetProgramOption(kOptionPenColor, static_cast<int>(m_dwPenColor));
    SetProgramOption(kOptionSelectionRop, static_cast<int>(m_dwSelectionRop));
    CImageDoc::DeleteContents();
}

// ---- Accessors --------------------------------------------------------------------------------

ImageBuffer* CImageDoc::GetPage(int index) const
{
    return index >= 0 && index < m_nPageCount ? m_pages[static_cast<size_t>(index)] : nullptr;
}

BOOL CImageDoc::SetCurrentPage(int index)
{
    if (index < 0 || index >= m_nPageCount)
        return FALSE;
    m_nCurrentPage = index;
    return TRUE;
}

// On TRUE the document owns the image and frees it in DeleteContents; on FALSE, for a null image
// or a full document, it stays with the caller.
BOOL CImageDoc::AddPage(ImageBuffer* image)
{
    if (image == nullptr || m_nPageCount >= kMaxPages)
        return FALSE;
    m_pages[static_cast<size_t>(m_nPageCount++)] = image;
    return TRUE;
}

void CImageDoc::SetToolMode(int mode)
{
    m_nToolMode = mode;
    UpdateAllViews(nullptr);
}

BOOL CImageDoc::IsCurrentPageBilevel() const { return ImageGetBitCount(GetCurrentPage()) == 1; }

BOOL CImageDoc::AreAllPagesBilevel() const
{
    for (int i = 0; i < m_nPageCount; ++i)
        if (ImageGetBitCount(GetPage(i)) != 1)
            return FALSE;
    return TRUE;
}

void CImageDoc::NormalizeToolMode()
{
    if (m_nToolMode == kToolDeskew)
        m_nToolMode = kToolSelect;
    else if (m_nToolMode == kToolZoom)
        m_nToolMode = kToolBrush;
}

// ---- Image operations -------------------------------------------------------------------------

BOOL CImageDoc::SaveUndoImage()
{
    // A new edit makes the redo image obsolete. The undo pointer takes the copy's result even when
    // that is null, so it does not go on pointing at the freed image.
    ImageFree(m_pRedo);
    m_pRedo = nullptr;
    ImageFree(m_pUndo);
    m_pUndo = CopyWholeImage(GetCurrentPage());
    return m_pUndo != nullptr;
}

void CImageDoc::DropUndo()
{
    ImageFree(m_pUndo);
    ImageFree(m_pRedo);
    m_pUndo = m_pRedo = nullptr;
}

BOOL CImageDoc::CopyRectToSelection(const RECT& rect)
{
    ImageBuffer* page = GetCurrentPage();
    if (page == nullptr)
        return FALSE;
    // The former selection is dropped before the area is tested, so an empty area returns FALSE
    // with no selection left.
    ImageFree(m_pSelection);
    m_pSelection = nullptr;
    SaveUndoImage();
    m_pSelection = CopyClampedRect(page, rect);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    return m_pSelection != nullptr;
}

BOOL CImageDoc::CropToRect(const RECT& rect, BOOL saveUndo)
{
    if (rect.right == rect.left || rect.bottom == rect.top || GetCurrentPage() == nullptr)
        return FALSE;
    if (saveUndo && !SaveUndoImage())
        return FALSE;
    // A selection already held wins over rect: after PasteFromClipboard, this makes the pasted
    // image the page.
    if (m_pSelection == nullptr)
        m_pSelection = CopyClampedRect(GetCurrentPage(), rect);
    if (m_pSelection == nullptr)
        return FALSE;
    return CropToSelection();
}

BOOL CImageDoc::CropToSelection()
{
    ImageBuffer** slot = GetCurrentPageSlot();
    ImageFree(*slot);
    *slot = m_pSelection;
    // The slot owns the image now; without this reset, DeleteContents would free it twice.
    m_pSelection = nullptr;
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CImageDoc::CopyRectToClipboard(const RECT& rect)
{
    const ImageBuffer* page = GetCurrentPage();
    if (page == nullptr || rect.right == rect.left || rect.bottom == rect.top)
        return FALSE;
    // A selection, when there is one, is copied instead of rect. The temporary is cut only without
    // it, and only the temporary is freed below.
    ImageBuffer* temporary = m_pSelection == nullptr ? CopyClampedRect(page, rect) : nullptr;
    const ImageBuffer* source = m_pSelection != nullptr ? m_pSelection : temporary;
    const QImage picture = ImageToQImage(source);
    // The picture is still used after this, so ImageToQImage has to return an image with its own
    // pixels.
    ImageFree(temporary);
    QClipboard* clipboard = QApplication::clipboard();
    if (picture.isNull() || clipboard == nullptr)
        return FALSE;
    clipboard->clear();
    clipboard->setImage(picture);
    return clipboard->mimeData() != nullptr && clipboard->mimeData()->hasImage();
}

BOOL CImageDoc::PasteFromClipboard(CDC* pDC)
{
    if (pDC == nullptr)
        return FALSE;
    // Done before the clipboard is looked at, so the old selection goes even when there is nothing
    // to paste.
    if (m_pSelection != nullptr)
        DiscardSelection();
    QClipboard* clipboard = QApplication::clipboard();
    const ImageBuffer* page = GetCurrentPage();
    if (clipboard == nullptr || page == nullptr || clipboard->mimeData() == nullptr
        || !clipboard->mimeData()->hasImage())
        return FALSE;
    const BITMAPINFOHEADER* info = ImageGetInfo(page);
    m_pSelection = ImageFromQImage(clipboard->image(), IsCurrentPageBilevel(), info->biXPelsPerMeter,
                                   info->biYPelsPerMeter);
    if (m_pSelection == nullptr)
        return FALSE;
    m_nToolMode = kToolSelect;
    UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CImageDoc::DiscardSelection()
{
    if (m_pSelection == nullptr)
        return FALSE;
    ImageFree(m_pSelection);
    m_pSelection = nullptr;
    UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CImageDoc::SetPageFromBitmap(ImageBuffer** slot, CBitmap* bitmap, int xResolution, int yResolution)
{
    if (slot == nullptr || bitmap == nullptr || bitmap->GetPixmap() == nullptr)
        return FALSE;
    // Read before the slot is freed, since the slot may be that of the current page. A failed
    // conversion leaves the slot null; the old image is not kept.
    const bool bilevel = IsCurrentPageBilevel();
    ImageFree(*slot);
    *slot = ImageFromQImage(bitmap->GetPixmap()->toImage(), bilevel, xResolution, yResolution);
    return *slot != nullptr;
}

BOOL CImageDoc::ConvertPagesThroughBitmaps()
{
    POSITION pos = GetFirstViewPosition();
    if (pos == nullptr)
        return FALSE;
    for (int i = 0; i < m_nPageCount; ++i) {
        ImageBuffer** slot = &m_pages[static_cast<size_t>(i)];
        if (ImageGetBitCount(*slot) == 1)
            NormalizeBilevelPolarity(slot);
        const BITMAPINFOHEADER* info = ImageGetInfo(*slot);
        if (info == nullptr)
            return FALSE;
        // The header belongs to the page that SetPageFromBitmap frees, so both values are taken
        // out first.
        const int xResolution = info->biXPelsPerMeter;
        const int yResolution = info->biYPelsPerMeter;
        CBitmap bitmap;
        bitmap.SetPixmap(new QPixmap(QPixmap::fromImage(ImageToQImage(*slot))));
        if (!SetPageFromBitmap(slot, &bitmap, xResolution, yResolution))
            return FALSE;
    }
    return TRUE;
}

BOOL CImageDoc::RotatePage(double angle, BOOL expand, BOOL saveUndo)
{
    if (GetCurrentPage() == nullptr)
        return FALSE;
    BeginImageWait();
    // Deskew passes FALSE because it has saved the page itself and gives up when that fails.
    if (saveUndo)
        SaveUndoImage();
    ImageBuffer** slot = GetCurrentPageSlot();
    bool rotated = false;
    if (IsCurrentPageBilevel()) {
        if (expand) {
            rotated = ImageRotateInPlace(*slot, angle) == kImageOk;
        } else {
            // The page is inverted for the clipped turn and inverted back afterwards, whether or
            // not the turn worked. RotateBilevelPageClipped gets the slot and may replace the
            // image, so *slot is read afresh for the second call.
            ImageInvert(*slot);
            rotated = RotateBilevelPageClipped(slot, -angle);
            ImageInvert(*slot);
        }
    } else {
        angle = -angle;
        const int width = ImageGetWidth(*slot);
        const int height = ImageGetHeight(*slot);
        rotated = ImageRotateInPlace(*slot, angle) == kImageOk;
        if (rotated && !expand) {
            // The turn enlarges the canvas, and its middle is cut out to restore the old size. A
            // 1000 x 800 page that became 1100 x 920 keeps left 50, top 60, right 1050, bottom
            // 860.
            RECT centre;
            centre.left = (ImageGetWidth(*slot) - width) / 2;
            centre.top = (ImageGetHeight(*slot) - height) / 2;
            centre.right = centre.left + width;
            centre.bottom = centre.top + height;
            // CropToSelection takes its image from m_pSelection, so the cut borrows that pointer
            // and is left out while a selection is held.
            if (m_pSelection == nullptr && centre.right > centre.left && centre.bottom > centre.top) {
                m_pSelection = CopyClampedRect(*slot, centre);
                if (m_pSelection != nullptr)
                    CropToSelection();
            }
        }
    }
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    EndImageWait();
    return rotated;
}

BOOL CImageDoc::Deskew(POINT start, POINT end)
{
    // A level or upright line calls for no turn, and the test also keeps end.x - start.x from
    // being 0 in the division below.
    if (start.x == end.x || start.y == end.y) {
        UpdateAllViews(nullptr);
        return FALSE;
    }
    if (!SaveUndoImage())
        return FALSE;
    constexpr double kPi = 3.141592653589793;
    // The slope gives the same angle whichever end came first. Taking off a full turn leaves the
    // direction unchanged: (0, 0) to (100, 10) gives 5.71 - 360 = -354.29 degrees.
    const double angle = std::atan(static_cast<double>(end.y - start.y) / static_cast<double>(end.x - start.x))
                             * 180.0 / kPi
                         - 360.0;
    const BOOL result = RotatePage(angle, FALSE, FALSE);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    return result;
}

// ---- Document ---------------------------------------------------------------------------------

void CImageDoc::DeleteContents()
{
    // Goes over the whole array, not just the first m_nPageCount entries. The pointers are nulled
    // so that a repeated call, such as the destructor's after an earlier clearing, frees nothing
    // twice.
    for (ImageBuffer*& page : m_pages) {
        ImageFree(page);
        page = nullptr;
    }
    ImageFree(m_pSelection);
    m_pSelection = nullptr;
    DropUndo();
    m_nPageCount = 0;
    m_nCurrentPage = 0;
}

} // namespace jx
