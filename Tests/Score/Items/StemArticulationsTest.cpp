/*
 * Checks the record of fifteen signed bytes that holds a chord's articulation marks and its three
 * percentages. A new record takes the percentages from the program options, a palette tool changes
 * the marks, and the box queries and the MIDI groups are then answered from the bytes. For a mark
 * with a side, -1 stands above the chord and 1 below. The tremolo has no side, while the bowing
 * and the accent kind belong above whichever side is asked for. The order in a score file differs
 * from the order in memory, and older versions hold fewer bytes.
 */
#include "Items/CStemArticulations.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Options/IPropertiesOwner.h"
#include "Support/ScoreTestObjects.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Spreads the record into ints so that one literal covers it whole, including the bytes a test
// expects to stay untouched.
std::vector<int> StemArticulationBytes(const CStemArticulations& record)
{
    std::vector<int> bytes;
    for (int i = 0; i < kArticulationBytes; ++i)
        bytes.push_back(record.Get(i));
    return bytes;
}

TEST(StemArticulations, PercentagesComeFromTheProgramOptions)
{
    // GetSettingsApp gives the address of the global pointer, which lets the test swap the
    // options. The old pointer has to go back before the function ends, since options is a local
    // object and later tests in the process read the same global.
    IPropertiesOwner* previous = *GetSettingsApp();
    *GetSettingsApp() = nullptr;
    // With no options at all the built-in defaults apply: staccato length 50, tenuto length 30,
    // accent velocity 15, at indexes 10 to 12.
    EXPECT_EQ(StemArticulationBytes(CStemArticulations()),
              (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0}));

    IPropertiesOwner options;
    options.CreatePrefSet(false);
    options.AddInt(kOptionStaccatoLength, false, 60);
    options.AddInt(kOptionAccentVelocity, false, 200);   // stored into a byte as it stands
    *GetSettingsApp() = &options;
    // The options are read while the record is built. The global is put back before the checks, so
    // the 60 below must come from the record's own bytes.
    const CStemArticulations record;
    *GetSettingsApp() = previous;
    EXPECT_EQ(record.Get(articulationStaccatoLength), 60);
    EXPECT_EQ(record.Get(articulationTenutoLength), 30);   // not registered: its default
    // As a signed byte 200 would read as -56, hence the comparison as an unsigned one.
    EXPECT_EQ(static_cast<std::uint8_t>(record.Get(articulationAccentVelocity)), 200);
}

TEST(StemArticulations, BodyKeepsItsOrderAndOlderVersionsKeepDefaults)
{
    CStemArticulations record;
    // A different value in each byte makes a swapped pair visible. The bowing gets -2 to show that
    // a negative mark is written as 0xFE.
    for (int i = 0; i < kArticulationBytes; ++i)
        record.Set(i, i + 1);
    record.Set(articulationBowing, -2);
    CLnfWriter writer;
    record.Write(writer);
    ASSERT_EQ(writer.GetLength(), kArticulationBytes);
    // The accent velocity at index 12 is written before the two lengths at 10 and 11, which is why
    // 13 precedes 11 and 12.
    EXPECT_EQ(std::vector<int>(writer.GetData(), writer.GetData() + writer.GetLength()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0xFE, 10, 13, 11, 12, 14, 15}));
    {
        CLnfReader reader(writer, nullptr);
        CStemArticulations back;
        back.Read(reader);
        EXPECT_EQ(back, record);
    }

    // A body of 512 lacks the accent kind and the ornament accidentals, one
    // of 516 only the accidentals; what is read keeps its place.
    struct OldBody {
        std::uint16_t version;
        std::vector<std::uint8_t> body;
        std::vector<int> expected;
    };
    // In the 512 body nine marks are followed by 20, 40, 35. These are accent velocity, staccato
    // length and tenuto length, so they land at indexes 12, 10 and 11, and index 9 keeps its 0.
    // The 516 body has a tenth mark, the accent kind 2, before the same three.
    const OldBody bodies[] = {
        {512, {0xFF, 0, 0, 0, 1, 0, 0, 2, 0xFF, 20, 40, 35},
         {-1, 0, 0, 0, 1, 0, 0, 2, -1, 0, 40, 35, 20, 0, 0}},
        {516, {0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 20, 40, 35},
         {0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 40, 35, 20, 0, 0}},
    };
    for (const OldBody& old : bodies) {
        CLnfWriter body;
        for (std::uint8_t byte : old.body)
            body.WriteU8(byte);
        CLnfReader reader(body, nullptr);
        // The version has to be set before Read, because it decides which bytes are expected in
        // the body.
        reader.SetVersion(old.version);
        CStemArticulations read;
        read.Read(reader);
        EXPECT_EQ(StemArticulationBytes(read), old.expected) << old.version;
    }
}

// Each articulation type: its palette tool, the byte it sets when applied
// above and below, and the tool the box of the marks above then answers.
TEST(StemArticulations, ToolMapAppliesEveryTypeAndAnswersItsTool)
{
    struct ToolCase {
        int type;
        int tool;
        int index;
        int above;
        int below;
    };
    // Types 5 to 8 share the tremolo byte and store 1 to 4 in it; the bowings and the accent kinds
    // also share one byte each. Their above and below columns are equal because the side does not
    // change what is stored.
    const ToolCase cases[] = {
        {1, 16434, articulationStaccato, -1, 1},
        {2, 16435, articulationTenuto, -1, 1},
        {3, 16437, articulationAccent, -1, 1},
        {4, 16438, articulationSoftAccent, -1, 1},
        {5, 16443, articulationTremolo, 1, 1},
        {6, 16444, articulationTremolo, 2, 2},
        {7, 16445, articulationTremolo, 3, 3},
        {8, 16446, articulationTremolo, 4, 4},
        {9, 16549, articulationBowing, -1, -1},
        {10, 16550, articulationBowing, -2, -2},
        {11, 16517, articulationAccentKind, 2, 2},
        {12, 16516, articulationAccentKind, 1, 1},
        {13, 16548, articulationTurn, -1, 1},
        {14, 16441, articulationMordent, -1, 1},
        {15, 16442, articulationInvertedMordent, -1, 1},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CStemArticulations::ArticulationTypeForTool(c.tool), c.type);
        for (bool above : {true, false}) {
            CStemArticulations record;
            const CStemArticulations before = record;
            record.ApplyArticulationTool(c.type, above);
            EXPECT_EQ(record.Get(c.index), above ? c.above : c.below);
            CStemArticulations expected = before;
            expected.Set(c.index, above ? c.above : c.below);
            EXPECT_EQ(record, expected);   // nothing else moved
            // The tremolo has no box of its own; every other mark answers
            // its tool on the side it went to.
            if (c.index == articulationTremolo)
                continue;
            // Bowings and accent kinds answer from the box above even when they were applied with
            // above set to false.
            const bool shownAbove = above || c.index == articulationBowing || c.index == articulationAccentKind;
            EXPECT_EQ(record.GetToolIdAbove(0), shownAbove ? c.tool : 0);
            EXPECT_EQ(record.GetToolIdBelow(0), shownAbove ? 0 : c.tool);
            EXPECT_EQ(record.HasMarksAbove(), shownAbove);
            EXPECT_EQ(record.HasMarksBelow(), !shownAbove);
        }
    }
    EXPECT_EQ(CStemArticulations::ArticulationTypeForTool(articulationToolFermata), 0);
    // Type 16 is one past the last in the table and must leave the record unchanged.
    CStemArticulations record;
    const CStemArticulations before = record;
    record.ApplyArticulationTool(16, true);
    EXPECT_EQ(record, before);
}

TEST(StemArticulations, ToolQueriesFollowTheMarkOrderAndTheFermata)
{
    CStemArticulations record;
    record.Set(articulationStaccato, -1);
    EXPECT_TRUE(record.HasMarksAbove());
    EXPECT_EQ(record.GetToolIdAbove(0), articulationToolStaccato);
    EXPECT_EQ(record.GetToolIdBelow(0), 0);
    // The argument tells where a fermata is: negative above, positive below, 0 none. A 1 therefore
    // affects the query below and not the one above.
    EXPECT_EQ(record.GetToolIdBelow(1), articulationToolFermata);

    // Tenuto comes before accent and turn, whatever their bytes.
    CStemArticulations marks;
    marks.Set(articulationTurn, -1);
    marks.Set(articulationAccent, -1);
    marks.Set(articulationTenuto, -1);
    EXPECT_EQ(marks.GetToolIdAbove(0), articulationToolTenuto);
    // A bowing comes before a fermata above, the fermata before sforzando.
    CStemArticulations upper;
    upper.Set(articulationAccentKind, 2);
    EXPECT_EQ(upper.GetToolIdAbove(-1), articulationToolFermata);
    EXPECT_EQ(upper.GetToolIdAbove(1), articulationToolSforzando);
    upper.Set(articulationBowing, -2);
    EXPECT_EQ(upper.GetToolIdAbove(-1), articulationToolUpBow);
}

TEST(StemArticulations, OrnamentsExcludeEachOtherAndDropTheirAccidentals)
{
    CStemArticulations record;
    record.ApplyArticulationTool(13, true);   // turn
    record.Set(articulationUpperOrnamentAccidental, 2);
    record.Set(articulationLowerOrnamentAccidental, 4);
    record.Set(articulationStaccato, 1);
    // The mordent goes below as 1, and the turn and both accidentals fall to 0. The staccato is no
    // ornament and stays.
    record.ApplyArticulationTool(CStemArticulations::ArticulationTypeForTool(articulationToolMordent), false);
    EXPECT_EQ(StemArticulationBytes(record), (std::vector<int>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 50, 30, 15, 0, 0}));
    record.ApplyArticulationTool(15, true);
    EXPECT_EQ(record.Get(articulationMordent), 0);
    EXPECT_EQ(record.Get(articulationInvertedMordent), -1);
}

TEST(StemArticulations, ClearingASideLeavesTheOther)
{
    CStemArticulations record;
    record.Set(articulationStaccato, -1);
    record.Set(articulationAccent, 1);
    record.Set(articulationTremolo, 3);
    record.Set(articulationBowing, -1);
    record.Set(articulationAccentKind, 2);
    // Both clears start from the same marks, so one works on a copy. The tremolo's 3 survives
    // either of them, whereas the bowing and the accent kind go with the side above.
    CStemArticulations below = record;
    below.ClearBelow();
    EXPECT_EQ(StemArticulationBytes(below), (std::vector<int>{-1, 0, 0, 0, 0, 0, 0, 3, -1, 2, 50, 30, 15, 0, 0}));
    EXPECT_FALSE(below.HasMarksBelow());
    record.ClearAbove();
    EXPECT_EQ(StemArticulationBytes(record), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 50, 30, 15, 0, 0}));
    EXPECT_FALSE(record.HasMarksAbove());
    EXPECT_TRUE(record.HasMarksBelow());
}

TEST(StemArticulations, MidiGroupsFollowTheMarksThroughTheLink)
{
    test::CTestChunk chord(7);
    test::CTestChunk measure(3);
    struct GroupCase {
        int accentKind;
        std::vector<std::string> calls;
    };
    // The old groups of chord 7 are removed first, so a refresh never adds to them. Accent kind 2
    // makes group 5 and kind 1 group 4, and the invalidation of measure 3 comes last.
    const GroupCase cases[] = {
        {2, {"no groups 7", "group 7 0 5", "invalidate 3"}},
        {1, {"no groups 7", "group 7 0 4", "invalidate 3"}},
        {0, {"no groups 7", "invalidate 3"}},
    };
    for (const GroupCase& c : cases) {
        CStemArticulations record;
        record.Set(articulationAccentKind, c.accentKind);
        test::CRecordingMidiLink link;
        record.RefreshArticulationGroups(link, chord, &measure);
        EXPECT_EQ(link.calls, c.calls) << c.accentKind;
    }

    // Every mark, in the order the groups are made; no measure, no render.
    CStemArticulations all;
    // This range holds the marks with a side and the tremolo; the accent kind lies outside it and
    // is set separately.
    for (int i = articulationStaccato; i <= articulationTremolo; ++i)
        all.Set(i, 1);
    all.Set(articulationAccentKind, 2);
    using K = MidiArticulationKind;
    EXPECT_EQ(all.GetMidiArticulationGroups(),
              (std::vector<MidiArticulationGroup>{{K::accent, 7}, {K::accent, 6}, {K::accent, 5},
                                                  {K::staccatoTenuto, 1}, {K::staccatoTenuto, 0}, {K::mordent, 0},
                                                  {K::mordent, 1}, {K::tremolo, 0}, {K::turn, 0}}));
    test::CRecordingMidiLink link;
    all.RefreshArticulationGroups(link, chord, nullptr);
    // One removal plus nine groups makes ten calls; a null measure adds no invalidation.
    EXPECT_EQ(link.calls.size(), 10u);
    EXPECT_EQ(link.calls.front(), "no groups 7");
}

} // namespace
} // namespace jx
