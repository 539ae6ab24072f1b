// A buffered serialiser over a CFile: primitive values in the machine's
// little-endian layout, element counts, strings and object references with
// class descriptions, so that stored objects are created again by class.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <unordered_map>
#include <vector>

namespace jx {

class CDocument;
class CFile;
class CObject;
struct CRuntimeClass;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // A buffer size below 128 becomes 128 of the archive's own; a caller's
    // buffer (of nBufSize bytes) stays the caller's.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive unless bNoFlushOnDelete; a failure is lost.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    // The stored schema of the object being read; 0xFFFFFFFF outside.
    UINT GetObjectSchema() const { return m_nObjectSchema; }
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Flushes and detaches the file, which stays open.
    void Close();
    // Storing: writes the buffer out. Loading: gives the unread buffered
    // bytes back to the file by seeking back.
    void Flush();
    // Makes at least nBytesNeeded bytes available; endOfFile when the file
    // has fewer.
    void FillBuffer(UINT nBytesNeeded);

    // Delivers up to nMax bytes; fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Counts below 0xFFFF take 16 bits, others 0xFFFF and 32 bits.
    DWORD ReadCount();
    void WriteCount(DWORD dwCount);

    // Object references: null, a new object (its class described, or
    // referred to by index, then its data), or the index of an object
    // already stored.
    void WriteObject(const CObject* pObject);
    // The next object; badClass when it is not of pClassRefRequested.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    // The class of the next reference. When it names an object instead, its
    // tag goes to pObTag (badIndex when pObTag is null) and the result is null.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                   DWORD* pObTag = nullptr);
    // Enters an object in the reference table without storing it.
    void MapObject(const CObject* pObject);

    CArchive& operator<<(bool value);
    CArchive& operator<<(char value);
    CArchive& operator<<(signed char value);
    CArchive& operator<<(BYTE value);
    CArchive& operator<<(SHORT value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(INT value);
    CArchive& operator<<(UINT value);
    CArchive& operator<<(LONGLONG value);
    CArchive& operator<<(ULONGLONG value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    // Byte length (8 bits below 0xFF, else 0xFF and 16 bits below 0xFFFE,
    // else 0xFF, 0xFFFF and 32 bits), then the UTF-8 bytes.
    CArchive& operator<<(const CString& value);
    CArchive& operator<<(const CObject* pObject);

    CArchive& operator>>(bool& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(signed char& value);
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(SHORT& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(INT& value);
    CArchive& operator>>(UINT& value);
    CArchive& operator>>(LONGLONG& value);
    CArchive& operator>>(ULONGLONG& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(CString& value);
    CArchive& operator>>(CObject*& pObject);

    CDocument* m_pDocument = nullptr;

private:
    // One entry of the load table: a class (with its stored schema) or an
    // object; index 0 is null.
    struct LoadEntry {
        CObject* object;
        const CRuntimeClass* cls;
        UINT schema;
    };

    template <class T>
    void WritePrimitive(T value);
    template <class T>
    T ReadPrimitive();

    [[noreturn]] void Throw(int cause) const;
    void CheckStoring() const;
    void CheckLoading() const;
    void EnsureTables();
    // The next free index, refusing a full table.
    DWORD TakeIndex();
    void WriteTag(DWORD index, bool isClass);
    UINT FileRead(void* lpBuf, UINT nCount);

    UINT m_nMode;
    BOOL m_bBlocking = FALSE;
    UINT m_nObjectSchema = 0xFFFFFFFF;
    CString m_strFileName;      // the file's path, for the exceptions
    BOOL m_bUserBuf = TRUE;
    int m_nBufSize;
    CFile* m_pFile;
    BYTE* m_lpBufCur = nullptr;
    BYTE* m_lpBufMax = nullptr;
    BYTE* m_lpBufStart = nullptr;
    std::vector<BYTE> m_ownBuffer;
    DWORD m_nMapCount = 0;
    bool m_tablesMade = false;
    std::vector<LoadEntry> m_loadTable;
    std::unordered_map<const void*, DWORD> m_storeMap;
};

} // namespace jx
