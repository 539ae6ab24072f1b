/*
 * Saves a file by writing to a temporary one in the same folder and renaming that over the target
 * in Close. A non-empty m_strMirrorName marks a save in progress: Open sets it once the stream is
 * ready, Close and Abort clear it, and the destructor aborts if it is still set. Opens without
 * modeCreate, and resource paths, go straight to CFile and get no mirror.
 */
#include "IO/CMirrorFile.h"

#include "CFileException.h"
#include "IO/FileErrors.h"
#include "IO/FullPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace jx {

namespace {

// Creates a new file "folder/MFC<random>" exclusively: an existing file or
// link of that name is never opened. Returns the descriptor, -1 with errno.
int CreateTemporaryBeside(const std::string& folder, std::string& name)
{
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + (folder.back() == '/' ? "MFC" : "/MFC") + std::to_string(source() & 0x7FFFFFFF);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors end the search at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

CMirrorFile::~CMirrorFile()
{
    // The base destructor could no longer reach this class's Abort, so the mirror has to be
    // removed here.
    if (!m_strMirrorName.IsEmpty())
        Abort();
}

BOOL CMirrorFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (!m_strMirrorName.IsEmpty())
        Abort();
    if (!(nOpenFlags & modeCreate) || lpszFileName == nullptr || lpszFileName[0] == ':')
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    if (m_bCloseOnDelete)
        CFile::Abort();
    m_strFileName.Empty();
    if (std::strlen(lpszFileName) >= kFilePathMax)
        return FALSE;
    const std::optional<std::string> full = FullPath(lpszFileName);
    if (!full || full->empty())
        return FALSE;

    struct stat target {};
    const bool exists = ::stat(full->c_str(), &target) == 0;
    std::string mirror;
    // Made beside the target because rename cannot move a file between file systems.
    const int fd = CreateTemporaryBeside(FolderOf(*full), mirror);
    if (fd < 0) {
        if (pError != nullptr)
            FillFileException(*pError, errno, lpszFileName);
        return FALSE;
    }
    // The new version keeps the permissions of the one it replaces.
    if (exists && S_ISREG(target.st_mode))
        ::fchmod(fd, target.st_mode & 07777);
    if ((nOpenFlags & modeNoTruncate) && exists) {
        // Keep the content: the mirror starts as a copy of the target.
        const int source = ::open(full->c_str(), O_RDONLY | O_CLOEXEC);
        bool copied = source >= 0;
        char block[65536];
        for (ssize_t n; copied && (n = ::read(source, block, sizeof block)) != 0;)
            copied = n > 0 && ::write(fd, block, static_cast<std::size_t>(n)) == n;
        // Kept before close and unlink, which may change errno.
        const int error = errno;
        if (source >= 0)
            ::close(source);
        // Back to the start, because the copy left the descriptor's offset at the end.
        if (!copied || ::lseek(fd, 0, SEEK_SET) != 0) {
            ::close(fd);
            ::unlink(mirror.c_str());
            if (pError != nullptr)
                FillFileException(*pError, error, lpszFileName);
            return FALSE;
        }
    }
    // On failure AttachDescriptor has closed fd itself, so only the name is left to remove.
    if (!AttachDescriptor(fd)) {
        const int error = errno;
        ::unlink(mirror.c_str());
        if (pError != nullptr)
            FillFileException(*pError, error, lpszFileName);
        return FALSE;
    }
    m_strMirrorName = mirror;
    m_strFileName = lpszFileName;
    return TRUE;
}

void CMirrorFile::Close()
{
    if (m_strMirrorName.IsEmpty()) {
        CFile::Close();
        return;
    }
    const CString target = m_strFileName;
    const CString mirror = m_strMirrorName;
    // Cleared before the steps that report failures, so that a later Abort or the destructor does
    // not unlink the mirror again.
    m_strMirrorName.Empty();

    // The data must be on disk before the rename makes it the target.
    const bool flushed = m_pStream == nullptr
                         || (std::fflush(m_pStream) == 0 && ::fsync(::fileno(m_pStream)) == 0);
    // Saved because CFile::Close may change errno; the stream is closed even after a failed flush,
    // and the error is thrown afterwards.
    const int flushError = errno;
    try {
        CFile::Close();
    } catch (CException*) {
        ::unlink(mirror);
        throw;
    }
    if (!flushed) {
        ::unlink(mirror);
        ThrowFileErrno(flushError, target);
    }
    // Replaces the target in one step: whoever opens it gets the old content or the new, not a
    // mixture.
    if (std::rename(mirror, target) != 0) {
        const int error = errno;
        ::unlink(mirror);
        ThrowFileErrno(error, target);
    }
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    if (!m_strMirrorName.IsEmpty()) {
        ::unlink(m_strMirrorName);
        m_strMirrorName.Empty();
    }
}

BOOL CMirrorFile::WriteWholeFile(LPCTSTR path, const void* data, UINT size)
{
    CMirrorFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return FALSE;
    try {
        file.Write(data, size);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        // After a failed Write this removes the mirror; after a failed Close the mirror's name is
        // already cleared and only the base Abort has work.
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

} // namespace jx
