#include "TextPageResult.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CJumpChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CMeasureChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Job/RecogOptions.h"
#include "Options/IPropertiesOwner.h"
#include "Tables/ETextStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace jx {
namespace {

// A note or rest of a tuplet test's measure: its column, whether it is a
// rest, the beam it is on (1 or 2; 0: none), its duration code, and
// whether a half note of a second voice shares its event.
struct TGroupEvent {
    int x;
    bool rest;
    int beam;
    int code;
    bool halfBelow = false;
};

// Adds the events to measure 0 of the page, in order; positions gets the
// measure's event positions.
void AddGroupEvents(TextPageResult& page, const std::vector<TGroupEvent>& events, std::vector<std::int32_t>& positions)
{
    CBeamChunkData* beams[] = {nullptr, page.result.AddBeamData(0, 1000, 1000),
                               page.result.AddBeamData(0, 1000, 1000)};
    for (const TGroupEvent& e : events)
        if (e.rest) {
            ASSERT_NE(page.result.AddRest(0, e.x, e.code, 0, CRect(e.x, 1150, e.x + 50, 1250)), nullptr);
        } else {
            CStemChunk* chord = page.result.AddChord(0, e.x, e.code, 0, 1, beams[e.beam]);
            ASSERT_NE(chord, nullptr);
            ASSERT_NE(page.result.AddNote(132, 0, 0, CRect(e.x - 10, 1180, e.x + 20, 1220)), nullptr);
            if (e.halfBelow) {
                std::unique_ptr<CDurationChunk> half = std::make_unique<CStemChunk>(90000, 3, 0);
                half->SetVoiceRaw(1);
                ASSERT_TRUE(CDurationChunk::SetVerticalEvent(half, *chord->GetVerticalEvent()));
            }
        }
    const CMeasure& measure = page.Measure(0);
    for (const CMeasureChunk* event = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
         event != nullptr; event = measure.FindNextChunk(event, CMeasureChunk::kVerticalEventTag))
        positions.push_back(event->GetPosition());
}

TEST(PageResultSpansTest, AnAccelerandoInOneMeasureRunsToItsEnd)
{
    TextPageResult page;
    // x 4250 stands at 0x5000 of the second measure (2000 wide from 3000).
    CAccelerandoChunkData* data = page.result.AddAccelerando(0, CRect(3100, 900, 4250, 950), 9);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSubtype(), 9);
    EXPECT_EQ(data->GetOwner(), &page.Staff());
    ASSERT_NE(data->GetEndMarker(), nullptr);
    EXPECT_EQ(data->GetBeginMarker()->GetMeasure(), &page.Measure(1));
    EXPECT_EQ(data->GetEndMarker()->GetPosition(), 0x7FFF);
    // Across the barline the end stays where the word ends.
    CAccelerandoChunkData* across = page.result.AddAccelerando(0, CRect(2500, 900, 3500, 950), 3);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->GetEndMarker()->GetMeasure(), &page.Measure(1));
    EXPECT_EQ(across->GetEndMarker()->GetPosition(), 0x2000);
    // The pitch word: the centre y 925 is 5.5 steps (256 each) above the
    // middle line.
    EXPECT_EQ(across->GetBasePitch(), 0x08800400 + 1408);
    // Without a stave there is no measure: nothing is made.
    const std::size_t spans = page.Staff().GetLongChunkData().size();
    page.result.ClearCursor(0);
    EXPECT_EQ(page.result.AddAccelerando(0, CRect(4000, 900, 4500, 950), 3), nullptr);
    EXPECT_EQ(page.Staff().GetLongChunkData().size(), spans);
}

TEST(PageResultSpansTest, AnOttavaBelowTheMiddleLineIsAnOttavaBassa)
{
    TextPageResult page;
    CAll8ChunkData* below = page.result.AddOttava(0, CRect(1500, 1280, 1800, 1320));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->GetSubtype(), 6);
    CAll8ChunkData* above = page.result.AddOttava(0, CRect(1500, 980, 1800, 1020));
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->GetSubtype(), 5);
    EXPECT_EQ(above->GetBasePitch(), 0x08800400 + 1024);
}

// Heads at x 1200, 1500 and 1800 (spacing 100): a line whose numeral starts
// a few pixels right of a head's left edge still raises that note; one
// starting most of a spacing past it begins after it, and after a grace
// note standing right before it.
TEST(PageResultSpansTest, AnOttavaStartsAtTheNoteUnderItsNumeral)
{
    const struct {
        int left;
        bool raisesFirst;
        int graceAt;   // 0: none
    } cases[] = {{1190, true, 0}, {1210, true, 0}, {1245, true, 0}, {1290, false, 0}, {1290, false, 1285}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        TextPageResult page;
        for (const int x : {1200, 1500, 1800}) {
            ASSERT_NE(page.result.AddChord(0, x, 6, 0, 1, nullptr), nullptr);
            ASSERT_NE(page.result.AddNote(132, 0, 0, CRect(x - 10, 1180, x + 20, 1220)), nullptr);
        }
        CStemChunk* grace = c.graceAt != 0 ? page.result.AddGraceNote(0, c.graceAt, 132, -1) : nullptr;
        ASSERT_EQ(grace != nullptr, c.graceAt != 0);
        const CMeasure& measure = page.Measure(0);
        const CMeasureChunk* first = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
        ASSERT_NE(first, nullptr);
        CAll8ChunkData* line = page.result.AddOttava(0, CRect(c.left, 900, 1900, 950));
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetBeginMarker()->GetMeasure(), &measure);
        const std::int32_t begin = line->GetBeginMarker()->GetPosition();
        EXPECT_EQ(begin < first->GetPosition(), c.raisesFirst);
        if (grace != nullptr)
            EXPECT_GT(begin, grace->GetVerticalEvent()->GetPosition());
    }
}

TEST(PageResultSpansTest, TupletsGoIntoTheMeasureHoldingMostOfThem)
{
    IPropertiesOwner options;
    options.CreateMainSet(false);
    options.AddBool(kOptionLimitToTriplets, false, true);
    IPropertiesOwner* previous = *GetSettingsApp();
    *GetSettingsApp() = &options;
    TextPageResult limited;
    EXPECT_EQ(limited.result.AddTuplet(0, CRect(1500, 900, 1800, 950), 5), nullptr);
    EXPECT_NE(limited.result.AddTuplet(0, CRect(1500, 900, 1800, 950), 3), nullptr);
    *GetSettingsApp() = previous;

    TextPageResult page;
    EXPECT_NE(page.result.AddTuplet(0, CRect(1500, 900, 1800, 950), 5), nullptr);
    // 70 % of the width before the barline at 3000: wholly in measure 0.
    CTupletChunkData* across = page.result.AddTuplet(0, CRect(2300, 1450, 3300, 1400), 3);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->GetBeginMarker()->GetMeasure(), &page.Measure(0));
    EXPECT_EQ(across->GetEndMarker()->GetMeasure(), &page.Measure(0));
    EXPECT_EQ(across->GetEndMarker()->GetPosition(), 0x7FFF);
    EXPECT_EQ(across->GetActual(), 3);
    // Drawn below the notes: the brackets hang below.
    EXPECT_EQ(across->GetBracketPitch(0), 0x08800000);
    // 70 % after it: wholly in measure 1, from its start.
    CTupletChunkData* later = page.result.AddTuplet(0, CRect(2700, 900, 3700, 950), 3);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetBeginMarker()->GetMeasure(), &page.Measure(1));
    EXPECT_EQ(later->GetBeginMarker()->GetPosition(), 1);
}

TEST(PageResultSpansTest, RestsRightAfterATupletsNotesCompleteItsNumberOfUnits)
{
    // Four sixteenths at x 1200 to 1500 under the tuplet's rectangle, two
    // events after them at 1700 and 1900, an eighth at 2500.
    const struct {
        const char* what;
        int number;
        int after1, after2;   // rest codes, 0 for a sixteenth note
        int taken;   // how many of the two the tuplet takes
    } cases[] = {
        {"a sixteenth rest completes five", 5, 6, 6, 1},
        {"two complete six", 6, 6, 6, 2},
        {"four are complete", 4, 6, 6, 0},
        {"an eighth rest is more than five lack", 5, 5, 6, 0},
        {"a note is not taken", 5, 0, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextPageResult page;
        std::vector<std::int32_t> positions;
        const auto note = [&](int x) {
            ASSERT_NE(page.result.AddChord(0, x, 6, 0, 1, nullptr), nullptr);
            ASSERT_NE(page.result.AddNote(132, 0, 0, CRect(x - 10, 1180, x + 20, 1220)), nullptr);
        };
        for (const int x : {1200, 1300, 1400, 1500})
            note(x);
        for (const auto& [x, code] : {std::pair{1700, c.after1}, std::pair{1900, c.after2}})
            if (code == 0)
                note(x);
            else
                ASSERT_NE(page.result.AddRest(0, x, code, 0, CRect(x, 1150, x + 50, 1250)), nullptr);
        note(2500);
        const CMeasure& measure = page.Measure(0);
        for (const CMeasureChunk* event = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
             event != nullptr; event = measure.FindNextChunk(event, CMeasureChunk::kVerticalEventTag))
            positions.push_back(event->GetPosition());
        ASSERT_EQ(positions.size(), 7u);
        CTupletChunkData* tuplet = page.result.AddTuplet(0, CRect(1150, 900, 1550, 950), c.number);
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetBeginMarker()->GetPosition(), positions[0] - 1);
        EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), positions[static_cast<std::size_t>(3 + c.taken)] + 1);
    }
}

TEST(PageResultSpansTest, ATupletShortOfItsNumberTakesTheMembersItsSpanMisses)
{
    // Sixteenths and sixteenth rests; beam 1 and 2 join the events marked
    // with them. The tuplet's span covers only part of the group.
    const struct {
        const char* what;
        std::vector<TGroupEvent> events;
        int left, right, number;
        int first, last;   // the events the tuplet takes
    } cases[] = {
        {"a note with a beam piece of its own past a rest",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1700, true, 0, 6},
          {1900, false, 0, 6}, {2500, false, 0, 6}},
         1150, 1550, 6, 0, 5},
        {"the same with a half note of another voice in its first member",
         {{1200, false, 1, 6, true}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1700, true, 0, 6},
          {1900, false, 0, 6}, {2500, false, 0, 6}},
         1150, 1550, 6, 0, 5},
        {"past a rest, a note beamed on beyond the group",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1700, true, 0, 6},
          {1900, false, 2, 6}, {2000, false, 2, 6}},
         1150, 1550, 6, 0, 4},
        {"past a rest, a beamed pair that completes the group",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, true, 0, 6}, {1700, false, 2, 6},
          {1800, false, 2, 6}},
         1150, 1550, 6, 0, 5},
        {"the first note of a pair the span cuts",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, true, 0, 6}, {1500, false, 2, 6}, {1600, false, 2, 6},
          {1700, true, 0, 6}},
         1250, 1750, 6, 0, 5},
        {"an unbeamed note before the span",
         {{1200, false, 0, 6}, {1300, false, 1, 6}, {1400, true, 0, 6}, {1500, false, 2, 6}, {1600, false, 2, 6},
          {1700, true, 0, 6}},
         1250, 1750, 6, 1, 5},
        {"members that still leave it short",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1700, true, 0, 6},
          {1900, false, 0, 6}, {2500, false, 0, 6}},
         1150, 1550, 7, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextPageResult page;
        std::vector<std::int32_t> positions;
        ASSERT_NO_FATAL_FAILURE(AddGroupEvents(page, c.events, positions));
        ASSERT_EQ(positions.size(), c.events.size());
        CTupletChunkData* tuplet = page.result.AddTuplet(0, CRect(c.left, 900, c.right, 950), c.number);
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetBeginMarker()->GetPosition(), positions[static_cast<std::size_t>(c.first)] - 1);
        EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), positions[static_cast<std::size_t>(c.last)] + 1);
    }
}

TEST(PageResultSpansTest, ATupletWhoseEventsCannotCountItsNumberLetsGoOfSomeOrIsNone)
{
    // Notes and rests of the given duration code; beams 1 and 2 join the
    // events marked with them. The tuplet's span covers every event: more
    // time than its number counts, or under half of it.
    const struct {
        const char* what;
        std::vector<TGroupEvent> events;
        int number;
        int first, last;   // the events the tuplet takes; -1 for none made
    } cases[] = {
        {"an unbeamed note before the group",
         {{1200, false, 0, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1600, false, 1, 6},
          {1700, false, 1, 6}, {1800, false, 1, 6}},
         6, 1, 6},
        {"a rest before a whole group",
         {{1200, true, 0, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1600, false, 1, 6},
          {1700, false, 1, 6}},
         5, 1, 5},
        {"a 3 over six sixteenths counts eighths",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}, {1600, false, 1, 6},
          {1700, false, 1, 6}},
         3, 0, 5},
        {"a quarter, an eighth and two sixteenths under a 6",
         {{1200, false, 0, 4}, {1300, false, 1, 5}, {1400, false, 1, 6}, {1500, false, 1, 6}}, 6, -1, -1},
        {"an unbeamed quarter among three under a 3: one of them misread",
         {{1200, false, 0, 4}, {1300, false, 1, 5}, {1400, false, 1, 5}}, 3, 0, 2},
        {"five under a 5 that come to three times its count",
         {{1200, false, 1, 6}, {1300, false, 1, 7}, {1400, true, 0, 6}, {1500, false, 2, 5}, {1600, false, 2, 5}}, 5,
         -1, -1},
        {"six beamed past a rest and a quarter rest read among them",
         {{1200, false, 0, 6}, {1300, true, 0, 6}, {1400, false, 1, 6}, {1500, true, 0, 4}, {1600, false, 1, 6},
          {1700, true, 0, 6}, {1800, false, 1, 6}},
         6, 0, 6},
        {"six sixteenths, a half note of another voice on the first",
         {{1200, false, 1, 6, true}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6},
          {1600, false, 1, 6}, {1700, false, 1, 6}},
         6, 0, 5},
        {"five sixteenths and a whole rest read among them",
         {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, true, 0, 2}, {1600, false, 1, 6},
          {1700, false, 1, 6}},
         5, 0, 5},
        {"two eighths under a 6", {{1200, false, 1, 5}, {1300, false, 1, 5}}, 6, -1, -1},
        {"four of six sixteenths", {{1200, false, 1, 6}, {1300, false, 1, 6}, {1400, false, 1, 6}, {1500, false, 1, 6}},
         6, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextPageResult page;
        std::vector<std::int32_t> positions;
        ASSERT_NO_FATAL_FAILURE(AddGroupEvents(page, c.events, positions));
        ASSERT_EQ(positions.size(), c.events.size());
        CTupletChunkData* tuplet = page.result.AddTuplet(0, CRect(1150, 900, c.events.back().x + 50, 950), c.number);
        if (c.first < 0) {
            EXPECT_EQ(tuplet, nullptr);
            continue;
        }
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetBeginMarker()->GetPosition(), positions[static_cast<std::size_t>(c.first)] - 1);
        EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), positions[static_cast<std::size_t>(c.last)] + 1);
    }
}

TEST(PageResultSpansTest, ATupletStopsShortOfTheNotesOfAnotherGroup)
{
    // Two groups of five sixteenths, x 1200 to 1600 and 1700 to 2100; one
    // group's tuplet is made first.
    const CRect firstGroup(1150, 900, 1650, 950), secondGroup(1650, 900, 2150, 950);
    const struct {
        const char* what;
        CRect made, rect;
        int first, last;   // the events the tuplet takes; -1 for none made
    } cases[] = {
        {"reaching over the next group's first note", secondGroup, CRect(1150, 900, 1720, 950), 0, 4},
        {"starting over the last note of the group before", firstGroup, CRect(1580, 900, 2150, 950), 5, 9},
        {"wholly over the other group", secondGroup, CRect(1680, 900, 2150, 950), -1, -1},
        {"clear of it", secondGroup, firstGroup, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextPageResult page;
        for (const int x : {1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100}) {
            ASSERT_NE(page.result.AddChord(0, x, 6, 0, 1, nullptr), nullptr);
            ASSERT_NE(page.result.AddNote(132, 0, 0, CRect(x - 10, 1180, x + 20, 1220)), nullptr);
        }
        std::vector<std::int32_t> positions;
        const CMeasure& measure = page.Measure(0);
        for (const CMeasureChunk* event = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
             event != nullptr; event = measure.FindNextChunk(event, CMeasureChunk::kVerticalEventTag))
            positions.push_back(event->GetPosition());
        ASSERT_EQ(positions.size(), 10u);
        ASSERT_NE(page.result.AddTuplet(0, c.made, 5), nullptr);
        CTupletChunkData* tuplet = page.result.AddTuplet(0, c.rect, 5);
        if (c.first < 0) {
            EXPECT_EQ(tuplet, nullptr);
            continue;
        }
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetBeginMarker()->GetPosition(), positions[static_cast<std::size_t>(c.first)] - 1);
        EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), positions[static_cast<std::size_t>(c.last)] + 1);
    }
}

TEST(PageResultSpansTest, MarksStandAtTheirRectangle)
{
    TextPageResult page;
    CDynaSymbolChunk* dynamic = page.result.AddDynamic(0, CRect(2000, 1500, 2100, 1560), 7);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetMeasure(), &page.Measure(0));
    EXPECT_EQ(dynamic->GetPosition(), 0x4000);
    // An ff that starts left of the barline at 3000 but has its middle past
    // it is the first note's of the next measure.
    CDynaSymbolChunk* straddling = page.result.AddDynamic(0, CRect(2960, 1500, 3100, 1560), 9);
    ASSERT_NE(straddling, nullptr);
    EXPECT_EQ(straddling->GetMeasure(), &page.Measure(1));
    EXPECT_EQ(straddling->GetPosition(), 0);
    // Its middle still before the barline, it stays with the measure.
    CDynaSymbolChunk* before = page.result.AddDynamic(0, CRect(2900, 1500, 3040, 1560), 9);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetMeasure(), &page.Measure(0));
    // A pedal mark stands at its middle, under the note it presses.
    CPedalChunk* pedal = page.result.AddPedalMark(0, CRect(1900, 1500, 2100, 1560), 1);
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(pedal->GetPosition(), 0x4000);
    CTempoSymbolChunk* tempo = page.result.AddTempoMark(0, CRect(3050, 800, 3400, 900), 5);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetMeasure(), &page.Measure(1));
    // A tempo word hangs from its bottom: 900 is six steps above the middle.
    EXPECT_EQ(tempo->GetPitch(), 0x08800400 + 1536);
    page.result.ClearCursor(0);
    EXPECT_EQ(page.result.AddDynamic(0, CRect(2000, 1500, 2100, 1560), 7), nullptr);
}

// A hairpin drawn on from a dynamic mark starts at the mark's note, though
// its own left edge stands nearer the next one, whether the mark comes
// before or after it; a mark further off or at another height leaves it at
// the nearest note.
TEST(PageResultSpansTest, AHairpinRightAfterADynamicStartsWithIt)
{
    const struct {
        const char* what;
        CRect dynamic;   // empty: none
        bool markLater;
        std::size_t event;
    } cases[] = {
        {"a mark right before", CRect(1180, 1490, 1300, 1560), false, 0},
        {"a mark read after the wedge", CRect(1180, 1490, 1300, 1560), true, 0},
        {"a mark read with the wedge in its box", CRect(1180, 1490, 1800, 1560), true, 0},
        {"a mark under the wedge", CRect(1400, 1490, 1500, 1560), false, 1},
        {"no mark", CRect(), false, 1},
        {"a mark three spacings off", CRect(1000, 1490, 1090, 1560), false, 1},
        {"a mark read later three spacings off", CRect(1000, 1490, 1090, 1560), true, 1},
        {"a mark above the wedge", CRect(1180, 1600, 1300, 1660), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextPageResult page;
        for (const int x : {1200, 1500, 1800}) {
            ASSERT_NE(page.result.AddChord(0, x, 6, 0, 1, nullptr), nullptr);
            ASSERT_NE(page.result.AddNote(132, 0, 0, CRect(x - 10, 1180, x + 20, 1220)), nullptr);
        }
        if (!c.dynamic.IsRectEmpty() && !c.markLater)
            ASSERT_NE(page.result.AddDynamic(0, c.dynamic, 7), nullptr);
        std::vector<std::int32_t> positions;
        const CMeasure& measure = page.Measure(0);
        for (const CMeasureChunk* event = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
             event != nullptr; event = measure.FindNextChunk(event, CMeasureChunk::kVerticalEventTag))
            positions.push_back(event->GetPosition());
        ASSERT_EQ(positions.size(), 3u);
        CRect wedge(1390, 1500, 1800, 1550);
        CHairpinChunkData* hairpin = page.result.AddHairpin(0, wedge, 1);
        ASSERT_NE(hairpin, nullptr);
        if (c.markLater)
            ASSERT_NE(page.result.AddDynamic(0, c.dynamic, 7), nullptr);
        EXPECT_EQ(hairpin->GetBeginMarker()->GetMeasure(), &measure);
        EXPECT_EQ(hairpin->GetBeginMarker()->GetPosition(), positions[c.event] - 1);
    }
}

TEST(PageResultSpansTest, AToCodaAfterACodaTurnsTheCodaIntoIt)
{
    TextPageResult page;
    CBarlineChunk* end = page.Manager().GetSystem(1)->GetEndBarline();
    // Right of the measure's middle: its end barline.
    CJumpChunk* coda = page.result.AddJump(0, CRect(4500, 800, 4700, 900), 8);
    ASSERT_NE(coda, nullptr);
    EXPECT_EQ(coda->GetBarline(), end);
    EXPECT_EQ(page.result.AddJump(0, CRect(4500, 800, 4700, 900), 8), nullptr);
    EXPECT_EQ(page.result.AddJump(0, CRect(4400, 800, 4800, 900), 9), coda);
    EXPECT_EQ(coda->GetKind(), 9);
    EXPECT_EQ(end->GetJumpCount(), 1u);
    EXPECT_EQ(page.result.AddJump(0, CRect(4500, 800, 4700, 900), 8), nullptr);
    // Left of the middle: the start barline.
    CJumpChunk* fine = page.result.AddJump(0, CRect(3100, 800, 3300, 900), 5);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetBarline(), page.Manager().GetSystem(1)->GetStartBarline());
}

TEST(PageResultSpansTest, TextTakesAStyleOfItsSizeAndSlant)
{
    // 40 pixels at 300 dpi: (40 x 9144 / 300) / 127 = 9 points.
    TextPageResult page(300, false);
    CETextStyleMgr& styles = page.score.GetTextStyles();
    const int before = styles.GetSize();
    CTextChunk* text = page.result.AddText(0, CRect(1500, 900, 1800, 940), "Soli~~~st %", 40, false);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData().lines.at(0), U"Soli st b");
    ASSERT_EQ(styles.GetSize(), before + 1);
    EXPECT_EQ(text->GetData().styleIndex, before);
    EXPECT_EQ(styles.GetAt(before).height, -9);
    EXPECT_EQ(ETextStyleName(styles.GetAt(before)), "Recognition 9");
    // The same size again shares the style; italic makes another.
    CTextChunk* again = page.result.AddText(0, CRect(1500, 900, 1800, 940), "Tutti", 40, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetData().styleIndex, before);
    CTextChunk* italic = page.result.AddText(0, CRect(1500, 900, 1800, 940), "dolce", 40, true);
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(italic->GetData().styleIndex, before + 1);
    EXPECT_EQ(styles.GetAt(before + 1).italic, 1);
}

TEST(PageResultSpansTest, SavedCursorsComeBackLastFirst)
{
    TextPageResult page;
    page.result.ClearCursor(0);
    page.result.PushStaveCursors();
    page.result.SelectStave(0, 0);
    page.result.PushStaveCursors();
    page.result.ClearCursor(0);
    page.result.PopStaveCursors();
    EXPECT_EQ(page.result.GetStaveInSystem(0), 0);
    page.result.PopStaveCursors();
    EXPECT_EQ(page.result.GetStaveInSystem(0), -1);
    page.result.PopStaveCursors();
    EXPECT_EQ(page.result.GetStaveInSystem(0), -1);
}

} // namespace
} // namespace jx
