/*
 * Checks drum patterns from tick arithmetic and the measure walk to their files on disk. Patterns
 * are built in memory, turned into bytes or saved, and loaded again by name through the built-in,
 * user and program folders. Expected sizes follow from the file form: 15 header bytes and 9 per
 * event. The file tests share real folders, so the fixture empties the user and program folders
 * before and after each one.
 */
#include "AppFolders.h"
#include "IO/CFile.h"
#include "FileSizeLimit.h"
#include "Tables/CDrumData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>


#include <vector>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Offset and length count thousandths of a beat, so the default length is one whole beat. The
// casts narrow silently; arguments must fit the event's fields.
tagDrumEvent Stroke(int measure, int beat, int offset, int key, int length = 1000, int velocity = 85)
{
    tagDrumEvent event;
    event.measure = static_cast<std::uint16_t>(measure);
    event.beat = static_cast<std::uint8_t>(beat);
    event.offset = static_cast<std::uint16_t>(offset);
    event.key = static_cast<std::uint8_t>(key);
    event.length = static_cast<std::uint16_t>(length);
    event.velocity = static_cast<std::uint8_t>(velocity);
    return event;
}

// One measure with a stroke on each of four beats. The file tests count on these four events and
// the 51 bytes they make: 15 + 4 * 9.
CDrumData Click(const char* name)
{
    CDrumData pattern;
    pattern.SetName(name);
    for (int beat = 0; beat < 4; ++beat)
        pattern.AddEvent(Stroke(0, beat, 0, 77));
    return pattern;
}

QString Q(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

// The assertion leaves only this helper: on a failed open the test is marked failed but its body
// goes on.
void WriteFile(const CString& path, const Bytes& bytes)
{
    QFile file(Q(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A file that cannot be opened reads as empty, so comparing it with a pattern's bytes fails
// instead of stopping the test.
Bytes ReadFile(const CString& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// The user folder lies in Qt's test locations; the program folder beside
// the test executable. Both are emptied around every test.
class DrumPatterns : public ::testing::Test {
protected:
    // Must come before any folder is asked for: Clean deletes the user folder with all its
    // contents, and test mode keeps that away from the user's own patterns.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    static void TearDownTestSuite() { QStandardPaths::setTestModeEnabled(false); }
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        QDir(Q(GetPatternFolder(kDrumFolderUser))).removeRecursively();
        QDir(Q(GetPatternFolder(kDrumFolderProgram))).removeRecursively();
    }
    static CString UserFile(const char* name)
    {
        CDrumData pattern;
        pattern.SetName(name);
        return GetPatternPath(pattern, kDrumFolderUser, true);
    }
};

TEST(DrumEventTicks, BeatsDivideTheRealMeasure)
{
    // 480 ticks in 4 beats: a beat is 120 ticks.
    EXPECT_EQ(Stroke(0, 1, 500, 36).StartTick(480, 4), 180);
    // A quarter beat is 250 * 120 / 1000 = 30 ticks. The next check has a length of 0.12 ticks,
    // which is raised to 1 so that a stroke never has zero length.
    EXPECT_EQ(Stroke(0, 0, 0, 36, 250).LengthTicks(480, 4), 30);
    EXPECT_EQ(Stroke(0, 0, 0, 36, 1).LengthTicks(480, 4), 1);
    // A 4-beat pattern in 3/4 places its beats on the measure's own beats.
    EXPECT_EQ(Stroke(0, 3, 0, 36).StartTick(360, 3), 360);

    // 185 ticks are one beat of 120 and 65 left over; 65 * 1000 / 120 is 541.67, cut to 541. The
    // length is 60 * 1000 / 120 = 500.
    tagDrumEvent event;
    event.SetFromTicks(185, 60, 480, 4);
    EXPECT_EQ(event.beat, 1);
    EXPECT_EQ(event.offset, 541);
    EXPECT_EQ(event.length, 500);
    // A measure without beats or shorter than its beats divides by nothing.
    event.SetFromTicks(5, 5, 0, 0);
    // Two ticks over four beats would give beats of zero ticks; a beat counts as at least one, so
    // beat 2 starts at tick 2.
    EXPECT_EQ(Stroke(0, 2, 0, 36).StartTick(2, 4), 2);
}

TEST(DrumPatternWalk, ThePatternRepeatsFromTheRangesFirstMeasure)
{
    // The events are added out of measure order on purpose: the walk must still gather both
    // strokes of measure 0. Beat 2 is the highest used, hence three beats.
    CDrumData pattern;
    pattern.AddEvent(Stroke(0, 0, 0, 36));
    pattern.AddEvent(Stroke(1, 0, 0, 38));
    pattern.AddEvent(Stroke(0, 2, 0, 36));
    // Measures are counted from here: 10, 12 and 14 play the pattern's first measure, with two
    // strokes on key 36, while 11 and 13 play the second, with key 38.
    pattern.SetFirstMeasure(10);
    EXPECT_EQ(pattern.GetMeasures(), 2);
    EXPECT_EQ(pattern.GetBeats(), 3);
    for (int measure = 10; measure <= 14; ++measure) {
        SCOPED_TRACE(measure);
        pattern.BeginMeasure(measure);
        std::vector<int> keys;
        while (const tagDrumEvent* event = pattern.NextEvent())
            keys.push_back(event->key);
        EXPECT_EQ(keys, (measure % 2 == 0 ? std::vector<int>{36, 36} : std::vector<int>{38}));
    }
    // Before the range the difference wraps as an unsigned number.
    pattern.BeginMeasure(9);
    // 9 - 10 becomes the largest unsigned number; both pattern measures hold events, so some event
    // must come.
    ASSERT_NE(pattern.NextEvent(), nullptr);

    CDrumData empty;
    EXPECT_FALSE(empty.HasEvents());
    empty.BeginMeasure(0);
    EXPECT_EQ(empty.NextEvent(), nullptr);
}

TEST(DrumPatternHeader, NamesCategoriesAndTheInvariant)
{
    CDrumData pattern;
    // The folder is dropped and the name ends at the first dot, not the last.
    pattern.SetNameFromFile("/some/folder/Swing.old.jxd");
    EXPECT_EQ(pattern.GetName(), "Swing");
    EXPECT_STREQ(GetStyleCategoryName(0), "Rock");
    EXPECT_STREQ(GetStyleCategoryName(3), "Rhytm & Blues");
    EXPECT_STREQ(GetStyleCategoryName(23), "Waltz");
    EXPECT_STREQ(GetStyleCategoryName(24), "Unknown");
    EXPECT_STREQ(GetStyleCategoryName(30), "Unknown");

    pattern.ExtendMeasures(5);
    // The stroke needs only two measures, so the count of five stands, while beat 6 raises the
    // beats to 7.
    pattern.AddEvent(Stroke(1, 6, 0, 36));
    EXPECT_EQ(pattern.GetMeasures(), 5);   // never lowered
    EXPECT_EQ(pattern.GetBeats(), 7);
    pattern.Clear();
    EXPECT_TRUE(pattern.GetName().IsEmpty());
    EXPECT_FALSE(pattern.HasEvents());
    // Clear takes away name and events but leaves the beat count.
    EXPECT_EQ(pattern.GetBeats(), 7);
}

TEST_F(DrumPatterns, EveryBuiltInPatternLoadsWithItsEvents)
{
    const QStringList files = QDir(Q(GetPatternFolder(kDrumFolderBuiltIn))).entryList({"*.jxd"}, QDir::Files);
    // The exact count keeps the loop from passing on an empty or wrong folder; it has to change
    // whenever a built-in pattern is added or removed.
    ASSERT_EQ(files.size(), 104);
    for (const QString& file : files) {
        CDrumData pattern;
        pattern.SetNameFromFile(CString(file.toUtf8().constData()));
        SCOPED_TRACE(static_cast<const char*>(pattern.GetName()));
        ASSERT_TRUE(pattern.Load(true));
        EXPECT_TRUE(pattern.HasEvents());
        EXPECT_LT(pattern.GetCategory(), kDrumStyleCategories);
    }

    // The shipped file must equal the pattern built here byte for byte, which pins the written
    // form as well as the reading. The name is not part of the bytes.
    CDrumData click = Click("Click 4_4");
    CDrumData loaded;
    loaded.SetName("Click 4_4");
    ASSERT_TRUE(loaded.Load(true));
    EXPECT_EQ(loaded.GetEvents(), click.GetEvents());
    EXPECT_EQ(ReadFile(GetPatternFolder(kDrumFolderBuiltIn) + "/Click 4_4.jxd"), click.ToBytes());

    CDrumData chaCha;
    chaCha.SetName("Sweet 16 Cha-cha");
    ASSERT_TRUE(chaCha.Load(true));
    EXPECT_EQ(chaCha.GetEvents().size(), 494u);
    EXPECT_EQ(chaCha.GetCategory(), 14);
    EXPECT_EQ(chaCha.GetBeats(), 4);
    EXPECT_EQ(chaCha.GetMeasures(), 16);
    // 15 + 494 * 9 = 4461, so the file holds the header and the events and nothing more.
    EXPECT_EQ(ReadFile(GetPatternFolder(kDrumFolderBuiltIn) + "/Sweet 16 Cha-cha.jxd").size(), 4461u);

    // A header alone: the events stay out.
    CDrumData header;
    header.SetName("Click 6_8 (in 2)");
    ASSERT_TRUE(header.Load(false));
    EXPECT_FALSE(header.HasEvents());
    EXPECT_EQ(header.GetBeats(), 6);
}

TEST_F(DrumPatterns, SavedPatternsReadBackAndTheBuiltInFolderComesFirst)
{
    CDrumData mine = Click("My Groove");
    mine.SetCategory(16);
    // The strokes fill one measure only; the second exists just in the header and must survive the
    // round trip.
    mine.ExtendMeasures(2);
    const Bytes bytes = mine.ToBytes();
    ASSERT_EQ(bytes.size(), 51u);
    // Bytes 4 and 5 hold the format version, low byte first.
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0);
    ASSERT_TRUE(mine.Save());
    EXPECT_EQ(ReadFile(UserFile("My Groove")), bytes);
    CDrumData back;
    back.SetName("My Groove");
    ASSERT_TRUE(back.Load(true));
    EXPECT_EQ(back, mine);
    EXPECT_TRUE(back.Exists());

    // A user file with a built-in name is never read, but it exists.
    CDrumData shadow;
    shadow.SetName("Click 4_4");
    // One stroke against the built-in file's four: the event count after loading tells which file
    // was read.
    shadow.AddEvent(Stroke(0, 0, 0, 40));
    ASSERT_TRUE(shadow.Save());
    CDrumData click;
    click.SetName("Click 4_4");
    EXPECT_TRUE(click.Exists());
    ASSERT_TRUE(click.Load(true));
    EXPECT_EQ(click.GetEvents().size(), 4u);

    // The program folder is the last one asked.
    CDrumData program = Click("Beside The Program");
    // Opening a QFile for writing creates no folders, and Clean has removed this one.
    QDir().mkpath(Q(GetPatternFolder(kDrumFolderProgram)));
    WriteFile(GetPatternPath(program, kDrumFolderProgram, false), program.ToBytes());
    CDrumData found;
    found.SetName("Beside The Program");
    EXPECT_TRUE(found.Exists());
    ASSERT_TRUE(found.Load(true));
    EXPECT_EQ(found.GetEvents().size(), 4u);

    // No file anywhere: no events, the header as it was; no name: nothing.
    CDrumData missing = Click("Nowhere");
    // A value set beforehand shows that loading a pattern without a file empties the events but
    // does not reset the header.
    missing.SetCategory(5);
    EXPECT_TRUE(missing.Load(true));
    EXPECT_FALSE(missing.HasEvents());
    EXPECT_EQ(missing.GetCategory(), 5);
    EXPECT_FALSE(missing.Exists());
    CDrumData unnamed = Click("");
    EXPECT_TRUE(unnamed.Load(true));
    EXPECT_EQ(unnamed.GetEvents().size(), 4u);
}

TEST_F(DrumPatterns, DamagedFilesFailOrStopAtTheirEnd)
{
    const Bytes good = Click("x").ToBytes();
    // Overwrites bytes in a copy of the good file without lengthening it, so the values must fit
    // between the position and the end.
    auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
        Bytes bytes = good;
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
        std::size_t events;
    };
    // The version stands at byte 4, the count in bytes 11 to 14 and the records from 15. "Short
    // records" keeps 15 + 18 + 5 bytes: two whole events and part of a third. Loading fails, yet
    // the two whole events stay in the pattern, which is why the event count is checked for
    // failing cases too.
    const Case cases[] = {
        {"bad magic", with(0, {'J', 'X', 'D', 'Q'}), false, 0},
        {"version 2", with(4, {2, 0}), false, 0},
        {"version 0", with(4, {0, 0}), true, 4},
        {"short header", Bytes(good.begin(), good.begin() + 8), false, 0},
        {"no count", Bytes(good.begin(), good.begin() + 13), false, 0},
        {"count 0", with(11, {0, 0, 0, 0}), true, 0},
        {"short records", Bytes(good.begin(), good.begin() + 15 + 9 * 2 + 5), false, 2},
        // 4,000,000,000 records announced, four there: nothing is sized
        // from the count and reading stops at the file's end.
        {"huge count", with(11, {0x00, 0x28, 0x6B, 0xEE}), false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(UserFile("Damaged"), c.bytes);
        CDrumData pattern;
        pattern.SetName("Damaged");
        EXPECT_EQ(pattern.Load(true), c.loads);
        EXPECT_EQ(pattern.GetEvents().size(), c.events);
    }
}

TEST_F(DrumPatterns, AFailedSaveKeepsTheOldFile)
{
    CDrumData old = Click("Keep Me");
    ASSERT_TRUE(old.Save());
    // The copy keeps the name, so both saves aim at the same file. It grows to 4 + 39 = 43 events,
    // or 402 bytes, well over the limit of 100, while the old file has 51.
    CDrumData bigger = old;
    for (int measure = 1; measure < 40; ++measure)
        bigger.AddEvent(Stroke(measure, 0, 0, 36));

    // A file-size limit below the new file makes its write fail.
    bool saved = true;
    {
        // The limit object lives only in this block, so the result is kept outside and the files
        // are read after it is gone.
        const test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.IsSet());
        saved = bigger.Save();
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(UserFile("Keep Me")), old.ToBytes());
    // A single file shows that the failed save left no partial or temporary file behind.
    EXPECT_EQ(QDir(Q(GetPatternFolder(kDrumFolderUser))).entryList(QDir::Files).size(), 1);
}

TEST_F(DrumPatterns, NamesThatWouldLeaveTheFolderAreRefused)
{
    // A pattern file planted above the user folder is never reached.
    const CString outside = GetAppDataPath("escaped.jxd");
    // No pattern has been saved yet, so the folder for the planted file may not exist.
    QDir().mkpath(Q(GetAppDataPath("")));
    WriteFile(outside, Click("x").ToBytes());
    // The last name needs its length of 8 given; taken as a plain C string it would end at the
    // zero byte and become the acceptable name "nul".
    for (const CString& name : {CString("../escaped"), CString("a/b"), CString("a\\b"), CString(".."), CString("."),
                                CString("nul\0byte", 8)}) {
        SCOPED_TRACE(static_cast<const char*>(name));
        EXPECT_FALSE(IsSafePatternName(name));
        // Starts with four events, so finding none after Load shows that a refused name is treated
        // like a missing file: true, but empty. Had "../escaped" been followed, the planted
        // pattern's events would appear.
        CDrumData pattern = Click("x");
        pattern.SetName(name);
        EXPECT_TRUE(GetPatternPath(pattern, kDrumFolderUser, true).IsEmpty());
        EXPECT_FALSE(pattern.Save());
        EXPECT_FALSE(pattern.Exists());
        EXPECT_TRUE(pattern.Load(true));
        EXPECT_FALSE(pattern.HasEvents());
    }
    // Dots inside a name are allowed; only the names "." and ".." are refused for theirs.
    EXPECT_TRUE(IsSafePatternName("Rock Fill #1"));
    EXPECT_TRUE(IsSafePatternName("Swing.old"));
    // Clean empties only the pattern folders, and this file lies outside them.
    QFile::remove(Q(outside));
}

} // namespace
} // namespace jx
