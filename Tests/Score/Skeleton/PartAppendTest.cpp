#include "Support/SpanFixture.h"

#include "Items/CBarlineChunk.h"
#include "Skeleton/PartInvariants.h"

namespace jx {
namespace {

// The fixture's first part (two staves, six columns) and a second part of the
// score with the staves given, two columns each.
class PartAppends : public test::SpanFixture {
protected:
    CPart& SecondPart(const std::vector<std::int32_t>& ossiaKinds)
    {
        Step([&] {
            CPart* part = score.InsertPart(transaction, 1);
            CSystemManager& manager = *part->GetSystemManager();
            manager.GetStaff(0)->SetOssiaKind(ossiaKinds.front());
            for (std::size_t s = 1; s < ossiaKinds.size(); ++s)
                manager.CreateStaff(transaction, ossiaKinds[s], s);
            manager.CreateSystem(transaction, 1, true);
        });
        return *score.GetPart(1);
    }

    std::vector<std::int32_t> OssiaKinds()
    {
        std::vector<std::int32_t> kinds;
        for (std::size_t s = 0; s < Manager().GetStaffCount(); ++s)
            kinds.push_back(Staff(static_cast<int>(s)).GetOssiaKind());
        return kinds;
    }
};

TEST_F(PartAppends, TwoLikePartsJoinWithTheSeamKeepingTheSecondPartsRepeat)
{
    CPart& other = SecondPart({ossiaNone, ossiaNone});
    CSystemManager& second = *other.GetSystemManager();
    second.GetSystem(0)->GetStartBarline()->SetParamRaw(barlineParamRepeatCount, 3);
    second.GetSystem(0)->GetStartBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    Manager().GetSystem(kSystems - 1)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineFinal);
    CMeasure* moved = second.GetSystem(1)->GetMeasure(1);
    moved->SetImageArea(CImageArea(CRect(1, 2, 3, 4), 0));
    Part().PageImages().Set(0, "page.tif", 1, CString(), CString());
    ASSERT_EQ(Part().PageImages().GetSize(), 1);

    Part().Append(other, false);
    score.RemovePartAt(1);

    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    ASSERT_EQ(Manager().GetSystemCount(), kSystems + 2);
    EXPECT_TRUE(test::CheckPartInvariants(Part()));
    EXPECT_EQ(Manager().GetSystem(kSystems + 1)->GetMeasure(1), moved);
    EXPECT_EQ(moved->GetStaff(), &Staff(1));
    EXPECT_EQ(moved->GetImageArea().GetPage(), 1);
    // Numbered on from the first part.
    EXPECT_EQ(Manager().GetSystem(kSystems)->GetNumber(), static_cast<std::int32_t>(kSystems) + 1);
    CBarlineChunk* seam = Manager().GetSystem(kSystems)->GetStartBarline();
    EXPECT_EQ(seam, Manager().GetSystem(kSystems - 1)->GetEndBarline());
    EXPECT_EQ(seam->GetRepeatCount(), 3);
    EXPECT_EQ(seam->GetKind(), barlineFinalThenStartRepeat) << "the first part's end and the second's repeat start";
    EXPECT_EQ(seam->GetPart(), &Part());
}

// This part's staves A1, A2 and the other's ossia O over B1, B2. From the
// top, A1 and O do not match: both get a partner, A2 goes on with B1 and B2
// gets a new staff. From the bottom, A2 goes on with B2, A1 with B1, and O
// gets a new staff on top.
TEST_F(PartAppends, AnUnmatchedOssiaGetsAStaffOfItsOwnByTheDirectionOfTheWalk)
{
    CPart& other = SecondPart({ossiaAbove, ossiaNone, ossiaNone});
    CMeasure* lowest = other.GetSystemManager()->GetSystem(0)->GetMeasure(2);
    Part().Append(other, false);
    score.RemovePartAt(1);
    EXPECT_EQ(OssiaKinds(), (std::vector<std::int32_t>{ossiaNone, ossiaAbove, ossiaNone, ossiaNone}));
    EXPECT_EQ(lowest->GetStaff(), &Staff(3));
    EXPECT_TRUE(test::CheckPartInvariants(Part()));
}

TEST_F(PartAppends, FromTheBottomTheLowestStavesPairFirst)
{
    CPart& other = SecondPart({ossiaAbove, ossiaNone, ossiaNone});
    CMeasure* lowest = other.GetSystemManager()->GetSystem(0)->GetMeasure(2);
    Part().Append(other, true);
    score.RemovePartAt(1);
    EXPECT_EQ(OssiaKinds(), (std::vector<std::int32_t>{ossiaAbove, ossiaNone, ossiaNone}));
    EXPECT_EQ(lowest->GetStaff(), &Staff(2));
    EXPECT_EQ(Manager().GetSystem(kSystems)->GetMeasure(2), lowest);
    EXPECT_TRUE(test::CheckPartInvariants(Part()));
}

} // namespace
} // namespace jx
