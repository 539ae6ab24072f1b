// The big-endian score stream as the class library sees it: the numbers,
// counted strings and look-ahead that records inside a score file need. The
// score layer's reader and writer stand behind it for files; the in-memory
// stream (CMemoryScoreStream) keeps the bytes itself.
#pragma once

#include "CString.h"

#include <cstdint>

namespace jx {

// The first version whose counted strings carry an encoding byte.
inline constexpr std::uint16_t kScoreStreamEncodingByteVersion = 583;
// The version written now.
inline constexpr std::uint16_t kScoreStreamCurrentVersion = 586;

// Reads fail by throwing (the in-memory stream throws a CArchiveException
// with the cause endOfFile) and never read outside the data.
class CScoreStreamReader {
public:
    virtual ~CScoreStreamReader() = default;

    // The file version every versioned record tests.
    virtual std::uint16_t GetVersion() const = 0;

    virtual std::uint8_t ReadU8() = 0;
    virtual std::uint16_t ReadU16() = 0;
    virtual std::uint32_t ReadU32() = 0;
    // Bytes in stored order.
    virtual void ReadRaw(void* destination, int count) = 0;
    virtual void Skip(int count) = 0;
    // A counted string as UTF-8; the text ends at its first zero byte.
    virtual CString ReadString() = 0;
    // The next byte without consuming it; -1 at the end of the data.
    virtual int PeekU8() const = 0;
};

class CScoreStreamWriter {
public:
    virtual ~CScoreStreamWriter() = default;

    virtual void WriteU8(std::uint8_t value) = 0;
    virtual void WriteU16(std::uint16_t value) = 0;
    virtual void WriteU32(std::uint32_t value) = 0;
    // A counted string: encoding byte 3, 16-bit byte count, the UTF-8 bytes.
    virtual void WriteString(const CString& text) = 0;
};

} // namespace jx
