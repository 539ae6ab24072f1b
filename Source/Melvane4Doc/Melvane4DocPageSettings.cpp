// Centred printing and export: the page setup run unseen through the
// score view before the output and taken back after it.
#include "CMelvane4Doc.h"

#include "IScorePageSettingsView.h"
#include "Options/ProgramOptions.h"

namespace jx {

namespace {

// "Center music on page", on by default.
constexpr UINT kOptionCenterMusicOnPage = 52;

} // namespace

CMelvane4Doc::TemporaryPageSettings CMelvane4Doc::BeginTemporaryPageSettings(IScorePageSettingsView* view)
{
    TemporaryPageSettings mark;
    if (GetProgramOption(kOptionCenterMusicOnPage, 1) == 0)
        return mark;
    for (POSITION position = GetFirstViewPosition(); view == nullptr && position != nullptr;)
        if (auto* candidate = dynamic_cast<IScorePageSettingsView*>(GetNextView(position));
            candidate != nullptr && candidate->IsPrimaryScoreView())
            view = candidate;
    if (view == nullptr)
        return mark;
    mark.view = view;
    mark.step = m_history.GetCurrentStep();
    mark.modified = IsModified() != FALSE;
    view->ApplyPageSettings(true);
    return mark;
}

void CMelvane4Doc::EndTemporaryPageSettings(const TemporaryPageSettings& mark)
{
    if (mark.view == nullptr || m_history.GetCurrentStep() == mark.step)
        return;
    mark.view->UndoOneStep();
    m_history.DropRedo();
    // Printing or exporting changes nothing the user made.
    if (!mark.modified)
        SetModifiedFlag(FALSE);
}

} // namespace jx
