/*
 * Keeps score numbers and counted strings in one byte vector, high byte first. Writes append at
 * the end while reads advance m_nPosition, so a record can be written and then read back from the
 * same object. The consuming reads call Require first, which throws when too few bytes are left.
 */
#include "IO/CMemoryScoreStream.h"

#include "CArchiveException.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

constexpr std::uint8_t kMemoryStreamUtf8Code = 3;
constexpr std::uint8_t kMemoryStreamLatin1Code = 1;

} // namespace

CMemoryScoreStream::CMemoryScoreStream(std::vector<std::uint8_t> bytes, std::uint16_t version)
    : m_data(std::move(bytes)), m_nVersion(version)
{
}

void CMemoryScoreStream::Require(int count) const
{
    // Compares with what is left instead of adding to the position, which could overflow: at
    // position 2 of 10 bytes, count 9 exceeds 8 and throws.
    if (count < 0 || count > static_cast<int>(m_data.size()) - m_nPosition)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

std::uint32_t CMemoryScoreStream::ReadNumber(int count)
{
    Require(count);
    std::uint32_t value = 0;
    // The bytes 02 47 become 0x0247, that is 583.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | m_data[static_cast<size_t>(m_nPosition + i)];
    m_nPosition += count;
    return value;
}

std::uint8_t CMemoryScoreStream::ReadU8() { return static_cast<std::uint8_t>(ReadNumber(1)); }
std::uint16_t CMemoryScoreStream::ReadU16() { return static_cast<std::uint16_t>(ReadNumber(2)); }
std::uint32_t CMemoryScoreStream::ReadU32() { return ReadNumber(4); }

void CMemoryScoreStream::ReadRaw(void* destination, int count)
{
    Require(count);
    // An empty vector may have a null data pointer, which memcpy must not get even for no bytes.
    if (count > 0)
        std::memcpy(destination, m_data.data() + m_nPosition, static_cast<size_t>(count));
    m_nPosition += count;
}

void CMemoryScoreStream::Skip(int count)
{
    Require(count);
    m_nPosition += count;
}

CString CMemoryScoreStream::ReadString()
{
    std::uint8_t code = kMemoryStreamLatin1Code;
    if (m_nVersion >= kScoreStreamEncodingByteVersion)
        code = ReadU8();
    const int count = ReadU16();
    Require(count);
    const char* bytes = reinterpret_cast<const char*>(m_data.data() + m_nPosition);
    // Passes the whole counted field even when the text ends earlier: the five bytes "ab", zero,
    // "cd" give "ab" and still advance by five.
    m_nPosition += count;
    const int length = static_cast<int>(std::find(bytes, bytes + count, '\0') - bytes);
    if (code == kMemoryStreamLatin1Code)
        return CString(QString::fromLatin1(bytes, length));
    return CString(bytes, length);
}

int CMemoryScoreStream::PeekU8() const
{
    return m_nPosition < static_cast<int>(m_data.size()) ? m_data[static_cast<size_t>(m_nPosition)] : -1;
}

void CMemoryScoreStream::WriteU16(std::uint16_t value)
{
    WriteU8(static_cast<std::uint8_t>(value >> 8));
    WriteU8(static_cast<std::uint8_t>(value));
}

void CMemoryScoreStream::WriteU32(std::uint32_t value)
{
    WriteU16(static_cast<std::uint16_t>(value >> 16));
    WriteU16(static_cast<std::uint16_t>(value));
}

void CMemoryScoreStream::WriteString(const CString& text)
{
    // The count field has 16 bits, so of 70000 bytes the first 65535 are stored.
    const int count = std::min(text.GetLength(), 0xFFFF);
    WriteU8(kMemoryStreamUtf8Code);
    WriteU16(static_cast<std::uint16_t>(count));
    const char* bytes = text;
    m_data.insert(m_data.end(), bytes, bytes + count);
}

} // namespace jx
