// The image editor's document commands: pages, undo and redo by swapping
// images, invert, rotations, black and white conversion, tool settings and
// image information, with their registration and update rules.
#include "CCmdUI.h"
#include "CImageDoc.h"
#include "CImageInfoDlg.h"
#include "CRotateDlg.h"
#include "CThresholdDlg.h"
#include "Commands/JXQtActionManager.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <memory>

namespace jx {

namespace {

// Hands over the address of RegisterCommands while static objects are being constructed; the
// commands themselves are registered when that function is called.
struct ImageDocCommandsRegistration {
    ImageDocCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::ImageDoc, &CImageDoc::RegisterCommands);
    }
};
const ImageDocCommandsRegistration g_imageDocCommandsRegistration;

// The tool and pen width numbers must stay consecutive, because they are registered in loops and
// handlers compute with them: a tool's number minus cmdToolBase is its mode, 1 to 5, and a pen
// width's number minus cmdPenWidthFirst is its place in kImageDocPenWidths.
enum ImageDocCommand : UINT {
    cmdDeletePage = 365,
    cmdNextPage = 32808,
    cmdPrevPage = 32807,
    cmdUndo = 57643,
    cmdRedo = 57644,
    cmdInvert = 32771,
    cmdRotateAny = 141,
    cmdRotateLeft = 142,
    cmdRotateRight = 143,
    cmdToolBase = 370,
    cmdToolFirst = 371,
    cmdToolLast = 375,
    cmdBlackPen = 32798,
    cmdWhitePen = 32802,
    cmdTogglePen = 33173,
    cmdTransparent = 32797,
    cmdOpaque = 32801,
    cmdImageInfo = 32815,
    cmdConvertToBilevel = 34107,
    cmdPenWidthFirst = 950,
    cmdPenWidthLast = 960,
};

// One width for each of the eleven commands 950 to 960, in their order. A longer or shorter table
// needs the command range changed with it.
constexpr int kImageDocPenWidths[] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50};
// Has to equal CThresholdDlg::kPreviewResult, or OnConvertToBilevel would take a Preview for a
// Cancel.
constexpr INT_PTR kThresholdPreview = 2012;

CImageDoc::RotatePrompt g_imageDocRotatePrompt = nullptr;
CImageDoc::ThresholdRunner g_imageDocThresholdRunner = nullptr;

INT_PTR RunThresholdDialogModal(CThresholdDlg& dialog)
{
    // A runner has to answer with a dialog result, as DoModal does, and leave the chosen level in
    // the dialog's members, where OnConvertToBilevel reads it.
    return g_imageDocThresholdRunner != nullptr ? g_imageDocThresholdRunner(dialog) : dialog.DoModal();
}

CImageDoc::RotateAnswer RunRotateDialog()
{
    CRotateDlg dialog;
    const bool ok = dialog.DoModal() == IDOK;
    return {ok, dialog.m_dAngle, dialog.m_nMode};
}

// Wait feedback for the length of a scope.
struct ImageWait {
    // The destructor ends the feedback on each way out of the scope, so the handlers can return
    // early.
    ImageWait() { BeginImageWait(); }
    ~ImageWait() { EndImageWait(); }
    ImageWait(const ImageWait&) = delete;
    ImageWait& operator=(const ImageWait&) = delete;
};

// A new bilevel image of the page at the threshold; null on failure.
ImageBuffer* ThresholdedCopy(const ImageBuffer* page, int threshold)
{
    // The caller owns the result and has to free it. The page itself is only read, so it can still
    // be kept or restored afterwards.
    ImageBuffer* result = ImageAlloc();
    if (result != nullptr && ImageBinarize(result, page, threshold) != kImageOk) {
        ImageFree(result);
        result = nullptr;
    }
    return result;
}

} // namespace

void CImageDoc::SetRotatePrompt(RotatePrompt prompt) { g_imageDocRotatePrompt = prompt; }

void CImageDoc::SetThresholdRunner(ThresholdRunner runner) { g_imageDocThresholdRunner = runner; }

void CImageDoc::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CImageDoc, TargetDocument>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, cmdDeletePage, &CImageDoc::OnDeletePage, &CImageDoc::OnUpdateDeletePage);
    Registrar::RegisterCommand(registry, cmdNextPage, &CImageDoc::OnNextPage, &CImageDoc::OnUpdateNextPage);
    Registrar::RegisterCommand(registry, cmdPrevPage, &CImageDoc::OnPrevPage, &CImageDoc::OnUpdatePrevPage);
    Registrar::RegisterCommand(registry, cmdUndo, &CImageDoc::OnUndo, &CImageDoc::OnUpdateUndo);
    Registrar::RegisterCommand(registry, cmdRedo, &CImageDoc::OnRedo, &CImageDoc::OnUpdateRedo);
    // Invert and the rotations share an update rule that disables them while there is a selection.
    Registrar::RegisterCommand(registry, cmdInvert, &CImageDoc::OnInvert, &CImageDoc::OnUpdateNoSelection);
    for (UINT id : {cmdRotateAny, cmdRotateLeft, cmdRotateRight})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CImageDoc::OnRotate,
                                   &CImageDoc::OnUpdateNoSelection);
    // One handler serves the whole range and tells the tools apart by the command number it
    // receives.
    for (UINT id = cmdToolFirst; id <= cmdToolLast; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CImageDoc::OnToolMode,
                                   &CImageDoc::OnUpdateToolMode);
    Registrar::RegisterCommand(registry, cmdBlackPen, &CImageDoc::OnBlackPen, &CImageDoc::OnUpdateBlackPen);
    Registrar::RegisterCommand(registry, cmdWhitePen, &CImageDoc::OnWhitePen, &CImageDoc::OnUpdateWhitePen);
    Registrar::RegisterCommand(registry, cmdTogglePen, &CImageDoc::OnTogglePen, &CImageDoc::OnUpdateTogglePen);
    Registrar::RegisterCommand(registry, cmdTransparent, &CImageDoc::OnTransparent, &CImageDoc::OnUpdateTransparent);
    Registrar::RegisterCommand(registry, cmdOpaque, &CImageDoc::OnOpaque, &CImageDoc::OnUpdateOpaque);
    Registrar::RegisterCommand(registry, cmdImageInfo, &CImageDoc::OnImageInfo);
    Registrar::RegisterCommand(registry, cmdConvertToBilevel, &CImageDoc::OnConvertToBilevel,
                               &CImageDoc::OnUpdateConvertToBilevel);
    for (UINT id = cmdPenWidthFirst; id <= cmdPenWidthLast; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CImageDoc::OnPenWidth,
                                   &CImageDoc::OnUpdatePenWidth);
}

// ---- Pages ------------------------------------------------------------------------------------

void CImageDoc::OnDeletePage()
{
    // At least one page has to remain, so the only page cannot be deleted.
    if (m_nPageCount < 2)
        return;
    // The image is freed before its slot is overwritten. Deleting page 1 of pages 0 to 2 moves
    // page 2 into slot 1 and clears slot 2, so no image is held by two slots.
    ImageFree(m_pages[static_cast<size_t>(m_nCurrentPage)]);
    for (int i = m_nCurrentPage; i + 1 < m_nPageCount; ++i)
        m_pages[static_cast<size_t>(i)] = m_pages[static_cast<size_t>(i + 1)];
    m_pages[static_cast<size_t>(--m_nPageCount)] = nullptr;
    // Deleting the last page leads to the first one; otherwise the page that moved up becomes
    // current.
    if (m_nCurrentPage >= m_nPageCount)
        m_nCurrentPage = 0;
    // The undo and redo images go into the current page's slot, and that slot now holds another
    // page.
    DropUndo();
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    NormalizeToolMode();
}

void CImageDoc::MovePage(int step)
{
    // Steps beyond either end do nothing, not even drop the undo image.
    const int target = m_nCurrentPage + step;
    if (target < 0 || target >= m_nPageCount)
        return;
    ImageWait wait;
    // The view's floating selection belongs to the page being left; the
    // view drops it when told of the page change.
    DropUndo();
    m_nCurrentPage = target;
    // Transparent is offered for one-bit pages only, so a setting brought along from such a page
    // falls back to opaque on other pages.
    if (!IsCurrentPageBilevel())
        m_dwSelectionRop = kRopOpaque;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnNextPage() { MovePage(1); }

void CImageDoc::OnPrevPage() { MovePage(-1); }

// ---- Undo and redo ----------------------------------------------------------------------------

void CImageDoc::OnUndo()
{
    if (m_pUndo == nullptr || GetCurrentPage() == nullptr)
        return;
    // The three images trade places without being copied: the old redo image is freed, the page
    // becomes the redo image and the undo image becomes the page. Clearing m_pUndo afterwards
    // leaves each image with one owner, so it is not freed twice.
    ImageFree(m_pRedo);
    m_pRedo = *GetCurrentPageSlot();
    *GetCurrentPageSlot() = m_pUndo;
    m_pUndo = nullptr;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnRedo()
{
    if (m_pRedo == nullptr || GetCurrentPage() == nullptr)
        return;
    // Mirrors OnUndo, so undo and redo can alternate between the same two images without limit.
    ImageFree(m_pUndo);
    m_pUndo = *GetCurrentPageSlot();
    *GetCurrentPageSlot() = m_pRedo;
    m_pRedo = nullptr;
    UpdateAllViews(nullptr);
}

// ---- Image commands ---------------------------------------------------------------------------

void CImageDoc::OnInvert()
{
    if (GetCurrentPage() != nullptr) {
        ImageWait wait;
        // The undo image is saved first; if that fails, the page is not inverted.
        if (SaveUndoImage() && ImageInvert(GetCurrentPage()) == kImageOk) {
            SetModifiedFlag(TRUE);
            UpdateAllViews(nullptr);
        }
    }
    NormalizeToolMode();
}

void CImageDoc::OnRotate(UINT id)
{
    if (GetCurrentPage() == nullptr)
        return;
    double angle = 0.0;
    BOOL expand = TRUE;
    if (id == cmdRotateAny) {
        const RotateAnswer answer = g_imageDocRotatePrompt != nullptr ? g_imageDocRotatePrompt() : RunRotateDialog();
        if (!answer.ok)
            return;
        // Drops the fraction toward zero: 12.9 turns by 12, and 0.5 becomes 0, which leaves the
        // page alone.
        angle = static_cast<double>(static_cast<int>(answer.angle));
        // A mode that is neither of the two keeps the starting value, which expands.
        if (answer.mode == CRotateDlg::kModeExpand)
            expand = TRUE;
        else if (answer.mode == CRotateDlg::kModeClip)
            expand = FALSE;
    } else {
        const bool bilevel = IsCurrentPageBilevel();
        // The sign depends on the page as well as on the command. Left gives 90 on a one-bit page
        // and -90 on others; right gives -90 on a one-bit page and 90 on others.
        angle = (id == cmdRotateLeft) == bilevel ? 90.0 : -90.0;
        NormalizeToolMode();
    }
    if (angle != 0.0) {
        ImageWait wait;
        RotatePage(angle, expand, TRUE);
    }
}

void CImageDoc::OnConvertToBilevel()
{
    ImageBuffer** slot = GetCurrentPageSlot();
    if (GetCurrentPage() == nullptr)
        return;
    // The remainder keeps the starting level within the slider's 0 to 255; a computed 256 would
    // become 0.
    int threshold = ImageComputeThreshold(*slot) % 256;
    ImageBuffer* original = nullptr;   // the page while a preview stands in its slot
    std::unique_ptr<CThresholdDlg> dialog;
    INT_PTR result = IDCANCEL;
    bool previewed = false;
    // Each round shows a new dialog, since Preview ends the one before. It starts with the level
    // last chosen, at the place where Preview left the window.
    for (;;) {
        auto next = std::make_unique<CThresholdDlg>();
        next->showApplyToAll = m_nPageCount > 1;
        next->threshold = threshold;
        if (dialog != nullptr)
            next->windowRect = dialog->windowRect;
        dialog = std::move(next);
        result = RunThresholdDialogModal(*dialog);
        // Taken over before the result is looked at, because Preview needs the level as much as OK
        // does.
        threshold = dialog->threshold;
        // The real page goes back into its slot before anything else happens. The next preview is
        // then made from the full page and not from an already thresholded one, and SaveUndoImage
        // further down finds the original.
        if (original != nullptr) {
            ImageFree(*slot);
            *slot = original;
            original = nullptr;
        }
        if (result != kThresholdPreview)
            break;
        BeginImageWait();
        ImageBuffer* preview = ThresholdedCopy(*slot, threshold);
        if (preview != nullptr) {
            // From here until the next dialog has closed, the slot holds the preview, and original
            // is the only pointer to the real page.
            original = *slot;
            *slot = preview;
            previewed = true;
            UpdateAllViews(nullptr);
        }
        EndImageWait();
        if (preview == nullptr)
            return;
    }
    if (result != IDOK) {
        // The page is already back in its slot, but the views still show the preview and have to
        // be redrawn.
        if (previewed)
            UpdateAllViews(nullptr);
        return;
    }
    if (!SaveUndoImage())
        return;
    ImageWait wait;
    const int current = m_nCurrentPage;
    for (int i = 0; i < m_nPageCount; ++i) {
        // The current page is converted whatever the check box says; the other pages only when it
        // is set.
        if (!dialog->applyToAll && i != current)
            continue;
        ImageBuffer** pageSlot = &m_pages[static_cast<size_t>(i)];
        // One-bit pages have nothing to convert and keep their image.
        if (ImageGetBitCount(*pageSlot) == 1)
            continue;
        ImageBuffer* converted = ThresholdedCopy(*pageSlot, threshold);
        if (converted == nullptr)
            return;
        // The old image is freed only once its replacement exists.
        ImageFree(*pageSlot);
        *pageSlot = converted;
    }
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    NormalizeToolMode();
}

void CImageDoc::OnImageInfo()
{
    ImageBuffer* page = GetCurrentPage();
    if (page == nullptr)
        return;
    ImageBuffer* temporary = nullptr;
    // The dialog is given a one-bit image in each case. For other pages that is a temporary copy
    // at the computed threshold, while the depth shown below is still taken from the real page.
    if (!IsCurrentPageBilevel()) {
        temporary = ThresholdedCopy(page, ImageComputeThreshold(page));
        if (temporary == nullptr)
            return;
    }
    CImageInfoDlg dialog;
    dialog.SetImage(temporary != nullptr ? temporary : page);
    dialog.m_nBitsPerPixel = ImageGetBitCount(page);
    // Pages are counted from 0 inside the document and from 1 for the user.
    dialog.SetInfo(GetPathName(), m_nCurrentPage + 1);
    dialog.DoModal();
    // Freed only after DoModal has returned, since the dialog was given this image to work with.
    ImageFree(temporary);
}

// ---- Tool settings ----------------------------------------------------------------------------

void CImageDoc::OnToolMode(UINT id) { SetToolMode(static_cast<int>(id - cmdToolBase)); }

void CImageDoc::OnBlackPen()
{
    m_dwPenColor = kPenBlack;
    NormalizeToolMode();
}

void CImageDoc::OnWhitePen()
{
    m_dwPenColor = kPenWhite;
    NormalizeToolMode();
}

void CImageDoc::OnTogglePen()
{
    // Flipping the same bits twice restores the colour, so a second call undoes the first.
    m_dwPenColor ^= kPenWhite;
    NormalizeToolMode();
}

void CImageDoc::OnTransparent()
{
    m_dwSelectionRop = kRopTransparent;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnOpaque()
{
    m_dwSelectionRop = kRopOpaque;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnPenWidth(UINT id)
{
    // Command 955 gives index 5 and a width of 7. The index is not checked here, so this handler
    // may be registered only for the pen width range.
    m_nPenWidth = kImageDocPenWidths[id - cmdPenWidthFirst];
    NormalizeToolMode();
}

// ---- Update rules -----------------------------------------------------------------------------

void CImageDoc::OnUpdateDeletePage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nPageCount >= 2); }

// The same limits as in MovePage, so the command is disabled exactly where the step would do
// nothing.
void CImageDoc::OnUpdateNextPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage + 1 < m_nPageCount); }

void CImageDoc::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage >= 1); }

void CImageDoc::OnUpdateUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pUndo != nullptr); }

void CImageDoc::OnUpdateRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pRedo != nullptr); }

void CImageDoc::OnUpdateNoSelection(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pSelection == nullptr); }

void CImageDoc::OnUpdateToolMode(CCmdUI* pCmdUI)
{
    // With tool mode 3 the command 373 is marked and the other tools are not.
    pCmdUI->SetRadio(pCmdUI->m_nID == static_cast<UINT>(m_nToolMode) + cmdToolBase);
}

void CImageDoc::OnUpdateBlackPen(CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_dwPenColor == kPenBlack); }

void CImageDoc::OnUpdateWhitePen(CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_dwPenColor == kPenWhite); }

void CImageDoc::OnUpdateTogglePen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_dwPenColor != kPenBlack ? 1 : 0); }

void CImageDoc::OnUpdateTransparent(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(m_dwSelectionRop == kRopTransparent);
    // Goes with MovePage, which resets the setting on pages that are not one-bit.
    pCmdUI->Enable(IsCurrentPageBilevel());
}

void CImageDoc::OnUpdateOpaque(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(m_dwSelectionRop == kRopOpaque);
    pCmdUI->Enable(IsCurrentPageBilevel());
}

void CImageDoc::OnUpdateConvertToBilevel(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsCurrentPageBilevel()); }

void CImageDoc::OnUpdatePenWidth(CCmdUI* pCmdUI)
{
    // The subtraction is unsigned, so a number below the range wraps to a huge index. The size
    // test comes first and keeps such an index away from the table.
    const UINT index = pCmdUI->m_nID - cmdPenWidthFirst;
    pCmdUI->SetCheck(index < std::size(kImageDocPenWidths) && m_nPenWidth == kImageDocPenWidths[index] ? 1 : 0);
}

} // namespace jx
