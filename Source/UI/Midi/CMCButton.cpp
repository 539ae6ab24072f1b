/*
 * Shows a button's state through Qt style sheets built from picture numbers. The setters store the
 * pictures by state and, like SetState, end in ApplyStateStyle, which asks the virtual
 * StateStyleSheet for the sheet; the check box overrides that one to use the check-box sheet
 * instead.
 */
#include "CMCButton.h"

#include "Themes/IconStyleSheets.h"

#include <QAbstractButton>
#include <QWidget>

namespace jx {

IMPLEMENT_DYNAMIC(CMCButton, CButton)
IMPLEMENT_DYNAMIC(CMCCheckBox, CMCButton)

BOOL CMCButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CButton::Create(text, style | kOwnerDrawStyle, rect, parent, id);
}

BOOL CMCButton::SubclassControl(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    ModifyStyle(0, kOwnerDrawStyle);
    return TRUE;
}

// The pictures arrive in pairs per state but are kept per kind, so normal1 lands in m_normal[1].
void CMCButton::SetImages(int normal0, int checked0, int normal1, int checked1, int normal2, int checked2)
{
    m_normal = {normal0, normal1, normal2};
    m_checked = {checked0, checked1, checked2};
    ApplyStateStyle(m_nState);
}

void CMCButton::SetDisabledImages(int state0, int state1, int state2)
{
    m_disabled = {state0, state1, state2};
    ApplyStateStyle(m_nState);
}

void CMCButton::SetHoverImages(int state0, int state1, int state2)
{
    m_hover = {state0, state1, state2};
    ApplyStateStyle(m_nState);
}

void CMCButton::SetState(int state)
{
    if (state < 0 || state > 2 || state == m_nState)
        return;
    m_nState = state;
    ApplyStateStyle(state);
}

QString CMCButton::StateStyleSheet(int state) const
{
    const auto s = static_cast<std::size_t>(state);
    return ToolButtonIconStyleSheet(m_normal[s], m_checked[s], m_hover[s], m_disabled[s]);
}

void CMCButton::ApplyStateStyle(int state)
{
    // A state without a normal picture keeps the previous sheet, so hover or disabled pictures set
    // before SetImages show up once SetImages applies them.
    if (state < 0 || state > 2 || m_normal[static_cast<std::size_t>(state)] == 0)
        return;
    if (QWidget* widget = HandleWidget())
        widget->setStyleSheet(StateStyleSheet(state));
}

void CMCButton::OnMouseMove(UINT flags, CPoint point)
{
    // Repaints once on entry; further moves find the flag set until OnMouseLeave clears it.
    if (!m_bMouseInside) {
        m_bMouseInside = 1;
        if (QWidget* widget = HandleWidget())
            widget->update();
    }
    CButton::OnMouseMove(flags, point);
}

void CMCButton::OnMouseLeave()
{
    m_bMouseInside = 0;
    if (QWidget* widget = HandleWidget(); widget != nullptr && widget->isEnabled())
        widget->update();
    CButton::OnMouseLeave();
}

void CMCCheckBox::OnLButtonDown(UINT flags, CPoint point)
{
    // Any nonzero check state goes to 0, so the box never steps through a third state here.
    SetCheck(GetCheck() != 0 ? 0 : 1);
    Default();
    CMCButton::OnLButtonDown(flags, point);
}

QString CMCCheckBox::StateStyleSheet(int state) const
{
    const auto s = static_cast<std::size_t>(state);
    return CheckBoxIconStyleSheet(m_normal[s], m_checked[s], m_hover[s], m_disabled[s]);
}

} // namespace jx
