#include "CJukeboxButton.h"

#include "JXQtTaskEvent.h"

#include <QEvent>
#include <QPointer>

namespace jx {

IMPLEMENT_DYNAMIC(CJukeboxButton, CButton)

void CJukeboxButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    FilterQtEvents({QEvent::KeyPress});
}

void CJukeboxButton::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    CWnd* parent = GetParent();
    if (ch != kSpaceKey || parent == nullptr) {
        CButton::OnKeyDown(ch, repeat, flags);
        return;
    }
    // The key-down reaches the parent later, as a posted message would; a
    // parent whose window has gone by then gets nothing.
    QPointer<QWidget> alive(parent->HandleWidget());
    PostTask([parent, alive, repeat, flags] {
        if (alive != nullptr)
            parent->OnKeyDown(kSpaceKey, repeat, flags);
    });
}

} // namespace jx
