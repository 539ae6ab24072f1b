/*
 * Runs CDrumTrackArrangement through edits, swaps, bounds, repair of damaged ranges and streaming,
 * mostly comparing the result as one text line per range. LinesOf produces those lines, while
 * Range and Track build arrangements by hand for Normalize or the selection calls to work on.
 * Measures are zero-based and inclusive in the calls but one-based in the text, so a range from 0
 * to 3 reads 1 - 4. Edits within a test act on the same track, so later expectations rest on
 * earlier steps.
 */
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/LnfTextEncoding.h"
#include "Tables/CDrumTrackArrangement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jx {
namespace {

using Lines = std::vector<std::string>;

// Copies each text into a std::string while the object returned by GetRangeText is still alive. A
// silence has nothing after the tab, and an open end prints as dots.
Lines LinesOf(const CDrumTrackArrangement& track)
{
    Lines lines;
    for (std::size_t i = 0; i < track.GetRangeCount(); ++i)
        lines.emplace_back(static_cast<const char*>(track.GetRange(i).GetRangeText()));
    return lines;
}

// Both measures belong to the range, so 8 to 11 covers four measures. An empty name makes a
// silence.
CDrumData Range(const char* name, std::int32_t first, std::int32_t last)
{
    CDrumData range;
    range.SetName(name);
    range.SetFirstMeasure(first);
    range.SetLastMeasure(last);
    return range;
}

CDrumTrackArrangement Track(std::initializer_list<CDrumData> ranges)
{
    CDrumTrackArrangement track;
    for (const CDrumData& range : ranges)
        track.AppendRange(range);
    return track;
}

TEST(DrumTrack, EditsKeepTheRangesAdjacentAndJoinEqualNeighbours)
{
    CDrumTrackArrangement track;
    // Normalizing an empty track gives one open silence, the state from which the steps below
    // start.
    track.Normalize(true);
    EXPECT_EQ(LinesOf(track), (Lines{"  1 - ...\t"}));

    struct Step {
        const char* what;
        std::function<void(CDrumTrackArrangement&)> edit;
        Lines lines;
    };
    // The order of the steps matters. Swing at zero-based 4 cuts the silence to 1 - 4 and starts
    // at 5; Swing at 8 then falls inside the same pattern, so the equal neighbours join and the
    // text stays as it was.
    const Step steps[] = {
        {"Swing at 4", [](auto& t) { t.InsertPattern("Swing", 4); }, {"  1 - 4  \t", "  5 - ...\tSwing"}},
        {"Swing at 8 merges", [](auto& t) { t.InsertPattern("Swing", 8); }, {"  1 - 4  \t", "  5 - ...\tSwing"}},
        {"Rock Fill #1 at 10 cuts Swing",
         [](auto& t) { t.InsertPattern("Rock Fill #1", 10); },
         {"  1 - 4  \t", "  5 - 10 \tSwing", " 11 - ...\tRock Fill #1"}},
        {"silence the fill",
         [](auto& t) {
             t.Select(2);
             t.SilenceSelected();
         },
         {"  1 - 4  \t", "  5 - 10 \tSwing", " 11 - ...\t"}},
        {"silence the final silence",
         [](auto& t) {
             // Range 2 is silent already, so silencing it again drops it and Swing takes over the
             // open end.
             t.Select(2);
             t.SilenceSelected();
         },
         {"  1 - 4  \t", "  5 - ...\tSwing"}},
        {"silence inserted in Swing",
         [](auto& t) { t.InsertPattern("", 6); },
         {"  1 - 4  \t", "  5 - 6  \tSwing", "  7 - ...\t"}},
        {"clear all", [](auto& t) { t.ClearAll(); }, {"  1 - ...\t"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(track);
        EXPECT_EQ(LinesOf(track), step.lines);
    }
    // The named ranges carry their patterns' events.
    track.InsertPattern("Swing", 0);
    EXPECT_TRUE(track.GetRange(0).HasEvents());
    EXPECT_TRUE(track.HasAnyEvents());
    track.ClearAll();
    EXPECT_FALSE(track.HasAnyEvents());
    track.InsertPattern("No Such Pattern", 3);
    EXPECT_FALSE(track.HasAnyEvents());
}

TEST(DrumTrack, SwapsExchangeMeasuresAndTheSelectionFollowsTheWalk)
{
    CDrumTrackArrangement track = Track({Range("A", 0, 7), Range("B", 8, 11), Range("C", 12, CDrumData::kOpenEnd)});
    track.Normalize(true);
    track.Select(0);
    EXPECT_FALSE(track.SwapWithPrevious());
    // The spans stay in place and the patterns trade them: A had measures 0 to 7 and B 8 to 11, so
    // B now reads 1 - 8 and A 9 - 12.
    ASSERT_TRUE(track.SwapWithNext());
    EXPECT_EQ(LinesOf(track), (Lines{"  1 - 8  \tB", "  9 - 12 \tA", " 13 - ...\tC"}));
    track.Select(1);
    ASSERT_TRUE(track.SwapWithNext());
    EXPECT_EQ(LinesOf(track), (Lines{"  1 - 8  \tB", "  9 - 12 \tC", " 13 - ...\tA"}));
    track.Select(2);
    EXPECT_FALSE(track.SwapWithNext());
    EXPECT_TRUE(track.IsLastOrNoneSelected());
    track.Select(-1);
    EXPECT_TRUE(track.IsLastOrNoneSelected());
    EXPECT_FALSE(track.SwapWithNext());
    // An index past the end selects the last range, whereas -1 above selects none.
    track.Select(50);
    EXPECT_EQ(track.GetSelectedIndex(), static_cast<int>(track.GetRangeCount()) - 1);

    CDrumTrackArrangement walk = Track({Range("", 0, 3), Range("Swing", 4, 9), Range("", 10, CDrumData::kOpenEnd)});
    walk.SeekMeasure(6);
    // This call uses up the range 4 to 9 that holds measure 6, so the next one starts at 10.
    ASSERT_NE(walk.NextRange(), nullptr);
    EXPECT_EQ(walk.NextRange()->GetFirstMeasure(), 10);
    EXPECT_EQ(walk.NextRange(), nullptr);
    walk.ResetWalk();
    EXPECT_EQ(walk.NextRange()->GetFirstMeasure(), 0);
}

TEST(DrumTrack, BoundsOfTheSelectedRange)
{
    CDrumTrackArrangement track = Track({Range("A", 0, 9), Range("", 10, 19), Range("B", 20, 29),
                                         Range("", 30, CDrumData::kOpenEnd)});
    struct Case {
        int selected;
        std::int32_t min, max;
    };
    // Range 0 may grow over the silence and into B up to 28, which leaves B its last measure, 29.
    // Range 3 may start no earlier than 21, which leaves B its first, 20.
    for (const Case& c : {Case{0, 0, 28}, Case{1, 0, 28}, Case{2, 0, 998}, Case{3, 21, 998}}) {
        SCOPED_TRACE(c.selected);
        track.Select(c.selected);
        EXPECT_EQ(track.MinFirstMeasure(), c.min);
        EXPECT_EQ(track.MaxLastMeasure(), c.max);
    }
    CDrumTrackArrangement open = Track({Range("A", 0, 9), Range("B", 10, CDrumData::kOpenEnd)});
    open.Select(0);
    EXPECT_EQ(open.MaxLastMeasure(), 998);
    CDrumTrackArrangement unbounded = Track({Range("A", 0, 9), Range("", 10, 12)});
    unbounded.Select(0);
    EXPECT_EQ(unbounded.MaxLastMeasure(), 9);
}

TEST(DrumTrack, DamagedRangesDoNotStallNormalize)
{
    // A starts below zero and overlaps B. Only termination, a non-empty result and an open last
    // range are required here.
    CDrumTrackArrangement track = Track({Range("A", -5, 3), Range("B", 0, 4)});
    track.Normalize(false);
    ASSERT_GE(track.GetRangeCount(), 1u);
    EXPECT_EQ(track.GetRange(track.GetRangeCount() - 1).GetLastMeasure(), CDrumData::kOpenEnd);
}

TEST(DrumTrack, TheScoreStreamKeepsNamedRangesAndOldFilesHoldOneName)
{
    CDrumTrackArrangement track;
    track.InsertPattern("Swing", 4);
    CLnfWriter writer;
    track.Write(writer);
    // Silences are not written: the count is 1 although the track also has a silence before Swing.
    // The open end goes out as 2147483647.
    CLnfWriter expected;
    expected.WriteU16(1);
    expected.WriteI32(4);
    expected.WriteI32(2147483647);
    expected.WriteString("Swing", kLnfEncodingUtf8);
    // Must stop the test on a mismatch, as std::equal below reads as many bytes from expected as
    // writer holds.
    ASSERT_EQ(writer.GetLength(), expected.GetLength());
    EXPECT_TRUE(std::equal(writer.GetData(), writer.GetData() + writer.GetLength(), expected.GetData()));

    CScoreDocumentCore document;
    CLnfReader reader(writer, &document);
    CDrumTrackArrangement back;
    back.Read(reader);
    EXPECT_EQ(back, track);

    // Versions 292 to 295 hold one name, which plays from the second
    // measure; their texts are a 16-bit length and the bytes.
    CLnfWriter single;
    single.WriteU16(5);
    single.WriteRaw("Swing", 5);
    CLnfReader old(single, &document);
    old.SetVersion(295);
    CDrumTrackArrangement oldTrack;
    oldTrack.Read(old);
    EXPECT_EQ(LinesOf(oldTrack), (Lines{"  1 - 1  \t", "  2 - ...\tSwing"}));
    EXPECT_TRUE(oldTrack.GetRange(1).HasEvents());

    // Older streams hold no record.
    CLnfWriter none;
    CLnfReader older(none, &document);
    older.SetVersion(291);
    CDrumTrackArrangement empty;
    empty.Read(older);
    EXPECT_EQ(LinesOf(empty), (Lines{"  1 - ...\t"}));
}

} // namespace
} // namespace jx
