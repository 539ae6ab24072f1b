/*
 * Damages the measure list of a three-system score in several ways, repairs it with
 * FillMissingMeasures or CreateMissingMeasures, and checks that staff and systems agree again.
 * Each table row runs in its own scene: the original measures are noted, the damage is done, one
 * repair is called, and the entries are compared with a string of expected letters.
 */
#include "Support/TimingFixture.h"

#include "Skeleton/CStaff.h"

#include <functional>
#include <string>

namespace jx {
namespace {

// A fresh one-staff score per table row, its helpers open to the row.
class MissingMeasuresScene : public test::TimingFixture {
public:
    using TimingFixture::document;
    using TimingFixture::GrowTo;
    using TimingFixture::Measure;
    using TimingFixture::System;
    // The test base class leaves TestBody pure virtual; this empty override lets a row create the
    // scene as a plain local object.
    void TestBody() override {}

    CStaff& Staff() { return *Manager().GetStaff(0); }
    // Out of the system and the staff's entry, whose place stays empty.
    void Drop(std::size_t k) { System(k).RemoveMeasure(Measure(k), nullptr); }
};

TEST(StaffMissingMeasures, EmptyEntriesAreFilledOrRemoved)
{
    struct Case {
        const char* name;
        std::function<void(MissingMeasuresScene&)> damage;
        // True runs CreateMissingMeasures, false FillMissingMeasures.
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
             // Drop leaves entry 2 empty; taking it with false then removes the entry itself,
             // leaving two entries for three systems.
             f.Drop(2);
             f.Staff().TakeMeasure(2, false);
         },
         true, "oon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissingMeasuresScene fixture;
        fixture.GrowTo(3);
        // Noted before the damage and afterwards only compared, never dereferenced, so a dropped
        // measure does no harm here.
        CMeasure* before[3] = {&fixture.Measure(0), &fixture.Measure(1), &fixture.Measure(2)};
        c.damage(fixture);
        CStaff& staff = fixture.Staff();
        if (c.create)
            staff.CreateMissingMeasures();
        else
            staff.FillMissingMeasures();
        // Must hold before the loop indexes by the expected length. A failure returns from the
        // whole test, so later rows don't run.
        ASSERT_EQ(staff.GetMeasureCount(), c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            CMeasure* measure = staff.GetMeasure(k);
            ASSERT_NE(measure, nullptr) << k;
            // The link is checked from both ends: the system holds the measure, and the measure
            // names its staff and system.
            EXPECT_EQ(fixture.System(k).GetMeasure(0), measure) << k;
            EXPECT_EQ(measure->GetStaff(), &staff) << k;
            EXPECT_EQ(measure->GetSystem(), &fixture.System(k)) << k;
            if (c.expected[k] == 'o') {
                EXPECT_EQ(measure, before[k]) << k;
            } else {
                EXPECT_FALSE(measure->IsShown()) << k;
                // Comparing with the last id given out works because a row has at most one 'n';
                // with two, the earlier one would fail.
                EXPECT_EQ(measure->GetObjectId(), fixture.document.GetLastObjectId()) << k;
            }
        }
    }
}

} // namespace
} // namespace jx
