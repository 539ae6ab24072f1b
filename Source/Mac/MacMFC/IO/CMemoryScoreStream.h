// A score stream held in memory: what is written is appended to a byte
// buffer, what is read comes from a read position in the same buffer. Used
// where score records travel without a file (copies of option sets) and to
// read records given as bytes.
#pragma once

#include "IO/ScoreStream.h"

#include <vector>

namespace jx {

class CMemoryScoreStream : public CScoreStreamReader, public CScoreStreamWriter {
public:
    explicit CMemoryScoreStream(std::uint16_t version = kScoreStreamCurrentVersion) : m_nVersion(version) {}
    // Reads the given bytes as a stream of that version.
    CMemoryScoreStream(std::vector<std::uint8_t> bytes, std::uint16_t version);

    std::uint16_t GetVersion() const override { return m_nVersion; }
    std::uint8_t ReadU8() override;
    std::uint16_t ReadU16() override;
    std::uint32_t ReadU32() override;
    void ReadRaw(void* destination, int count) override;
    void Skip(int count) override;
    // Before the encoding-byte version the text is Latin-1 and is converted.
    CString ReadString() override;
    int PeekU8() const override;

    void WriteU8(std::uint8_t value) override { m_data.push_back(value); }
    void WriteU16(std::uint16_t value) override;
    void WriteU32(std::uint32_t value) override;
    // A text of more than 65535 bytes cannot be counted: it is cut there.
    void WriteString(const CString& text) override;

    const std::vector<std::uint8_t>& GetData() const { return m_data; }
    int GetPosition() const { return m_nPosition; }

private:
    // Throws endOfFile unless count more bytes lie ahead.
    void Require(int count) const;
    std::uint32_t ReadNumber(int count);

    std::vector<std::uint8_t> m_data;
    int m_nPosition = 0;
    std::uint16_t m_nVersion;
};

} // namespace jx
