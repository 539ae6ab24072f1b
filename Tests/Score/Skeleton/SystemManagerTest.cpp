/*
 * Checks how CSystemManager keeps staves, systems, measures and barlines in step while staves and
 * systems come and go. The part is a grid: a system has one slot for each staff, a staff one entry
 * for each system, and neighbouring systems share the barline between them. The edits go straight
 * to the manager without a transaction. InsertSystem and InsertStaff leave empty slots, which
 * CreateMissingMeasures fills. CheckPartInvariants rejects such slots unless its second argument
 * is true.
 */
#include "PartInvariants.h"
#include "SkeletonFixture.h"

#include "Skeleton/CMeasure.h"
#include "Support/ScoreTestObjects.h"

#include <algorithm>
#include <functional>
#include <string>

namespace jx {
namespace {

using test::CheckPartInvariants;
using test::SkeletonFixture;

class SystemManager : public SkeletonFixture {};

TEST_F(SystemManager, CreateWithIdsGivesOneStaffOneSystemOneMeasureWithTheGivenIds)
{
    // Drawn in the order part, end, start, measure, system, staff: 1 .. 6.
    EXPECT_EQ(Part().GetObjectId(), 1u);
    // These two counts are asserted because the lines below index the first staff and system.
    ASSERT_EQ(Manager().GetStaffCount(), 1u);
    ASSERT_EQ(Manager().GetSystemCount(), 1u);
    EXPECT_EQ(Staff(0).GetObjectId(), 6u);
    EXPECT_EQ(System(0).GetObjectId(), 5u);
    EXPECT_EQ(System(0).GetWidth(), 10668);
    EXPECT_EQ(System(0).GetMeasure(0)->GetObjectId(), 4u);
    EXPECT_TRUE(System(0).GetMeasure(0)->IsShown());
    EXPECT_EQ(System(0).GetStartBarline()->GetObjectId(), 3u);
    EXPECT_EQ(System(0).GetEndBarline()->GetObjectId(), 2u);
    EXPECT_EQ(System(0).GetNumber(), 1);
    EXPECT_TRUE(CheckPartInvariants(Part()));
    // The manager draws further ids from the document's counter.
    EXPECT_EQ(Manager().NextId(), 7u);
    EXPECT_EQ(document.GetLastObjectId(), 7u);
}

TEST_F(SystemManager, EveryInsertionAndRemovalKeepsThePartConsistent)
{
    using Step = std::pair<const char*, std::function<void()>>;
    // The steps run in this order on one and the same part. Later ones rely on what earlier ones
    // built, such as the removals of System(2) and Staff(1), so moving a step can leave an index
    // without its object.
    const std::vector<Step> steps = {
        {"new system at the end", [&] { GrowTo(2); }},
        {"new system at the start", [&] { Manager().InsertNewSystem(0, 5000, barlineSingle); }},
        {"new system in the middle", [&] { Manager().InsertNewSystem(1, 5000, barlineDouble); }},
        {"staff at the top", [&] { AddStaff(0); }},
        {"staff past the end", [&] { AddStaff(99); }},
        {"ossia staff in the middle", [&] {
             // The new staff has an empty slot in each system. All of them must be filled before
             // the step ends, since the check after it does not accept empty slots.
             Manager().InsertStaff(kNoScoreId, ossiaAbove, 1);
             for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
                 System(k).CreateMissingMeasures();
         }},
        {"system at 0, barline after", [&] {
             CSystem* s = Manager().InsertSystem(Manager().NextId(), Manager().NextId(), 0, false);
             s->CreateMissingMeasures();
         }},
        {"system in the middle, barline before", [&] {
             Manager().InsertSystem(Manager().NextId(), Manager().NextId(), 2, true)->CreateMissingMeasures();
         }},
        {"system in the middle, barline after", [&] {
             Manager().InsertSystem(Manager().NextId(), Manager().NextId(), 3, false)->CreateMissingMeasures();
         }},
        {"system at the end, barline before", [&] {
             // An index past the end, such as 99, appends the system.
             Manager().InsertSystem(Manager().NextId(), Manager().NextId(), 99, true)->CreateMissingMeasures();
         }},
        {"system at the end, barline after", [&] {
             Manager().InsertSystem(Manager().NextId(), Manager().NextId(), 99, false)->CreateMissingMeasures();
         }},
        {"middle system removed, start barline dropped", [&] { Manager().DeleteSystem(System(2), true, nullptr); }},
        {"middle system removed, end barline dropped", [&] { Manager().DeleteSystem(System(2), false, nullptr); }},
        {"first system removed, start barline dropped", [&] { Manager().DeleteSystem(System(0), true, nullptr); }},
        {"first system removed, end barline dropped", [&] { Manager().DeleteSystem(System(0), false, nullptr); }},
        {"last system removed, start barline dropped", [&] {
             Manager().DeleteSystem(*Manager().GetLastSystem(), true, nullptr);
         }},
        {"last system removed, end barline dropped", [&] {
             Manager().DeleteSystem(*Manager().GetLastSystem(), false, nullptr);
         }},
        {"middle staff removed with its measures", [&] {
             // The measures leave their systems before the staff itself is removed. Entry k of the
             // staff has to stay on system k during the loop, so taking out one measure must not
             // shift the entries after it.
             CStaff& staff = Staff(1);
             for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
                 System(k).RemoveMeasure(*staff.GetMeasure(k), nullptr);
             Manager().RemoveStaff(staff);
         }},
        {"first staff removed with its measures", [&] {
             // The reference is fetched once, because Staff(0) names the next staff down as soon
             // as this one is gone.
             CStaff& staff = Staff(0);
             for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
                 System(k).RemoveMeasure(*staff.GetMeasure(k), nullptr);
             Manager().RemoveStaff(staff);
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Stops at the first step that breaks the grid, as the later ones would only build on the
        // damage.
        ASSERT_TRUE(CheckPartInvariants(Part())) << "after: " << name;
    }
    // Staves: 1 at the start, 3 added, 2 removed, which leaves 2. Systems: 1 grown to 2, then 7
    // inserted makes 9, and 6 removed leaves 3.
    EXPECT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
}

TEST_F(SystemManager, InsertSystemPlacesTheOldAndTheNewBarline)
{
    GrowTo(2);
    // The part begins as first, system, middle, system, last. The pointers let the test follow
    // each old barline to its new place.
    CBarlineChunk* const first = System(0).GetStartBarline();
    CBarlineChunk* const middle = System(0).GetEndBarline();
    CBarlineChunk* const last = System(1).GetEndBarline();

    // At index 0 the old first barline ends up after the new first system,
    // whatever the flag says.
    CSystem* atStart = Manager().InsertSystem(100, 101, 0, false);
    EXPECT_EQ(atStart->GetStartBarline()->GetObjectId(), 101u);
    EXPECT_EQ(atStart->GetEndBarline(), first);
    EXPECT_EQ(System(1).GetStartBarline(), first);

    // At the end with the barline before: the old final barline stays final.
    CSystem* before = Manager().InsertSystem(102, 103, 99, true);
    EXPECT_EQ(before->GetEndBarline(), last);
    EXPECT_EQ(before->GetStartBarline()->GetObjectId(), 103u);

    // At the end without it: the old final barline now stands before the
    // new last system, the new one ends the part.
    CSystem* after = Manager().InsertSystem(104, 105, 99, false);
    EXPECT_EQ(after->GetStartBarline(), last);
    EXPECT_EQ(after->GetEndBarline()->GetObjectId(), 105u);
    // Nothing may stand to the right of the barline that ends the part.
    EXPECT_EQ(after->GetEndBarline()->GetRight(), nullptr);

    // The barlines now read 101, first, middle, 103, last, 105, with the five systems between
    // them. System(2) is the old second system and still starts at the middle barline.
    EXPECT_EQ(System(2).GetStartBarline(), middle);
    // The new systems' slots are empty until their measures are made.
    EXPECT_EQ(atStart->GetMeasure(0), nullptr);
    // The three inserted systems have no measures yet, so the check must be told to accept empty
    // slots.
    EXPECT_TRUE(CheckPartInvariants(Part(), true));
    EXPECT_EQ(Manager().GetLastSystemNumber(), 5);
}

TEST_F(SystemManager, InsertNewSystemAtTheStartReplacesTheFirstBarline)
{
    // Ids are compared here and not pointers, because the old barline is replaced and its object
    // may be gone.
    const ScoreId oldFirst = System(0).GetStartBarline()->GetObjectId();
    const ScoreId before = document.GetLastObjectId();
    CSystem* system = Manager().InsertNewSystem(0, 0, barlineFinal);
    // System, its measure, then the two barlines, all new.
    EXPECT_EQ(system->GetObjectId(), before + 1);
    EXPECT_EQ(system->GetMeasure(0)->GetObjectId(), before + 2);
    EXPECT_EQ(system->GetStartBarline()->GetObjectId(), before + 3);
    EXPECT_EQ(system->GetEndBarline()->GetObjectId(), before + 4);
    EXPECT_EQ(system->GetEndBarline()->GetKind(), barlineFinal);
    // A width of 0 is raised to 1.
    EXPECT_EQ(system->GetWidth(), 1);
    // InsertSystem keeps the old first barline and makes one new one. This call makes two, and the
    // former first system now starts at the second of them.
    EXPECT_NE(System(1).GetStartBarline()->GetObjectId(), oldFirst);
    EXPECT_TRUE(CheckPartInvariants(Part()));
}

TEST_F(SystemManager, RemovingSystemsHandsBarlinesOnOrDeletesThem)
{
    GrowTo(3);
    CBarlineChunk* const dropped = System(1).GetStartBarline();
    CBarlineChunk* const kept = System(1).GetEndBarline();
    CSystem* const removedSystem = &System(1);
    CMeasure* const removedMeasure = removedSystem->GetMeasure(0);
    CScoreRemovedList removed;
    // With true the start barline is dropped, so the end barline has to close the gap between
    // systems 0 and 2.
    Manager().DeleteSystem(System(1), true, &removed);
    // The end barline now joins the neighbours; the start barline is gone.
    EXPECT_EQ(System(0).GetEndBarline(), kept);
    EXPECT_EQ(System(1).GetStartBarline(), kept);
    const std::vector<const CScoreObject*> expected = {dropped, removedMeasure, removedSystem};
    // The order counts as well: first the barline, then the measure, then the system that held it.
    // The pointers are only compared, since the objects have been deleted.
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(CheckPartInvariants(Part()));

    // The only system, start barline dropped: both barlines go.
    Manager().DeleteSystem(System(1), true, nullptr);
    CBarlineChunk* const start = System(0).GetStartBarline();
    CBarlineChunk* const end = System(0).GetEndBarline();
    removed.clear();
    // RemoveSystem hands the system over to the caller, where DeleteSystem destroys it, so the
    // barline pointers of the removed system can still be read below.
    std::unique_ptr<CSystem> taken = Manager().RemoveSystem(System(0), true, &removed);
    ASSERT_TRUE(taken);
    EXPECT_EQ(Manager().GetSystemCount(), 0u);
    EXPECT_EQ(taken->GetStartBarline(), nullptr);
    EXPECT_EQ(taken->GetEndBarline(), nullptr);
    EXPECT_NE(std::find(removed.begin(), removed.end(), start), removed.end());
    EXPECT_NE(std::find(removed.begin(), removed.end(), end), removed.end());
    // The staff's entry goes together with the system, so a part without systems leaves its staff
    // with no entries.
    EXPECT_EQ(Staff(0).GetMeasureCount(), 0u);
    // A system of another part (or one already removed) is refused.
    EXPECT_EQ(Manager().RemoveSystem(*taken, true, nullptr), nullptr);
}

TEST_F(SystemManager, InsertStaffMakesNoMeasures)
{
    GrowTo(2);
    CStaff* staff = Manager().InsertStaff(kNoScoreId, ossiaNone, 99);
    EXPECT_EQ(staff->GetStoredIndex(), 1);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(System(k).GetSlotCount(), 2u);
        EXPECT_EQ(System(k).GetMeasure(1), nullptr);
    }
    EXPECT_TRUE(CheckPartInvariants(Part(), true));
    // The same part fails without the second argument, because the new staff has no measures.
    EXPECT_FALSE(CheckPartInvariants(Part()));
    // A staff inserted above moves the existing measures down one slot.
    CMeasure* const top = System(0).GetMeasure(0);
    Manager().InsertStaff(kNoScoreId, ossiaAbove, 0);
    EXPECT_EQ(System(0).GetMeasure(1), top);
    // An ossia staff is not counted among the regular ones. The staves are now ossia, the first
    // staff and the appended one, so Staff(2) has the regular index 1.
    EXPECT_EQ(Manager().GetRegularStaffIndex(&Staff(0)), CSystemManager::kNotFound);
    EXPECT_EQ(Manager().GetRegularStaffIndex(&Staff(2)), 1);
    EXPECT_EQ(Staff(0).GetNumber(), -1);
    EXPECT_EQ(Manager().GetRegularStaff(1), &Staff(2));
}

// A cell holds one measure: a second one for the same staff and system is
// refused, so re-creating a staff's measures cannot double them.
TEST_F(SystemManager, ACellTakesOnlyOneMeasure)
{
    CMeasure* const existing = System(0).GetMeasure(0);
    EXPECT_EQ(System(0).AttachMeasure(std::make_unique<CMeasure>(Manager().NextId()), Staff(0)), nullptr);
    EXPECT_EQ(System(0).GetMeasure(0), existing);
    EXPECT_EQ(Staff(0).GetMeasure(0), existing);
    // Nothing is missing here and the result is still 1, so it is not the number of measures made
    // by this call.
    EXPECT_EQ(System(0).CreateMissingMeasures(), 1u);
    EXPECT_EQ(System(0).GetMeasure(0), existing);
    EXPECT_TRUE(CheckPartInvariants(Part()));
}

// Removing a system while a new staff still waits for its measures keeps
// every staff entry on its own system.
TEST_F(SystemManager, RemovingASystemKeepsEmptyEntriesInPlace)
{
    GrowTo(3);
    CStaff* staff = Manager().InsertStaff(kNoScoreId, ossiaNone, 1);
    Manager().DeleteSystem(System(1), true, nullptr);
    // The new staff had three entries, all null. The entry of the removed system must go although
    // it holds no measure, or the later entries would sit on the wrong systems.
    EXPECT_EQ(staff->GetMeasureCount(), 2u);
    EXPECT_TRUE(CheckPartInvariants(Part(), true));
    System(0).CreateMissingMeasures();
    System(1).CreateMissingMeasures();
    EXPECT_TRUE(CheckPartInvariants(Part()));
}

TEST_F(SystemManager, InsertSystemNeedsAnExistingSystem)
{
    Manager().DeleteSystem(System(0), true, nullptr);
    // InsertSystem makes only one barline and takes the other from a neighbour, so it has nothing
    // to build on here.
    EXPECT_EQ(Manager().InsertSystem(50, 51, 0, true), nullptr);
    EXPECT_EQ(Manager().GetSystemCount(), 0u);
    // A refused insertion must not leave an entry behind in the staff.
    EXPECT_EQ(Staff(0).GetMeasureCount(), 0u);
    // InsertNewSystem builds a first system with both barlines.
    Manager().InsertNewSystem(0, 100, barlineSingle);
    EXPECT_TRUE(CheckPartInvariants(Part()));

    // A manager being loaded, whose systems have no barlines yet, is left
    // as it is.
    CSystemManager loading(nullptr);
    loading.Init(nullptr, 0, 0);
    // SetSystemAt puts the system in the list without giving it barlines, and that is the state in
    // which both insertions must be refused.
    loading.SetSystemAt(0, std::make_unique<CSystem>(1, 0, &loading, -1));
    EXPECT_EQ(loading.InsertSystem(2, 3, 0, false), nullptr);
    EXPECT_EQ(loading.InsertSystem(2, 3, 1, true), nullptr);
    EXPECT_EQ(loading.GetSystemCount(), 1u);
}

// A caller that keeps a removed system past its staves' lifetime must not
// reach a deleted staff from the system's measures.
TEST_F(SystemManager, ARemovedSystemOutlivesTheStaves)
{
    GrowTo(2);
    std::unique_ptr<CSystem> taken = Manager().RemoveSystem(System(1), false, nullptr);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetMeasure(0)->GetStaff(), nullptr);
    // The part with its staves is deleted first and the system only afterwards; this order is the
    // one under test.
    score.RemovePartAt(0);
    taken.reset();
    EXPECT_EQ(score.GetPartCount(), 0u);
}

TEST_F(SystemManager, AddFirstSystemOnlyForOneStaffAndNoSystem)
{
    // The fixture's part has a system already, so the call returns null. The new part below has
    // none until CreateEmpty gives it one.
    EXPECT_EQ(Manager().AddFirstSystem(60, 61, 62, 63), nullptr);
    CPart part(70);
    part.CreateEmpty(&score);
    CSystemManager& manager = *part.GetSystemManager();
    EXPECT_EQ(manager.GetStaffCount(), 1u);
    EXPECT_EQ(manager.GetSystemCount(), 1u);
    EXPECT_EQ(manager.GetSystem(0)->GetWidth(), 100);
    EXPECT_TRUE(CheckPartInvariants(part));
}

TEST_F(SystemManager, CollectListsSystemsThenStavesThenTheFirstBarline)
{
    GrowTo(2);
    std::vector<CScoreObject*> objects;
    Manager().Collect(objects);
    // A system adds its measure, itself and its end barline. A shared barline is thus listed once,
    // as the end of the system on its left, and only the very first one is left over for the end
    // of the list.
    const std::vector<CScoreObject*> expected = {
        System(0).GetMeasure(0), &System(0), System(0).GetEndBarline(),
        System(1).GetMeasure(0), &System(1), System(1).GetEndBarline(),
        &Staff(0),               System(0).GetStartBarline(),
    };
    EXPECT_EQ(objects, expected);
}

TEST_F(SystemManager, SetSystemAtGrowsTheListAndSetsTheIndex)
{
    CSystemManager manager(nullptr);
    manager.Init(nullptr, 0, 0);
    // Position 5 in an empty list makes six entries. The five before it stay null, and code that
    // walks such a list has to expect that.
    manager.SetSystemAt(5, std::make_unique<CSystem>(9, 0, nullptr, -1));
    ASSERT_EQ(manager.GetSystemCount(), 6u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(manager.GetSystem(k), nullptr);
    // The stored index comes from the position handed to SetSystemAt.
    EXPECT_EQ(manager.GetSystem(5)->GetStoredIndex(), 5);
    // Without a document's counter the manager counts on its own.
    EXPECT_EQ(manager.NextId(), 1u);
}

} // namespace
} // namespace jx

namespace jx {
namespace {

TEST_F(SystemManager, RemovedSystemsStavesAndPartsLeaveTheMidiRendition)
{
    auto link = std::make_unique<test::CRecordingMidiLink>();
    // Moving the pointer passes on the ownership but leaves the object in place, so this reference
    // can still read the calls once the document holds the link.
    test::CRecordingMidiLink& calls = *link;
    document.SetMidiLink(std::move(link));
    GrowTo(2);
    AddStaff(1);
    // Ids are read before the objects go, because the expected calls are put together after the
    // removal.
    const ScoreId system = System(1).GetObjectId();
    Manager().DeleteSystem(System(1), true, nullptr);
    CStaff& staff = Staff(1);
    const ScoreId staffId = staff.GetObjectId();
    System(0).RemoveMeasure(*staff.GetMeasure(0), nullptr);
    Manager().RemoveStaff(staff);
    score.RemovePartAt(0);
    // The whole list is compared, so growing the part, removing the measure and dropping barlines
    // must add no calls of their own. The last entry is the part, whose id is 1.
    const std::vector<std::string> expected = {
        "remove " + std::to_string(system), "remove " + std::to_string(staffId), "remove 1"};
    EXPECT_EQ(calls.calls, expected);
}

} // namespace
} // namespace jx
