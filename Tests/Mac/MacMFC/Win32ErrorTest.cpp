/*
 * Follows errno values through both conversions, first to a Win32 code and then from that code to
 * a CFileException cause.
 */
#include "CFileException.h"
#include "Win32Error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace jx {
namespace {

TEST(Win32Error, MapsErrnoByNameAndReachesTheFileCause)
{
    struct Case {
        int errnoValue;
        // Errno numbers differ between platforms, so a failure prints the name.
        const char* name;
        DWORD win32;
        int cause;
    };
    // Several values can share a code: EPERM and EACCES both become 5. EIO and EINVAL have codes
    // of their own, yet both end as genericException.
    const Case cases[] = {
        {EPERM, "EPERM", 5, CFileException::accessDenied},
        {EACCES, "EACCES", 5, CFileException::accessDenied},
        {ENOENT, "ENOENT", 2, CFileException::fileNotFound},
        {ENFILE, "ENFILE", 2, CFileException::fileNotFound},
        {EIO, "EIO", 1117, CFileException::genericException},
        {EBADF, "EBADF", 11, CFileException::invalidFile},
        {EINVAL, "EINVAL", 87, CFileException::genericException},
        {EMFILE, "EMFILE", 4, CFileException::tooManyOpenFiles},
        {ENOSPC, "ENOSPC", 39, CFileException::diskFull},
        {EDEADLK, "EDEADLK", 33, CFileException::lockViolation},
        // 36: EDEADLK in some runtimes, ENAMETOOLONG here.
        {ENAMETOOLONG, "ENAMETOOLONG", 0, CFileException::none},
        {0, "0", 0, CFileException::none},
    };
    for (const Case& c : cases) {
        const DWORD win32 = Win32ErrorFromErrno(c.errnoValue);
        EXPECT_EQ(win32, c.win32) << c.name;
        // Uses the code just computed, not the expected one, so the two steps are tested as a
        // chain.
        EXPECT_EQ(CFileException::OsErrorToException(static_cast<LONG>(win32)), c.cause) << c.name;
    }
}

} // namespace
} // namespace jx
