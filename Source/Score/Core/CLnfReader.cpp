/*
 * Decodes a score stream held entirely in memory. Number reads go through Require, which measures
 * the wanted bytes against m_nChunkEnd before m_nPosition moves; compound reads remember their
 * start so that a failure can restore it. m_nChunkEnd is the end of the data or of the current
 * chunk, and m_bInChunk selects the cause reported. For a file, LoadFile comes first and
 * ReadHeader next, because the version decides whether strings carry an encoding byte.
 */
#include "Core/CLnfReader.h"

#include "Core/CLnfFormatException.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "IO/CFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace jx {

CLnfReader::CLnfReader(const CString& path, CScoreDocumentCore* document) : m_strPath(path), m_pDocument(document) {}

// Magic and version are set by hand since no header will be read; with version 0, strings would be
// parsed without their encoding byte. The chunk end must be set too, as its default of 0 refuses
// reads.
CLnfReader::CLnfReader(const CLnfWriter& writer, CScoreDocumentCore* document)
    : m_data(writer.GetData(), writer.GetData() + writer.GetLength()),
      m_nChunkEnd(writer.GetLength()),
      m_pDocument(document),
      m_nMagic(kLnfMagic),
      m_nVersion(kLnfCurrentVersion)
{
}

BOOL CLnfReader::LoadFile()
{
    CFile file;
    if (!file.Open(m_strPath, CFile::modeRead | CFile::typeBinary))
        return FALSE;
    const ULONGLONG length = file.GetLength();
    // Positions and lengths are int throughout, so a longer file could not be addressed.
    if (length > static_cast<ULONGLONG>(INT_MAX))
        return FALSE;
    // Read into a local buffer first, so that a short read leaves the member data as it was.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
    if (file.Read(data.data(), static_cast<UINT>(length)) != static_cast<UINT>(length))
        return FALSE;
    file.Close();
    m_data = std::move(data);
    m_nChunkEnd = GetLength();
    return TRUE;
}

BOOL CLnfReader::ReadHeader()
{
    // Tested here so that a short file gives FALSE instead of an exception. The values themselves
    // are not judged; callers get them from GetMagic and GetVersion.
    if (m_nChunkEnd - m_nPosition < 6)
        return FALSE;
    m_nMagic = ReadU32();
    m_nVersion = ReadU16();
    return TRUE;
}

void CLnfReader::Require(int n) const
{
    // Subtracting avoids the overflow that position + n could cause with a huge n. With the end at
    // 20 and the position at 17, 3 bytes pass and 4 throw. Negative counts throw, and so does 0
    // once the position lies beyond the chunk end.
    if (n >= 0 && n <= m_nChunkEnd - m_nPosition)
        return;
    CString detail;
    detail.Format("%d bytes wanted at offset %d, %d left", n, m_nPosition, m_nChunkEnd - m_nPosition);
    ThrowLnfFormatException(
        m_bInChunk ? CLnfFormatException::pastChunkEnd : CLnfFormatException::pastEnd, detail);
}

void CLnfReader::ReadBE(void* destination, int n)
{
    Require(n);
    auto* bytes = static_cast<std::uint8_t*>(destination);
    // Fills the destination from its last byte backwards, turning big-endian data into a
    // little-endian host number: 02 4A becomes 0x024A, which is 586.
    for (int i = 0; i < n; ++i)
        bytes[n - 1 - i] = m_data[static_cast<std::size_t>(m_nPosition + i)];
    m_nPosition += n;
}

std::uint8_t CLnfReader::ReadU8()
{
    std::uint8_t value = 0;
    ReadBE(&value, 1);
    return value;
}

std::uint16_t CLnfReader::ReadU16()
{
    std::uint16_t value = 0;
    ReadBE(&value, 2);
    return value;
}

std::uint32_t CLnfReader::ReadU32()
{
    std::uint32_t value = 0;
    ReadBE(&value, 4);
    return value;
}

std::int16_t CLnfReader::ReadI16()
{
    return static_cast<std::int16_t>(ReadU16());
}

std::int32_t CLnfReader::ReadI32()
{
    return static_cast<std::int32_t>(ReadU32());
}

void CLnfReader::ReadRaw(void* destination, int n)
{
    Require(n);
    if (n > 0)
        std::memcpy(destination, m_data.data() + m_nPosition, static_cast<std::size_t>(n));
    m_nPosition += n;
}

void CLnfReader::Skip(int n)
{
    Require(n);
    m_nPosition += n;
}

void CLnfReader::SetPosition(int position)
{
    // Checked against the whole data and not the chunk end, so a caller can move out of a chunk.
    // The position just after the last byte is allowed.
    if (position < 0 || position > GetLength()) {
        CString detail;
        detail.Format("position %d outside %d bytes", position, GetLength());
        ThrowLnfFormatException(CLnfFormatException::pastEnd, detail);
    }
    m_nPosition = position;
}

void CLnfReader::SetChunkEnd(int end)
{
    // The argument is an offset from the start of the data, not a length. Clamping keeps Require's
    // limit inside the buffer: with 100 bytes, an end of 120 becomes 100.
    m_nChunkEnd = std::clamp(end, 0, GetLength());
    m_bInChunk = true;
}

void CLnfReader::ClearChunkEnd()
{
    m_nChunkEnd = GetLength();
    m_bInChunk = false;
}

void CLnfReader::CheckValue(long long value, long long first, long long last, const char* what) const
{
    if (value >= first && value <= last)
        return;
    CString detail;
    detail.Format("%s %lld outside %lld..%lld at offset %d", what, value, first, last, m_nPosition);
    ThrowLnfFormatException(CLnfFormatException::badValue, detail);
}

int CLnfReader::ReadEncodingCode()
{
    // Older streams have no such byte, so nothing is consumed.
    if (m_nVersion < kLnfVersionEncodingByte)
        return kLnfEncodingLatin1;
    const int code = ReadU8();
    if (!IsKnownLnfEncoding(code)) {
        CString detail;
        detail.Format("text encoding %d at offset %d", code, m_nPosition - 1);
        ThrowLnfFormatException(CLnfFormatException::badValue, detail);
    }
    return code;
}

void CLnfReader::ReadStdString(std::string& out, int wantedCode)
{
    const int start = m_nPosition;
    try {
        const int code = ReadEncodingCode();
        const int count = ReadU16();
        Require(count);
        const char* text = reinterpret_cast<const char*>(m_data.data() + m_nPosition);
        // Of five stored bytes "ab", zero, "xy", only "ab" is kept, yet the position advances by
        // five.
        const std::string stored(text, strnlen(text, static_cast<std::size_t>(count)));
        m_nPosition += count;
        out = ConvertTextEncoding(stored, code, wantedCode);
    } catch (CLnfFormatException*) {
        // The encoding byte and count may already be consumed, so the position goes back to the
        // start. The bare throw passes on the same exception object, whose deletion remains the
        // final catcher's duty.
        m_nPosition = start;
        throw;
    }
}

void CLnfReader::ReadString(CString& out, int wantedCode)
{
    std::string text;
    ReadStdString(text, wantedCode);
    out = CString(text.data(), static_cast<int>(text.size()));
}

void CLnfReader::ReadFixedString(char* field, int capacity, int wantedCode)
{
    const int start = m_nPosition;
    try {
        const int code = ReadEncodingCode();
        const int count = ReadU16();
        Require(count);
        capacity = std::max(capacity, 0);
        // With 10 stored bytes and a capacity of 8, 8 are copied and no zero is added, but the
        // position still advances by 10.
        const int taken = std::min(count, capacity);
        std::memcpy(field, m_data.data() + m_nPosition, static_cast<std::size_t>(taken));
        std::memset(field + taken, 0, static_cast<std::size_t>(capacity - taken));
        m_nPosition += count;
        if (code != wantedCode) {
            const std::string converted =
                ConvertTextEncoding(std::string(field, strnlen(field, static_cast<std::size_t>(capacity))), code, wantedCode);
            // Strictly less, to leave room for a zero: with capacity 8, a converted text of 7
            // bytes is taken and one of 8 is not.
            if (converted.size() < static_cast<std::size_t>(capacity)) {
                std::memcpy(field, converted.data(), converted.size());
                std::memset(field + converted.size(), 0, static_cast<std::size_t>(capacity) - converted.size());
            }
        }
    } catch (CLnfFormatException*) {
        m_nPosition = start;
        throw;
    }
}

void CLnfReader::ReadBlob(std::vector<std::uint8_t>& out)
{
    const int start = m_nPosition;
    const int count = ReadU16();
    if (count > m_nChunkEnd - m_nPosition) {
        // Rewinding first makes the error cover the whole item, and Require is then certain to
        // throw. With 10 bytes left and a count of 9, it reports 11 wanted.
        m_nPosition = start;
        Require(2 + count);
    }
    out.assign(m_data.begin() + m_nPosition, m_data.begin() + m_nPosition + count);
    m_nPosition += count;
}

void CLnfReader::ReadIdList(std::vector<ScoreId>& out)
{
    const int start = m_nPosition;
    const int count = ReadU16();
    // Checked before the resize, so a damaged count allocates nothing and the loop's reads cannot
    // run out. The product is at most 262140, well within int.
    if (count * 4 > m_nChunkEnd - m_nPosition) {
        m_nPosition = start;
        Require(2 + count * 4);
    }
    out.resize(static_cast<std::size_t>(count));
    for (ScoreId& id : out)
        id = ReadU32();
}

// Stored as an id list is: a count, then four bytes each.
void CLnfReader::ReadIntVector(std::vector<std::int32_t>& out)
{
    // If the list is refused, out keeps its old contents. The cast brings back the sign:
    // 0xFFFFFFFF becomes -1.
    std::vector<ScoreId> words;
    ReadIdList(words);
    out.resize(words.size());
    std::transform(words.begin(), words.end(), out.begin(),
                   [](ScoreId word) { return static_cast<std::int32_t>(word); });
}

} // namespace jx
