/*
 * These tests cover the text style table of a score: its six defaults, its lookups, merging, and
 * its stream record in old and current form. Other data refers to styles by index, so the tests
 * watch closely where a style lands after a merge or after reading an old record. Names live in a
 * field of 64 bytes that may be filled completely, without a terminator. Format errors arrive as
 * exceptions thrown by pointer, which the catcher must release with Delete.
 */
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Tables/ETextStyle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace jx {
namespace {

// Starts from default style 0, so styles made here differ just in name and height.
tagETextStyle TextStyleNamed(const char* name, int height)
{
    tagETextStyle style = MakeDefaultETextStyle(0);
    SetETextStyleName(style, name);
    style.height = height;
    return style;
}

TEST(TextStyles, DefaultsAreTheSixFixedStyles)
{
    const CETextStyleMgr styles;
    ASSERT_EQ(styles.GetSize(), 6);
    // The leading blanks belong to the names and count in comparisons.
    const char* names[] = {"Default", "Lyric", " Title", " Composer", " Part names", " Rehearsal Marks"};
    const int heights[] = {-16, -13, -32, -18, -12, -16};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::string(ETextStyleName(styles.GetAt(i))), names[i]);
        EXPECT_EQ(styles.GetAt(i).height, heights[i]);
        EXPECT_EQ(std::string(ETextStyleFaceName(styles.GetAt(i))), "Times New Roman");
    }
    EXPECT_EQ(styles.GetAt(1).colour, 0xFF0000u);
    EXPECT_EQ(styles.GetAt(5).flags, kETextStyleFlagFramed);
    EXPECT_EQ(styles.GetAt(5).charSet, 0);
    EXPECT_EQ(styles.GetAt(2).weight, 700);
}

TEST(TextStyles, LookupsCompareTheVisibleFieldsAndSkipTheDefaults)
{
    CETextStyleMgr styles;
    tagETextStyle bolder = styles.GetAt(0);
    bolder.weight = 700;
    // Together with the changed weight this shows what Find ignores: the name is compared up to
    // its terminator, and index 0 is still the answer.
    bolder.name[40] = 'q';   // after the terminator: not part of the name
    EXPECT_EQ(styles.Find(bolder), 0);   // weight is not compared

    // A recognition style of the default size never answers with default 0.
    EXPECT_EQ(styles.FindBySize(16, false), -1);
    const int added = styles.AddRecognitionStyle(16, false);
    EXPECT_EQ(added, 6);
    EXPECT_EQ(std::string(ETextStyleName(styles.GetAt(added))), "Recognition 16");
    EXPECT_EQ(styles.FindBySize(16, false), 6);
    EXPECT_EQ(styles.FindBySize(16, true), -1);
    EXPECT_EQ(styles.FindByName("Lyric"), 1);
    // Names are compared with regard to case.
    EXPECT_EQ(styles.FindByName("lyric"), -1);

    CETextStyleMgr other;
    // A new table starts with the six defaults; they are removed so that the two styles below get
    // indices 0 and 1.
    other.RemoveAll();
    other.Add(TextStyleNamed("Fresh", -20));
    other.Add(styles.GetAt(3));
    std::map<int, int> map;
    styles.Merge(other, map);
    // The map leads from indices in the other table to indices here. Fresh is new and goes behind
    // the six defaults and the recognition style, to 7; the second style equals default 3 and is
    // not added again.
    EXPECT_EQ(map, (std::map<int, int>{{0, 7}, {1, 3}}));
}

TEST(TextStyles, FullWidthNamesCompareAndWriteWithinTheirField)
{
    // 64 characters leave no room for a terminator. Comparing, measuring and writing must
    // therefore stop at the field's end, or they would run on into the next field.
    tagETextStyle a = TextStyleNamed(std::string(64, 'n').c_str(), -10);
    tagETextStyle b = a;
    EXPECT_TRUE(ETextStylesEqual(a, b));
    EXPECT_EQ(ETextStyleName(a).GetLength(), 64);

    CETextStyleMgr styles;
    styles.Add(a);
    CLnfWriter writer;
    styles.Write(writer);
    CLnfReader reader(writer, nullptr);
    CETextStyleMgr back;
    back.Read(reader);
    ASSERT_EQ(back.GetSize(), 7);
    EXPECT_TRUE(ETextStylesEqual(back.GetAt(6), a));
    // Nothing may be left over: one byte too few or too many would show up here.
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
}

TEST(TextStyles, LongNameKeepsItsFieldAndTheReaderPassesItAll)
{
    CLnfWriter writer;
    writer.WriteU32(1);
    // The record is written by hand because the table itself could not hold 70 characters. The
    // reader keeps 64 and must still pass the other 6, or the face name and colour after them
    // would be read from the wrong place.
    writer.WriteStdString(std::string(70, 'x'), 3);
    for (int i = 0; i < 5; ++i)
        writer.WriteI32(i);
    for (int i = 0; i < 8; ++i)
        writer.WriteU8(0);
    writer.WriteStdString("Arial", 3);
    writer.WriteU32(0x123456);
    writer.WriteI32(1);
    CLnfReader reader(writer, nullptr);
    CETextStyleMgr styles;
    styles.Read(reader);
    ASSERT_EQ(styles.GetSize(), 1);
    EXPECT_EQ(std::string(ETextStyleName(styles.GetAt(0))), std::string(64, 'x'));
    EXPECT_EQ(std::string(ETextStyleFaceName(styles.GetAt(0))), "Arial");
    EXPECT_EQ(styles.GetAt(0).colour, 0x123456u);
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
}

TEST(TextStyles, OldRecordsGainTheRehearsalMarkStyle)
{
    struct Case {
        int stored;
        int expected;
    };
    // Up to version 585 a record lacks the rehearsal mark style, which belongs at index 5. Seven
    // stored styles become eight, while three or five are brought up to six.
    for (const Case& c : {Case{7, 8}, Case{3, 6}, Case{5, 6}}) {
        CETextStyleMgr written;
        written.RemoveAll();
        for (int i = 0; i < c.stored; ++i)
            written.Add(TextStyleNamed(("s" + std::to_string(i)).c_str(), -10 - i));
        CLnfWriter writer;
        written.Write(writer);
        CLnfReader reader(writer, nullptr);
        // The version has to be set before Read, which decides by it whether to insert the style.
        reader.SetVersion(585);
        CETextStyleMgr styles;
        styles.Read(reader);
        ASSERT_EQ(styles.GetSize(), c.expected) << c.stored;
        EXPECT_EQ(std::string(ETextStyleName(styles.GetAt(5))), " Rehearsal Marks");
        // Styles before index 5 stay where they were.
        for (int i = 0; i < std::min(c.stored, 5); ++i)
            EXPECT_EQ(styles.GetAt(i).height, -10 - i);
        // Styles from index 5 on move up by one to make room: stored style 5, with height -15, is
        // found at 6.
        for (int i = 5; i < c.stored; ++i)
            EXPECT_EQ(styles.GetAt(i + 1).height, -10 - i);
    }

    // Version 586 reads the record as it stands.
    CETextStyleMgr written;
    CLnfWriter writer;
    written.Write(writer);
    CLnfReader reader(writer, nullptr);
    CETextStyleMgr styles;
    styles.Read(reader);
    // The record already holds the rehearsal mark style, so no second one is inserted.
    EXPECT_EQ(styles.GetSize(), 6);
}

TEST(TextStyles, CountsAndIndicesBeyondTheTableAreRefused)
{
    CLnfWriter writer;
    // The count announces 0x10000000 styles while four bytes follow. It must be refused before
    // anything is allocated for it, and the table keeps its six styles.
    writer.WriteU32(0x10000000);
    writer.WriteU32(0);
    CLnfReader reader(writer, nullptr);
    CETextStyleMgr styles;
    try {
        styles.Read(reader);
        // Reaching this line means nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "a count the stream cannot hold was read";
    } catch (CLnfFormatException* e) {
        // The cause is checked before Delete, after which the exception may not be touched.
        EXPECT_EQ(e->m_cause, CLnfFormatException::badValue);
        e->Delete();
    }
    EXPECT_EQ(styles.GetSize(), 6);

    EXPECT_NO_THROW(styles.CheckIndex(reader, 5));
    // The nearest indices outside the valid range of 0 to 5, one on each side.
    for (long long index : {-1LL, 6LL}) {
        try {
            styles.CheckIndex(reader, index);
            ADD_FAILURE() << index;
        } catch (CLnfFormatException* e) {
            e->Delete();
        }
    }
}

} // namespace
} // namespace jx
