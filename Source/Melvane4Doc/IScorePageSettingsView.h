// What the score document asks of a score view for centred printing and
// export: the page setup run unseen on its editing controller, and the one
// step it recorded taken back the way the view's Undo does.
#pragma once

namespace jx {

class IScorePageSettingsView {
public:
    virtual ~IScorePageSettingsView() = default;
    // The view that edits the score (not the page-image pane).
    virtual bool IsPrimaryScoreView() const = 0;
    // Runs the page settings; with keepPreview the page setup runs unseen,
    // centring recognized pages on their paper.
    virtual void ApplyPageSettings(bool keepPreview) = 0;
    // Undoes one step and brings the layout, the times and the views along.
    virtual void UndoOneStep() = 0;
};

} // namespace jx
