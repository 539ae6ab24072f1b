/*
 * Create claims a new file in the target's folder and Commit renames it over the target. A
 * non-empty m_path marks a file still waiting for that rename, and it is what makes the destructor
 * delete it.
 */
#include "CTiffBeside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace jx {

CTiffBeside::~CTiffBeside()
{
    if (!m_path.empty()) {
        // unlink can overwrite errno, which a caller may still read after a failed Commit.
        const int error = errno;
        ::unlink(m_path.c_str());
        errno = error;
    }
}

bool CTiffBeside::Create(const std::string& target)
{
    m_target = target;
    m_path.clear();
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + "tif" + std::to_string(source() & 0x7FFFFFFF);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The mode given to open is cut down by the umask, so the permissions are set again on
            // the descriptor.
            if (exists)
                ::fchmod(fd, existing.st_mode & 07777);
            ::close(fd);
            m_path = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CTiffBeside::Commit()
{
    if (m_path.empty() || std::rename(m_path.c_str(), m_target.c_str()) != 0)
        return false;
    m_path.clear();
    return true;
}

} // namespace jx
