/*
 * Copies one part twice into a score that belongs to a second document and compares the object ids
 * involved. The fixture gathers the ids of a part and of all that its Collect lists, each object
 * once. The first copy is added to the target score before the second is made, so the second has
 * to be numbered past ids already in use.
 */
#include "Support/TimingFixture.h"

#include "Skeleton/CStaff.h"

#include <set>

namespace jx {
namespace {

class PartDuplicates : public test::TimingFixture {
protected:
    PartDuplicates()
    {
        GrowTo(2);
        Rest(Event(0x1000, 1), 4);
        copyScore.SetDocument(&copyDocument);
    }

    static std::vector<ScoreId> IdsOf(CPart& part)
    {
        // Collect gets a list that already holds the part, so the part's own id is compared too.
        std::vector<CScoreObject*> objects{&part};
        part.Collect(objects);
        // Shared objects (a barline between systems) are listed once.
        std::set<CScoreObject*> distinct;
        std::vector<ScoreId> ids;
        for (CScoreObject* object : objects)
            if (distinct.insert(object).second)
                ids.push_back(object->GetObjectId());
        return ids;
    }

    CScoreDocumentCore copyDocument;
    CScore copyScore;
};

TEST_F(PartDuplicates, CopiesInANewDocumentAreNumberedOnAndShareNoId)
{
    const std::vector<ScoreId> original = IdsOf(*score.GetPart(0));
    std::unique_ptr<CPart> first = score.GetPart(0)->Duplicate(copyScore);
    ASSERT_NE(first, nullptr);
    const std::vector<ScoreId> firstIds = IdsOf(*first);
    ASSERT_EQ(firstIds.size(), original.size());
    // The first copy in a new document takes 1, 2, 3 ...
    EXPECT_EQ(std::set<ScoreId>(firstIds.begin(), firstIds.end()).size(), firstIds.size());
    EXPECT_EQ(*std::min_element(firstIds.begin(), firstIds.end()), 1u);
    // Distinct ids with minimum 1 and a maximum equal to their number leave no gap: five ids could
    // only be 1 to 5.
    EXPECT_EQ(*std::max_element(firstIds.begin(), firstIds.end()), firstIds.size());
    CPart& added = copyScore.AddPart(std::move(first));

    std::unique_ptr<CPart> second = score.GetPart(0)->Duplicate(copyScore);
    ASSERT_NE(second, nullptr);
    std::set<ScoreId> seen(firstIds.begin(), firstIds.end());
    // The set starts with the first copy's ids, so an insert fails on an id shared by both copies
    // and on one repeated within the second.
    for (ScoreId id : IdsOf(*second))
        EXPECT_TRUE(seen.insert(id).second) << id;
    copyScore.AddPart(std::move(second));

    EXPECT_EQ(added.GetSystemManager()->GetSystemCount(), Manager().GetSystemCount());
    EXPECT_EQ(added.GetSystemManager()->GetSystem(1)->GetMeasure(0)->GetChunkCount(),
              Measure(1).GetChunkCount());
}

} // namespace
} // namespace jx
