// The score view's "Image Information" command: the image information
// dialog for the page image the current score page was recognized from.
// The score view stands below the image editor, so the application binds
// the command to it.
#pragma once

namespace jx {

class CMelvane4View;
class JXQtActionManager;

inline constexpr int kScoreCmdImageInfo = 32815;

void RegisterScoreImageInfoCommand(JXQtActionManager* registry);
// Loads the current page's image and shows the dialog; false when the
// current page has no image.
bool ShowScoreImageInfo(CMelvane4View& view);

} // namespace jx
