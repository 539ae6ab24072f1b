// The Scan dialog: it connects the remembered scanner (or lets the user
// choose one), makes a 100-dpi prescan shown in its preview with the skew
// and the best resolution measured on it, lets the user crop, deskew,
// invert and set the resolution, and scans one page or a run of pages. It
// ends with IDOK and the pages, or with IDCANCEL and none.
#pragma once

#include "CPreviewWnd.h"
#include "CString.h"
#include "Controls/CDialog.h"
#include "Controls/CScrollBar.h"
#include "GDI/CImage.h"

#include <functional>
#include <memory>
#include <vector>

namespace jx {

class CCursor;
class CScannerDeviceManager;

class CScanDlg : public CDialog {
    DECLARE_DYNAMIC(CScanDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 130;
    // Control ids of the form.
    static constexpr int kFinalScanId = 1024;
    static constexpr int kPreviewId = 1025;
    static constexpr int kResetId = 1026;
    static constexpr int kSelectScannerId = 2122;
    static constexpr int kDeskewId = 1040;
    static constexpr int kAutoPreviewId = 1041;
    static constexpr int kCroppingId = 1042;
    static constexpr int kInvertId = 1043;
    static constexpr int kAutoResolutionId = 1045;
    static constexpr int kResolutionBarId = 1169;
    static constexpr int kResolutionLabelId = 1089;
    static constexpr int kBrightnessBarId = 1170;
    static constexpr int kBrightnessLabelId = 1097;
    static constexpr int kStatusId = 1094;
    static constexpr int kPreviewFrameId = 1088;
    static constexpr int kScannerGroupId = 1096;
    static constexpr int kDarknessPictureId = 101;
    static constexpr int kBrightnessPictureId = 100;
    // Timers: the status line's dots, and the wait for a connection.
    static constexpr UINT_PTR kStatusTimer = 8;
    static constexpr UINT kStatusPeriod = 500;
    static constexpr UINT_PTR kConnectTimer = 21;
    static constexpr UINT kConnectPeriod = 250;
    // Program options.
    static constexpr UINT kOptionFlags = 208;
    static constexpr UINT kOptionResolution = 209;
    static constexpr UINT kOptionBrightness = 210;
    static constexpr UINT kOptionDepth = 216;
    // Bits of option 208.
    static constexpr int kFlagDeskew = 0x2;
    static constexpr int kFlagAutoPreview = 0x4;
    static constexpr int kFlagCropping = 0x10;
    static constexpr int kFlagInvert = 0x20;
    static constexpr int kFlagAutoResolution = 0x80;
    static constexpr int kFlagMultiPage = 0x100;
    static constexpr int kMaxPages = 128;
    static constexpr int kPrescanResolution = 100;
    // Texts.
    static constexpr UINT kTextResolutionPrompt = 306;
    static constexpr UINT kTextScanningTitle = 333;
    static constexpr UINT kTextReset = 24748;
    static constexpr UINT kTextIgnore = 24600;
    static constexpr UINT kTextNotReady = 24633;

    // The resolution prompt: the message, the title id and the two button
    // text ids; true for the first button (Reset). The application installs
    // its checked message box; without one a Yes/No box asks.
    using ResolutionPrompt = std::function<bool(const CString& message, UINT titleId, UINT resetId, UINT ignoreId)>;
    static void SetResolutionPrompt(ResolutionPrompt prompt);

    // Over the process's device manager unless a test gives one.
    explicit CScanDlg(CWnd* pParentWnd = nullptr, CScannerDeviceManager* manager = nullptr);
    ~CScanDlg() override;

    // The pages scanned, in order, for the caller after IDOK.
    std::vector<CImage>& GetPages() { return m_pages; }
    // Destroys every page.
    void ClearPages() { m_pages.clear(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnShowWindow(BOOL show, UINT status) override;

    // Buttons and boxes.
    void OnPreview();
    void OnFinalScan();
    void OnReset();
    void OnSelectScanner();
    void OnDeskew();
    void OnInvert();
    void OnCropping();
    void OnAutoResolution();

    // Reactions to the device manager.
    void OnScannerStatus(const CString& text);
    void OnScannerReady();
    void OnScannerUnready();
    void OnDeviceChanged(const CString& id);
    void OnDeviceRequested(int request);
    void OnDeviceAnswered(int request);

    // Called by the form's window when it was resized: the preview's place
    // and picture follow.
    void OnFormResized();

    // ---- State tests read ------------------------------------------------------
    int GetResolution() const { return m_nResolution; }
    int GetEstimatedResolution() const { return m_nEstimatedResolution; }
    int GetStoredResolution() const { return m_nStoredResolution; }
    int IsAutoResolution() const { return m_nAutoResolution; }
    int IsMultiPage() const { return m_nMultiPage; }
    int GetBrightness() const { return m_nBrightness; }
    int GetDeskew() const { return m_nDeskew; }
    double GetSkewAngle() const { return m_dSkewAngle; }
    bool HasPreview() const { return m_bPreviewExists != 0; }
    const CRect& GetCropRect() const { return m_rcCrop; }
    const CRect& GetPreviewRect() const { return m_rcPreview; }
    CPreviewWnd& GetPreviewWnd() { return m_preview; }
    int GetPreviewCount() const { return m_nPreviewCount; }
    // The bed region the next final scan asks for, in inches.
    void GetFinalRegion(double& left, double& top, double& right, double& bottom) const;
    double GetPrescanDpi() const { return m_dPrescanDpi; }

private:
    // Connects the remembered device; false (label cleared) when there is
    // none or it does not connect.
    bool SelectDevice();
    void ProcessPreview();
    void FinishScan();
    void FinishDialog();
    void EndRun();
    void EnableScanButtons(BOOL enable);
    void SetScanParameters(bool prescan);
    void ShowResolution();
    void ShowBrightness();
    void ChooseShownPreview();
    void ClearPreview();
    // Posts a Preview through the weak reference; one at a time.
    void PostPreview();
    void PostCommandToSelf(void (CScanDlg::*handler)());
    void SetStatus(const CString& text);
    // The crop rectangle follows a drag to the point (dialog coordinates).
    void TrackCrop(CPoint point, bool normalise);
    // The point in preview-bitmap pixels, clamped into the preview window.
    CPoint ToBitmap(CPoint point) const;
    CRect BitmapWindow() const;
    void SaveOptions();
    // The preview window's rectangle in the dialog, read again.
    void RecordPreviewRect();
    bool AskResolution(int estimate);

    CScannerDeviceManager* m_manager;
    std::vector<CImage> m_pages;
    std::shared_ptr<CImage> m_acquiredPreview;
    std::shared_ptr<CImage> m_processedPreview;
    std::shared_ptr<CImage> m_shownPreview;
    CPreviewWnd m_preview;
    CScrollBar m_resolutionBar;
    CScrollBar m_brightnessBar;
    int m_nResolution = 300;
    double m_dSkewAngle = 0.0;
    int m_bMouseOverPreview = 0;
    int m_bPreviewExists = 0;
    int m_bDragging = 0;
    int m_nDragEdges = 0;
    CRect m_rcPreview;
    CRect m_rcCrop;
    int m_bFirstShowPending = 0;
    int m_nEstimatedResolution = -1;
    int m_nStoredResolution = 300;
    CCursor* m_cursorCross = nullptr;
    CCursor* m_cursorWestEast = nullptr;
    CCursor* m_cursorNorthSouth = nullptr;
    CCursor* m_cursorNwSe = nullptr;
    CCursor* m_cursorNeSw = nullptr;
    CCursor* m_cursorCrop = nullptr;
    int m_nSliderResolution = 300;
    int m_nDeskew = 1;
    int m_nAutoResolution = 1;
    int m_nBrightness = -25;
    int m_nMultiPage = 1;
    int m_nPagesToScan = 1;
    int m_nTargetPages = 1;
    int m_bRunInProgress = 0;
    int m_nResolutionResets = 0;
    // The prescan's resolution, which the crop rectangle's pixels are in.
    double m_dPrescanDpi = kPrescanResolution;
    int m_bPreviewPosted = 0;
    int m_nPreviewCount = 0;
    // The posted calls hold a weak reference made from this; its deleter
    // does nothing.
    std::shared_ptr<CScanDlg> m_self;
};

// Option 216 back to 8 bits, then the Select Source dialog; true on OK.
bool SelectScannerSource(CWnd* parent = nullptr);
// The same over the given device manager (null: the process's).
bool SelectScannerSourceWith(CWnd* parent, CScannerDeviceManager* manager);
// Whether the program can reach scanners at all.
bool IsScannerInterfaceAvailable();

} // namespace jx
