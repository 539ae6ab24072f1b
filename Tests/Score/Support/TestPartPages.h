// The page lists of a score's parts for score-model tests: one test page
// layout per part, made when the part is first asked for.
#pragma once

#include "Skeleton/IScorePageLayout.h"
#include "TestPageLayout.h"

#include <map>
#include <memory>

namespace jx::test {

class CTestPartPages : public IScorePartPages {
public:
    IScorePageLayout& PagesOf(CPart& part) override
    {
        std::unique_ptr<CTestPageLayout>& pages = layouts[&part];
        if (!pages)
            pages = std::make_unique<CTestPageLayout>();
        return *pages;
    }
    void PagesChanged() override {}

    std::map<const CPart*, std::unique_ptr<CTestPageLayout>> layouts;
};

} // namespace jx::test
