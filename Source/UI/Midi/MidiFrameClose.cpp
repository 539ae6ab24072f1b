/*
 * Closes a view's parent frame from a posted task instead of within the call.
 */
#include "MidiFrameClose.h"

#include "CFrameWnd.h"
#include "JXQtTaskEvent.h"

#include <QPointer>
#include <QWidget>

namespace jx {

void CloseParentFrameLater(CWnd& view)
{
    CFrameWnd* frame = view.GetParentFrame();
    if (!frame)
        return;
    // QPointer turns null if the window is destroyed first, and the task then does nothing.
    PostTask([window = QPointer<QWidget>(frame->HandleWidget())] {
        if (CFrameWnd* closing = window ? CFrameWnd::FromWidget(window) : nullptr)
            closing->OnClose();
    });
}

} // namespace jx
