// A score part's MIDI part plays the selected run of systems, or the
// whole performance order.
#include "CMidi.h"
#include "CMidiPart.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemSequence.h"
#include "Skeleton/SkeletonFixture.h"

#include <string>

namespace jx::test {
namespace {

// Links a score part over five systems with a MIDI part and reads the play order back as a string
// of system indexes. A test selects measures through Order, which has BuildPlayOrder derive the
// sequence from that selection.
class MidiPlayOrder : public SkeletonFixture {
protected:
    MidiPlayOrder()
    {
        GrowTo(5);
        midi.SetDocument(&document);
        part = midi.InsertNewPart(0);
        Part().SetMidiPartner(part);
    }

    std::string Order(std::initializer_list<int> selected)
    {
        // Clears the selection of earlier calls, so each call depends on its argument alone.
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            System(k).GetMeasure(0)->DeselectMeasure();
        for (int k : selected)
            System(static_cast<std::size_t>(k)).GetMeasure(0)->SelectMeasure();
        std::unique_ptr<CSystemSequence> sequence = part->BuildPlayOrder();
        std::string text;
        // One digit per entry is unambiguous because the indexes stay below 5.
        for (const CSystemSequence::Entry& entry : sequence->GetEntries())
            text += std::to_string(entry.systemIndex);
        return text;
    }

    CMidi midi;
    CMidiPart* part = nullptr;
};

TEST_F(MidiPlayOrder, SelectedRunOfSystemsElseTheWholeOrder)
{
    EXPECT_EQ(Order({1, 2}), "12");
    // System 3 is selected too, but the gap at 2 cuts it off.
    EXPECT_EQ(Order({1, 3}), "1") << "the run ends at the first unselected system";
    EXPECT_EQ(Order({4}), "4");
    EXPECT_EQ(Order({}), "01234");
}

TEST(MidiPlayOrderWithoutScore, MidiOnlyPartHasNone)
{
    CMidi midi;
    // Without a score partner the result is null, so callers have to check it before reading
    // entries.
    EXPECT_EQ(midi.InsertNewPart(0)->BuildPlayOrder(), nullptr);
}

} // namespace
} // namespace jx::test
