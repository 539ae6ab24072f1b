// The child windows of a window: control ids, the child map and the
// temporary control objects that GetDlgItem makes for form widgets.
#include "CWnd.h"

#include "ControlID.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDoubleSpinButtonCtrl.h"
#include "Controls/CEdit.h"
#include "Controls/CListBox.h"
#include "Controls/CScrollBar.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/CStatic.h"
#include "Controls/CStaticColor.h"
#include "Controls/CTabCtrl.h"
#include "Controls/CTreeCtrl.h"
#include "WinApi/WinApiWindows.h"

#include <QVariant>
#include <QWidget>

namespace jx {

namespace {


// The window object class for a form widget of the kind; null for kinds
// that have none (tables, progress bars, views).
CWnd* NewControlForKind(UINT kind)
{
    // Several kinds share a class, so the object's type alone does not tell a check box from a
    // push button; GetDlgItem records the exact kind in m_nKindTag.
    switch (kind) {
    case kKindButton:
    case kKindCheckBox:
    case kKindRadioButton:
    case kKindGroupRadioButton:
        return new CButton;
    case kKindComboBox:
    case kKindEditComboBox:
        return new CComboBox;
    case kKindEdit:
        return new CEdit;
    case kKindStatic:
    case kKindGroupBox:
        return new CStatic;
    case kKindStaticColor:
        return new CStaticColor;
    case kKindListBox:
        return new CListBox;
    case kKindTreeCtrl:
        return new CTreeCtrl;
    case kKindTabs:
        return new CTabCtrl;
    case kKindScrollBar:
        return new CScrollBar;
    case kKindSlider:
        return new CSliderCtrl;
    case kKindSpin:
        return new CSpinButtonCtrl;
    case kKindDoubleSpin:
        return new CDoubleSpinButtonCtrl;
    case kKindWidget:
        return new CWnd;
    default:
        return nullptr;
    }
}

} // namespace

int CWnd::GetDlgCtrlID() const
{
    // Special handles are placeholder values, not objects, so they must be turned away before the
    // property call below dereferences the handle.
    if (IsSpecialHandle(m_hWnd))
        return 0;
    ControlID identity;
    // GetControlID answers 0 on success. Any other handle falls back to the plain number in its
    // property, which reads as 0 when it was never set.
    if (GetControlID(m_hWnd, identity) == 0)
        return identity.id;
    return m_hWnd->property(kIdentityProperty).toInt();
}

int CWnd::SetDlgCtrlID(int id)
{
    if (IsSpecialHandle(m_hWnd))
        return 0;
    ControlID identity;
    if (GetControlID(m_hWnd, identity) != 0) {
        // A real window keeps a plain number.
        const int old = m_hWnd->property(kIdentityProperty).toInt();
        m_hWnd->setProperty(kIdentityProperty, id);
        return old;
    }
    const int old = identity.id;
    identity.id = id;
    StoreControlID(m_hWnd, identity);
    if (m_pParentWnd == nullptr)
        return 0;
    // RemoveChild searches by pointer, so the old id is not needed. Changing 5 to 7 drops the
    // entry under 5, files the same object under 7 and returns 5.
    m_pParentWnd->RemoveChild(this);
    m_pParentWnd->AddChild(id, this);
    return old;
}

CWnd* CWnd::GetDlgItem(int id)
{
    if (m_hWnd != nullptr) {
        auto found = m_children.find(id);
        if (found != m_children.end() && found->second != nullptr) {
            CWnd* child = found->second;
            // Only temporaries are tested against the guard, which turns null once Qt has deleted
            // the widget; a registered permanent child is returned as it is.
            if (!child->m_bTemporary || !child->m_handleGuard.isNull())
                return child;
            // The form widget behind a temporary is gone (forms are rebuilt):
            // drop the stale object and look again.
            m_children.erase(found);
            delete child;
        }
    }

    HWND item = jx::GetDlgItem(m_hWnd, id);
    ControlID identity;
    if (item == nullptr || GetControlID(item, identity) != 0)
        return nullptr;
    // A widget that already has a window object is not wrapped twice, and the object found is not
    // entered in this window's map.
    if (CWnd* bound = FromHandle(item))
        return bound;

    CWnd* control = NewControlForKind(identity.kind);
    if (control == nullptr)
        return nullptr;
    auto* widget = static_cast<QWidget*>(item);
    // BindHandle takes no argument and works on m_hWnd, so the handle has to be stored first.
    control->m_hWnd = item;
    control->BindHandle();
    control->m_nKindTag = identity.kind;
    control->m_pControlWidget = widget;
    control->m_pWindowWidget = m_pWindowWidget;
    AddChild(id, control);
    // The logical parent may be a nearer window than this one, for example one bound to a
    // container widget inside the form. Ownership stays with this window, whose map holds the
    // entry.
    control->m_pParentWnd = FromHandle(widget->parentWidget());
    if (control->m_pParentWnd == nullptr)
        control->m_pParentWnd = FromHandle(m_pWindowWidget);
    // The hooks run once handle, kind, widgets and parent are set, so overrides can rely on them.
    // The temporary mark follows only afterwards, so IsTemporary is still FALSE inside the hooks.
    control->ConnectSignals();
    control->PreSubclassWindow();
    control->m_bTemporary = TRUE;
    return control;
}

void CWnd::GetDlgItem(int id, HWND* handle)
{
    // This can create a temporary control as a side effect, just like the other overload.
    CWnd* item = GetDlgItem(id);
    if (handle != nullptr)
        *handle = item != nullptr ? item->m_hWnd : nullptr;
}

CWnd* CWnd::FindDlgItem(int id) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    auto found = m_children.find(id);
    return found != m_children.end() ? found->second : nullptr;
}

CWnd* CWnd::GetDescendantWindow(QWidget* widget, int id, BOOL onlyBound) const
{
    if (HWND child = jx::GetDlgItem(widget, id)) {
        // A match with children of its own is searched first, so a deeper widget with the same id
        // wins over the match itself.
        if (GetTopWindow(child) != nullptr) {
            if (CWnd* below = GetDescendantWindow(static_cast<QWidget*>(child), id, onlyBound))
                return below;
        }
        CWnd* window = FromHandle(child);
        // With onlyBound, a match without a window object does not end the search; it goes on
        // through the children below.
        if (window != nullptr || !onlyBound)
            return window;
    }
    for (HWND child = GetTopWindow(widget); child != nullptr; child = jx::GetWindow(child, GW_HWNDNEXT)) {
        if (CWnd* below = GetDescendantWindow(static_cast<QWidget*>(child), id, onlyBound))
            return below;
    }
    return nullptr;
}

// An entry already under the id is replaced without being deleted, and the child's parent pointer
// is left for the caller to set.
void CWnd::AddChild(int id, CWnd* child) { m_children[id] = child; }

void CWnd::RemoveChild(CWnd* child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->second == child) {
            // Erasing invalidates the iterator, so the loop must end here. The child itself is
            // neither deleted nor detached.
            m_children.erase(it);
            return;
        }
    }
}

int CWnd::GetChildID(const CWnd* child) const
{
    for (const auto& [id, window] : m_children) {
        if (window == child)
            return id;
    }
    return 0;
}

void CWnd::DestroyChildren()
{
    while (!m_children.empty()) {
        CWnd* child = m_children.begin()->second;
        // The entry goes before the child is called, and the loop takes the first entry afresh
        // each round, so a handler that alters the map cannot upset the iteration.
        m_children.erase(m_children.begin());
        if (child == nullptr)
            continue;
        // OnDestroy comes before Detach so that the handler still sees the child's handle.
        child->OnDestroy();
        child->Detach();
        if (child->m_bTemporary)
            delete child;
        else
            child->m_pParentWnd = nullptr;
    }
}

} // namespace jx
