// The dialog-item operations of a window: buttons and texts of child
// controls addressed by control id.
#include "CWnd.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/JXQtSignalBlocker.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractButton>

#include <cstdlib>

namespace jx {

namespace {

// The check box, radio button or push button with the id, in that order.
QAbstractButton* FindButton(HWND parent, int id)
{
    if (IsSpecialHandle(parent))
        return nullptr;
    static constexpr UINT kButtonKinds[] = {kKindCheckBox, kKindRadioButton, kKindButton};
    // The cast gives null when nothing is found, so callers need just one null test.
    return qobject_cast<QAbstractButton*>(FindChildByControlIDAmong(parent, id, kButtonKinds));
}

} // namespace

void CWnd::CheckDlgButton(int id, UINT check)
{
    // Values above 1, such as 2 for an indeterminate box, leave the button as it is.
    if (check > 1 || HandleWidget() == nullptr)
        return;
    if (QAbstractButton* button = FindButton(m_hWnd, id)) {
        JXQtSignalBlocker blocker{button};
        button->setChecked(check == 1);
    }
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkedId)
{
    if (HandleWidget() == nullptr || !IsWindowHandle(m_hWnd))
        return;
    // Both ends of the range are included, and ids without a radio button are skipped. In an
    // exclusive group Qt ignores unchecking the checked button: going from 10 to 11, the call on
    // 10 does nothing and checking 11 clears it.
    for (int id = firstId; id <= lastId; ++id) {
        QWidget* found = nullptr;
        if (FindChildByControlID(m_hWnd, ControlID{id, kKindRadioButton}, found) != 0)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(found))
            button->setChecked(id == checkedId);
    }
}

// Gives 1 or 0 for a button that was found, and 2 when there is no widget or no such button.
UINT CWnd::IsDlgButtonChecked(int id) const
{
    if (HandleWidget() == nullptr)
        return 2;
    QAbstractButton* button = FindButton(m_hWnd, id);
    if (button == nullptr)
        return 2;
    return button->isChecked() ? 1 : 0;
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id) {
        if (IsDlgButtonChecked(id) != 0)
            return id;
    }
    return 0;
}

int CWnd::GetDlgItemInt(int id)
{
    CString text;
    GetDlgItemText(id, text);
    // Parsing stops at the first character that is no digit: "12 px" gives 12. Empty text gives 0,
    // the same as a real zero.
    return std::atoi(text);
}

int CWnd::GetDlgItemText(int id, CString& text)
{
    // Emptied first, so that a missing item yields length 0 and not the caller's old text.
    text.Empty();
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL /*isSigned*/)
{
    CString text;
    // Written as a signed number: 0xFFFFFFFF becomes "-1", which GetDlgItemInt reads back as -1.
    text.Format("%d", static_cast<int>(value));
    SetDlgItemText(id, text);
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

} // namespace jx
