#include "Win32Error.h"

#include <cerrno>

namespace jx {

DWORD Win32ErrorFromErrno(int errnoValue)
{
    // By name: the numbers of errno values differ between runtime libraries.
    switch (errnoValue) {
    case EPERM:
    case EACCES:
        return 5;      // access denied
    case ENOENT:
    case ENFILE:
        return 2;      // file not found
    case EIO:
        return 1117;   // I/O device error
    case EBADF:
        return 11;     // bad format
    case EINVAL:
        return 87;     // invalid parameter
    case EMFILE:
        return 4;      // too many open files
    case ENOSPC:
        return 39;     // disk full
    case EDEADLK:
        return 33;     // lock violation
    default:
        return 0;
    }
}

} // namespace jx
