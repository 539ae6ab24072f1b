// The objects of a stream that no place has taken yet, found by id: the
// first of an id in stream order wins, a damaged file's repeated id falls
// through to the next one of the kind asked for, and taken ones are gone.
#include "Core/CReadObjects.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(ReadObjects, RepeatedIdsAreFoundInStreamOrderAndTakenOnce)
{
    CScoreObjectList objects;
    objects.push_back(std::make_unique<CStemChunk>(5));
    objects.push_back(std::make_unique<CRestChunk>(7));
    objects.push_back(nullptr);
    objects.push_back(std::make_unique<CRestChunk>(5));
    objects.push_back(std::make_unique<CRestChunk>(5));
    CScoreObject* const stem = objects[0].get();
    CScoreObject* const firstRest = objects[3].get();
    CScoreObject* const secondRest = objects[4].get();

    CReadObjects unclaimed(objects);
    EXPECT_EQ(unclaimed.Find(5), stem);
    EXPECT_EQ(unclaimed.Find(9), nullptr);
    EXPECT_EQ(unclaimed.Find(kNoScoreId), nullptr);
    const auto any = [](const CRestChunk&) { return true; };
    // The stem is not a rest: the first rest of the id is taken.
    std::unique_ptr<CRestChunk> rest = unclaimed.Take<CRestChunk>(5, any);
    EXPECT_EQ(rest.get(), firstRest);
    EXPECT_EQ(objects[3], nullptr);
    EXPECT_EQ(unclaimed.Take<CRestChunk>(5, [&](const CRestChunk& r) { return &r != secondRest; }), nullptr);
    std::unique_ptr<CStemChunk> taken = unclaimed.Take<CStemChunk>(5, [](const CStemChunk&) { return true; });
    EXPECT_EQ(taken.get(), stem);
    // What is left of the id is the second rest.
    EXPECT_EQ(unclaimed.Find(5), secondRest);
}

} // namespace
} // namespace jx
