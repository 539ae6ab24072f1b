/*
 * Binds the image information command to score views and shows its dialog. The update handler
 * enables the command only while the view's context has a page image, and ShowScoreImageInfo
 * checks again by fetching path and page.
 */
#include "ScoreImageInfoCommand.h"

#include "CCmdUI.h"
#include "CGear.h"
#include "CImageInfoDlg.h"
#include "CMelvane4View.h"
#include "CScoreContext.h"
#include "Commands/JXQtActionManager.h"

namespace jx {

namespace {

CScoreContext* ImageInfoContext(CObject* target)
{
    auto* view = dynamic_cast<CMelvane4View*>(target);
    return view != nullptr ? view->GetContext() : nullptr;
}

} // namespace

void RegisterScoreImageInfoCommand(JXQtActionManager* registry)
{
    JXQtCommandBinding binding;
    binding.m_targetKind = TargetView;
    binding.m_test = [](CObject* target) { return dynamic_cast<CMelvane4View*>(target) != nullptr; };
    binding.m_handler = [](CObject* target) { ShowScoreImageInfo(*dynamic_cast<CMelvane4View*>(target)); };
    binding.m_update = [](CObject* target, CCmdUI* cmdUI) {
        CScoreContext* context = ImageInfoContext(target);
        cmdUI->Enable(context != nullptr && context->HasPageImage() ? TRUE : FALSE);
    };
    registry->RegisterCommand(kScoreCmdImageInfo, std::move(binding));
}

bool ShowScoreImageInfo(CMelvane4View& view)
{
    CScoreContext* context = view.GetContext();
    CString path;
    int page = 0;
    if (context == nullptr || !context->GetPageImage(path, page))
        return false;
    // A file that cannot be read still shows its name and page.
    CGear gear;
    // The context counts pages from 0, the loader and the dialog from 1: page 0 is loaded and
    // shown as 1.
    gear.LoadPage(path, page + 1);
    CImageInfoDlg dialog(&view);
    // The dialog gets the gear only if an image was loaded. It borrows the local object, which
    // outlives the modal dialog.
    if (gear.GetImage() != nullptr)
        dialog.m_pGear = &gear;
    dialog.SetInfo(path, page + 1);
    dialog.DoModal();
    return true;
}

} // namespace jx
