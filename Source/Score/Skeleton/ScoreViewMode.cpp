// The score's view mode: how views arrange its pages.
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

// The program's "default view mode of score views".
constexpr UINT kScoreViewModeOption = 8372;

} // namespace

std::int32_t CScore::DefaultViewMode()
{
    // Without the program's options (tools, tests) pages stand side by side.
    return GetProgramPrefInt(kScoreViewModeOption, 0);
}

void CScore::SetViewMode(std::int32_t mode)
{
    m_nViewMode = mode;
    AdvanceLayoutCounter();
}

} // namespace jx
