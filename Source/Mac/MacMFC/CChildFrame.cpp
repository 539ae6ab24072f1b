// The document frame: its caption is the document title, the frame number
// and the caption suffix.
#include "CChildFrame.h"

#include "AfxWindowText.h"
#include "CMDIFrameWnd.h"
#include "Document/CDocument.h"

namespace jx {

namespace {

// The caption is kept within the size of the original caption buffer.
constexpr int kChildFrameCaptionLimit = 516;

} // namespace

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIChildWnd::PreCreateWindow(cs) ? TRUE : FALSE; }

int CChildFrame::OnCreate(LPCREATESTRUCT cs) { return CMDIChildWnd::OnCreate(cs) == -1 ? -1 : 0; }

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (CMDIFrameWnd* main = GetMDIFrame())
        main->OnUpdateFrameTitle(bAddToTitle);
    CDocument* document = GetActiveDocument();
    if (!bAddToTitle)
        return;
    CString text = document != nullptr ? document->GetTitle() : m_strTitle;
    if (text.GetLength() >= kChildFrameCaptionLimit)
        text = text.Left(kChildFrameCaptionLimit - 1);
    if (m_nWindow > 0) {
        CString number;
        number.Format(":%d", m_nWindow);
        if (text.GetLength() + number.GetLength() < kChildFrameCaptionLimit)
            text += number;
    }
    text += m_strCaptionSuffix;
    AfxSetWindowText(HandleWidget(), text);
}

} // namespace jx
