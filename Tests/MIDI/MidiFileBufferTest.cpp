// The file byte buffer: its growth rule, variable-length quantities, chunk
// heads, reads that stop at the end, and loading and saving whole files.
#include "CMidiFileBuffer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Drives one byte buffer whose single cursor serves both writing and reading, so a test that has
// written must set the position back before it reads. The helper copies the valid bytes from the
// start up to the length, wherever the cursor stands. Reads that cannot be completed are expected
// to leave the cursor and the caller's variable untouched, which is why the outputs start with
// recognisable values. Files are saved and loaded through the path given to the constructor,
// inside a temporary folder.
std::vector<std::uint8_t> BufferBytes(const CMidiFileBuffer& buffer)
{
    return {buffer.GetData(), buffer.GetData() + buffer.GetLength()};
}

TEST(MidiFileBuffer, VariableLengthQuantitiesBothWays)
{
    // Each byte carries seven bits, highest group first, and all but the last have the top bit
    // set: 128 is 1 * 128 + 0, hence 0x81 0x00. The pairs 127/128 and 0x3FFF/0x4000 sit on either
    // side of a length change; 0x0FFFFFFF fills the 28 bits of four bytes.
    const struct {
        std::uint32_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{0, {0x00}},
                 {127, {0x7F}},
                 {128, {0x81, 0x00}},
                 {0x3FFF, {0xFF, 0x7F}},
                 {0x4000, {0x81, 0x80, 0x00}},
                 {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const auto& c : cases) {
        CMidiFileBuffer written;
        ASSERT_TRUE(written.WriteVarLen(c.value));
        EXPECT_EQ(BufferBytes(written), c.bytes) << c.value;
        CMidiFileBuffer read(static_cast<int>(c.bytes.size()), c.bytes.data());
        // No case holds 1, so a read that succeeds without storing its result is noticed, even for
        // the value 0.
        std::uint32_t value = 1;
        EXPECT_TRUE(read.ReadVarLen(value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(read.GetRemaining(), 0);
    }
}

TEST(MidiFileBuffer, DamagedQuantitiesAreRefusedInPlace)
{
    // Four continuation bytes already exceed the four-byte limit; the second case ends while
    // another byte is announced; the third has nothing to read.
    const std::vector<std::uint8_t> cases[] = {{0x81, 0x80, 0x80, 0x80, 0x00}, {0x81, 0x80}, {}};
    for (const auto& bytes : cases) {
        CMidiFileBuffer buffer(static_cast<int>(bytes.size()), bytes.data());
        std::uint32_t value = 7;
        EXPECT_FALSE(buffer.ReadVarLen(value)) << bytes.size() << " bytes";
        EXPECT_EQ(buffer.GetPosition(), 0);
        EXPECT_EQ(value, 7u);
    }
}

TEST(MidiFileBuffer, GrowsByDoublingAndShrinksBelowHalf)
{
    CMidiFileBuffer buffer;
    buffer.SetSize(100);
    // The address shows whether the array was replaced. 60 * 2 is not below 100, so it stays; 40 *
    // 2 is, so the capacity drops to exactly 40.
    const std::uint8_t* array = buffer.GetData();
    buffer.SetSize(60);
    EXPECT_EQ(buffer.GetData(), array) << "60 is at least half of 100";
    EXPECT_EQ(buffer.GetCapacity(), 100);
    buffer.SetSize(40);
    EXPECT_EQ(buffer.GetCapacity(), 40);
    EXPECT_EQ(buffer.GetLength(), 40);

    // From a capacity of 10, 11 is served by doubling to 20, but 50 exceeds the double and gets
    // exactly 50.
    const struct {
        int to, capacity;
    } growth[] = {{11, 20}, {50, 50}};
    for (const auto& c : growth) {
        CMidiFileBuffer grown;
        grown.SetSize(10);
        grown.SetSize(c.to);
        EXPECT_EQ(grown.GetCapacity(), c.capacity) << c.to;
    }

    CMidiFileBuffer kept;
    const std::uint8_t text[] = {1, 2, 3, 4, 5, 6};
    // Writing leaves the cursor at 6, beyond the single byte that the next call keeps.
    kept.WriteBytes(6, text);
    kept.SetSize(1);
    EXPECT_EQ(kept.GetPosition(), 1) << "the cursor stays inside the valid bytes";
    kept.SetSize(0);
    EXPECT_EQ(kept.GetData(), nullptr);
    EXPECT_EQ(kept.GetCapacity(), 0);
}

TEST(MidiFileBuffer, NumbersAndChunkHeads)
{
    CMidiFileBuffer buffer;
    buffer.WriteTag("MThd");
    buffer.WriteU32(6);
    buffer.WriteU16(0x1234);
    EXPECT_EQ(BufferBytes(buffer), (std::vector<std::uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0x12, 0x34}));

    buffer.SetPosition(0);
    std::uint32_t length = 0;
    // Since a wrong tag costs nothing, a caller can test the same eight bytes for one tag after
    // another, as the next read does.
    EXPECT_FALSE(buffer.ReadChunkHeader(CMidiFileBuffer::kTagTrack, length));
    EXPECT_EQ(buffer.GetPosition(), 0) << "another tag leaves the cursor";
    EXPECT_TRUE(buffer.ReadChunkHeader(CMidiFileBuffer::kTagHeader, length));
    EXPECT_EQ(length, 6u);

    // The length is passed because the text contains zero bytes. Seven bytes are one short of a
    // tag plus a 32-bit length.
    CMidiFileBuffer shortHead(7, "MThd\0\0\0");
    EXPECT_FALSE(shortHead.ReadChunkHeader(CMidiFileBuffer::kTagHeader, length));
    EXPECT_EQ(shortHead.GetPosition(), 0);
    // Only the head must be present: the nine bytes it announces do not follow, and the read still
    // succeeds.
    CMidiFileBuffer exactHead(8, "MTrk\0\0\0\x09");
    EXPECT_TRUE(exactHead.ReadChunkHeader(CMidiFileBuffer::kTagTrack, length));
    EXPECT_EQ(length, 9u);
}

TEST(MidiFileBuffer, ReadsStopAtTheEnd)
{
    CMidiFileBuffer buffer(6, "RIFFab");
    EXPECT_EQ(buffer.ReadU32LE(), 0x46464952u);
    // A returned 0 could also be a stored 0, so only the unmoved cursor shows that nothing was
    // read.
    EXPECT_EQ(buffer.ReadU32LE(), 0u) << "two bytes left";
    EXPECT_EQ(buffer.GetPosition(), 4);
    EXPECT_TRUE(buffer.ReadString(3).IsEmpty());
    std::uint8_t two[3];
    EXPECT_FALSE(buffer.ReadBytes(3, two));
    EXPECT_EQ(buffer.GetPosition(), 4);
    EXPECT_STREQ(static_cast<const char*>(buffer.ReadString(2)), "ab");
    std::uint8_t byte = 9;
    EXPECT_FALSE(buffer.ReadByte(byte));
    EXPECT_EQ(byte, 9);
}

TEST(MidiFileBuffer, SavesAllBytesAndLoadsThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("song.mid").toStdString();
    CMidiFileBuffer saved(path.c_str());
    saved.WriteBytes(5, "12345");
    // A save that started at the cursor would write only "345".
    saved.SetPosition(2);
    ASSERT_TRUE(saved.SaveFile(true));
    ASSERT_TRUE(saved.SaveFile(false));

    CMidiFileBuffer loaded(path.c_str());
    ASSERT_TRUE(loaded.LoadFile());
    EXPECT_EQ(loaded.GetPosition(), 0);
    EXPECT_STREQ(static_cast<const char*>(loaded.ReadString(loaded.GetLength())), "1234512345")
        << "every valid byte, whatever the cursor; the second save appends";

    const std::string emptyPath = dir.filePath("empty.mid").toStdString();
    // A file of no bytes loads successfully, unlike the missing one below.
    std::ofstream(emptyPath, std::ios::binary).close();
    CMidiFileBuffer empty(emptyPath.c_str());
    EXPECT_TRUE(empty.LoadFile());
    EXPECT_EQ(empty.GetLength(), 0);

    CMidiFileBuffer missing(dir.filePath("none/x.mid").toStdString().c_str());
    EXPECT_FALSE(missing.LoadFile());
    missing.WriteBytes(1, "x");
    EXPECT_FALSE(missing.SaveFile(true)) << "a folder that does not exist";
}

TEST(MidiFileBuffer, AFailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("kept.mid").toStdString();
    std::ofstream(path, std::ios::binary) << "old";
    // The file is replaced only once the new one is complete: a target that
    // is a folder cannot be replaced, and the folder's files stay.
    const std::string folder = dir.filePath("folder.mid").toStdString();
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    std::ofstream(folder + "/inside", std::ios::binary) << "x";
    CMidiFileBuffer buffer(folder.c_str());
    buffer.WriteBytes(3, "new");
    EXPECT_FALSE(buffer.SaveFile(true));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/inside")));

    // Here an ordinary file is the target; reading it whole would show "oldnew" if the save had
    // appended.
    CMidiFileBuffer good(path.c_str());
    good.WriteBytes(3, "new");
    EXPECT_TRUE(good.SaveFile(true));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
}

} // namespace
} // namespace jx::test
