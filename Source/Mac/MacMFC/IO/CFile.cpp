/*
 * Gives one file interface over two backings: a C stream on a POSIX descriptor, or a QFile held in
 * m_resource for paths that begin with a colon. Open picks the backing; for a stream it goes
 * through OpenFlagsFor and the system call to AttachDescriptor, which takes over the descriptor.
 * Reading, writing and seeking test m_resource first and m_pStream second. m_lastOp holds the
 * direction of the last transfer, so that SwitchTo can reposition the stream between a read and a
 * write.
 */
#include "IO/CFile.h"

#include "CFileException.h"
#include "IO/CFileStatus.h"
#include "IO/FileErrors.h"
#include "IO/FullPath.h"
#include "WinApi/FindData.h"
#include "WinApi/WinApiFiles.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace jx {

namespace {

// Paths as long as Linux takes (4,096 bytes with the final zero), not the
// 260 of the class library's model.
bool TooLong(LPCTSTR path)
{
    return std::strlen(path) >= kFilePathMax;
}

// The access of the low two bits; modeCreate makes any of them read-write.
int OpenFlagsFor(UINT nOpenFlags)
{
    // Keeps the descriptor from being inherited by programs started with exec.
    int flags = O_CLOEXEC;
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_RDWR | O_CREAT;
        if (!(nOpenFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
        return flags;
    }
    switch (nOpenFlags & 3) {
    case CFile::modeRead:
        return flags | O_RDONLY;
    case CFile::modeWrite:
        // Empties an existing file even without modeCreate; modeReadWrite keeps its contents.
        return flags | O_WRONLY | O_CREAT | O_TRUNC;
    case CFile::modeReadWrite:
        // Created when missing, but written where sought, not appended.
        return flags | O_RDWR | O_CREAT;
    default:
        // Both low bits set is no access mode; Open reports the -1 as EINVAL.
        return -1;
    }
}

// fdopen needs a mode that agrees with the descriptor's access, so the descriptor itself is asked,
// which also serves the copies made by Duplicate. With fdopen, unlike fopen, "w" does not
// truncate.
const char* StreamModeFor(int fd)
{
    switch (::fcntl(fd, F_GETFL) & O_ACCMODE) {
    case O_RDONLY:
        return "r";
    case O_WRONLY:
        return "w";
    default:
        return "r+";
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() = default;

// Turns a FALSE from Open into an exception, so a constructed object has an open file behind it.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A destructor cannot report: a failed close here is lost.
    if (m_bCloseOnDelete)
        CloseStreamQuietly();
}

// Clearing the pointer makes a second call harmless, since fclose must not see the same stream
// twice.
void CFile::CloseStreamQuietly()
{
    if (m_pStream != nullptr)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_lastOp = LastOp::none;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    if (lpszFileName == nullptr || TooLong(lpszFileName))
        return FALSE;
    const std::optional<std::string> full = FullPath(lpszFileName);
    if (!full) {
        rStatus.m_szFullName[0] = '\0';
        return FALSE;
    }
    // The reported name is cut to MAX_PATH - 1 bytes, while the lookup below uses the whole path.
    const std::size_t length = std::min<std::size_t>(full->size(), MAX_PATH - 1);
    std::memcpy(rStatus.m_szFullName, full->data(), length);
    rStatus.m_szFullName[length] = '\0';

    // The entry itself, by its full path: no pattern matching on its name.
    WIN32_FIND_DATAA data;
    const std::size_t slash = full->rfind('/');
    const std::string name = slash == std::string::npos ? *full : full->substr(slash + 1);
    if (full->empty() || !FillFindData(full->c_str(), name.c_str(), data))
        return FALSE;
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0x7F);
    // The size arrives in two halves: high 1 and low 5 give 4294967301.
    rStatus.m_size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_ctime = CTime();
    rStatus.m_mtime = CTime();
    rStatus.m_atime = CTime();
    return TRUE;
}

// Without an open file only the name is filled in, and the result is still TRUE.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus{};
    const std::size_t length = std::min<std::size_t>(m_strFileName.GetLength(), MAX_PATH - 1);
    std::memcpy(rStatus.m_szFullName, static_cast<const char*>(m_strFileName), length);
    rStatus.m_szFullName[length] = '\0';
    if (m_pStream == nullptr && m_resource == nullptr)
        return TRUE;

    FILETIME creation{}, access{}, write{};
    if (!GetFileTime(m_strFileName, &creation, &access, &write))
        return FALSE;
    if (m_resource != nullptr) {
        rStatus.m_size = static_cast<ULONGLONG>(QFileInfo(*m_resource).size());
    } else {
        // Written bytes may still sit in the stream's buffer; they must reach the file before its
        // size is asked.
        std::fflush(m_pStream);
        DWORD high = 0;
        const DWORD low = GetFileSize(m_pStream, &high);
        // The low half alone does not prove a failure: with high at 1, the same low value belongs
        // to a size of 8589934591.
        if (low == INVALID_FILE_SIZE && high == 0)
            return FALSE;
        rStatus.m_size = (ULONGLONG(high) << 32) | low;
    }
    if (!m_strFileName.IsEmpty()) {
        const DWORD attributes = GetFileAttributesA(m_strFileName);
        rStatus.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributes);
    }
    const auto isZero = [](const FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; };
    // Set first, because the other two times fall back to it when theirs is zero.
    rStatus.m_mtime = CTime(write);
    rStatus.m_ctime = isZero(creation) ? rStatus.m_mtime : CTime(creation);
    rStatus.m_atime = isZero(access) ? rStatus.m_mtime : CTime(access);
    return TRUE;
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (std::remove(lpszFileName) != 0)
        ThrowFileErrno(errno, lpszFileName);
}

// On POSIX systems an existing file under the new name is replaced without an error. A failure is
// reported with the old name.
void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (std::rename(lpszOldName, lpszNewName) != 0)
        ThrowFileErrno(errno, lpszOldName);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_resource != nullptr)
        return static_cast<ULONGLONG>(m_resource->pos());
    if (m_pStream == nullptr)
        return 0;
    const off_t position = ::ftello(m_pStream);
    if (position < 0)
        ThrowFileErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

CString CFile::GetFileName() const
{
    return CString();
}

CString CFile::GetFileTitle() const
{
    return CString();
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes only the stored name; the open stream and the file on disk are untouched, and null keeps
// the old name.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    if (lpszNewName != nullptr)
        m_strFileName = lpszNewName;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // An object can be opened again: the earlier stream is closed if owned, and the state is
    // cleared before the new path is looked at.
    if (m_bCloseOnDelete)
        CloseStreamQuietly();
    m_bCloseOnDelete = FALSE;
    m_pStream = nullptr;
    m_resource.reset();
    m_strFileName.Empty();

    if (lpszFileName == nullptr || TooLong(lpszFileName))
        return FALSE;
    const std::optional<std::string> full = FullPath(lpszFileName);
    if (!full)
        return FALSE;
    m_strFileName = *full;

    // Qt serves paths with a leading colon from the resources built into the program, which open
    // cannot reach.
    if (lpszFileName[0] == ':') {
        static const QIODevice::OpenMode kQtModes[] = {QIODevice::ReadOnly, QIODevice::WriteOnly,
                                                       QIODevice::ReadWrite, QIODevice::NotOpen};
        auto resource = std::make_shared<QFile>(QString::fromUtf8(lpszFileName));
        if (!resource->open(kQtModes[nOpenFlags & 3]))
            return FALSE;
        m_resource = std::move(resource);
        return TRUE;
    }

    const int flags = OpenFlagsFor(nOpenFlags);
    int fd = -1;
    // Sets errno by hand, so that the shared failure branch below has a cause to report.
    if (flags < 0)
        errno = EINVAL;
    else
        fd = ::open(full->c_str(), flags, 0666);
    if (fd >= 0) {
        // Opening a folder for reading succeeds on POSIX systems, so the type has to be checked
        // afterwards. errno is set after close, which could change it.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            // A folder is no file: refused as Win32 does.
            ::close(fd);
            fd = -1;
            errno = EACCES;
        }
    }
    // On failure AttachDescriptor has already closed the descriptor and kept errno, so nothing is
    // left to release here.
    if (fd < 0 || !AttachDescriptor(fd)) {
        if (pError != nullptr)
            FillFileException(*pError, errno, lpszFileName);
        m_strFileName.Empty();
        return FALSE;
    }
    return TRUE;
}

// Owns fd from the call on: it ends up in m_pStream or is closed.
bool CFile::AttachDescriptor(int fd)
{
    std::FILE* stream = ::fdopen(fd, StreamModeFor(fd));
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_pStream = stream;
    m_bCloseOnDelete = TRUE;
    m_lastOp = LastOp::none;
    return true;
}

// The caller owns the result. A resource copy shares the same QFile, and so its position and its
// closing; a stream copy has its own buffer but shares the file offset, as duplicated descriptors
// do. An object with nothing open gives an unopened copy.
CFile* CFile::Duplicate() const
{
    auto copy = std::make_unique<CFile>();
    if (m_resource != nullptr) {
        copy->m_resource = m_resource;
        return copy.release();
    }
    if (m_pStream == nullptr)
        return copy.release();
    // Sends buffered output to the file first, so that the copy does not start behind it.
    std::fflush(m_pStream);
    const int fd = ::fcntl(::fileno(m_pStream), F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || !copy->AttachDescriptor(fd))
        ThrowFileErrno(errno, m_strFileName);
    return copy.release();
}

// C requires a repositioning call between reading and writing on one stream. Seeking by 0
// satisfies it without moving, and two reads in a row skip it and keep the read-ahead.
void CFile::SwitchTo(LastOp op)
{
    if (m_lastOp != LastOp::none && m_lastOp != op)
        ::fseeko(m_pStream, 0, SEEK_CUR);
    m_lastOp = op;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_resource != nullptr) {
        // QFile seeks only to absolute positions, so the target is computed: -10 from the end of
        // 100 bytes gives 90.
        qint64 target = lOff;
        if (nFrom == current)
            target = m_resource->pos() + lOff;
        else if (nFrom == end)
            target = m_resource->size() + lOff;
        m_resource->seek(target);
        return static_cast<ULONGLONG>(lOff);
    }
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    const int whence = nFrom == begin ? SEEK_SET : nFrom == end ? SEEK_END : SEEK_CUR;
    if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        ThrowFileErrno(errno, m_strFileName);
    // The seek already allows either direction next, so SwitchTo need not add another.
    m_lastOp = LastOp::none;
    return static_cast<ULONGLONG>(lOff);
}

void CFile::SetLength(ULONGLONG)
{
}

// Measures by seeking to the end and back, so the position is unchanged on success. The seek
// writes out buffered output first, which is therefore counted.
ULONGLONG CFile::GetLength() const
{
    if (m_resource != nullptr)
        return static_cast<ULONGLONG>(m_resource->size());
    if (m_pStream == nullptr)
        return 0;
    const off_t position = ::ftello(m_pStream);
    if (position < 0 || ::fseeko(m_pStream, 0, SEEK_END) != 0)
        ThrowFileErrno(errno, m_strFileName);
    const off_t length = ::ftello(m_pStream);
    // Saved because the seek back may overwrite errno before the result of ftello is checked.
    const int error = errno;
    if (::fseeko(m_pStream, position, SEEK_SET) != 0)
        ThrowFileErrno(errno, m_strFileName);
    if (length < 0)
        ThrowFileErrno(error, m_strFileName);
    return static_cast<ULONGLONG>(length);
}

// A count below nCount stands for the end of the file or a read error alike, and a closed file
// gives 0.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (m_resource != nullptr) {
        const qint64 got = m_resource->read(static_cast<char*>(lpBuf), nCount);
        return got < 0 ? 0 : static_cast<UINT>(got);
    }
    if (m_pStream == nullptr)
        return 0;
    SwitchTo(LastOp::read);
    return static_cast<UINT>(std::fread(lpBuf, 1, nCount, m_pStream));
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (m_resource != nullptr) {
        m_resource->write(static_cast<const char*>(lpBuf), nCount);
        return;
    }
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    SwitchTo(LastOp::write);
    // The stream buffers, so a full disk may show up only in a later Flush or Close.
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::LockRange(ULONGLONG, ULONGLONG)
{
}

void CFile::UnlockRange(ULONGLONG, ULONGLONG)
{
}

// Closes like Close but drops errors instead of throwing.
void CFile::Abort()
{
    if (m_resource != nullptr) {
        m_resource->close();
        return;
    }
    CloseStreamQuietly();
    m_strFileName.Empty();
}

// Hands the stream's buffer to the system; it does not force the data onto the disk.
void CFile::Flush()
{
    if (m_resource != nullptr) {
        m_resource->flush();
        return;
    }
    if (m_pStream != nullptr && std::fflush(m_pStream) != 0)
        ThrowFileErrno(errno, m_strFileName);
}

void CFile::Close()
{
    if (m_resource != nullptr) {
        m_resource->close();
        return;
    }
    // The members are cleared before fclose, so the object counts as closed even when this throws,
    // and the destructor does not close the stream again. The name is copied first for the
    // exception.
    std::FILE* stream = m_pStream;
    const CString name = m_strFileName;
    m_pStream = nullptr;
    m_lastOp = LastOp::none;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (stream != nullptr && std::fclose(stream) != 0)
        ThrowFileErrno(errno, name);
}

UINT CFile::GetBufferPtr(UINT, UINT, void**, void**)
{
    // Without the bufferBlocking bit, a CArchive that gets this answer reads ahead by whole
    // buffers.
    return 0;
}

// Turns the byte order round: 01 02 03 04 in the file arrives as 04 03 02 01. After a short read
// only the bytes received are reversed, and the rest of lpBuf is untouched.
UINT CFile::ReadReversed(void* lpBuf, UINT nCount)
{
    std::vector<unsigned char> block(nCount);
    const UINT got = Read(block.data(), nCount);
    unsigned char* out = static_cast<unsigned char*>(lpBuf);
    for (UINT i = 0; i < got; ++i)
        out[i] = block[got - 1 - i];
    return got;
}

// Reverses a copy, because the caller's bytes are const.
void CFile::WriteReversed(const void* lpBuf, UINT nCount)
{
    const unsigned char* in = static_cast<const unsigned char*>(lpBuf);
    std::vector<unsigned char> block(in, in + nCount);
    std::reverse(block.begin(), block.end());
    Write(block.data(), nCount);
}

} // namespace jx
