// The page locator's erasing: what the passes located is painted out of
// the page's work image, the image from before is kept, and the two can be
// exchanged by the passes that must look at the page as it was.
#include "Locator/LocPage.h"

namespace jx {

bool CLocPage::SwapWorkImage()
{
    if (!symbolMask.IsBuilt() || savedImage.empty())
        return false;
    symbolMask.SwapImage(savedImage);
    return true;
}

} // namespace jx
