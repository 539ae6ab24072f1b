// The page count of a file the user picked, with the warning a file that
// cannot be read must not pass without.
#include "AfxMessageBox.h"
#include "CGear.h"
#include "DibOperations.h"

namespace jx {

namespace {

constexpr UINT kWarnCompressedBmp = 63057;
constexpr UINT kWarnUnsupported = 63041;

} // namespace

int CountPagesOrWarn(const char* path)
{
    int count = 0;
    const int status = GetFilePageCount(path, &count);
    if (status == 0 && count > 0)
        return count;
    AfxMessageBox(status == kGearCompressedBmp ? kWarnCompressedBmp : kWarnUnsupported, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

} // namespace jx
