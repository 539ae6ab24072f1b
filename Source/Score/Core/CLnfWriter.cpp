/*
 * Appends records to a byte buffer and saves it only if nothing was refused. Counted items are
 * checked before their first byte is written, so a refused item leaves no fragment. Refusals go to
 * Fail and writing may continue; SaveToFile acts on them at the end. BeginChunk and EndChunk share
 * m_nOpenChunk, which is -1 while no chunk is open, and the chunk's length is filled in only when
 * it ends.
 */
#include "Core/CLnfWriter.h"

#include "CFileException.h"
#include "Core/LnfTextEncoding.h"
#include "IO/CMirrorFile.h"
#include "base/Logging.h"

#include <cassert>
#include <cstring>

namespace jx {

namespace {

// A starting reservation in bytes, not a limit; the buffer grows past it.
constexpr std::size_t kLnfWriterInitialCapacity = 102400;

} // namespace

CLnfWriter::CLnfWriter(const CString& path) : m_strPath(path)
{
    m_data.reserve(kLnfWriterInitialCapacity);
}

void CLnfWriter::Fail(const CString& reason)
{
    // The stored text doubles as the failure flag, so a reason must not be empty. Later reasons
    // are neither kept nor logged.
    if (m_strFailure.IsEmpty()) {
        m_strFailure = reason;
        LOG(ERROR) << "score stream not written: " << static_cast<const char*>(reason);
    }
}

bool CLnfWriter::FitsCount(std::size_t count, const char* what)
{
    // Counts whatever the stored 16-bit number counts, which is elements for lists and bytes for
    // strings: 65535 passes, 65536 is refused.
    if (count <= static_cast<std::size_t>(kLnfMaxCount))
        return true;
    CString reason;
    reason.Format("%s of %zu exceeds the format's 65535", what, count);
    Fail(reason);
    return false;
}

void CLnfWriter::WriteBE(const void* source, int n)
{
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    // Walks a little-endian host number from its last byte, so 586 goes out as 02 4A.
    for (int i = n - 1; i >= 0; --i)
        m_data.push_back(bytes[i]);
}

void CLnfWriter::WriteRaw(const void* source, int n)
{
    if (n <= 0)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    m_data.insert(m_data.end(), bytes, bytes + n);
}

void CLnfWriter::WriteBlob(const void* source, int n)
{
    if (n < 0 || !FitsCount(static_cast<std::size_t>(n), "a blob"))
        return;
    WriteU16(static_cast<std::uint16_t>(n));
    WriteRaw(source, n);
}

void CLnfWriter::WriteIdList(const std::vector<ScoreId>& ids)
{
    if (!FitsCount(ids.size(), "an id list"))
        return;
    WriteU16(static_cast<std::uint16_t>(ids.size()));
    for (ScoreId id : ids)
        WriteU32(id);
}

void CLnfWriter::WriteIntVector(const std::vector<std::int32_t>& values)
{
    if (!FitsCount(values.size(), "an int vector"))
        return;
    WriteU16(static_cast<std::uint16_t>(values.size()));
    for (std::int32_t value : values)
        WriteI32(value);
}

void CLnfWriter::WriteStdString(const std::string& text, int code)
{
    const std::string utf8 = DecodeToUtf8(text, code);
    // Measured after conversion because the stored count is in UTF-8 bytes, and a Latin-1 accented
    // letter grows from one byte to two.
    if (!FitsCount(utf8.size(), "a string"))
        return;
    WriteU8(kLnfEncodingUtf8);
    WriteU16(static_cast<std::uint16_t>(utf8.size()));
    WriteRaw(utf8.data(), static_cast<int>(utf8.size()));
}

void CLnfWriter::WriteString(const CString& text, int code)
{
    WriteStdString(std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength())), code);
}

void CLnfWriter::WriteFixedString(const char* field, int fieldLength, int code)
{
    if (fieldLength < 0 || !FitsCount(static_cast<std::size_t>(fieldLength), "a text field"))
        return;
    WriteU8(static_cast<std::uint8_t>(code));
    WriteU16(static_cast<std::uint16_t>(fieldLength));
    // A null field counts as empty, and WriteRaw returns before touching it. "ab" in a field of 8
    // gives 2 text bytes and 6 zeros. The bytes are not converted; the caller's code is stored
    // with them.
    const std::size_t textLength = field ? strnlen(field, static_cast<std::size_t>(fieldLength)) : 0;
    WriteRaw(field, static_cast<int>(textLength));
    m_data.insert(m_data.end(), static_cast<std::size_t>(fieldLength) - textLength, 0);
}

void CLnfWriter::WriteHeader()
{
    WriteU32(kLnfMagic);
    WriteU16(kLnfCurrentVersion);
}

void CLnfWriter::BeginChunk(std::uint32_t tag, ScoreId id)
{
    if (m_nOpenChunk >= 0) {
        assert(!"chunks do not nest");
        Fail("a chunk began inside another chunk");
        EndChunk();
    }
    m_nOpenChunk = GetLength();
    WriteU32(tag);
    // Holds the place of the length, still unknown here; EndChunk overwrites these two bytes at
    // offset 4 of the head.
    WriteU16(0);
    WriteU32(id);
}

void CLnfWriter::EndChunk()
{
    if (m_nOpenChunk < 0) {
        assert(!"no open chunk");
        Fail("a chunk ended that was never begun");
        return;
    }
    const int start = m_nOpenChunk;
    // Cleared before the length check, so that even a refused chunk counts as closed and the next
    // one can begin.
    m_nOpenChunk = -1;
    const int length = GetLength() - start;
    if (length > kLnfMaxCount) {
        CString reason;
        // The tag is not kept in a member, so it is put together again from the head's first four
        // bytes for the message.
        const std::uint32_t tag = (std::uint32_t(m_data[start]) << 24) | (std::uint32_t(m_data[start + 1]) << 16)
                                | (std::uint32_t(m_data[start + 2]) << 8) | std::uint32_t(m_data[start + 3]);
        reason.Format("chunk '%s' of %d bytes exceeds the format's 65535",
                      static_cast<const char*>(ScoreTagText(tag)), length);
        Fail(reason);
        return;
    }
    // High byte first, as WriteBE does. A 10-byte head with 6 bytes of content gives 16, stored as
    // 00 10.
    m_data[start + 4] = static_cast<std::uint8_t>(length >> 8);
    m_data[start + 5] = static_cast<std::uint8_t>(length);
}

BOOL CLnfWriter::SaveToFile()
{
    // An open chunk still has the placeholder 0 as its length, so the stream must not be saved.
    if (m_nOpenChunk >= 0)
        Fail("the stream ends inside a chunk");
    if (HasFailed())
        return FALSE;
    if (!CMirrorFile::WriteWholeFile(m_strPath, m_data.data(), static_cast<UINT>(m_data.size()))) {
        LOG(ERROR) << "saving " << static_cast<const char*>(m_strPath) << " failed";
        return FALSE;
    }
    return TRUE;
}

} // namespace jx
