// The Scan View Window: a small floating tool window that follows the mouse
// over the score view and shows, magnified or reduced, the scanned page
// around the score position under the mouse ("Image View") or the score
// itself there ("Lnf View"). The main window owns the one instance; the
// score view tells it what to hold and where to centre, and draws its
// content. Its flags word and its screen rectangle outlive the run.
#pragma once

#include "CGear.h"
#include "Controls/CDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMenu;

namespace jx {

class CBitmap;
class CMelvane4View;

class CZoomWnd : public CDialog {
    DECLARE_DYNAMIC(CZoomWnd)

public:
    // Flags word.
    static constexpr std::uint32_t kZoomMask = 0xFF;
    static constexpr std::uint32_t kImageMode = 0x100;
    static constexpr std::uint32_t kScoreMode = 0x200;
    static constexpr std::uint32_t kSkip = 0x8000;
    static constexpr std::uint32_t kTracking = 0x10000;
    static constexpr std::uint32_t kInitialFlags = 0x10102;
    // Profile entries "Settings"/"ZoomWndFlags" and "Settings"/"ZoomWndRect".
    static constexpr int kProfileFlags = 296;
    static constexpr int kProfileRect = 297;
    // Commands.
    static constexpr UINT kCmdZoomNormal = 285;
    static constexpr UINT kCmdZoom50 = 286;
    static constexpr UINT kCmdZoom25 = 287;
    static constexpr UINT kCmdShow = 288;
    static constexpr UINT kCmdImageView = 64776;
    static constexpr UINT kCmdLnfView = 64777;
    static constexpr UINT kContextMenu = 380;
    static constexpr int kDefaultSide = 256;
    static constexpr int kDefaultTopGap = 100;

    explicit CZoomWnd(CWnd* pParentWnd = nullptr);
    ~CZoomWnd() override;

    // ---- Held image ----------------------------------------------------------------------
    // Holds the 1-based page of the file; null drops the image. True only
    // when a page was loaded; the same file (any letter case) and page
    // already held loads nothing and gives false.
    BOOL SetImage(const char* fileName, int page);
    // The held page at the percentage, made again only for another one;
    // null without an image.
    CBitmap* GetScaledBitmap(int zoomPercent);
    CGear* GetImage();
    const std::string& GetFileName() const { return m_strFileName; }
    int GetPage() const { return m_nPage; }
    // How many pages were read from files, for the tests of the cache.
    int GetLoadCount() const { return m_nLoads; }

    // ---- Tracking, zoom and modes -------------------------------------------------------
    CPoint GetTrackPoint() const { return m_ptTrack; }
    int GetTrackValue() const { return m_nTrackValue; }
    // 100, 50 or 25 from the zoom step.
    int GetZoomPercent() const;
    std::uint32_t GetFlags() const { return m_dwFlags; }
    void SetFlags(std::uint32_t flags) { m_dwFlags = flags; }
    std::uint32_t GetModeBits() const { return m_dwFlags & 0xFF00; }
    std::uint32_t GetTrackingBits() const { return m_dwFlags & 0xFF0000; }
    void SetModeBits(std::uint32_t clearMask, std::uint32_t setBits);
    // 285 to 287 give rows 0 to 2, 0 gives row 3; -1 for any other.
    static int ZoomRowOfCommand(UINT command);
    std::uint32_t GetZoomRowBit(int row) const;
    // The row's zoom step; -1 for a row outside the table.
    int SetZoomRow(int row);
    // Centres on the point (or only repaints without one); false when the
    // skip flag swallowed the request.
    BOOL Follow(const CPoint* point, int value);
    bool IsOpen() const { return m_bOpen != 0; }
    void SetOpen(BYTE open) { m_bOpen = open; }

    CMelvane4View* GetOwnerView() const { return m_pOwnerView; }
    void SetOwnerView(CMelvane4View* view) { m_pOwnerView = view; }
    // The window's rectangle kept inside the work area, size kept: right,
    // bottom, left, top in that order.
    static CRect PlaceInside(CRect rect, const CRect& workArea);

    // ---- Window handlers ------------------------------------------------------------------
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnClose() override;
    void OnCancel() override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnDraw(CDC* dc) override;

    // The menu 380 the main window builds; null shows none.
    using ContextMenuSource = std::function<QMenu*()>;
    static ContextMenuSource SetContextMenuSource(ContextMenuSource source);

private:
    // The main window takes the focus back from this window.
    void GiveFocusBack();
    void RepaintNow();

    CMelvane4View* m_pOwnerView = nullptr;
    BYTE m_bOpen = 0;
    std::uint32_t m_dwFlags = kInitialFlags;
    // The whole path: a name cut short would load another file or none.
    std::string m_strFileName;
    int m_nPage = 0;
    CGear m_gear;
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nBitmapZoom = 0;
    CPoint m_ptTrack{0, 0};
    int m_nTrackValue = 0;
    int m_nLoads = 0;
};

// The main window's Scan View Window; null while there is none.
CZoomWnd* GetScanViewWindow();
void SetScanViewWindow(CZoomWnd* window);

} // namespace jx
