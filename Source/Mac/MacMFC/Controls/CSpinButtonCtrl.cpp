/*
 * An integer spin control over a QSpinBox, whose value can be mirrored in a buddy window's text.
 * With a buddy set, GetPos takes the text as the source and copies it into the spin box, while
 * SetPos writes both; without one the spin box alone holds the value. SetPos, GetPos and the range
 * setters change the spin box behind a signal blocker, whereas the two step commands go through
 * stepBy unblocked. The methods that use the spin box check for a missing one first.
 */
#include "Controls/CSpinButtonCtrl.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/ControlCreation.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/JXQtSpinBox.h"
#include "MessageMap.h"

#include <QSpinBox>

#include <cstdlib>

namespace jx {

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BEGIN_MESSAGE_MAP(CSpinButtonCtrl, CWnd)
    ON_COMMAND(CSpinButtonCtrl::kStepUpCommand, OnStepUp)
    ON_COMMAND(CSpinButtonCtrl::kStepDownCommand, OnStepDown)
END_MESSAGE_MAP()

CSpinButtonCtrl::CSpinButtonCtrl() { m_nKindTag = kKindSpin; }

CSpinButtonCtrl::~CSpinButtonCtrl()
{
    // The buddy is not owned, so it is only forgotten, and before the teardown so that nothing in
    // it can reach the buddy.
    m_pBuddy = nullptr;
    DestroyWindow();
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("msctls_updown32", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CSpinButtonCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Create runs first, as an argument, so the extended style is applied to the outcome of the
    // plain creation.
    return CreateWithExStyle(*this, Create(style, rect, parent, id), exStyle);
}

BOOL CSpinButtonCtrl::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD /*style*/,
                                   LPCSTR /*windowName*/, UINT /*id*/)
{
    auto* spin = new QSpinBox(parentWidget);
    spin->setRange(0, 100);
    spin->setSingleStep(1);
    spin->setValue(0);
    m_pControlWidget = spin;
    m_nKindTag = kKindSpin;
    return TRUE;
}

// Null when there is no widget yet or it is no QSpinBox; callers must check.
QSpinBox* CSpinButtonCtrl::Spin() const { return qobject_cast<QSpinBox*>(HandleWidget()); }

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* previous = m_pBuddy;
    m_pBuddy = buddy;
    return previous;
}

int CSpinButtonCtrl::GetPos()
{
    QSpinBox* spin = Spin();
    if (m_pBuddy == nullptr)
        return spin != nullptr ? spin->value() : 0;
    CString text;
    m_pBuddy->GetWindowText(text);
    // Only the leading number counts: "12 mm" gives 12 and "abc" gives 0. The number is returned
    // as read, so "250" over 0 .. 100 answers 250 while the spin box holds 100.
    const int value = static_cast<int>(std::strtol(text, nullptr, 10));
    if (spin != nullptr) {
        JXQtSignalBlocker blocker{spin};
        spin->setValue(value);
    }
    return value;
}

int CSpinButtonCtrl::SetPos(int position)
{
    QSpinBox* spin = Spin();
    // The previous value comes from the spin box, not from the buddy's text.
    const int previous = spin != nullptr ? spin->value() : 0;
    if (m_pBuddy != nullptr) {
        CString formatted;
        formatted.Format("%d", position);
        CString shown;
        m_pBuddy->GetWindowText(shown);
        // Both must match before the write is skipped: at 5 with the text "05", SetPos(5) still
        // rewrites the text to "5".
        if (position == previous && shown == formatted)
            return previous;
        if (spin != nullptr) {
            JXQtSignalBlocker blocker{spin};
            spin->setValue(position);
        }
        m_pBuddy->SetWindowText(formatted);
        return previous;
    }
    if (spin != nullptr) {
        JXQtSignalBlocker blocker{spin};
        spin->setValue(position);
    }
    return previous;
}

void CSpinButtonCtrl::SetRange(short lower, short upper) { SetRange32(lower, upper); }

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    QSpinBox* spin = Spin();
    if (spin == nullptr)
        return;
    JXQtSignalBlocker blocker{spin};
    if (upper >= lower) {
        spin->setRange(lower, upper);
        return;
    }
    // A plain spin box cannot count backwards: it still gets the range.
    spin->setRange(upper, lower);
    // SetRange32(100, 0) sets 0 .. 100 and turns the direction around, if the box supports it.
    if (auto* inverted = dynamic_cast<JXQtSpinBox*>(spin))
        inverted->SetInverted(true);
}

void CSpinButtonCtrl::OnStepUp()
{
    if (QSpinBox* spin = Spin(); spin != nullptr && m_pParentWnd != nullptr)
        spin->stepBy(1);
}

void CSpinButtonCtrl::OnStepDown()
{
    if (QSpinBox* spin = Spin(); spin != nullptr && m_pParentWnd != nullptr)
        spin->stepBy(-1);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    const QSpinBox* spin = Spin();
    // Bounds come back in ascending order, so after SetRange32(100, 0) this answers 0 and 100.
    lower = spin != nullptr ? spin->minimum() : 0;
    upper = spin != nullptr ? spin->maximum() : 0;
}

} // namespace jx
