// The laid-out pages of each part of a score. Score layout keeps one page
// list per part; the score model asks for a part's list when it has to
// paginate the part.
#pragma once

#include "Skeleton/IScorePageLayout.h"

namespace jx {

class CPart;

class IScorePartPages {
public:
    virtual ~IScorePartPages() = default;
    virtual IScorePageLayout& PagesOf(CPart& part) = 0;
};

} // namespace jx
