#include "PartInvariants.h"
#include "SkeletonFixture.h"

namespace jx {
namespace {

using test::CheckPartInvariants;
using test::SkeletonFixture;

class Renumbering : public SkeletonFixture {
protected:
    // Three systems, the middle one an 8-bar multi-measure rest.
    void MakeRestInTheMiddle()
    {
        GrowTo(3);
        System(1).SetMultiRestCount(8);
        Manager().Renumber();
    }
};

TEST_F(Renumbering, AMultiMeasureRestCountsItsBars)
{
    MakeRestInTheMiddle();
    EXPECT_EQ(System(0).GetStartBarline()->GetMeasureNumber(), 1);
    EXPECT_EQ(System(1).GetStartBarline()->GetMeasureNumber(), 2);
    EXPECT_EQ(System(2).GetStartBarline()->GetMeasureNumber(), 10);
    EXPECT_EQ(System(2).GetEndBarline()->GetMeasureNumber(), 11);
    EXPECT_EQ(Manager().GetFirstMeasureNumber(), 1);
    EXPECT_EQ(Manager().GetLastSystemNumber(), 10);
    EXPECT_TRUE(CheckPartInvariants(Part()));
}

TEST_F(Renumbering, FindsTheSystemOfAMeasureNumber)
{
    MakeRestInTheMiddle();
    System(2).SetMultiRestCount(4);
    Manager().Renumber();
    const struct {
        std::int32_t number;
        int system;   // -1: none
    } cases[] = {
        {0, -1}, {1, 0}, {2, 1}, {5, 1}, {9, 1}, {10, 2}, {13, 2}, {14, -1}, {1000, -1},
    };
    for (const auto& c : cases) {
        CSystem* expected = c.system < 0 ? nullptr : &System(static_cast<std::size_t>(c.system));
        EXPECT_EQ(Manager().FindSystemByMeasureNumber(c.number), expected) << "measure " << c.number;
    }
    // A last system of ordinary measures ends the numbers at its start.
    System(2).SetMultiRestCount(0);
    Manager().Renumber();
    EXPECT_EQ(Manager().FindSystemByMeasureNumber(11), nullptr);
}

TEST_F(Renumbering, StartsFromTheDocumentOptionOrZero)
{
    GrowTo(2);
    document.SetNumberedOption(optionFirstMeasureNumber, 0);
    Manager().Renumber();
    EXPECT_EQ(System(0).GetNumber(), 0);
    EXPECT_EQ(System(1).GetNumber(), 1);
    document.SetNumberedOption(optionFirstMeasureNumber, 5);
    Manager().Renumber();
    EXPECT_EQ(System(1).GetNumber(), 6);

    // A score without a document numbers from 0.
    CScore loose;
    CPart& part = loose.InsertPartAt(0, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(part.GetSystemManager()->GetFirstMeasureNumber(), 0);
    EXPECT_TRUE(CheckPartInvariants(part));
}

// Rest counts come from files: a huge one stops the numbers at the top
// instead of wrapping them.
TEST_F(Renumbering, HugeRestCountsDoNotWrap)
{
    GrowTo(2);
    System(0).SetMultiRestCount(INT32_MAX);
    Manager().Renumber();
    EXPECT_EQ(System(1).GetNumber(), INT32_MAX);
    EXPECT_EQ(System(1).GetEndBarline()->GetMeasureNumber(), INT32_MAX);
    EXPECT_EQ(Manager().FindSystemByMeasureNumber(INT32_MAX), &System(1));
}

} // namespace
} // namespace jx
