// What the score clipboard hands to every pasted item besides the target:
// how the copied texts' styles map onto the target score's styles, and the
// set in which pasted texts note the styles they use; and how bars are
// pasted (the choices of the paste dialog).
#pragma once

#include <map>
#include <set>

namespace jx {

struct PasteOptions {
    std::map<int, int> styleMap;          // source style index -> target style index
    std::set<int>* usedStyles = nullptr;  // filled while pasting, when given
    bool beforeBarline = true;
    bool insertBars = true;
    bool includeHidden = false;
    bool pasteTimeSignature = true;
    bool wholeCopy = false;
    bool resizeExistingSystems = false;
    bool replaceExisting = false;
};

} // namespace jx
