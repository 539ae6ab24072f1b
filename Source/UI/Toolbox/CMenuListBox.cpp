#include "CMenuListBox.h"

#include "CDialogUndoRedo.h"

#include <QEvent>
#include <QListWidget>

namespace jx {

IMPLEMENT_DYNAMIC(CMenuListBox, CListBox)

CMenuListBox::CMenuListBox() = default;
CMenuListBox::~CMenuListBox() = default;

int CMenuListBox::RowAt(CPoint point) const
{
    const int count = GetCount();
    const int height = GetItemHeight(0);
    if (count <= 0 || height <= 0)
        return -1;
    const int row = point.y / height + std::max(GetTopIndex(), 0);
    return std::min(row, count - 1);
}

void CMenuListBox::HighlightThrough(int n)
{
    const int count = GetCount();
    SelItemRange(TRUE, 0, n);
    SelItemRange(FALSE, n + 1, count - 1);
}

void CMenuListBox::OnMouseMove(UINT flags, CPoint point)
{
    if (point.y < 0) {
        m_nHoverRow = -1;
        HighlightThrough(-1);
        if (m_pOwnerDialog != nullptr)
            m_pOwnerDialog->OnMouseMove(0, CPoint(0, 0));
    } else {
        m_nHoverRow = RowAt(point);
        HighlightThrough(m_nHoverRow);
        if (m_pOwnerDialog != nullptr)
            m_pOwnerDialog->OnMouseMove(flags, CPoint(-1, m_nHoverRow));
    }
    Default();
}

void CMenuListBox::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    // The press's activation step let the event go on; the list widget
    // must not toggle a row itself.
    SetMessageHandled(TRUE);
}

void CMenuListBox::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    // A release above the list performs nothing: what it shows is cleared.
    m_nHoverRow = point.y < 0 ? -1 : RowAt(point);
    HighlightThrough(m_nHoverRow);
    if (m_pOwnerDialog != nullptr)
        m_pOwnerDialog->OnOK();
    Default();
}

void CMenuListBox::RouteMouseButtons()
{
    if (auto* list = qobject_cast<QListWidget*>(HandleWidget()))
        FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, list->viewport());
}

} // namespace jx
