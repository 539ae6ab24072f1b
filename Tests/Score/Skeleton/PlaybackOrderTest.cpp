/*
 * Checks how repeats, endings and jumps written on barlines unfold into the list of systems in
 * playing order, and how that list is searched afterwards. Apply writes the wanted signs onto
 * barlines, Build has the part fill the shared sequence and turns it into two strings, and the
 * tests compare those or query the sequence directly. Build must run again after a change to a
 * barline, since the strings and the sequence keep the last result.
 */
#include "Core/CMidiSyncObject.h"
#include "Items/CJumpChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CPlaybackOrderBuilder.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemSequence.h"
#include "SkeletonFixture.h"
#include "Support/ScoreTestObjects.h"

#include <memory>
#include <string>

namespace jx::test {
namespace {

// Barline k stands before system k; barline n after the last system.
struct PlaybackBarline {
    int index;
    std::int32_t kind = barlineSingle;
    // In the endings case, 1 on barline 1 gives system 1 to the first pass and 2 on barline 2
    // gives system 2 to the second.
    std::uint32_t brackets = 0;
    bool endsBracket = false;
    std::vector<std::int32_t> jumps = {};
    // Read from the barline that opens the repeat: the three-pass case sets 3 there and leaves 2
    // on the closing one.
    std::int32_t passCount = 2;
};

struct PlaybackCase {
    const char* name;
    std::size_t systems;
    std::vector<PlaybackBarline> barlines;
    const char* order;    // system indexes in playing order
    const char* passes;   // "" when not checked
};

class PlaybackOrder : public SkeletonFixture {
protected:
    // With 3 systems, 0 to 2 give start barlines and 3 gives the end barline of system 2. The
    // index must not exceed the number of systems.
    CBarlineChunk& Barline(int k)
    {
        return k < static_cast<int>(Manager().GetSystemCount()) ? *System(k).GetStartBarline()
                                                                 : *System(k - 1).GetEndBarline();
    }

    // Kind, count and endings are overwritten, so applying a bare index resets them to the
    // defaults. Jumps are only added, and whoever reuses a barline has to remove them.
    void Apply(const PlaybackBarline& wanted)
    {
        CBarlineChunk& barline = Barline(wanted.index);
        barline.SetParamRaw(barlineParamKind, wanted.kind);
        barline.SetParamRaw(barlineParamRepeatCount, wanted.passCount);
        barline.SetEndingNumbers(wanted.brackets);
        barline.SetEndsEnding(wanted.endsBracket);
        for (std::int32_t kind : wanted.jumps)
            barline.AddJump(std::make_unique<CJumpChunk>(document.NextObjectId(), kind));
    }

    void Build()
    {
        Part().BuildPlaybackOrder(sequence);
        order.clear();
        passes.clear();
        for (const CSystemSequence::Entry& entry : sequence.GetEntries()) {
            order += (order.empty() ? "" : " ") + std::to_string(entry.systemIndex);
            passes += (passes.empty() ? "" : " ") + std::to_string(entry.pass);
            // An entry stores its system both as an index and as a pointer, and the two must
            // agree.
            EXPECT_EQ(entry.system, &System(static_cast<std::size_t>(entry.systemIndex)));
        }
    }

    CSystemSequence sequence;
    std::string order;
    std::string passes;
};

TEST_F(PlaybackOrder, RepeatsEndingsAndJumpsUnfoldAsWritten)
{
    // In the simple repeat, barline 0 opens and barline 2 closes, so systems 0 and 1 play in pass
    // 0 and again in pass 1, and system 2 follows with pass 0. In the plain da capo the jump
    // stands after system 1 and is taken once; the second time round playing stops there, and
    // system 2 is not reached.
    const PlaybackCase cases[] = {
        {"no repeats", 4, {}, "0 1 2 3", "0 0 0 0"},
        {"simple repeat", 3, {{0, barlineStartRepeat}, {2, barlineEndRepeat}}, "0 1 0 1 2", "0 0 1 1 0"},
        {"first and second endings",
         3,
         {{0, barlineStartRepeat}, {1, barlineSingle, 1}, {2, barlineEndRepeat, 2, true}, {3, barlineFinal, 0, true}},
         "0 1 0 2",
         ""},
        {"end repeat before any start", 3, {{2, barlineEndRepeat}}, "0 1 0 1 2", ""},
        {"three passes", 2, {{0, barlineStartRepeat, 0, false, {}, 3}, {1, barlineEndRepeat}}, "0 0 0 1", "0 1 2 0"},
        // Played to the D.C. al Coda, from the start to the To Coda, then on
        // after the D.C. barline, where the coda stands.
        {"da capo al coda",
         4,
         {{2, barlineSingle, 0, false, {jumpToCoda}}, {3, barlineDouble, 0, false, {jumpDaCapoAlCoda, jumpCoda}}},
         "0 1 2 0 1 3",
         "0 0 0 1 1 0"},
        {"da capo al fine", 3, {{1, barlineSingle, 0, false, {jumpFine}}, {3, barlineFinal, 0, false, {jumpDaCapoAlFine}}},
         "0 1 2 0",
         ""},
        // Taken on the repeated section's last pass only.
        {"da capo al segno inside a repeat",
         4,
         {{1, barlineStartRepeat, 0, false, {jumpSegno}}, {3, barlineEndRepeat, 0, false, {jumpDaCapoAlSegno}}},
         "0 1 2 1 2 0 3",
         ""},
        {"dal segno", 3, {{1, barlineSingle, 0, false, {jumpSegno}}, {3, barlineFinal, 0, false, {jumpDalSegno}}},
         "0 1 2 1 2",
         ""},
        {"da capo", 3, {{2, barlineSingle, 0, false, {jumpDaCapo}}}, "0 1 0 1", ""},
    };
    for (const PlaybackCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrowTo(c.systems);
        // The score is reused from case to case and GrowTo does not shorten it, so surplus systems
        // from a longer case are deleted.
        while (Manager().GetSystemCount() > c.systems)
            Manager().DeleteSystem(*Manager().GetLastSystem(), true, nullptr);
        // Runs up to and including the system count because n systems have n + 1 barlines.
        for (std::size_t k = 0; k <= c.systems; ++k)
            Apply({static_cast<int>(k)});
        for (const PlaybackBarline& barline : c.barlines)
            Apply(barline);
        Build();
        EXPECT_EQ(order, c.order);
        if (*c.passes)
            EXPECT_EQ(passes, c.passes);
        // Apply does not take jumps away, so they are removed here before the next case reuses the
        // barlines.
        for (std::size_t k = 0; k <= c.systems; ++k) {
            CBarlineChunk& barline = Barline(static_cast<int>(k));
            while (barline.GetJumpCount() > 0)
                barline.RemoveJump(*barline.GetJump(0));
        }
    }
}

// A To Coda on a region's first system continues the region there; the
// last-pass test then has no record before the region to read.
TEST_F(PlaybackOrder, ToCodaAtTheFirstSystemOfARegionStaysInsideTheRegion)
{
    GrowTo(3);
    Apply({0, barlineStartRepeat, 0, false, {jumpCoda}});
    Apply({1, barlineSingle, 0, false, {jumpToCoda}});
    Apply({2, barlineEndRepeat});
    Build();
    // The first 0 leads to the To Coda, the coda on barline 0 starts 0 1, the repeat plays 0 1
    // again, and 2 follows.
    EXPECT_EQ(order, "0 0 1 0 1 2");
}

// The count is one byte but a pass bitmap holds 32 passes: more are cut to 32.
TEST_F(PlaybackOrder, RepeatCountsAboveThirtyTwoPlayThirtyTwoTimes)
{
    GrowTo(2);
    Apply({0, barlineStartRepeat, 0, false, {}, 255});
    Apply({1, barlineEndRepeat});
    Build();
    // System 0 plays 32 times and system 1 once, which makes 33 entries. Passes count from 0, so
    // the last one is 31.
    ASSERT_EQ(sequence.GetCount(), 33u);
    EXPECT_EQ(sequence.GetAt(31).pass, 31);
    EXPECT_EQ(sequence.GetAt(32).systemIndex, 1);

    // A bracketed repeat of 255 inside the region shifts by the whole width.
    Apply({0, barlineStartRepeat});
    Apply({1, barlineEndAndStartRepeat, 1, false, {}, 255});
    Apply({2, barlineFinal, 0, true});
    Build();
    // Only a result with entries is asked for here; the order itself is not checked.
    EXPECT_FALSE(sequence.IsEmpty());
}

TEST_F(PlaybackOrder, LookupsWalkTheMidiLengths)
{
    auto link = std::make_unique<CRecordingMidiLink>();
    // The reference is taken before the link is moved into the document; the object stays at the
    // same address, so lengths can still be set through it.
    CRecordingMidiLink& lengths = *link;
    document.SetMidiLink(std::move(link));
    GrowTo(3);
    Apply({0, barlineStartRepeat});
    Apply({2, barlineEndRepeat});
    CMidiSyncObject midi[2];
    System(0).SetMidiPartner(&midi[0]);
    System(1).SetMidiPartner(&midi[1]);   // system 2 has none
    lengths.systemLengths[&midi[0]] = 100;
    lengths.systemLengths[&midi[1]] = 50;
    Build();   // 0 1 0 1 2

    EXPECT_EQ(sequence.GetLengthBefore(0), 0);
    EXPECT_EQ(sequence.GetLengthBefore(-3), 0);
    // Entries 0 to 2 are systems 0, 1 and 0: 100 + 50 + 100 = 250. The total adds another 50 for
    // system 1 and nothing for system 2, which has no partner.
    EXPECT_EQ(sequence.GetLengthBefore(3), 250);
    EXPECT_EQ(sequence.GetTotalLength(), 300);
    EXPECT_EQ(sequence.GetMidiSystem(1), &midi[1]);
    // Entry 4 exists but its system has no partner, while 5 and -1 lie outside the list; all three
    // give null.
    EXPECT_EQ(sequence.GetMidiSystem(4), nullptr);
    EXPECT_EQ(sequence.GetMidiSystem(5), nullptr);
    EXPECT_EQ(sequence.GetMidiSystem(-1), nullptr);

    // The entries start at 0, 100, 150, 250 and 300. A time on a boundary belongs to the entry
    // starting there, so 150 gives 2, and times outside the range go to the first or last entry.
    EXPECT_EQ(sequence.IndexAtTime(-10), 0);
    EXPECT_EQ(sequence.IndexAtTime(0), 0);
    EXPECT_EQ(sequence.IndexAtTime(120), 1);
    EXPECT_EQ(sequence.IndexAtTime(150), 2);
    EXPECT_EQ(sequence.IndexAtTime(10000), 4);
}

TEST_F(PlaybackOrder, FindSystemStepsOutwardsToTheNearestPlayedSystem)
{
    GrowTo(5);
    Apply({3, barlineSingle, 0, false, {jumpFine}});
    Apply({5, barlineFinal, 0, false, {jumpDaCapoAlFine}});
    Build();   // 0 1 2 3 4 0 1 2
    ASSERT_EQ(order, "0 1 2 3 4 0 1 2");
    // System 1 is played at 1 and again at 6; the earlier entry is returned.
    EXPECT_EQ(sequence.FindSystem(&System(1), false, false), 1);

    // Only systems 0 and 4 are listed. The first flag allows a step to later systems and the
    // second to earlier ones; with both set the nearer wins, so system 3 finds 4 and system 1
    // finds 0.
    CSystemSequence partial;
    partial.Append({0, &System(0), 0});
    partial.Append({4, &System(4), 0});
    EXPECT_EQ(partial.FindSystem(&System(2), false, false), -1);
    EXPECT_EQ(partial.FindSystem(&System(2), true, false), 1);
    EXPECT_EQ(partial.FindSystem(&System(2), false, true), 0);
    EXPECT_EQ(partial.FindSystem(&System(3), true, true), 1);
    EXPECT_EQ(partial.FindSystem(&System(1), true, true), 0);
}

} // namespace
} // namespace jx::test
