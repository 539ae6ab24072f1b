// The page preview of the page margins dialog: the paper scaled into the
// window, centred, with a shadow and the four margin lines. Bound by data
// exchange to a paint frame of the form, whose paint events draw it.
#pragma once

#include "Controls/CStatic.h"

#include <QPointer>

namespace jx {

class JXQtPaintFrame;

class CPagePreviewWnd : public CStatic {
    DECLARE_DYNAMIC(CPagePreviewWnd)

public:
    CPagePreviewWnd();
    ~CPagePreviewWnd() override;

    void PreSubclassWindow() override;
    void OnDraw(CDC* dc) override;

    // The paper size and the margins' widths (not positions) in page units;
    // the whole window is drawn again.
    BOOL SetPage(CSize size, const CRect& margins, BOOL shadow);
    // The page within the client rectangle and the scale from page units to
    // pixels: 95 % of the tighter fit, centred. A page or a window of no
    // size gives an empty rectangle and the scale 0.
    CRect GetPageRect(const CRect& client, double& scale) const;
    // A point of the window in page units; (0, 0) while nothing is shown.
    CPoint ClientToPage(CPoint point) const;

    const CSize& GetPageSize() const { return m_size; }
    const CRect& GetMargins() const { return m_margins; }

private:
    // The frame drawn into: its widget may outlive the window's binding, so
    // it is told that this window is gone.
    QPointer<JXQtPaintFrame> m_pFrame;
    CSize m_size{0, 0};
    CRect m_margins{0, 0, 0, 0};
    BOOL m_bShadow = FALSE;
};

} // namespace jx
