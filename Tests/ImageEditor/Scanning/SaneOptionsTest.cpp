/*
 * Checks how a wanted scan setting becomes one that a device offers: plain numbers through
 * NearestInList and NearestInRange, option descriptors through NearestLegalValue, and scan modes
 * by name through NearestScanMode. The descriptors and string lists are built by hand, so no
 * device is opened. Where there is nothing to choose from, the result is empty and tests as false.
 */
#include "SaneOptions.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(SaneNearestValue, ListsSnapToTheNearerNeighbourAndRangesClamp)
{
    const std::vector<int> list = {600, 75, 300, 150};   // sorted by the rule
    // 200 lies 50 from 150 and 100 from 300, so it becomes 150; 225 lies 75 from both, and the
    // larger value wins.
    const std::pair<int, int> listCases[] = {{200, 150}, {225, 300}, {50, 75}, {1200, 600}, {300, 300}};
    for (const auto& [wanted, expected] : listCases)
        EXPECT_EQ(NearestInList(list, wanted), expected) << wanted;
    EXPECT_FALSE(NearestInList({}, 100));

    const std::pair<int, int> rangeCases[] = {{30, 50}, {2400, 1200}, {333, 333}};
    for (const auto& [wanted, expected] : rangeCases)
        EXPECT_EQ(NearestInRange(50, 1200, wanted), expected) << wanted;
}

TEST(SaneNearestValue, ReadsWordListsAndRangesOfIntegerAndFixedOptions)
{
    // The first word of a SANE word list is the count of the values after it, so 4 is no candidate
    // and must change with the list.
    const SANE_Word words[] = {4, 75, 150, 300, 600};
    SANE_Option_Descriptor option{};
    option.type = SANE_TYPE_INT;
    option.size = sizeof(SANE_Word);
    option.constraint_type = SANE_CONSTRAINT_WORD_LIST;
    option.constraint.word_list = words;
    EXPECT_EQ(NearestLegalValue(option, 225), 300);

    // Fixed-point values keep their fractions, so that the ends of the range
    // 0.9 .. 215.9 mm stay inside it and 12.7 mm stays half an inch.
    const SANE_Range range = {SANE_FIX(0.9), SANE_FIX(215.9), 0};
    option.type = SANE_TYPE_FIXED;
    option.constraint_type = SANE_CONSTRAINT_RANGE;
    option.constraint.range = &range;
    const std::pair<double, double> fixedCases[] = {{832000, 215.9}, {-5, 0.9}, {12.7, 12.7}};
    // A missing value becomes -1, which is near none of the expected values and so fails. The
    // tolerance leaves room for fixed-point steps of 1/65536.
    for (const auto& [wanted, expected] : fixedCases)
        EXPECT_NEAR(NearestLegalValue(option, wanted).value_or(-1), expected, 1e-4) << wanted;

    // No constraint, or an option that is no number: nothing to snap to.
    option.constraint_type = SANE_CONSTRAINT_NONE;
    EXPECT_FALSE(NearestLegalValue(option, 5));
    // The descriptor still points at the range, so only the string type can make the result empty
    // here.
    option.type = SANE_TYPE_STRING;
    option.constraint_type = SANE_CONSTRAINT_RANGE;
    EXPECT_FALSE(NearestLegalValue(option, 5));
}

TEST(SaneNearestValue, ScanModesFallBackToTheNearestOffered)
{
    const SANE_String_Const greyAndColour[] = {"Gray", "Color", nullptr};
    const SANE_String_Const lineartAndColour[] = {"Lineart", "Halftone", "Color", nullptr};
    const SANE_String_Const others[] = {"Binary", "True Gray", nullptr};
    EXPECT_EQ(NearestScanMode(greyAndColour, 0), "Gray");
    EXPECT_EQ(NearestScanMode(greyAndColour, 2), "Color");
    // Equally near: the richer mode.
    EXPECT_EQ(NearestScanMode(lineartAndColour, 1), "Color");
    EXPECT_EQ(NearestScanMode(lineartAndColour, 0), "Lineart");
    EXPECT_FALSE(NearestScanMode(others, 1));
    EXPECT_FALSE(NearestScanMode(nullptr, 1));
}

} // namespace
} // namespace jx::test
