// The image view's Line Width command: the pen widths as a menu below the
// toolbox button that asked for it.
#include "CImageView.h"

#include "CImageDoc.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "Commands/JXQtActionManager.h"

#include <QAbstractButton>
#include <QCursor>

namespace jx {

namespace {

constexpr UINT kLineWidthCommand = 33194;
constexpr UINT kLineWidthMenu = 847;

// The bottom-left corner of a shown button of the command's action, or the
// pointer's place.
QPoint LineWidthMenuPlace(QAction* action)
{
    for (QObject* shown : action->associatedObjects())
        if (auto* button = qobject_cast<QAbstractButton*>(shown); button != nullptr && button->isVisible())
            return button->mapToGlobal(button->rect().bottomLeft());
    return QCursor::pos();
}

} // namespace

void CImageView::OnLineWidth()
{
    // The menu's rows show the current width as checked.
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(static_cast<int>(kLineWidthCommand));
    CMenu menu(HandleWidget());
    if (action == nullptr || !menu.LoadMenu(kLineWidthMenu))
        return;
    // The button stays pressed while its menu is open.
    const bool wasCheckable = action->isCheckable();
    action->setCheckable(true);
    action->setChecked(true);
    menu.exec(LineWidthMenuPlace(action));
    action->setChecked(false);
    action->setCheckable(wasCheckable);
    if (CImageDoc* document = GetDocument())
        document->NormalizeToolMode();
}

} // namespace jx
