/*
 * Runs score-level edits on two parts at once and checks that they reach both, or leave no trace
 * when there is nothing to edit. Edits with a step of their own are called bare and judged by the
 * undo history; the others run inside Step or ExpectExactUndoRedo. Score, transaction, history and
 * document come from the shared setup, so what one line of a test selects or sets still holds for
 * the next. The last test reads the log of calls made to the midi object instead of the score.
 */
#include "Support/ScoreEditSetup.h"

#include "Items/CDynaSymbolChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Core/CMidiSyncObject.h"
#include "Skeleton/CMeasure.h"

#include <functional>

namespace jx {
namespace {

// A score of two parts, each one staff and two systems.
class ScoreWideFixture : public ::testing::Test, public test::ScoreEditSetup {
protected:
    // The inserted part already has a system 0, so a single CreateSystem at index 1 brings it
    // level with the first part. MeasureOf(1, 1) depends on that.
    ScoreWideFixture()
    {
        BuildPart(1, 2);
        Step([&] {
            CPart* second = score.InsertPart(transaction, 1);
            second->GetSystemManager()->CreateSystem(transaction, 1, true);
        });
    }

    // Reaches staff 0 only, by part and system. Nothing is checked on the way, so both indices
    // must stay at 0 or 1.
    CMeasure& MeasureOf(std::size_t part, std::size_t system)
    {
        return *score.GetPart(part)->GetSystemManager()->GetSystem(system)->GetMeasure(0);
    }
};

// The score and transaction are passed in rather than captured, so the table's lambdas need
// nothing from the fixture; step is the label shown when an entry fails.
struct ScoreWideEntry {
    const char* step;
    std::function<void(CScore&, CEditTransaction&)> run;
};

TEST_F(ScoreWideFixture, AnEntryThatChangesNothingLeavesNoStep)
{
    // None of these runs inside Step: an entry that opened a step before looking for work would
    // show in the undo count. The four edits that return a value must also answer false.
    const std::vector<ScoreWideEntry> entries = {
        {"accelerando", [](CScore& s, CEditTransaction& t) { s.SetAccelerandoProperties(t, 1, 2, 1); }},
        {"crescendo", [](CScore& s, CEditTransaction& t) { s.SetCrescendoProperties(t, 1, 2, 1); }},
        {"hairpin", [](CScore& s, CEditTransaction& t) { s.SetHairpinProperties(t, 1, 2, 1); }},
        {"dynamic marks", [](CScore& s, CEditTransaction& t) { s.SetDynamicSymbolProperties(t, 90, 5); }},
        {"slurs", [](CScore& s, CEditTransaction& t) { s.SetSlurProperties(t, 3, 1); }},
        {"trills", [](CScore& s, CEditTransaction& t) { s.SetTrillProperties(t, 4); }},
        {"tempo", [](CScore& s, CEditTransaction& t) { s.SetTempoProperties(t, 90, 3); }},
        {"edit tempo", [](CScore& s, CEditTransaction& t) { EXPECT_FALSE(s.EditTempo(t)); }},
        {"tempo factor", [](CScore& s, CEditTransaction& t) { EXPECT_FALSE(s.EditTempoByFactor(t, 0.5)); }},
        {"velocity", [](CScore& s, CEditTransaction& t) { EXPECT_FALSE(s.ChangeVelocity(t)); }},
        {"velocity factor", [](CScore& s, CEditTransaction& t) { EXPECT_FALSE(s.ChangeVelocityByFactor(t, 0.5)); }},
    };
    // The dump covers what the undo count cannot: a change made outside a step would leave the
    // count alone but alter the text.
    const std::string before = Dump();
    for (const ScoreWideEntry& entry : entries) {
        SCOPED_TRACE(entry.step);
        const int steps = history.GetUndoCount();
        entry.run(score, transaction);
        EXPECT_EQ(history.GetUndoCount(), steps);
        // A step opened and never closed would not raise the undo count yet, so it is asked for
        // separately.
        EXPECT_FALSE(transaction.IsStepOpen());
    }
    EXPECT_EQ(Dump(), before);
}

TEST_F(ScoreWideFixture, EditTempoVisitsEveryPartInOneNamedStep)
{
    // The two items lie in different parts and different systems. A pass that stopped after the
    // first part or the first system would leave one of them behind.
    Step([&] {
        CTempoRubatoChunk::Insert(transaction, MeasureOf(0, 0), 0x1000, transaction.NextId(), 50);
        CTempoRubatoChunk::Insert(transaction, MeasureOf(1, 1), 0x1000, transaction.NextId(), 80);
    });
    BOOL any = FALSE;
    // any starts as FALSE, so the TRUE checked below can only come from the call. The edit removes
    // the items, which is why the tag must be gone from both measures.
    ExpectNamedStep("Edit tempo", [&] { any = score.EditTempo(transaction); });
    EXPECT_TRUE(any);
    EXPECT_FALSE(MeasureOf(0, 0).HasChunkWithTag(CTempoRubatoChunk::kTag));
    EXPECT_FALSE(MeasureOf(1, 1).HasChunkWithTag(CTempoRubatoChunk::kTag));
}

TEST_F(ScoreWideFixture, DynamicMarksOfTheKindTakeTheVolumeInOneStep)
{
    CDynaSymbolChunk* first = nullptr;
    CDynaSymbolChunk* second = nullptr;
    // Both marks are of kind 5, the last argument of the properties call below; the 33 before it
    // is the volume they must take.
    Step([&] {
        first = CDynaSymbolChunk::Insert(transaction, MeasureOf(0, 1), 5, 0x2000);
        second = CDynaSymbolChunk::Insert(transaction, MeasureOf(1, 0), 5, 0x2000);
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ExpectNamedStep("Dynamic symbol properties", [&] { score.SetDynamicSymbolProperties(transaction, 33, 5); });
    EXPECT_EQ(first->GetVolume(), 33);
    EXPECT_EQ(second->GetVolume(), 33);
}

TEST_F(ScoreWideFixture, AligningATagWithoutSelectionAnswersFalse)
{
    CDynaSymbolChunk* mark = nullptr;
    Step([&] { mark = CDynaSymbolChunk::Insert(transaction, MeasureOf(1, 0), 5, 0x2000); });
    ASSERT_NE(mark, nullptr);
    const std::string before = Dump();
    // With nothing selected there is no position to align to, so the mark inserted above stays put
    // and the dump is unchanged.
    Step([&] { EXPECT_FALSE(score.AlignItemsOfTag(transaction, CDynaSymbolChunk::kTag)); });
    EXPECT_EQ(Dump(), before);

    // With a selected item the items of its part move to its position; a
    // part without one keeps its items where they are.
    CDynaSymbolChunk* other = nullptr;
    CDynaSymbolChunk* elsewhere = nullptr;
    Step([&] {
        other = CDynaSymbolChunk::Insert(transaction, MeasureOf(1, 1), 5, 0x1000);
        elsewhere = CDynaSymbolChunk::Insert(transaction, MeasureOf(0, 0), 5, 0x1000);
    });
    const std::int32_t kept = elsewhere->GetPitch();
    // Sets the two pitches 0x100 apart. Without this they could be equal already, and the
    // comparison after aligning would prove nothing.
    Step([&] { other->SetPitch(&transaction, mark->GetPitch() - 0x100); });
    other->Select();
    BOOL aligned = FALSE;
    Step([&] { aligned = score.AlignItemsOfTag(transaction, CDynaSymbolChunk::kTag); });
    EXPECT_TRUE(aligned);
    EXPECT_EQ(mark->GetPitch(), other->GetPitch());
    EXPECT_EQ(elsewhere->GetPitch(), kept);
}

TEST_F(ScoreWideFixture, SelectedMeasuresAreRetimedPartByPart)
{
    // Both calls answer false while no measure is selected. One selected measure, in the second
    // part's second system, is then enough for both to answer true.
    EXPECT_FALSE(score.RetimeSelected(transaction));
    EXPECT_FALSE(score.AutoBeamSelected(transaction));
    MeasureOf(1, 1).SelectMeasure();
    Step([&] {
        EXPECT_TRUE(score.RetimeSelected(transaction));
        EXPECT_TRUE(score.AutoBeamSelected(transaction));
    });
    score.UnhighlightAll();
    score.GetPart(1)->DeselectAll();
    EXPECT_FALSE(MeasureOf(1, 1).IsMeasureSelected());
}

TEST_F(ScoreWideFixture, PageFormatsReachEveryPartAndKeepLineShares)
{
    // A width of its own for one system of the second part gives the scaling a known number to
    // work on.
    Step([&] { score.GetPart(1)->GetSystemManager()->GetSystem(0)->Resize(&transaction, 20000); });
    CPageFormatList formats;
    CPageFormat narrow = formats.GetDefaultFormat(0);
    const std::int32_t usable = narrow.m_nWidth - narrow.m_nLeftMargin - narrow.m_nRightMargin;
    // Takes half of the usable width away and leaves the margins alone. An even usable width of
    // 50000 becomes 25000, so the system of 20000 must shrink to 10000.
    narrow.m_nWidth -= usable / 2;
    formats.SetDefaultFormat(0, narrow);
    CPageFormat wide = formats.GetDefaultFormat(2);
    wide.m_nWidth += 1000;
    formats.SetDefaultFormat(2, wide);
    const std::int32_t before = usable;
    const std::int32_t after = narrow.m_nWidth - narrow.m_nLeftMargin - narrow.m_nRightMargin;
    ExpectExactUndoRedo([&] { score.ApplyPageFormats(transaction, formats, true, nullptr); });
    for (std::size_t p = 0; p < 2; ++p) {
        const CPart& part = *score.GetPart(p);
        EXPECT_EQ(part.PageFormats().GetDefaultFormat(0).m_nWidth, narrow.m_nWidth);
        EXPECT_EQ(part.PageFormats().GetDefaultFormat(2).m_nWidth, wide.m_nWidth);
    }
    const CSystem& scaled = *score.GetPart(1)->GetSystemManager()->GetSystem(0);
    // Multiplies in 64 bits before dividing: 20000 times a usable width above 107374 no longer
    // fits in 32 bits, and dividing first would lose the share.
    EXPECT_EQ(scaled.GetWidth(), static_cast<std::int32_t>(std::int64_t{20000} * after / before));

    // Without keeping the shares the widths stay.
    CPageFormatList again = formats;
    // Starts from the narrow format now in force, so the page really changes by 5000 and an
    // unchanged system width is not just the result of an unchanged page.
    CPageFormat wider = narrow;
    wider.m_nWidth += 5000;
    again.SetDefaultFormat(0, wider);
    const std::int32_t width = scaled.GetWidth();
    Step([&] { score.ApplyPageFormats(transaction, again, false, nullptr); });
    EXPECT_EQ(scaled.GetWidth(), width);
}

TEST_F(ScoreWideFixture, SystemsWithAMidiPartnerTellItWhetherTheyPlayByTheMeter)
{
    CSystem& first = *score.GetPart(0)->GetSystemManager()->GetSystem(0);
    CSystem& last = *score.GetPart(1)->GetSystemManager()->GetSystem(1);
    // Only the first system of part 0 and the last of part 1 get a partner. The two systems
    // between them must stay out of the log.
    CMidiSyncObject partners[2];
    first.SetMidiPartner(&partners[0]);
    last.SetMidiPartner(&partners[1]);
    const std::string firstId = std::to_string(first.GetObjectId());
    const std::string lastId = std::to_string(last.GetObjectId());
    using Calls = std::vector<std::string>;

    midi->calls.clear();
    first.SetParam(systemParamMeterPlayback, 0);
    score.GetPart(0)->GetSystemManager()->GetSystem(1)->SetParam(systemParamMeterPlayback, 0);
    EXPECT_EQ(midi->calls, Calls{"meter flag " + firstId + " off"}) << "a system without a partner tells nobody";
    midi->calls.clear();
    // A nonzero value counts as on and is stored as 1: after this 2, GetParam answers 1 in the
    // loop below.
    first.SetParam(systemParamMeterPlayback, 2);
    EXPECT_EQ(midi->calls, Calls{"meter flag " + firstId + " on"});

    // Playing everything as written turns the flag off without changing the
    // systems' own parameter.
    struct Case {
        // The flag text begins with a space because it is appended straight to the object id. The
        // second case also puts the option back to 0.
        int playAsWritten;
        const char* flag;
    } const cases[] = {{1, " off"}, {0, " on"}};
    for (const Case& c : cases) {
        document.SetNumberedOption(kOptionPlayAsWritten, c.playAsWritten);
        midi->calls.clear();
        score.UpdateMidiMeterFlags();
        // The whole log is compared, so the order counts too: part 0 before part 1. The last
        // system's parameter was never set here, yet it reports on, so that is how a new system
        // starts.
        EXPECT_EQ(midi->calls, (Calls{"meter flag " + firstId + c.flag, "meter flag " + lastId + c.flag}));
        EXPECT_EQ(first.GetParam(systemParamMeterPlayback), 1);
    }
    // With the option on, setting the parameter to 1 still sends off: the option outranks the
    // system's own value, also when the parameter is set directly.
    document.SetNumberedOption(kOptionPlayAsWritten, 1);
    midi->calls.clear();
    first.SetParam(systemParamMeterPlayback, 1);
    EXPECT_EQ(midi->calls, Calls{"meter flag " + firstId + " off"});
}

} // namespace
} // namespace jx
