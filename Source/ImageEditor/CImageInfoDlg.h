// "Image Info": the file name, page, type and folder of a page image with
// its bits per pixel, size and resolution in pixels, inches or millimetres,
// beside a preview of the page. The chosen unit is a program option.
#pragma once

#include "CPreviewWnd.h"
#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CGear;
struct ImageBuffer;

class CImageInfoDlg : public CDialog {
    DECLARE_DYNAMIC(CImageInfoDlg)

public:
    static constexpr UINT kTemplateId = 136;
    static constexpr int kPreviewId = 1119;
    static constexpr int kTitleId = 1088;
    static constexpr int kPageId = 1089;
    static constexpr int kTypeId = 1090;
    static constexpr int kFolderId = 1091;
    static constexpr int kBitsPerPixelId = 1093;
    static constexpr int kWidthId = 1094;
    static constexpr int kWidthUnitId = 1095;
    static constexpr int kHeightId = 1096;
    static constexpr int kHeightUnitId = 1097;
    static constexpr int kXResolutionId = 1098;
    static constexpr int kXResolutionUnitId = 1099;
    static constexpr int kYResolutionId = 1100;
    static constexpr int kYResolutionUnitId = 1101;
    static constexpr int kUnitId = 1056;
    // The unit shown: 0 pixels, 1 inches, 2 millimetres.
    static constexpr UINT kOptionUnit = 193;
    enum Unit { kPixels = 0, kInches = 1, kMillimetres = 2 };

    explicit CImageInfoDlg(CWnd* pParentWnd = nullptr);

    // The page given directly; the presenter source is dropped.
    void SetImage(const ImageBuffer* image);
    // Title, type and folder from the path; the 1-based page.
    void SetInfo(const CString& path, int page);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Writes size and resolution in the current unit.
    void FillValues();
    // A unit button was clicked.
    void OnUnitChanged();

    CPreviewWnd m_preview;
    CString m_strTitle;
    int m_nPage = 0;
    CString m_strType;
    CString m_strFolder;
    int m_nUnit = kPixels;
    CGear* m_pGear = nullptr;                 // a presenter's page, not owned
    const ImageBuffer* m_pImage = nullptr;    // a page given directly, not owned
    int m_nBitsPerPixel = 0;                  // shown instead of the page's when not 0
};

} // namespace jx
