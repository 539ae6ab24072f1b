/*
 * Checks the in-memory score stream: the byte layout it writes, the two string forms it reads, and
 * its refusal to read past the end. Reads start at the first byte whatever has been written, so a
 * stream can be filled and read back without rewinding.
 */
#include "IO/CMemoryScoreStream.h"

#include "CArchiveException.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// The archive cause of a failed read; -1 when it did not fail.
template <class Read>
int MemoryStreamReadCause(Read read)
{
    try {
        read();
    } catch (CArchiveException* e) {
        // The cause is copied first because Delete may free the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(CMemoryScoreStream, NumbersAndStringsAreBigEndianAndReadBack)
{
    CMemoryScoreStream stream;
    stream.WriteU8(0x61);
    stream.WriteU16(0x1234);
    stream.WriteU32(0x89ABCDEF);
    stream.WriteString("Gr\xC3\xBC\xC3\x9F");
    // The string is stored as a code byte 3, a big-endian 16-bit count and the UTF-8 bytes; the
    // count 0, 6 is in bytes, not in the four characters.
    EXPECT_EQ(stream.GetData(), (std::vector<std::uint8_t>{0x61, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 3, 0, 6, 'G', 'r',
                                                           0xC3, 0xBC, 0xC3, 0x9F}));
    EXPECT_EQ(stream.PeekU8(), 0x61);
    EXPECT_EQ(stream.ReadU8(), 0x61);
    EXPECT_EQ(stream.ReadU16(), 0x1234);
    EXPECT_EQ(stream.ReadU32(), 0x89ABCDEFu);
    EXPECT_STREQ(stream.ReadString(), "Gr\xC3\xBC\xC3\x9F");
    // At the end peeking answers -1 and does not throw, unlike reading.
    EXPECT_EQ(stream.PeekU8(), -1);
}

TEST(CMemoryScoreStream, OldStringsHaveNoCodeByteAndAreLatin1)
{
    // "\xE9t\xE9", then a text cut at its zero byte whose stored bytes are all passed.
    CMemoryScoreStream old({0, 3, 0xE9, 't', 0xE9, 0, 5, 'a', 'b', 0, 'c', 'd', 7}, 582);
    EXPECT_STREQ(old.ReadString(), "\xC3\xA9t\xC3\xA9");
    EXPECT_STREQ(old.ReadString(), "ab");
    EXPECT_EQ(old.ReadU8(), 7);
}

TEST(CMemoryScoreStream, ReadsPastTheEndThrowAndStayInPlace)
{
    CMemoryScoreStream stream({1, 2, 3}, 586);
    EXPECT_EQ(MemoryStreamReadCause([&] { stream.ReadU32(); }), CArchiveException::endOfFile);
    // Three bytes cannot fill a 32-bit read, and none of them may be consumed by the attempt.
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(MemoryStreamReadCause([&] { stream.Skip(4); }), CArchiveException::endOfFile);
    EXPECT_EQ(MemoryStreamReadCause([&] { stream.Skip(-1); }), CArchiveException::endOfFile);
    // A string whose count reaches past the end.
    CMemoryScoreStream text({3, 0, 9, 'a'}, 586);
    EXPECT_EQ(MemoryStreamReadCause([&] { text.ReadString(); }), CArchiveException::endOfFile);
}

} // namespace
} // namespace jx
