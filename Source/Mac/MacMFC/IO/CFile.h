// A byte file over a buffered runtime stream, or over a Qt resource for
// paths that begin with ":". Positions and sizes are 64-bit.
#pragma once

#include "CObject.h"
#include "CString.h"

#include <cstddef>
#include <cstdio>
#include <memory>

class QFile;

namespace jx {

class CFileException;
struct CFileStatus;

// The longest path a file opens under, with its final zero: Linux's own.
inline constexpr std::size_t kFilePathMax = 4096;

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    enum BufferCommand : UINT { bufferRead = 0, bufferWrite = 1, bufferCommit = 2, bufferCheck = 3 };
    enum BufferFlags : UINT { bufferDirect = 1, bufferBlocking = 2 };

    CFile();
    // Opens the file; throws the CFileException that Open reports.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Status of a file by path: attributes, size and full name (times 0).
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void Remove(LPCTSTR lpszFileName);
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    // Status of the open file: times, size, attributes, name.
    BOOL GetStatus(CFileStatus& rStatus) const;

    virtual ULONGLONG GetPosition() const;
    // Always empty: callers use GetFilePath.
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);
    // Never throws; FALSE with pError filled when the system refused the file.
    // A path of kFilePathMax bytes or more is refused without filling pError.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // A second CFile on the same open file, with a handle of its own.
    virtual CFile* Duplicate() const;
    // Returns the offset argument; GetPosition gives the new position.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    // Fewer bytes than asked at the end of the file; never throws.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // A short write throws CFileException diskFull.
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    // Closes without reporting failures.
    virtual void Abort();
    virtual void Flush();
    // Closing a closed file does nothing.
    virtual void Close();
    // No direct buffering: always 0.
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr);
    virtual UINT ReadReversed(void* lpBuf, UINT nCount);
    virtual void WriteReversed(const void* lpBuf, UINT nCount);

protected:
    // Takes an open descriptor as this file's stream; closes it and answers
    // false (errno set) when no stream can be made of it.
    bool AttachDescriptor(int fd);

    std::FILE* m_pStream = nullptr;
    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
    std::shared_ptr<QFile> m_resource;

private:
    // Reading after writing (and back) on one stream needs a seek between.
    enum class LastOp { none, read, write };
    void SwitchTo(LastOp op);
    void CloseStreamQuietly();

    LastOp m_lastOp = LastOp::none;
};

} // namespace jx
