/*
 * Wraps a QLabel as a window control. Creation through CWnd::Create hands the class name "STATIC"
 * and the style on, and CreateWidget builds the label; the style's low four bits then pick
 * alignment or black frame, while SS_NOTIFY lies outside them and decides about clicks.
 */
#include "Controls/CStatic.h"

#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "MessageMap.h"
#include "WinApi/WinApiFixedBodies.h"
#include "WinApi/WinApiWindows.h"

#include <QLabel>

namespace jx {

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BEGIN_MESSAGE_MAP(CStatic, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CStatic::CStatic() { m_nKindTag = kKindStatic; }

CStatic::~CStatic() { DestroyWindow(); }

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("STATIC", text, style | WS_CHILD, rect, parent, id);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT /*item*/) {}

BOOL CStatic::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD style, LPCSTR windowName, UINT /*id*/)
{
    // The text is read as UTF-8; a null name is accepted.
    auto* label = new QLabel(QString::fromUtf8(windowName != nullptr ? windowName : ""), parentWidget);
    // A style of 0x101 masks to 1, so a notifying label is still centred. Types not listed, such
    // as SS_BLACKFRAME, keep QLabel's default alignment.
    switch (style & 0x0F) {
    case SS_LEFT:
        label->setAlignment(Qt::AlignLeft);
        break;
    case SS_CENTER:
        label->setAlignment(Qt::AlignHCenter);
        break;
    case SS_RIGHT:
        label->setAlignment(Qt::AlignRight);
        break;
    default:
        break;
    }
    m_pControlWidget = label;
    m_nKindTag = kKindStatic;
    return TRUE;
}

void CStatic::OnDraw(CDC* dc)
{
    if (dc == nullptr)
        return;
    if ((GetStyle() & 0x0F) != SS_BLACKFRAME) {
        // Marks the paint as not handled, which leaves it to the label.
        SetMessageHandled(FALSE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(&client, &black);
}

void CStatic::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    if ((GetStyle() & SS_NOTIFY) == 0) {
        SetMessageHandled(FALSE);
        return;
    }
    // The low word carries the control id and the high word STN_CLICKED, which is 0: id 1001 gives
    // a wParam of 1001.
    if (m_pParentWnd != nullptr)
        ::jx::SendMessage(m_pParentWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(STN_CLICKED)),
                    reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // Answers TRUE even when DrawItem is the empty base version, so CWnd doesn't see WM_DRAWITEM.
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

} // namespace jx
