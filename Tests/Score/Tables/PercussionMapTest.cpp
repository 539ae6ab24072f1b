/*
 * These tests check a map from places on a percussion staff to drum keys, kept as one row of 25
 * columns for each staff of one to five lines. Callers name a row by its line count in GetKey and
 * PlaceKey but by an index from 0 in GetColumnKey, so the five-line row is row 4. Placing a key
 * exchanges it with the one that stood there, which keeps the keys of a row from getting lost, and
 * AssignKeys builds on that.
 */
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Tables/CPercussionMap.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace jx {
namespace {

// Turns a list of keys into the flag table AssignKeys expects, indexed by key. The index is not
// checked, so keys must lie between 0 and 255.
std::array<bool, 256> UsedDrumKeys(std::initializer_list<int> keys)
{
    std::array<bool, 256> used{};
    for (int key : keys)
        used[static_cast<std::size_t>(key)] = true;
    return used;
}

TEST(PercussionMap, DefaultLookups)
{
    const CPercussionMap map;
    EXPECT_EQ(map.GetKey(5, kPercussionMapFirstPlace), 36);
    EXPECT_EQ(map.GetKey(5, kPercussionMapLastPlace), 81);
    EXPECT_EQ(map.GetKey(5, 0x88004), 49);
    EXPECT_EQ(map.GetKey(5, kPercussionMapFirstPlace - 1), 0);
    EXPECT_EQ(map.GetKey(10, 0x88004), 49);   // ten lines use the five-line row
    EXPECT_EQ(map.GetKey(0, 0x88004), 0);
    // The one-line row holds keys in its nine middle columns, 8 to 16, and 0 elsewhere.
    for (int column = 0; column < kPercussionMapColumns; ++column)
        EXPECT_EQ(map.GetKey(1, kPercussionMapFirstPlace + column) != 0, column >= 8 && column <= 16) << column;
    // FindPosition is the reverse of GetKey and returns a place, not a column. Key 38 stands in
    // column 6 of the five-line row and is absent from the one-line row, hence -1.
    EXPECT_EQ(map.FindPosition(5, 38), kPercussionMapFirstPlace + 6);
    EXPECT_EQ(map.FindPosition(1, 38), -1);
}

TEST(PercussionMap, PlacingExchangesWithinTheRow)
{
    CPercussionMap map;
    map.PlaceKey(5, 12, 46);
    EXPECT_EQ(map.GetColumnKey(4, 12), 46);
    // Column 12 held 49 and column 8 held 46; placing 46 in column 12 sends 49 back to column 8.
    EXPECT_EQ(map.GetColumnKey(4, 8), 49);
    EXPECT_FALSE(map.IsEqual(CPercussionMap()));
    map.SetKey(5, kPercussionMapLastPlace + 1, 60);   // outside: nothing
    map.Reset();
    EXPECT_TRUE(map.IsEqual(CPercussionMap()));
}

TEST(PercussionMap, AssignKeysFitsTheUsedKeys)
{
    CPercussionMap two;
    // The result is the number of staff lines chosen, so the row to look at is one less: two lines
    // are row 1.
    EXPECT_EQ(two.AssignKeys(UsedDrumKeys({36, 38})), 2);
    EXPECT_EQ(two.GetColumnKey(1, 10), 36);
    EXPECT_EQ(two.GetColumnKey(1, 14), 38);
    EXPECT_EQ(two.GetColumnKey(1, 6), 53);   // where 38 stood

    CPercussionMap three;
    EXPECT_EQ(three.AssignKeys(UsedDrumKeys({36, 38, 42})), 3);
    EXPECT_EQ(three.GetColumnKey(2, 12), 38);

    CPercussionMap six;
    EXPECT_EQ(six.AssignKeys(UsedDrumKeys({35, 36, 37, 38, 39, 40})), 2);
    EXPECT_EQ(six.GetColumnKey(1, 9), 35);
    EXPECT_EQ(six.GetColumnKey(1, 15), 40);

    // Many keys: those the five-line row holds stay, the others take the
    // places of unused keys from the middle line outward.
    CPercussionMap many;
    EXPECT_EQ(many.AssignKeys(UsedDrumKeys({36, 38, 42, 49, 27, 28, 29})), 5);
    EXPECT_EQ(many.GetColumnKey(4, 0), 36);
    EXPECT_EQ(many.GetColumnKey(4, 12), 49);
    // Column 12 in the middle keeps 49 because that key is used. The new keys then alternate
    // outward in rising order: 27 to 13, 28 to 11, 29 to 14.
    EXPECT_EQ(many.GetColumnKey(4, 13), 27);
    EXPECT_EQ(many.GetColumnKey(4, 11), 28);
    EXPECT_EQ(many.GetColumnKey(4, 14), 29);

    CPercussionMap none;
    // Without used keys the answer is five lines and the map stays at its defaults.
    EXPECT_EQ(none.AssignKeys(UsedDrumKeys({})), 5);
    EXPECT_TRUE(none.IsEqual(CPercussionMap()));
}

TEST(PercussionMap, StreamFormByVersion)
{
    CPercussionMap map;
    map.PlaceKey(1, 0, 77);
    map.PlaceKey(5, 0, 78);
    CLnfWriter writer;
    map.Write(writer);
    // Five rows of 25 columns with one byte per key make 125.
    ASSERT_EQ(writer.GetLength(), 125);

    CPercussionMap back;
    CLnfReader reader(writer, nullptr);
    back.Read(reader);
    EXPECT_TRUE(back.IsEqual(map));

    CLnfWriter old;
    // The last 25 bytes are the five-line row, which is the whole record in version 575. The other
    // rows then keep their defaults, so column 0 of the one-line row reads 0 and not 77.
    old.WriteRaw(writer.GetData() + 100, 25);
    CLnfReader oldReader(old, nullptr);
    oldReader.SetVersion(575);
    CPercussionMap restored;
    restored.Read(oldReader);
    EXPECT_EQ(restored.GetColumnKey(4, 0), 78);
    EXPECT_EQ(restored.GetColumnKey(0, 0), 0);
    EXPECT_EQ(oldReader.GetPosition(), 25);
}

} // namespace
} // namespace jx
