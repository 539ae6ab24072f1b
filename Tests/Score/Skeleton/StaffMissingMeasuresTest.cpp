#include "Support/TimingFixture.h"

#include "Items/CRestChunk.h"
#include "Skeleton/CStaff.h"

#include <functional>
#include <string>

namespace jx {
namespace {

class StaffMissingMeasures : public test::TimingFixture {
public:
    using TimingFixture::document;
    using TimingFixture::GrowTo;
    using TimingFixture::Measure;
    using TimingFixture::System;
    void TestBody() override {}

    CStaff& Staff() { return *Manager().GetStaff(0); }
    // Out of the system and the staff's entry, whose place stays empty.
    void Drop(std::size_t k) { System(k).RemoveMeasure(Measure(k), nullptr); }
};

TEST(StaffMissingMeasureList, EmptyEntriesAreFilledOrRemoved)
{
    struct Case {
        const char* name;
        std::function<void(StaffMissingMeasures&)> damage;
        bool create;
        // Per entry afterwards: 'o' the measure that was there, 'n' a new one.
        std::string expected;
    };
    const Case cases[] = {
        {"entry emptied, system keeps its measure", [](auto& f) { f.Staff().TakeMeasure(1, true); }, false, "ooo"},
        {"measure gone from the middle", [](auto& f) { f.Drop(1); }, false, "ono"},
        {"empty entry past the last system", [](auto& f) { f.Staff().PutMeasure(3, nullptr); }, false, "ooo"},
        {"two empty entries past the last system", [](auto& f) { f.Staff().PutMeasure(4, nullptr); }, false, "ooo"},
        {"created: measure gone from the middle", [](auto& f) { f.Drop(1); }, true, "ono"},
        {"created: list shorter than the systems",
         [](auto& f) {
             f.Drop(2);
             f.Staff().TakeMeasure(2, false);
         },
         true, "oon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StaffMissingMeasures fixture;
        fixture.GrowTo(3);
        CMeasure* before[3] = {&fixture.Measure(0), &fixture.Measure(1), &fixture.Measure(2)};
        c.damage(fixture);
        CStaff& staff = fixture.Staff();
        if (c.create)
            staff.CreateMissingMeasures();
        else
            staff.FillMissingMeasures();
        ASSERT_EQ(staff.GetMeasureCount(), c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            CMeasure* measure = staff.GetMeasure(k);
            ASSERT_NE(measure, nullptr) << k;
            EXPECT_EQ(fixture.System(k).GetMeasure(0), measure) << k;
            EXPECT_EQ(measure->GetStaff(), &staff) << k;
            EXPECT_EQ(measure->GetSystem(), &fixture.System(k)) << k;
            if (c.expected[k] == 'o') {
                EXPECT_EQ(measure, before[k]) << k;
            } else {
                EXPECT_FALSE(measure->IsShown()) << k;
                EXPECT_EQ(measure->GetObjectId(), fixture.document.GetLastObjectId()) << k;
            }
        }
    }
}

TEST_F(StaffMissingMeasures, VoiceSearchesSkipEventsThatLeaveTheSlotEmpty)
{
    GrowTo(3);
    // Measure 0: voice 0 at 0 and 0x2000, the event at 0x1000 fills voice 1
    // only. Measure 1 holds nothing in voice 0; measure 2 one rest.
    CRestChunk& a = Rest(Event(0, 0), 4, 0, 0);
    CRestChunk& other = Rest(Event(0x1000, 0), 4, 0, 1);
    CRestChunk& b = Rest(Event(0x2000, 0), 4, 0, 0);
    Rest(Event(0, 1), 4, 0, 1);
    CRestChunk& c = Rest(Event(0, 2), 4, 0, 0);
    const CStaff& staff = Staff();
    struct Case {
        const char* name;
        const CDurationChunk* found;
        const CDurationChunk* expected;
    };
    const Case cases[] = {
        {"next within the measure, over the empty slot", staff.FindNextInVoice(&a, 0), &b},
        {"next across a measure without the voice", staff.FindNextInVoice(&b, 0), &c},
        {"next after the last", staff.FindNextInVoice(&c, 0), nullptr},
        {"next from null", staff.FindNextInVoice(nullptr, 0), &a},
        {"next in the other voice", staff.FindNextInVoice(nullptr, 1), &other},
        {"previous across measures", staff.FindPrevInVoice(&c, 0), &b},
        {"previous within the measure", staff.FindPrevInVoice(&b, 0), &a},
        {"previous before the first", staff.FindPrevInVoice(&a, 0), nullptr},
        {"measure: next from null", Measure(0).FindNextInVoice(nullptr, 0), &a},
        {"measure: previous from null", Measure(0).FindPrevInVoice(nullptr, 0), &b},
        {"measure: a chord of another measure", Measure(0).FindNextInVoice(&c, 0), nullptr},
        {"slot out of range", staff.FindNextInVoice(nullptr, 4), nullptr},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.found, each.expected) << each.name;
    // A missing measure ends the search.
    CMeasure* middle = Staff().TakeMeasure(1, true);
    EXPECT_EQ(staff.FindNextInVoice(&b, 0), nullptr);
    Staff().PutMeasure(1, middle);
}

} // namespace
} // namespace jx
