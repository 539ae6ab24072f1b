/*
 * Holds the bytes of a MIDI file in one growable block, with a single cursor shared by reading and
 * writing. LoadFile and SaveFile move the whole block between memory and the path. The writers
 * overwrite at the cursor and lengthen the block through Reserve and SetSize when they reach its
 * end. Numbers are big-endian except in ReadU32LE.
 */
#include "CMidiFileBuffer.h"

#include "IO/CFile.h"
#include "CFileException.h"
#include "IO/CMirrorFile.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>

namespace jx {

CMidiFileBuffer::CMidiFileBuffer(const CString& path) : m_strPath(path) {}

CMidiFileBuffer::CMidiFileBuffer(int size, const void* source)
{
    SetSize(size);
    if (m_nLength > 0 && source)
        std::memcpy(m_pData.get(), source, static_cast<std::size_t>(m_nLength));
}

CMidiFileBuffer::~CMidiFileBuffer() = default;

// Sets the length and adjusts the block to it. Zero or less frees the block and resets the cursor;
// otherwise the cursor is pulled back to the new end if it lay beyond.
bool CMidiFileBuffer::SetSize(int n)
{
    if (n <= 0) {
        m_pData.reset();
        m_nCursor = m_nLength = m_nCapacity = 0;
        return true;
    }
    int capacity = n;
    // With a capacity of 100, a size of 101 allocates 200 and a size of 500 allocates 500. Past
    // half of INT_MAX the exact size is taken, since doubling would overflow.
    if (n > m_nCapacity) {
        // Doubling keeps appending byte by byte linear.
        capacity = m_nCapacity > INT_MAX / 2 ? n : std::max(2 * m_nCapacity, n);
    } else if (n >= m_nCapacity / 2) {
        // A moderate shrink keeps the block: at capacity 200 a size of 100 stays here, while 99
        // moves to a block of 99 bytes.
        m_nLength = n;
        m_nCursor = std::min(m_nCursor, n);
        return true;
    }
    // Left uninitialised: every byte up to the length is written before it is read.
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[static_cast<std::size_t>(capacity)]);
    if (m_pData && m_nLength > 0)
        std::memcpy(data.get(), m_pData.get(), static_cast<std::size_t>(std::min(n, m_nLength)));
    // Members change only after allocation and copy, so an allocation that throws leaves the
    // buffer as it was.
    m_pData = std::move(data);
    m_nLength = n;
    m_nCapacity = capacity;
    m_nCursor = std::min(m_nCursor, n);
    return true;
}

bool CMidiFileBuffer::Reserve(int n)
{
    // Extends the length, not just the capacity: with the cursor at 8 of 10 bytes, reserving 4
    // sets the length to 12. Writes that fit before the end leave the length alone, so an earlier
    // field can be overwritten in place.
    if (GetRemaining() >= n)
        return true;
    if (n > INT_MAX - m_nCursor)
        return false;
    return SetSize(m_nCursor + n);
}

void CMidiFileBuffer::SetPosition(int position)
{
    m_nCursor = std::clamp(position, 0, m_nLength);
}

// ---- Files ----------------------------------------------------------------------------------------

bool CMidiFileBuffer::LoadFile()
{
    CFile file;
    if (!file.Open(m_strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return false;
    const ULONGLONG size = file.GetLength();
    // Length and cursor are ints, so a larger file is refused before anything in the buffer
    // changes.
    if (size > static_cast<ULONGLONG>(INT_MAX))
        return false;
    const int cursor = m_nCursor;
    SetSize(static_cast<int>(size));
    // A short read empties the buffer, so no partly filled block is left behind.
    if (size > 0 && file.Read(m_pData.get(), static_cast<UINT>(size)) != size) {
        SetSize(0);
        return false;
    }
    m_nCursor = std::min(cursor, m_nLength);
    return true;
}

bool CMidiFileBuffer::SaveFile(bool truncate)
{
    const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
    CMirrorFile mirror;
    CFile appended;
    CFile& file = truncate ? static_cast<CFile&>(mirror) : appended;
    // With modeNoTruncate, modeCreate keeps the contents of an existing file, and the seek below
    // then appends to them.
    if (!file.Open(m_strPath, truncate ? flags : flags | CFile::modeNoTruncate))
        return false;
    try {
        if (!truncate)
            file.Seek(0, CFile::end);
        if (m_nLength > 0)
            file.Write(m_pData.get(), static_cast<UINT>(m_nLength));
        // Closing stays inside the try because it can still report a write failure. Abort in the
        // handler closes the file without throwing.
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------------

bool CMidiFileBuffer::ReadBytes(int n, std::vector<std::uint8_t>& destination)
{
    if (n < 0 || GetRemaining() < n)
        return false;
    // The bytes go through a local vector, so the destination keeps its contents when the read is
    // refused.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    ReadBytes(n, bytes.data());
    destination = std::move(bytes);
    return true;
}

bool CMidiFileBuffer::ReadChunkHeader(std::uint32_t tag, std::uint32_t& length)
{
    if (GetRemaining() < 8)
        return false;
    const std::uint8_t* p = m_pData.get() + m_nCursor;
    const auto be32 = [](const std::uint8_t* b) {
        return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
               static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3]);
    };
    // The cursor has not moved yet, so after a mismatch the caller can test the same place for
    // another tag. The tag is compared as a big-endian number: the characters MThd are 0x4D546864.
    if (be32(p) != tag)
        return false;
    length = be32(p + 4);
    m_nCursor += 8;
    return true;
}

std::uint32_t CMidiFileBuffer::ReadU32LE()
{
    std::uint8_t b[4];
    // Too few bytes give 0, the same as a stored zero; a caller that must tell them apart has to
    // check the remaining bytes first.
    if (!ReadBytes(4, b))
        return 0;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

CString CMidiFileBuffer::ReadString(int n)
{
    if (n <= 0 || GetRemaining() < n)
        return CString();
    CString text(reinterpret_cast<const char*>(m_pData.get() + m_nCursor), n);
    m_nCursor += n;
    return text;
}

bool CMidiFileBuffer::ReadVarLen(std::uint32_t& value)
{
    // The file format allows four bytes (28 bits); more is a damaged file.
    std::uint32_t result = 0;
    // Seven bits per byte, highest group first: 0x81 0x48 gives 1 * 128 + 72 = 200. Cursor and
    // value change only once a byte without the top bit ends the number, so a failed read leaves
    // both alone.
    for (int i = 0; i < 4 && i < GetRemaining(); ++i) {
        const std::uint8_t byte = m_pData[static_cast<std::size_t>(m_nCursor + i)];
        result = result << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) {
            m_nCursor += i + 1;
            value = result;
            return true;
        }
    }
    return false;
}

// ---- Writing ----------------------------------------------------------------------------------------

bool CMidiFileBuffer::WriteBytes(int n, const void* source)
{
    if (n < 0 || !Reserve(n))
        return false;
    // A count of zero succeeds without the copy, since an empty buffer has no block to copy into.
    if (n > 0)
        std::memcpy(m_pData.get() + m_nCursor, source, static_cast<std::size_t>(n));
    m_nCursor += n;
    return true;
}

bool CMidiFileBuffer::WriteU16(std::uint32_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return WriteBytes(2, bytes);
}

bool CMidiFileBuffer::WriteU32(std::uint32_t value)
{
    // All four bytes are reserved first, so a refusal cannot leave just the upper half written.
    return Reserve(4) && WriteU16(value >> 16) && WriteU16(value);
}

bool CMidiFileBuffer::WriteTag(const CString& tag)
{
    // Neither length nor terminator is added; a chunk tag must therefore come with exactly its
    // four characters.
    return WriteBytes(tag.GetLength(), static_cast<const char*>(tag));
}

bool CMidiFileBuffer::WriteVarLen(std::uint32_t value)
{
    // Five groups of seven bits cover all 32 bits. They are collected lowest first, then reversed
    // with the top bit set on all but the last: 200 gives 0x48, 0x01 and is written as 0x81 0x48.
    // The do loop makes zero one byte.
    std::uint8_t bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    std::uint8_t ordered[5];
    for (int i = 0; i < count; ++i)
        ordered[i] = static_cast<std::uint8_t>(bytes[count - 1 - i] | (i + 1 < count ? 0x80 : 0));
    return WriteBytes(count, ordered);
}

// ---- Errors ---------------------------------------------------------------------------------------

void CMidiFileBuffer::SetError(UINT textId, ...)
{
    CString format;
    format.LoadString(textId);
    va_list args;
    va_start(args, textId);
    // FormatV trusts the loaded text for number and types of the arguments, so callers must match
    // the placeholders of that string resource.
    m_strError.FormatV(format, args);
    va_end(args);
}

} // namespace jx
