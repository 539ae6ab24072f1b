// The image editor's document: the page images of one TIFF, BMP or (through
// conversion) PDF file, the current page, a floating selection image, a
// one-step undo and redo image, and the drawing settings of the image tools,
// which live in the program options between documents.
#pragma once

#include "CString.h"
#include "Document/CDocument.h"
#include "WinTypes.h"

#include <array>

class QImage;

namespace jx {

class CBitmap;
class CCmdUI;
class CDC;
class CThresholdDlg;
struct ImageBuffer;

class CImageDoc : public CDocument {
    DECLARE_DYNCREATE(CImageDoc)

public:
    static constexpr int kMaxPages = 128;

    // Program options of the tool settings and the save folder.
    static constexpr UINT kOptionToolMode = 194;
    static constexpr UINT kOptionPenWidth = 195;
    static constexpr UINT kOptionSelectionRop = 196;
    static constexpr UINT kOptionPenColor = 197;
    static constexpr UINT kOptionSaveFolder = 268;

    enum ToolMode { kToolNone = 0, kToolSelect = 1, kToolLine = 2, kToolBrush = 3, kToolDeskew = 4, kToolZoom = 5 };
    static constexpr DWORD kRopOpaque = 0xCC0020;        // SRCCOPY
    static constexpr DWORD kRopTransparent = 0x8800C6;   // SRCAND
    static constexpr DWORD kPenBlack = 0;
    static constexpr DWORD kPenWhite = 0xFFFFFF;

    // Save formats of the image library.
    static constexpr int kSaveTiffUncompressed = 1;
    static constexpr int kSaveTiffG4 = 4;
    static constexpr int kSaveTiffPackBits = 32773;
    static constexpr int kSaveBmp = 1024;
    static constexpr int kReadCompressedBmp = 1025;

    // Messages.
    static constexpr UINT kTextCannotOpen = 63052;
    static constexpr UINT kTextPleaseWait = 63056;
    static constexpr UINT kTextCompressedBmp = 63057;
    static constexpr UINT kTextGreyAsG4 = 63058;
    static constexpr UINT kTextMultiPageBmp = 63059;
    static constexpr UINT kTextSaveFailed = 24680;

    CImageDoc();
    ~CImageDoc() override;

    // ---- Accessors ---------------------------------------------------------
    ImageBuffer* GetPage(int index) const;
    ImageBuffer* GetCurrentPage() const { return GetPage(m_nCurrentPage); }
    ImageBuffer** GetCurrentPageSlot() { return &m_pages[static_cast<size_t>(m_nCurrentPage)]; }
    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPageIndex() const { return m_nCurrentPage; }
    BOOL SetCurrentPage(int index);
    // Ownership passes; FALSE when full or for null.
    BOOL AddPage(ImageBuffer* image);
    ImageBuffer* GetSelectionImage() const { return m_pSelection; }
    ImageBuffer* GetUndoImage() const { return m_pUndo; }
    ImageBuffer* GetRedoImage() const { return m_pRedo; }
    int GetToolMode() const { return m_nToolMode; }
    int GetPenWidth() const { return m_nPenWidth; }
    DWORD GetPenColor() const { return m_dwPenColor; }
    DWORD GetSelectionRop() const { return m_dwSelectionRop; }
    int GetSaveFormat() const { return m_nSaveFormat; }
    void SetSaveFormat(int format) { m_nSaveFormat = format; }
    void SetToolMode(int mode);
    BOOL IsCurrentPageBilevel() const;
    BOOL AreAllPagesBilevel() const;
    // Deskew becomes selection and zoom becomes brush.
    void NormalizeToolMode();

    // ---- Image operations (rect: left, top, right, bottom in pixels) --------
    BOOL SaveUndoImage();
    BOOL CopyRectToSelection(const RECT& rect);
    BOOL CropToRect(const RECT& rect, BOOL saveUndo);
    BOOL CopyRectToClipboard(const RECT& rect);
    BOOL PasteFromClipboard(CDC* pDC);
    BOOL DiscardSelection();
    BOOL SetPageFromBitmap(ImageBuffer** slot, CBitmap* bitmap, int xResolution, int yResolution);
    BOOL ConvertPagesThroughBitmaps();
    // Degrees, positive counter-clockwise for one-bit pages; with expand the
    // canvas grows to hold the turned page, else it keeps its size.
    BOOL RotatePage(double angle, BOOL expand, BOOL saveUndo);
    BOOL Deskew(POINT start, POINT end);

    // ---- Document ----------------------------------------------------------
    void DeleteContents() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    // Asks for the file and its format; FALSE when cancelled.
    BOOL PromptSaveFileName(CString& path, BOOL bReplace);

    // ---- Commands ----------------------------------------------------------
    static void RegisterCommands();
    void OnDeletePage();
    void OnNextPage();
    void OnPrevPage();
    void OnUndo();
    void OnRedo();
    void OnInvert();
    void OnRotate(UINT id);
    void OnToolMode(UINT id);
    void OnBlackPen();
    void OnWhitePen();
    void OnTogglePen();
    void OnTransparent();
    void OnOpaque();
    void OnImageInfo();
    void OnConvertToBilevel();
    void OnPenWidth(UINT id);

    void OnUpdateDeletePage(CCmdUI* pCmdUI);
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);
    void OnUpdateNoSelection(CCmdUI* pCmdUI);
    void OnUpdateToolMode(CCmdUI* pCmdUI);
    void OnUpdateBlackPen(CCmdUI* pCmdUI);
    void OnUpdateWhitePen(CCmdUI* pCmdUI);
    void OnUpdateTogglePen(CCmdUI* pCmdUI);
    void OnUpdateTransparent(CCmdUI* pCmdUI);
    void OnUpdateOpaque(CCmdUI* pCmdUI);
    void OnUpdateConvertToBilevel(CCmdUI* pCmdUI);
    void OnUpdatePenWidth(CCmdUI* pCmdUI);

    // The application's switch of the main window to image editing; set at
    // start-up (the editor knows no application).
    using ActivateUIProc = void (*)();
    static void SetActivateUIProc(ActivateUIProc proc);
    // The rotate dialog of the any-angle command as (OK, angle, mode); tests
    // answer it instead of the modal dialog. Null restores the dialog.
    struct RotateAnswer {
        bool ok;
        double angle;
        int mode;
    };
    using RotatePrompt = RotateAnswer (*)();
    static void SetRotatePrompt(RotatePrompt prompt);
    // Runs the threshold dialog of the black and white conversion; tests
    // answer it instead. Null restores the modal dialog.
    using ThresholdRunner = INT_PTR (*)(CThresholdDlg& dialog);
    static void SetThresholdRunner(ThresholdRunner runner);

    // Switches the main window to image editing.
    static void ActivateEditorUI();

protected:
    // Frees the selection image and replaces the current page by it.
    BOOL CropToSelection();
    // Drops the undo and redo images (page changes make them meaningless).
    void DropUndo();
    void MovePage(int step);

    std::array<ImageBuffer*, kMaxPages> m_pages{};
    ImageBuffer* m_pSelection = nullptr;
    ImageBuffer* m_pUndo = nullptr;
    ImageBuffer* m_pRedo = nullptr;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    int m_nToolMode = kToolSelect;
    int m_nPenWidth = 1;
    DWORD m_dwPenColor = kPenBlack;
    DWORD m_dwSelectionRop = kRopOpaque;
    int m_nSaveFormat = 0;
};

// Status feedback of long image commands: the wait cursor and "Please
// Wait..." in pane 0 (or the text in pane 2) of the active frame.
void BeginImageWait(const CString& text = CString());
void EndImageWait();

// The chosen file with the extension of the filter: kept when its complete
// suffix is the extension or "tiff", else the folder, the base name and
// the extension.
CString NormalizeImageFileExtension(const CString& path, bool bitmap);

// A one-bit page turned by degrees about its centre, keeping its size; the
// uncovered corners are black (the caller inverts around it).
BOOL RotateBilevelPageClipped(ImageBuffer** slot, double degrees);

// Page pixels as a Qt image (one-bit: set bits black) and back into a page
// of one bit or eight-bit grey; null when the conversion fails.
QImage ImageToQImage(const ImageBuffer* image);
ImageBuffer* ImageFromQImage(const QImage& picture, bool bilevel, int xPelsPerMeter, int yPelsPerMeter);

} // namespace jx
