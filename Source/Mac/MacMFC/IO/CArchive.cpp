/*
 * Moves values, strings and object graphs between memory and a CFile through one buffer. When
 * storing, the bytes from m_lpBufStart to m_lpBufCur wait for Flush; when loading, those from
 * m_lpBufCur to m_lpBufMax are fetched but not yet delivered. A class or object takes the next
 * index from TakeIndex when first met, and a later mention is written as that index alone. Loading
 * rebuilds the same numbering, so it must make the same sequence of calls as storing did. Close
 * flushes the buffer and then lets go of the file.
 */
#include "IO/CArchive.h"

#include "CArchiveException.h"
#include "CException.h"
#include "CObject.h"
#include "IO/CFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace jx {

namespace {

constexpr WORD kNullTag = 0x0000;
// Equals kClassTag | 0x7FFF, so WriteTag must not produce a short class tag for index 0x7FFF.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Announces a 32-bit tag; short tags therefore stop at index 0x7FFE.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Keeps indexes clear of bit 31, which marks classes in the 32-bit form.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// The widest primitive takes 8 bytes, so after a flush it fits even the smallest buffer.
constexpr int kMinBufferSize = 128;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nMode(nMode)
    , m_strFileName(pFile->GetFilePath())
    , m_nBufSize(nBufSize)
    , m_pFile(pFile)
{
    // For a file that reports bufferBlocking, the buffer is filled only with the bytes needed now,
    // so a read does not wait for more.
    m_bBlocking = (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferBlocking) != 0 ? TRUE : FALSE;
    // A caller's buffer this small is dropped, because it would not cover the raised m_nBufSize.
    if (m_nBufSize < kMinBufferSize) {
        m_nBufSize = kMinBufferSize;
        lpBuf = nullptr;
    }
    if (lpBuf == nullptr) {
        m_ownBuffer.resize(static_cast<std::size_t>(m_nBufSize));
        lpBuf = m_ownBuffer.data();
        m_bUserBuf = FALSE;
    }
    m_lpBufStart = static_cast<BYTE*>(lpBuf);
    m_lpBufMax = m_lpBufStart + m_nBufSize;
    // Loading starts with an empty buffer, so the first read goes to the file; storing starts with
    // the whole buffer free.
    m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
}

CArchive::~CArchive()
{
    // Applies to loading archives as well, where Flush seeks back over unread bytes. After Close
    // the pointer is null and nothing is flushed. The file is not owned and must outlive an
    // archive still attached to it.
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        // A destructor cannot report: a failed flush here is lost.
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
    m_pFile = nullptr;
}

// Adds the file's path to the exception, except for endOfFile, which carries no name.
void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, cause == CArchiveException::endOfFile ? nullptr : static_cast<LPCTSTR>(m_strFileName));
}

// The causes describe the archive: a loading one is readOnly to a storing call, a storing one
// writeOnly to a loading call.
void CArchive::CheckStoring() const
{
    if (IsLoading())
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
}

// A detached archive gets 0 bytes, which the callers treat as the end of the file.
UINT CArchive::FileRead(void* lpBuf, UINT nCount)
{
    return m_pFile != nullptr ? m_pFile->Read(lpBuf, nCount) : 0;
}

// If Flush throws, the file stays attached.
void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Flush()
{
    if (IsLoading()) {
        const UINT unread = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        // The file is ahead of the reader by the unread bytes: after fetching 4096 and delivering
        // 100 the seek is -3996, so the next user of the file continues at the right byte.
        if (unread > 0 && m_pFile != nullptr)
            m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
        m_lpBufCur = m_lpBufMax;
        return;
    }
    if (m_lpBufCur != m_lpBufStart) {
        if (m_pFile == nullptr)
            Throw(CArchiveException::genericException);
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
        // Reset only after the write returns, so a throw leaves the buffered bytes in place.
        m_lpBufCur = m_lpBufStart;
    }
}

// nBytesNeeded counts bytes beyond those already buffered. With 1 byte left of a 4-byte value,
// ReadPrimitive asks for 3, wanted becomes 4, and the leftover byte moves to the front so that the
// value lies in one piece.
void CArchive::FillBuffer(UINT nBytesNeeded)
{
    CheckLoading();
    const UINT left = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    // Held in 64 bits, so that a large request cannot wrap round and pass the check at the end.
    const std::uint64_t wanted = std::uint64_t(nBytesNeeded) + left;
    if (m_lpBufCur > m_lpBufStart) {
        if (left > 0)
            std::memmove(m_lpBufStart, m_lpBufCur, left);
        UINT total = 0;
        // Without blocking, all the free space is asked for as read-ahead, but the loop ends as
        // soon as the wanted bytes are in.
        UINT ask = m_bBlocking ? std::min<UINT>(nBytesNeeded, m_nBufSize - left) : m_nBufSize - left;
        while (ask > 0) {
            const UINT got = FileRead(m_lpBufStart + left + total, ask);
            if (got == 0)
                break;
            total += got;
            ask -= got;
            if (left + total >= wanted)
                break;
        }
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + left + total;
    }
    if (std::uint64_t(m_lpBufMax - m_lpBufCur) < wanted)
        Throw(CArchiveException::endOfFile);
}

// Takes what is buffered, then whole multiples of the buffer size directly, then the tail through
// the buffer. With 100 bytes buffered and a size of 4096, a request for 10000 leaves 9900: 8192 go
// directly and 1708 through the buffer.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (nMax == 0 || lpBuf == nullptr)
        return 0;
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    const UINT buffered = std::min<UINT>(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(out, m_lpBufCur, buffered);
    m_lpBufCur += buffered;
    out += buffered;
    UINT remaining = nMax - buffered;
    if (remaining == 0)
        return nMax;

    // Whole buffers' worth straight into the caller's memory.
    UINT direct = remaining - remaining % static_cast<UINT>(m_nBufSize);
    while (direct > 0) {
        const UINT got = FileRead(out, direct);
        if (got == 0)
            break;
        out += got;
        direct -= got;
        remaining -= got;
    }
    // The rest through the buffer, which is refilled from its start.
    if (remaining > 0 && direct == 0) {
        UINT ask = m_bBlocking ? remaining : static_cast<UINT>(m_nBufSize);
        UINT total = 0;
        while (ask > 0 && total < remaining) {
            const UINT got = FileRead(m_lpBufStart + total, ask);
            if (got == 0)
                break;
            total += got;
            ask -= got;
        }
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = m_lpBufStart + total;
        // More than the tail may have arrived; the surplus stays buffered for the next call.
        const UINT copied = std::min(remaining, total);
        std::memcpy(out, m_lpBufCur, copied);
        m_lpBufCur += copied;
        remaining -= copied;
    }
    return nMax - remaining;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0 || lpBuf == nullptr)
        return;
    CheckStoring();
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    const UINT fits = std::min<UINT>(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(m_lpBufCur, in, fits);
    m_lpBufCur += fits;
    in += fits;
    UINT rest = nMax - fits;
    // A buffer filled exactly to its end is left as it is; the next write flushes it.
    if (rest == 0)
        return;
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    // The buffered bytes come earlier in the stream, so they must go out before the direct write.
    // With 96 of 4096 bytes free, a write of 5000 buffers 96, sends 4096 directly and keeps 808.
    Flush();
    const UINT direct = rest - rest % static_cast<UINT>(m_nBufSize);
    if (direct > 0) {
        m_pFile->Write(in, direct);
        in += direct;
        rest -= direct;
    }
    // The buffer is empty and rest is below its size, so this fits.
    std::memcpy(m_lpBufCur, in, rest);
    m_lpBufCur += rest;
}

// A value is not split across a flush: when it does not fit whole, the buffer goes out first.
// memcpy is used because the cursor may have any alignment.
template <class T>
void CArchive::WritePrimitive(T value)
{
    CheckStoring();
    if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T))
        Flush();
    std::memcpy(m_lpBufCur, &value, sizeof(T));
    m_lpBufCur += sizeof(T);
}

// T alone fixes how many bytes are consumed, so a field must be read with a type as wide as the
// one it was written with.
template <class T>
T CArchive::ReadPrimitive()
{
    CheckLoading();
    const std::size_t buffered = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    if (buffered < sizeof(T))
        FillBuffer(static_cast<UINT>(sizeof(T) - buffered));
    T value;
    std::memcpy(&value, m_lpBufCur, sizeof(T));
    m_lpBufCur += sizeof(T);
    return value;
}

// Stored as one BYTE, so the format does not depend on the size of bool.
CArchive& CArchive::operator<<(bool value) { WritePrimitive<BYTE>(value ? 1 : 0); return *this; }
CArchive& CArchive::operator<<(char value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(signed char value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(BYTE value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(SHORT value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(WORD value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(INT value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(UINT value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(LONGLONG value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(ULONGLONG value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(float value) { WritePrimitive(value); return *this; }
CArchive& CArchive::operator<<(double value) { WritePrimitive(value); return *this; }

// Any byte other than 0 reads as true.
CArchive& CArchive::operator>>(bool& value) { value = ReadPrimitive<BYTE>() != 0; return *this; }
CArchive& CArchive::operator>>(char& value) { value = ReadPrimitive<char>(); return *this; }
CArchive& CArchive::operator>>(signed char& value) { value = ReadPrimitive<signed char>(); return *this; }
CArchive& CArchive::operator>>(BYTE& value) { value = ReadPrimitive<BYTE>(); return *this; }
CArchive& CArchive::operator>>(SHORT& value) { value = ReadPrimitive<SHORT>(); return *this; }
CArchive& CArchive::operator>>(WORD& value) { value = ReadPrimitive<WORD>(); return *this; }
CArchive& CArchive::operator>>(INT& value) { value = ReadPrimitive<INT>(); return *this; }
CArchive& CArchive::operator>>(UINT& value) { value = ReadPrimitive<UINT>(); return *this; }
CArchive& CArchive::operator>>(LONGLONG& value) { value = ReadPrimitive<LONGLONG>(); return *this; }
CArchive& CArchive::operator>>(ULONGLONG& value) { value = ReadPrimitive<ULONGLONG>(); return *this; }
CArchive& CArchive::operator>>(float& value) { value = ReadPrimitive<float>(); return *this; }
CArchive& CArchive::operator>>(double& value) { value = ReadPrimitive<double>(); return *this; }

DWORD CArchive::ReadCount()
{
    CheckLoading();
    const WORD count = ReadPrimitive<WORD>();
    return count != 0xFFFF ? count : ReadPrimitive<DWORD>();
}

// 0xFFFF is the escape, so 65534 takes 2 bytes while 65535 already takes 6.
void CArchive::WriteCount(DWORD dwCount)
{
    CheckStoring();
    if (dwCount < 0xFFFF) {
        WritePrimitive(static_cast<WORD>(dwCount));
    } else {
        WritePrimitive(static_cast<WORD>(0xFFFF));
        WritePrimitive(dwCount);
    }
}

CArchive& CArchive::operator<<(const CString& value)
{
    CheckStoring();
    const DWORD length = static_cast<DWORD>(value.GetLength());
    // A length of 254 fits the single byte; 300 is written as FF 2C 01.
    if (length < 0xFF) {
        WritePrimitive(static_cast<BYTE>(length));
    } else if (length < 0xFFFE) {
        WritePrimitive(static_cast<BYTE>(0xFF));
        WritePrimitive(static_cast<WORD>(length));
    } else {
        // A 16-bit 0xFFFE marks a wide string on loading, so a length of 65534 has to use this
        // form.
        WritePrimitive(static_cast<BYTE>(0xFF));
        WritePrimitive(static_cast<WORD>(0xFFFF));
        WritePrimitive(length);
    }
    Write(static_cast<const char*>(value), length);
    return *this;
}

CArchive& CArchive::operator>>(CString& value)
{
    CheckLoading();
    DWORD length = ReadPrimitive<BYTE>();
    if (length == 0xFF) {
        length = ReadPrimitive<WORD>();
        if (length == 0xFFFE)   // a wide-character form, never written here
            Throw(CArchiveException::badSchema);
        if (length == 0xFFFF)
            length = ReadPrimitive<DWORD>();
    }
    // The CString constructor below takes its length as an int.
    if (length > static_cast<DWORD>(INT_MAX))
        Throw(CArchiveException::badIndex);
    // In pieces, so that a damaged length ends at the end of the file
    // instead of asking for gigabytes first.
    std::string bytes;
    constexpr DWORD kPiece = 65536;
    // A length of 200000 is read as three pieces of 65536 and one of 3392. The string is assigned
    // only after the last, so a failed read leaves value unchanged.
    while (bytes.size() < length) {
        const DWORD piece = std::min<DWORD>(kPiece, length - static_cast<DWORD>(bytes.size()));
        const std::size_t at = bytes.size();
        bytes.resize(at + piece);
        if (Read(bytes.data() + at, piece) != piece)
            Throw(CArchiveException::endOfFile);
    }
    value = CString(bytes.data(), static_cast<int>(bytes.size()));
    return *this;
}

// Null takes index 0 in both tables, so other entries start at 1. While loading, m_nMapCount
// equals the size of m_loadTable from here on, so each TakeIndex must be paired with one
// push_back.
void CArchive::EnsureTables()
{
    if (m_tablesMade)
        return;
    m_tablesMade = true;
    if (IsLoading()) {
        m_loadTable.reserve(64);
        m_loadTable.push_back(LoadEntry{nullptr, nullptr, 0});
    } else {
        m_storeMap.reserve(137);
        m_storeMap.emplace(nullptr, 0);
    }
    m_nMapCount = 1;
}

DWORD CArchive::TakeIndex()
{
    if (m_nMapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_nMapCount++;
}

// Storing and loading must both call this at the same point in the data, or the later indexes no
// longer match.
void CArchive::MapObject(const CObject* pObject)
{
    EnsureTables();
    if (pObject == nullptr)
        return;
    const DWORD index = TakeIndex();
    if (IsLoading())
        m_loadTable.push_back(LoadEntry{const_cast<CObject*>(pObject), nullptr, 0});
    else
        m_storeMap[pObject] = index;
}

// Class 5 becomes 0x8005 and object 5 becomes 0x0005. From index 0x7FFF on the escape is needed:
// class 0x8000 becomes 0x7FFF followed by 0x80008000.
void CArchive::WriteTag(DWORD index, bool isClass)
{
    if (index < kBigObjectTag) {
        WritePrimitive(static_cast<WORD>(isClass ? (kClassTag | index) : index));
    } else {
        WritePrimitive(kBigObjectTag);
        WritePrimitive(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    // Only registered serial classes can be found again by name on loading.
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF || pClassRef->m_pfnCreateObject == nullptr
        || std::strlen(pClassRef->m_lpszClassName) >= 64)
        Throw(CArchiveException::badClass);
    EnsureTables();
    const auto known = m_storeMap.find(pClassRef);
    if (known != m_storeMap.end()) {
        WriteTag(known->second, true);
        return;
    }
    const DWORD index = TakeIndex();
    m_storeMap.emplace(pClassRef, index);
    WritePrimitive(kNewClassTag);
    pClassRef->Store(*this);
}

// In a fresh archive, a first object without nested ones gives its class index 1 and takes index 2
// itself. Another of that class starts with 0x8001 and takes 3; the first one again is just
// 0x0002.
void CArchive::WriteObject(const CObject* pObject)
{
    CheckStoring();
    EnsureTables();
    if (pObject == nullptr) {
        WritePrimitive(kNullTag);
        return;
    }
    const auto known = m_storeMap.find(pObject);
    if (known != m_storeMap.end()) {
        WriteTag(known->second, false);
        return;
    }
    WriteClass(pObject->GetRuntimeClass());
    // Numbered after its class, as ReadObject does it, and before Serialize, so that a cycle back
    // to this object is written as an index instead of recursing without end.
    m_storeMap.emplace(pObject, TakeIndex());
    const_cast<CObject*>(pObject)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (IsStoring())
        Throw(CArchiveException::genericException);
    EnsureTables();

    // Both tag forms are widened to one layout with the class flag in bit 31: 0x8005 becomes
    // 0x80000005, and 0x0005 stays 5.
    const WORD tag = ReadPrimitive<WORD>();
    const DWORD obTag = tag == kBigObjectTag ? ReadPrimitive<DWORD>()
                                             : (DWORD(tag & kClassTag) << 16) | (tag & ~kClassTag & 0xFFFF);
    if (!(obTag & kBigClassTag)) {
        if (pObTag == nullptr)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClass = nullptr;
    UINT schema = 0;
    // The raw tag is compared, because kNewClassTag widens to 0x80007FFF, which is also the long
    // form of class index 0x7FFF.
    if (tag == kNewClassTag) {
        pClass = CRuntimeClass::Load(*this, &schema);
        if (pClass == nullptr)
            Throw(CArchiveException::badClass);
        TakeIndex();
        m_loadTable.push_back(LoadEntry{nullptr, pClass, schema});
    } else {
        const DWORD index = obTag & ~kBigClassTag;
        // Index 0 is null and an entry without cls is an object, so neither can name a class.
        if (index == 0 || index >= m_loadTable.size() || m_loadTable[index].cls == nullptr)
            Throw(CArchiveException::badIndex);
        pClass = m_loadTable[index].cls;
        schema = m_loadTable[index].schema;
    }
    if (pClassRefRequested != nullptr && !pClass->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);

    if (pSchema != nullptr)
        *pSchema = schema;
    else
        m_nObjectSchema = schema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClass;
}

// A repeated reference yields the pointer already handed out, so whoever owns the results must
// delete each object once only.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    CheckLoading();
    UINT schema = 0;
    DWORD obTag = 0;
    const CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &obTag);

    if (pClass == nullptr) {
        // Index 0 passes this test and yields null.
        if (obTag >= m_loadTable.size() || m_loadTable[obTag].cls != nullptr)
            Throw(CArchiveException::badIndex);
        CObject* pObject = m_loadTable[obTag].object;
        if (pObject != nullptr && pClassRefRequested != nullptr && !pObject->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pObject;
    }

    CObject* pObject = pClass->CreateObject();
    if (pObject == nullptr)
        Throw(CArchiveException::badClass);
    // TakeIndex would refuse as well, but its exception would leak pObject.
    if (m_nMapCount >= kMaxMapCount) {
        delete pObject;
        Throw(CArchiveException::badIndex);
    }
    // Kept as an index, not as a pointer to the entry, because nested reads can reallocate the
    // vector.
    const DWORD index = TakeIndex();
    // Entered before Serialize, so that references back to this object from its own data find it.
    m_loadTable.push_back(LoadEntry{pObject, nullptr, 0});

    // Objects nest and each has its own stored schema, so the outer value is put back on both ways
    // out.
    const UINT outerSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        pObject->Serialize(*this);
    } catch (...) {
        // A half-read object is nobody's: it goes, and the load fails.
        m_loadTable[index].object = nullptr;
        m_nObjectSchema = outerSchema;
        delete pObject;
        throw;
    }
    m_nObjectSchema = outerSchema;
    return pObject;
}

CArchive& CArchive::operator<<(const CObject* pObject)
{
    WriteObject(pObject);
    return *this;
}

CArchive& CArchive::operator>>(CObject*& pObject)
{
    pObject = ReadObject(nullptr);
    return *this;
}

} // namespace jx
