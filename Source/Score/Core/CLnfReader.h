// Reader of the big-endian score stream: holds a whole file, or a copy of a
// writer's buffer, and hands out numbers, counted strings, blobs, id lists
// and fixed-size text fields from a read position.
//
// Every read is checked: a read that would reach past the end of the data,
// or past the end of the chunk being read (see SetChunkEnd), throws a
// CLnfFormatException and leaves the position where it was. So is every
// encoding byte. Record readers need no checks of their own for the
// stream's size; values that index tables they validate with
// CheckValue.
#pragma once

#include "CString.h"
#include "Core/ScoreIds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx {

class CLnfWriter;
class CScoreDocumentCore;

class CLnfReader {
public:
    // An empty reader for the file at path; LoadFile reads it.
    CLnfReader(const CString& path, CScoreDocumentCore* document);
    // A reader over a copy of the writer's bytes, read as the current
    // version from position 0 without a file header.
    CLnfReader(const CLnfWriter& writer, CScoreDocumentCore* document);
    CLnfReader(const CLnfReader&) = delete;
    CLnfReader& operator=(const CLnfReader&) = delete;

    // Reads the whole file (a path beginning with ":" names a Qt resource).
    // FALSE, the reader left empty, when it cannot be read.
    BOOL LoadFile();
    // Magic and version at the position; FALSE when fewer than 6 bytes are left.
    BOOL ReadHeader();

    void ReadBE(void* destination, int n);
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int16_t ReadI16();
    std::int32_t ReadI32();
    void ReadRaw(void* destination, int n);
    void Skip(int n);

    // A counted string converted to the wanted code; the text ends at its
    // first zero byte and the position passes all stored bytes.
    void ReadString(CString& out, int wantedCode);
    void ReadStdString(std::string& out, int wantedCode);
    // A fixed-size text field of capacity bytes: takes at most capacity of
    // the stored bytes, zero-fills the rest, and passes all stored bytes. A
    // converted text replaces the stored one only when it fits with its zero.
    void ReadFixedString(char* field, int capacity, int wantedCode);
    void ReadBlob(std::vector<std::uint8_t>& out);
    void ReadIdList(std::vector<ScoreId>& out);
    void ReadIntVector(std::vector<std::int32_t>& out);

    // Throws badValue unless first <= value <= last: for enumerations that
    // index tables.
    void CheckValue(long long value, long long first, long long last, const char* what) const;

    int GetPosition() const { return m_nPosition; }
    // Within the data; beyond it throws.
    void SetPosition(int position);
    int GetLength() const { return static_cast<int>(m_data.size()); }
    // The end of the chunk being read: reads stop there, and one that would
    // pass it is refused as pastChunkEnd. ClearChunkEnd reads to the end again.
    void SetChunkEnd(int end);
    void ClearChunkEnd();
    int GetChunkEnd() const { return m_nChunkEnd; }

    std::uint32_t GetMagic() const { return m_nMagic; }
    std::uint16_t GetVersion() const { return m_nVersion; }
    void SetVersion(std::uint16_t version) { m_nVersion = version; }
    const CString& GetPath() const { return m_strPath; }
    CScoreDocumentCore* GetDocument() const { return m_pDocument; }

private:
    // Throws unless n more bytes lie before the chunk end.
    void Require(int n) const;
    int ReadEncodingCode();

    std::vector<std::uint8_t> m_data;
    CString m_strPath;
    int m_nPosition = 0;
    int m_nChunkEnd = 0;
    bool m_bInChunk = false;
    CScoreDocumentCore* m_pDocument = nullptr;
    std::uint32_t m_nMagic = 0;
    std::uint16_t m_nVersion = 0;
};

// The longest distance a record may hold, in page units (about 11.6 m):
// far beyond any page, and sums and products of such values in layout stay
// within 32 and 64 bits. Larger ones are damage.
constexpr long long kLnfMaxLength = 1 << 22;

// The widest pitch word a record may hold, either sign: anchor bits, step and
// fraction take 30 bits, and the sum or difference of two such words, or one
// and a few staff heights, stays within 32 bits. Wider ones are damage.
constexpr long long kLnfMaxPitchWord = (1 << 30) - 1;

// The first version whose counted strings carry an encoding byte.
constexpr std::uint16_t kLnfVersionEncodingByte = 583;

} // namespace jx
