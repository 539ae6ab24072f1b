// Writer of the big-endian score stream: numbers, counted strings, blobs, id
// lists and fixed-size text fields appended to a growing buffer, framed in
// chunks, and finally saved to a file in one write.
//
// A chunk head is the tag (4 bytes), the length of the whole chunk with its
// 10-byte head (2 bytes) and the object's id (4 bytes). Chunks never nest:
// an object that owns others closes its own chunk before writing theirs.
// What the format cannot hold (a chunk or an item over 65535 bytes, nested
// or unbalanced chunks) is refused, never wrapped: the writer remembers the
// first such failure, and SaveToFile then fails without touching the file.
#pragma once

#include "CString.h"
#include "Core/ScoreIds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx {

class CLnfWriter {
public:
    // An empty path is for in-memory use (copies, the clipboard).
    explicit CLnfWriter(const CString& path = CString());
    CLnfWriter(const CLnfWriter&) = delete;
    CLnfWriter& operator=(const CLnfWriter&) = delete;

    // n bytes of a host-order number, most significant first.
    void WriteBE(const void* source, int n);
    void WriteU8(std::uint8_t value) { WriteBE(&value, 1); }
    void WriteU16(std::uint16_t value) { WriteBE(&value, 2); }
    void WriteU32(std::uint32_t value) { WriteBE(&value, 4); }
    void WriteI16(std::int16_t value) { WriteBE(&value, 2); }
    void WriteI32(std::int32_t value) { WriteBE(&value, 4); }
    void WriteRaw(const void* source, int n);

    // 16-bit byte count, then the bytes.
    void WriteBlob(const void* source, int n);
    // 16-bit count, then each id as 4 bytes.
    void WriteIdList(const std::vector<ScoreId>& ids);
    void WriteIntVector(const std::vector<std::int32_t>& values);
    // A counted string of code 3 (encoding byte, 16-bit count, UTF-8 bytes);
    // text in another code is converted first.
    void WriteString(const CString& text, int code);
    void WriteStdString(const std::string& text, int code);
    // A fixed-size text field: the encoding byte, the field length and exactly
    // that many bytes: the text up to its first zero, then zeros.
    void WriteFixedString(const char* field, int fieldLength, int code);

    // Magic "LNF " and the current version.
    void WriteHeader();
    void BeginChunk(std::uint32_t tag, ScoreId id);
    void EndChunk();
    bool IsChunkOpen() const { return m_nOpenChunk >= 0; }

    int GetLength() const { return static_cast<int>(m_data.size()); }
    const std::uint8_t* GetData() const { return m_data.data(); }
    const CString& GetPath() const { return m_strPath; }

    // The first thing the writer refused; an empty text when none.
    bool HasFailed() const { return !m_strFailure.IsEmpty(); }
    const CString& GetFailure() const { return m_strFailure; }

    // Writes the buffer to the path through a temporary file that replaces
    // the target only when everything was written. FALSE, with the target
    // untouched, when the writer has failed or the file cannot be written.
    BOOL SaveToFile();

    // Refuses the stream: a record that knows better than its chunk's length
    // why it cannot be written says so here, before it ends its chunk. Only
    // the first reason is kept.
    void Fail(const CString& reason);

private:
    bool FitsCount(std::size_t count, const char* what);

    std::vector<std::uint8_t> m_data;
    int m_nOpenChunk = -1;   // offset of the open chunk's head
    CString m_strPath;
    CString m_strFailure;
};

constexpr std::uint32_t kLnfMagic = MakeScoreTag("LNF ");
constexpr std::uint32_t kLnfMagicAlternative = MakeScoreTag("LMNF");
constexpr std::uint16_t kLnfCurrentVersion = 586;
constexpr int kLnfChunkHeadSize = 10;
constexpr int kLnfMaxCount = 0xFFFF;

} // namespace jx
