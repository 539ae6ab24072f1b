/*
 * Places the new window from the main window's MDI client area before it is created: an area of
 * 1200 by 900 gives a frame of 1200 by 300.
 */
#include "CMidiKaraokeFrame.h"

#include "AfxState.h"
#include "CMDIFrameWnd.h"

namespace jx {

IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)

BOOL CMidiKaraokeFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    const BOOL created = CMidiBaseFrame::PreCreateWindow(cs);
    if (created) {
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        const CRect area = main != nullptr ? main->GetMdiClientRect() : CRect();
        cs.x = area.left;
        cs.y = area.top;
        cs.cx = area.Width();
        cs.cy = area.Height() / 3;
    }
    return created;
}

} // namespace jx
