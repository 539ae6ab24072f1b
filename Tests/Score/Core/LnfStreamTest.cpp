/*
 * Pins down the byte format that CLnfWriter produces and CLnfReader accepts, from single numbers
 * and strings to chunks and whole files. Most tests write into memory and hand the writer to a
 * reader, then check the position as well as the values, because an item that is read correctly
 * but passed wrongly spoils what follows. The two classes fail differently: the reader throws a
 * CLnfFormatException with a cause, while the writer remembers a failure that HasFailed reports
 * and that makes SaveToFile refuse.
 */
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

namespace jx {
namespace {

std::vector<std::uint8_t> LnfStreamBytes(const CLnfWriter& writer)
{
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetLength());
}

// Runs a read that must be refused; answers the cause.
template <class Read>
CLnfFormatException::Cause LnfStreamRefusal(Read read)
{
    try {
        read();
    } catch (CLnfFormatException* e) {
        // The exception is thrown as a pointer and must be released with Delete, so the cause is
        // copied out first.
        const auto cause = e->m_cause;
        e->Delete();
        return cause;
    }
    ADD_FAILURE() << "the read was not refused";
    // Reached only when nothing was thrown. The test has already failed by then, and the value
    // just completes the function.
    return CLnfFormatException::badValue;
}

TEST(LnfStream, NumbersAreBigEndianAndReadBack)
{
    CLnfWriter writer;
    writer.WriteU8(0xAB);
    writer.WriteU16(0x1234);
    writer.WriteU32(0x89ABCDEF);
    writer.WriteI32(-2);
    // The highest byte comes first: 0x1234 is stored as 12 34, and -2 as FF FF FF FE.
    EXPECT_EQ(LnfStreamBytes(writer), (std::vector<std::uint8_t>{0xAB, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 0xFF,
                                                                 0xFF, 0xFF, 0xFE}));

    CLnfReader reader(writer, nullptr);
    // No header was written or read, so the reader starts out with the current version.
    EXPECT_EQ(reader.GetVersion(), kLnfCurrentVersion);
    EXPECT_EQ(reader.ReadU8(), 0xAB);
    EXPECT_EQ(reader.ReadU16(), 0x1234);
    EXPECT_EQ(reader.ReadU32(), 0x89ABCDEFu);
    EXPECT_EQ(reader.ReadI32(), -2);
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
}

TEST(LnfStream, CountedItemsRoundTrip)
{
    CLnfWriter writer;
    writer.WriteString("Stück", kLnfEncodingUtf8);
    writer.WriteString("\xE9t\xE9", kLnfEncodingLatin1);   // converted on writing
    const std::uint8_t blob[] = {1, 2, 3};
    writer.WriteBlob(blob, 3);
    writer.WriteIdList({7, 0x01020304});
    writer.WriteIntVector({-1, 5});

    CLnfReader reader(writer, nullptr);
    CString text;
    reader.ReadString(text, kLnfEncodingUtf8);
    EXPECT_EQ(text, "Stück");
    reader.ReadString(text, kLnfEncodingUtf8);
    // The three Latin-1 bytes were stored as UTF-8, where each E9 becomes C3 A9, so five bytes
    // come back.
    EXPECT_EQ(text, "\xC3\xA9t\xC3\xA9");
    std::vector<std::uint8_t> bytes;
    reader.ReadBlob(bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    std::vector<ScoreId> ids;
    reader.ReadIdList(ids);
    EXPECT_EQ(ids, (std::vector<ScoreId>{7, 0x01020304}));
    std::vector<std::int32_t> values;
    reader.ReadIntVector(values);
    EXPECT_EQ(values, (std::vector<std::int32_t>{-1, 5}));
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
}

TEST(LnfStream, OldVersionStringsAreLatin1WithoutEncodingByte)
{
    CLnfWriter writer;
    // The old layout is a 2-byte length followed directly by the text, here one byte.
    writer.WriteU16(1);
    writer.WriteU8(0xE9);
    CLnfReader reader(writer, nullptr);
    // Must come before the read: under the current version the first length byte would be taken as
    // an encoding byte.
    reader.SetVersion(582);
    std::string text;
    reader.ReadStdString(text, kLnfEncodingUtf8);
    EXPECT_EQ(text, "\xC3\xA9");
    // Two length bytes and one stored byte make 3, although the converted text is two bytes long.
    EXPECT_EQ(reader.GetPosition(), 3);
}

TEST(LnfStream, StringEndsAtItsFirstZeroButPassesAllBytes)
{
    CLnfWriter writer;
    writer.WriteU8(kLnfEncodingUtf8);
    writer.WriteU16(5);
    // The length is passed explicitly because the text has a zero inside. The reader must pass
    // "cd" as well, or the 0x42 after it would not be found.
    writer.WriteRaw("ab\0cd", 5);
    writer.WriteU8(0x42);
    CLnfReader reader(writer, nullptr);
    CString text;
    reader.ReadString(text, kLnfEncodingUtf8);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(reader.ReadU8(), 0x42);
}

TEST(LnfStream, FixedStringsAreCutAndZeroFilled)
{
    CLnfWriter writer;
    // The x bytes after the zero are leftovers of the buffer. They must come out as zeros in the
    // stream, which the byte comparison below checks.
    char field[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 'x'};
    writer.WriteFixedString(field, 8, kLnfEncodingUtf8);
    EXPECT_EQ(LnfStreamBytes(writer), (std::vector<std::uint8_t>{3, 0, 8, 'a', 'b', 0, 0, 0, 0, 0, 0}));
    writer.WriteFixedString("abcdefghijklmnopqrst", 20, kLnfEncodingUtf8);
    writer.WriteU8(0x42);

    CLnfReader reader(writer, nullptr);
    char wide[16];
    // Filled with z beforehand, so that a tail the reader failed to clear would show.
    std::memset(wide, 'z', sizeof wide);
    reader.ReadFixedString(wide, 16, kLnfEncodingUtf8);
    EXPECT_STREQ(wide, "ab");
    EXPECT_EQ(wide[15], 0) << "the rest of the field is zero-filled";
    char narrow[12];
    reader.ReadFixedString(narrow, 12, kLnfEncodingUtf8);
    // The 20 stored characters are cut to the 12 that fit, with no terminating zero, so the field
    // must be compared by length and not as a C string.
    EXPECT_EQ(std::string(narrow, 12), "abcdefghijkl");
    EXPECT_EQ(reader.ReadU8(), 0x42) << "all 20 stored bytes are passed";
}

TEST(LnfStream, ChunkHeadFramesTheWholeChunk)
{
    CLnfWriter writer;
    writer.BeginChunk(MakeScoreTag("note"), 0x11223344);
    writer.EndChunk();
    // The length 10 includes the head itself: 4 bytes of tag, 2 of length and 4 of id.
    EXPECT_EQ(LnfStreamBytes(writer),
              (std::vector<std::uint8_t>{'n', 'o', 't', 'e', 0, 10, 0x11, 0x22, 0x33, 0x44}));
    writer.BeginChunk(MakeScoreTag("rest"), 1);
    writer.WriteU32(0);
    writer.EndChunk();
    // The second chunk starts at byte 10, so its length field is at bytes 14 and 15. Byte 15 is
    // the low one: 10 for the head plus 4 for the body.
    EXPECT_EQ(writer.GetData()[15], 14);
    EXPECT_FALSE(writer.HasFailed());
}

TEST(LnfStream, ReadsPastTheDataAreRefusedInPlace)
{
    CLnfWriter writer;
    writer.WriteU8(kLnfEncodingUtf8);
    writer.WriteU16(40);   // a string longer than what follows
    writer.WriteRaw("abc", 3);
    CLnfReader reader(writer, nullptr);
    CString text;
    EXPECT_EQ(LnfStreamRefusal([&] { reader.ReadString(text, kLnfEncodingUtf8); }), CLnfFormatException::pastEnd);
    // The refused string leaves the position at the start of the item, not behind the encoding
    // byte and length already looked at.
    EXPECT_EQ(reader.GetPosition(), 0);
    // The stream holds 6 bytes in all: 1, 2 and 3.
    EXPECT_EQ(LnfStreamRefusal([&] { reader.Skip(7); }), CLnfFormatException::pastEnd);

    // The chunk end now lies before the end of the data. Four bytes are still there from position
    // 0, but only two belong to the chunk, hence the different cause.
    reader.SetChunkEnd(2);
    EXPECT_EQ(LnfStreamRefusal([&] { reader.ReadU32(); }), CLnfFormatException::pastChunkEnd);
    EXPECT_EQ(LnfStreamRefusal([&] { reader.CheckValue(12, 1, 11, "clef kind"); }), CLnfFormatException::badValue);
}

TEST(LnfStream, UnknownEncodingBytesAreRefused)
{
    // Everything but the encoding byte is well formed, so the cause can only be that byte.
    for (int code : {0, 2, 4, 255}) {
        CLnfWriter writer;
        writer.WriteU8(static_cast<std::uint8_t>(code));
        writer.WriteU16(1);
        writer.WriteU8('a');
        CLnfReader reader(writer, nullptr);
        std::string text;
        EXPECT_EQ(LnfStreamRefusal([&] { reader.ReadStdString(text, kLnfEncodingUtf8); }),
                  CLnfFormatException::badValue)
            << "code " << code;
    }
}

TEST(LnfStream, OversizedItemsAndChunksAreRefusedNotWrapped)
{
    CLnfWriter strings;
    strings.WriteString(CString('x', 70000), kLnfEncodingUtf8);
    EXPECT_TRUE(strings.HasFailed());
    // Nothing at all is written for the refused string, not even its encoding byte or length.
    EXPECT_EQ(strings.GetLength(), 0);

    CLnfWriter chunks;
    chunks.BeginChunk(MakeScoreTag("text"), 1);
    for (int i = 0; i < 20000; ++i)
        chunks.WriteU32(0);
    // The body of 80000 bytes is accepted piece by piece; the check falls here, where the 2-byte
    // length has to be filled in. Cut to 16 bits, 80010 would become 14474.
    chunks.EndChunk();
    EXPECT_TRUE(chunks.HasFailed());
    EXPECT_NE(chunks.GetFailure().Find("65535"), -1);
}

class LnfStreamFile : public ::testing::Test {
protected:
    // The files go into the system's temporary folder under fixed names, so each test uses a name
    // of its own.
    QString Path(const char* name) const { return QDir::tempPath() + "/" + name; }
};

TEST_F(LnfStreamFile, SavedFileLoadsBack)
{
    const CString path(Path("saved.lnf"));
    CLnfWriter writer(path);
    writer.WriteHeader();
    writer.WriteString("title", kLnfEncodingUtf8);
    ASSERT_TRUE(writer.SaveToFile());

    CLnfReader reader(path, nullptr);
    // The order matters: LoadFile brings the bytes into memory, and ReadHeader then takes the
    // magic and version from them, leaving the position at the title.
    ASSERT_TRUE(reader.LoadFile());
    ASSERT_TRUE(reader.ReadHeader());
    EXPECT_EQ(reader.GetMagic(), kLnfMagic);
    EXPECT_EQ(reader.GetVersion(), 586);
    CString text;
    reader.ReadString(text, kLnfEncodingUtf8);
    EXPECT_EQ(text, "title");
}

TEST_F(LnfStreamFile, FailedWriterLeavesTheOldFileAlone)
{
    const QString path = Path("old.lnf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The inner block closes the file, so its contents are on disk before the writer is used.
        old.write("keep me");
    }
    // Braces are needed: with parentheses this line would declare a function taking a CString.
    CLnfWriter writer{CString(path)};
    writer.BeginChunk(MakeScoreTag("text"), 1);
    writer.WriteRaw(std::vector<char>(70000).data(), 70000);
    writer.EndChunk();
    // The failure arose while the chunk was built, and saving must refuse before it touches the
    // existing file.
    EXPECT_FALSE(writer.SaveToFile());
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("keep me"));
}

TEST_F(LnfStreamFile, MissingFileLeavesTheReaderEmpty)
{
    CLnfReader reader(CString(Path("missing.lnf")), nullptr);
    EXPECT_FALSE(reader.LoadFile());
    EXPECT_EQ(reader.GetLength(), 0);
    // After a failed load, reading the header answers false instead of throwing, unlike the reads
    // past the end tested above.
    EXPECT_FALSE(reader.ReadHeader());
}

} // namespace
} // namespace jx
