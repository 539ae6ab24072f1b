/*
 * Walks a part's grid of staves and systems, then its chain of barlines, then its object ids, and
 * returns a failure naming the first rule that is broken. The grid check has to come first,
 * because the barline check uses each system without testing it for null. Both compare every link
 * from its two ends, so a pointer updated on one side only is reported.
 */
#include "PartInvariants.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <set>

namespace jx::test {

namespace {

::testing::AssertionResult PartInvariantsCells(const CSystemManager& manager, bool allowEmptySlots)
{
    const std::size_t staves = manager.GetStaffCount();
    const std::size_t systems = manager.GetSystemCount();
    std::set<const CMeasure*> seen;
    // This pass rules out empty staff slots and wrong entry counts, which lets the cell loop below
    // use each staff and ask it for entry k without further tests.
    for (std::size_t s = 0; s < staves; ++s) {
        const CStaff* staff = manager.GetStaff(static_cast<int>(s));
        if (!staff)
            return ::testing::AssertionFailure() << "staff slot " << s << " is empty";
        if (staff->GetStoredIndex() != static_cast<int>(s) || staff->GetSystemManager() != &manager)
            return ::testing::AssertionFailure() << "staff " << s << " has index " << staff->GetStoredIndex();
        if (staff->GetMeasureCount() != systems)
            return ::testing::AssertionFailure()
                   << "staff " << s << " has " << staff->GetMeasureCount() << " entries for " << systems << " systems";
    }
    for (std::size_t k = 0; k < systems; ++k) {
        const CSystem* system = manager.GetSystem(k);
        if (!system)
            return ::testing::AssertionFailure() << "system slot " << k << " is empty";
        if (system->GetStoredIndex() != static_cast<int>(k) || system->GetSystemManager() != &manager)
            return ::testing::AssertionFailure() << "system " << k << " has index " << system->GetStoredIndex();
        // Checked before the inner loop, which reads one slot per staff from this system.
        if (system->GetSlotCount() != staves)
            return ::testing::AssertionFailure()
                   << "system " << k << " has " << system->GetSlotCount() << " slots for " << staves << " staves";
        for (std::size_t s = 0; s < staves; ++s) {
            const CMeasure* measure = system->GetMeasure(s);
            const CStaff* staff = manager.GetStaff(static_cast<int>(s));
            // Compared before the null test, so a cell that is filled on one side only fails even
            // when empty slots are allowed.
            if (staff->GetMeasure(k) != measure)
                return ::testing::AssertionFailure() << "staff " << s << " and system " << k << " disagree";
            if (!measure) {
                if (!allowEmptySlots)
                    return ::testing::AssertionFailure() << "cell " << k << "/" << s << " has no measure";
                continue;
            }
            if (measure->GetSystem() != system || measure->GetStaff() != staff)
                return ::testing::AssertionFailure() << "measure of cell " << k << "/" << s << " points elsewhere";
            if (!seen.insert(measure).second)
                return ::testing::AssertionFailure() << "a measure stands in two cells";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PartInvariantsBarlines(const CPart& part, const CSystemManager& manager)
{
    const std::size_t systems = manager.GetSystemCount();
    const CScore* score = part.GetScore();
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // The measure number expected at the next barline. It starts at the document's option, or at 0
    // when the part has no score or the score no document.
    std::int64_t number = document ? document->GetNumberedOption(optionFirstMeasureNumber) : 0;
    std::set<const CBarlineChunk*> barlines;
    for (std::size_t k = 0; k < systems; ++k) {
        const CSystem* system = manager.GetSystem(k);
        const CBarlineChunk* start = system->GetStartBarline();
        const CBarlineChunk* end = system->GetEndBarline();
        if (!start || !end || start == end)
            return ::testing::AssertionFailure() << "system " << k << " lacks a barline of its own on a side";
        if (start->GetRight() != system || end->GetLeft() != system)
            return ::testing::AssertionFailure() << "a barline of system " << k << " does not point back";
        // Null at the two ends of the part: the first start barline must have nothing on its left
        // and the last end barline nothing on its right.
        const CSystem* before = k > 0 ? manager.GetSystem(k - 1) : nullptr;
        const CSystem* after = k + 1 < systems ? manager.GetSystem(k + 1) : nullptr;
        if (start->GetLeft() != before || end->GetRight() != after)
            return ::testing::AssertionFailure() << "the barlines of system " << k << " are not shared with its neighbours";
        // The test above covers the barline's own pointers; this one makes sure that the neighbour
        // holds the same object and not a second barline with equal links.
        if (before && before->GetEndBarline() != start)
            return ::testing::AssertionFailure() << "systems " << k - 1 << " and " << k << " have different barlines";
        if (start->GetPart() != &part || end->GetPart() != &part)
            return ::testing::AssertionFailure() << "a barline of system " << k << " names another part";
        if (manager.FindSystemById(system->GetObjectId()) != system || system->GetIndex() != static_cast<int>(k))
            return ::testing::AssertionFailure() << "system " << k << " is not found by its id and index";
        // Only the first start barline needs this test. Each later one is the end barline of the
        // system before, whose number has been compared already.
        if (k == 0 && start->GetMeasureNumber() != number)
            return ::testing::AssertionFailure() << "the first barline carries " << start->GetMeasureNumber();
        // A multi-measure rest counts for all its measures, and a count of 0 still advances by
        // one. Starting at 1, a system with count 4 ends at 5 and a plain one after it at 6.
        number += std::max<std::int32_t>(1, system->GetMultiRestCount());
        if (end->GetMeasureNumber() != number)
            return ::testing::AssertionFailure()
                   << "the end barline of system " << k << " carries " << end->GetMeasureNumber() << ", not " << number;
        barlines.insert(start);
        barlines.insert(end);
    }
    // Neighbours share a barline, so three systems have four. A part without systems has none and
    // is left out, since 0 would not equal 0 + 1.
    if (systems > 0 && barlines.size() != systems + 1)
        return ::testing::AssertionFailure() << barlines.size() << " barlines for " << systems << " systems";
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult CheckPartInvariants(const CPart& part, bool allowEmptySlots)
{
    const CSystemManager* manager = part.GetSystemManager();
    if (!manager || manager->GetPart() != &part)
        return ::testing::AssertionFailure() << "the part's system manager does not name it";
    // An AssertionResult converts to false on failure, so the first failed check is passed on with
    // its message.
    if (auto cells = PartInvariantsCells(*manager, allowEmptySlots); !cells)
        return cells;
    if (auto barlines = PartInvariantsBarlines(part, *manager); !barlines)
        return barlines;
    // Ids are unique within the part.
    std::vector<CScoreObject*> objects;
    // Collect cannot be called on a const part, hence the cast. Repeated pointers are not filtered
    // out here, so an object listed twice fails like two objects with one id.
    const_cast<CPart&>(part).Collect(objects);
    std::set<ScoreId> ids;
    for (const CScoreObject* object : objects)
        if (!ids.insert(object->GetObjectId()).second)
            return ::testing::AssertionFailure() << "id " << object->GetObjectId() << " occurs twice";
    return ::testing::AssertionSuccess();
}

} // namespace jx::test
