/*
 * Forwards range and position to the QProgressBar behind the window, and does nothing when there
 * is no such widget.
 */
#include "Controls/CProgressCtrl.h"

#include "ControlID.h"
#include "Controls/ControlCreation.h"

#include <QProgressBar>

namespace jx {

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() { m_nKindTag = kKindProgressBar; }

CProgressCtrl::~CProgressCtrl() { DestroyWindow(); }

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("msctls_progress32", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CProgressCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateWithExStyle(*this, Create(style, rect, parent, id), exStyle);
}

void CProgressCtrl::SetRange(int lower, int upper)
{
    if (auto* bar = qobject_cast<QProgressBar*>(HandleWidget())) {
        bar->setMinimum(lower);
        bar->setMaximum(upper);
    }
}

int CProgressCtrl::SetPos(int position)
{
    // QProgressBar ignores a value outside its range, so the range has to be set first: with 0 to
    // 1000, a position of 1200 leaves the bar as it was.
    if (auto* bar = qobject_cast<QProgressBar*>(HandleWidget()))
        bar->setValue(position);
    return 1;
}

} // namespace jx
