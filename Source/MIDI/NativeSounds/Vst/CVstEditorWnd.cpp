/*
 * Hosts a plug-in's editor in a Qt tool window. Open creates the window, fits its client area to
 * the editor's rectangle and only then lets the editor attach to the native handle. Showing the
 * window starts a timer that gives the editor its idle calls, and hiding it ends them while the
 * editor stays open.
 */
#include "CVstEditorWnd.h"

#include "CVstEditor.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QEvent>

namespace jx {

namespace {

constexpr int kEmptyEditorWidth = 800;
constexpr int kEmptyEditorHeight = 400;

class VstEditorForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("CVstEditorWnd"));
        widget->resize(400, 300);
        widget->setWindowTitle(QCoreApplication::translate("CVstEditorWnd", "Dialog"));
    }
};

} // namespace

CVstEditorWnd::CVstEditorWnd() : CDialog(kTemplateId, nullptr)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : CWnd::GetSafeOwner(nullptr);
        auto* widget = new JXQtDialog(new VstEditorForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        widget->setWindowFlag(Qt::Tool, true);
        return widget;
    });
}

bool CVstEditorWnd::Open(CVstEditor* editor, const RECT& rect, CWnd* parent)
{
    if (editor == nullptr)
        return false;
    // Only an edge pair that coincides is replaced: 0, 0, 500, 0 becomes 500 by 400, and an
    // all-zero rectangle 800 by 400.
    RECT area = rect;
    if (area.right == area.left)
        area.right = area.left + kEmptyEditorWidth;
    if (area.bottom == area.top)
        area.bottom = area.top + kEmptyEditorHeight;
    if (!Create(kTemplateId, parent))
        return false;
    Resize(area.right - area.left, area.bottom - area.top);
    // Set before the editor opens, so that GetEditor already answers while the plug-in is handling
    // the open call. If that call fails the window exists all the same, and the caller has to
    // destroy it.
    m_pEditor = editor;
    return editor->Open(this);
}

void CVstEditorWnd::Resize(int width, int height)
{
    // The frame is sized first; the second move adds what the frame takes
    // around the client area, so that the client area gets the size.
    RECT frame{};
    GetWindowRect(&frame);
    MoveWindow(frame.left, frame.top, width, height);
    RECT client{};
    GetClientRect(&client);
    // For a width of 400 whose client area came out as 384, the frame takes 16, and 2 * 400 - 384
    // = 416 leaves a client width of 400.
    MoveWindow(frame.left, frame.top, 2 * width - (client.right - client.left),
               2 * height - (client.bottom - client.top));
}

BOOL CVstEditorWnd::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    FilterQtEvents({QEvent::Show, QEvent::Hide});
    return result;
}

void CVstEditorWnd::OnClose() { ShowWindow(SW_HIDE); }

void CVstEditorWnd::OnShowWindow(BOOL show, UINT)
{
    if (show)
        SetTimer(kIdleTimer, kIdlePeriod);
    else
        KillTimer(kIdleTimer);
}

void CVstEditorWnd::OnTimer(UINT_PTR id)
{
    if (id == kIdleTimer && m_pEditor != nullptr)
        m_pEditor->Idle();
}

} // namespace jx
