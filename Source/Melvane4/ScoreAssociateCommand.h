// The score view's "Associate Image Files" command: the association dialog
// filled with the links of every page of the score, part after part, and on
// OK the links the dialog marked written back. The score view stands below
// the image editor, so the application binds the command to it.
#pragma once

namespace jx {

class CImgList;
class CMelvane4Doc;
class CMelvane4View;
class JXQtActionManager;

inline constexpr int kScoreCmdAssociateImages = 32814;

void RegisterScoreAssociateCommand(JXQtActionManager* registry);
// One entry per laid-out page of every part, in order; a page without an
// image gets an empty entry.
void ListImageLinks(CMelvane4Doc& document, CImgList& links);
// Writes back every entry whose page count is above 0 (an empty path
// removes the link); true when any was written.
bool WriteImageLinks(CMelvane4Doc& document, const CImgList& links);
void RunScoreAssociate(CMelvane4View& view);

} // namespace jx
