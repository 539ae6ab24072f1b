/*
 * Checks the velocity and tempo band of a measure strip: where values sit in it, what a dragged
 * line does to the notes, and which velocities are shown under a hairpin. The fixture puts three
 * one-note chords into a single measure, paginates and lays the strip out, keeping a pointer to
 * each event. The tests then change markers or notes and compare the result with the notes
 * themselves or with the values the strip shows.
 */
#include "PageLayoutFixture.h"

#include "CScoreDrawContext.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"

namespace jx::test {
namespace {

class MeasureStripMarkers : public PageLayoutFixture {
protected:
    MeasureStripMarkers() : transaction(&document, nullptr, document.GetIdCounter())
    {
        // The measure and its chords are made before pagination, and the strip is laid out last,
        // because Strip() is reached through the first line of the first page.
        MakeSystems({3000});
        for (std::int32_t position : {0x1000, 0x3000, 0x5000})
            Chord(position);
        Paginate(Format(3000, 60000));
        Strip().Layout(pages.GetPage(0)->GetLines().front()->GetSystems(), false);
    }
    CMeasureStrip& Strip() { return *pages.GetPage(0)->GetLines().front()->GetFirstStrip(); }
    CVerticalEventChunk& Chord(std::int32_t position)
    {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, *System(0).GetMeasure(0), position);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 4));
        // Velocity() relies on this shape: a chord in voice 0 whose first note holds the value, 80
        // to begin with.
        CNoteChunk::Insert(transaction, *chord, 0x88004)->SetNoteParam(noteParamVelocity, 80);
        events.push_back(event);
        return *event;
    }
    int Velocity(std::size_t k)
    {
        auto* chord = dynamic_cast<CStemChunk*>(events[k]->GetVoice(0));
        return chord->GetNotes().front()->GetNoteParam(noteParamVelocity);
    }

    CEditTransaction transaction;
    std::vector<CVerticalEventChunk*> events;
};

TEST_F(MeasureStripMarkers, TheVelocityLineSetsOnlyTheEventsBetweenItsEnds)
{
    Strip().BuildVelocityMarkers();
    ASSERT_EQ(Strip().GetVelocityMarkers().size(), 3u);
    // Markers at x 97, 198 and 299; each is tested 2 units to its right.
    const std::int32_t starts[] = {198, 97, 299};
    std::vector<CChunk*> owners;
    // The first marker is placed in the middle, so marker order differs from x order. Keeping each
    // marker's owner lets the checks below find the right event.
    for (std::size_t k = 0; k < 3; ++k) {
        CLayoutMarker& marker = pages.Pools().velocityMarkers.GetAt(Strip().GetVelocityMarkers()[k]);
        marker.x0 = starts[k];
        owners.push_back(marker.chunk);
    }
    // Both ends at x 100: a line without width changes nothing.
    EXPECT_FALSE(Strip().DragVelocityLine(transaction, 100, 0x7FF900, 100, 0x800F00));
    // Drawn from right to left. The tested points are 200, 99 and 301, so only the first marker
    // lies between 100 and 300. Halfway along, the line stands at 0x7FF900 + 2816, and at 44 units
    // a step that is velocity 64.
    EXPECT_TRUE(Strip().DragVelocityLine(transaction, 300, 0x800F00, 100, 0x7FF900));
    const auto velocityOf = [&](std::size_t k) {
        return Velocity(static_cast<std::size_t>(
            std::find(events.begin(), events.end(), owners[k]) - events.begin()));
    };
    EXPECT_EQ(velocityOf(0), 64);
    EXPECT_EQ(velocityOf(1), 80);
    EXPECT_EQ(velocityOf(2), 80);
    // Drawn again with the same values nothing changes.
    EXPECT_FALSE(Strip().DragVelocityLine(transaction, 100, 0x7FF900, 300, 0x800F00));
}

TEST_F(MeasureStripMarkers, TempoOffsetsLieInTheBand)
{
    // The band is 0x1600 = 5632 units high, so offset 0 sits 2816 up, in the middle. Offsets
    // beyond 150 stay at the edge, as 400 does. Velocity 64 meets the same height: 64 * 44 = 2816.
    EXPECT_EQ(CMeasureStrip::TempoBandPosition(0), 0x7FF900 + 2816);
    EXPECT_EQ(CMeasureStrip::TempoBandPosition(-150), 0x7FF900);
    EXPECT_EQ(CMeasureStrip::TempoBandPosition(150), 0x800F00);
    EXPECT_EQ(CMeasureStrip::TempoBandPosition(400), 0x800F00);
    EXPECT_EQ(CMeasureStrip::VelocityBandPosition(64), 0x7FF900 + 2816);
}

TEST_F(MeasureStripMarkers, UnderAHairpinEventsOfTheDefaultVelocityShowTheInterpolatedOne)
{
    // The span 0x800 to 0x6000 encloses the chords at 0x1000, 0x3000 and 0x5000, which makes all
    // three members.
    CHairpinChunkData* hairpin = CHairpinChunkData::Insert(transaction, *System(0).GetMeasure(0), 0x800,
                                                           *System(0).GetMeasure(0), 0x6000, CDynamicCommonChunkData::subtypeGrowing);
    ASSERT_NE(hairpin, nullptr);
    hairpin->SetPermillEx(transaction, 500, 1500);
    ASSERT_EQ(hairpin->GetMemberList().size(), 3u);
    // The line's ends follow from the notes' velocities: read after setting them.
    struct Case {
        int velocities[3];
        bool ownMiddle;
    };
    // 85 acts as the default and gives way to the hairpin's value, while 70 is the event's own and
    // is shown as it is.
    const Case cases[] = {{{85, 85, 85}, false}, {{85, 70, 85}, true}};
    for (const Case& k : cases) {
        for (std::size_t e = 0; e < 3; ++e) {
            auto* chord = dynamic_cast<CStemChunk*>(events[e]->GetVoice(0));
            chord->GetNotes().front()->SetNoteParam(noteParamVelocity, k.velocities[e]);
        }
        Strip().Layout(pages.GetPage(0)->GetLines().front()->GetSystems(), false);
        const int c = hairpin->GetBeginVelocity(), b = hairpin->GetEndVelocity();
        ASSERT_LT(c, b);
        // The middle chord is halfway between the outer two, so it gets the mean of the ends,
        // rounded down: ends of 40 and 121 would give 80.
        const std::vector<int> expected = {c, k.ownMiddle ? k.velocities[1] : c + (b - c) / 2, b};
        // Left to right.
        std::vector<std::pair<std::int32_t, int>> byX;
        // Each entry pairs a box index with a height in the band; dividing by 44 turns the height
        // back into a velocity. Sorting by the box's left edge makes the comparison independent of
        // list order.
        for (const auto& [box, y] : Strip().GetShownVelocities())
            byX.emplace_back(Strip().GetBoxPool().GetAt(box).left, (y - CMeasureStrip::kBandLow) / 44);
        std::sort(byX.begin(), byX.end());
        std::vector<int> shown;
        for (const auto& entry : byX)
            shown.push_back(entry.second);
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
} // namespace jx::test
