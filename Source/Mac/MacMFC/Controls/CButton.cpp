/*
 * Turns the Win32 button styles into Qt widgets and reads or sets their checked state. Creation
 * passes the style to CWnd::Create, and CreateWidget picks the widget and the kind tag together
 * from the style's low four bits. The check methods ask the live widget for the state and keep no
 * copy. Changes made from code block the widget's signals.
 */
#include "Controls/CButton.h"

#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtSignalBlocker.h"
#include "WinApi/WinApiWindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace jx {

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() { m_nKindTag = kKindButton; }

// Virtual calls made during DestroyWindow still reach CButton's overrides here; from the base
// class destructor they would not.
CButton::~CButton() { DestroyWindow(); }

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("BUTTON", text, style | WS_CHILD, rect, parent, id);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT /*item*/) {}

BOOL CButton::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD style, LPCSTR windowName, UINT /*id*/)
{
    const QString text = QString::fromUtf8(windowName != nullptr ? windowName : "");
    // Bits above the low four don't affect the choice: 0x50000003 & 0x0F is 3, an auto check box.
    // An unlisted type leaves widget and tag untouched.
    switch (style & 0x0F) {
    case BS_PUSHBUTTON:
        m_pControlWidget = new QPushButton(text, parentWidget);
        m_nKindTag = kKindButton;
        return TRUE;
    case BS_AUTOCHECKBOX:
        m_pControlWidget = new QCheckBox(text, parentWidget);
        m_nKindTag = kKindCheckBox;
        return TRUE;
    case BS_GROUPBOX:
        // A group box is a static text to the dialogs.
        m_pControlWidget = new QGroupBox(text, parentWidget);
        m_nKindTag = kKindStatic;
        return TRUE;
    case BS_AUTORADIOBUTTON:
        m_pControlWidget = new QRadioButton(text, parentWidget);
        m_nKindTag = kKindRadioButton;
        return TRUE;
    case BS_RADIOGROUP:
        m_pControlWidget = new JXQtRadioButtonG(parentWidget);
        m_nKindTag = kKindGroupRadioButton;
        return TRUE;
    default:
        return FALSE;
    }
}

int CButton::GetCheck() const
{
    // A group box is no QAbstractButton, so the cast gives null and the answer is BST_UNCHECKED.
    auto* button = qobject_cast<QAbstractButton*>(HandleWidget());
    return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    auto* button = qobject_cast<QAbstractButton*>(HandleWidget());
    if (button == nullptr)
        return;
    JXQtSignalBlocker blocker{button};
    // Qt ignores setChecked on a button that isn't checkable, which is how a QPushButton starts
    // out.
    if (!button->isCheckable())
        button->setCheckable(true);
    button->setChecked(check > 0);
}

UINT CButton::GetButtonStyle() const
{
    return static_cast<UINT>(GetWindowLongA(m_hWnd, GWL_STYLE)) & 0xFF;
}

void CButton::SetButtonStyle(UINT style, BOOL /*redraw*/) { SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(style)); }

int CButton::GetRadioCheck() const
{
    // Here the answer is a position, so 0 means the first button of the group, not unchecked.
    if (auto* group = dynamic_cast<JXQtRadioButtonG*>(HandleWidget()))
        return JXQtRadioButtonG::GetCheckedIndex(group);
    return GetCheck();
}

void CButton::SetRadioCheck(int check)
{
    auto* group = dynamic_cast<JXQtRadioButtonG*>(HandleWidget());
    if (group == nullptr) {
        SetCheck(check);
        return;
    }
    JXQtSignalBlocker blocker{group};
    JXQtRadioButtonG::SetCheckedIndex(group, check);
}

void CButton::SetCursor(CCursor* /*cursor*/) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    // The message counts as handled even though the base DrawItem is empty; `result` is left as it
    // was.
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
}

} // namespace jx
