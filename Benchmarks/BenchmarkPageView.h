// Opens a page of the editing controller as the view would show it: the
// controller goes to the page and draws it once, since the strips learn
// their place on the page only when it is drawn.
#pragma once

class QImage;

namespace jx {
class CScoreContext;
}

namespace jx::bench {

// False when the score has fewer pages than that index needs.
bool ShowPage(CScoreContext& context, int page);

// The controller's current page drawn into the image (made the page's size
// when it is not), as the view repaints it after a change.
void RepaintPage(CScoreContext& context, QImage& image);

} // namespace jx::bench
