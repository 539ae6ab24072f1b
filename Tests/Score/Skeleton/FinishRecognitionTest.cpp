/*
 * Checks the passes that finish a score once it has been read: staff kinds, repeat counts, merged
 * signature columns, grand staves, copied dynamics and hairpins, and the rhythm a tablature takes
 * from its notation staff. Tests build a small score with the fixture, bring it into the state
 * wanted, run a pass and read the result back from the score. Passes given the fixture's
 * transaction run as steps, many of them undone and redone as well. Finish and the column merges
 * use a transaction of their own with a null history, so they take no part in undo.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CBarlineChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/TablatureMatcher.h"

namespace jx {
namespace {

class FinishRecognitionTest : public test::ColumnEditFixture {
protected:
    FinishRecognitionTest()
    {
        // Room for the tablature entries of the voice table.
        while (score.GetVoiceTable().GetCount() < 14)
            score.GetVoiceTable().AddDefaultEntry();
    }

    // Writes the count straight into every measure of the staff and passes no transaction, so the
    // staff has the same number of lines from its first measure to its last.
    void SetLines(CStaff& staff, int lines)
    {
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k)
            staff.GetMeasure(k)->SetParamDirect(measureParamLineCount, lines);
    }

    // Three columns, the middle one opening with 3/4, holding no event,
    // spaces staff spaces wide and ending on a barline of the kind given,
    // the last one with 3/4 of its own when repeated; the column count after
    // the merge.
    std::size_t MergeEmptyTimeColumn(int spaces, bool repeated, std::int32_t endKind = barlineSingle)
    {
        // A result of 2 means the middle column was merged away, 3 that it was kept. The part is
        // checked for consistency before the count is returned, so every caller also tests that
        // the merge left it intact.
        Build(1, 3);
        System(1).GetEndBarline()->SetParamRaw(barlineParamKind, endKind);
        // The unit of width is nine eighths of the line spacing, in whole numbers: a spacing of 80
        // would give 90, and 6 spaces a column 540 wide. A unit of 0 would make all widths equal,
        // hence the check.
        const std::int32_t space = Measure(1).GetParam(measureParamLineSpacing) * 9 / 8;
        EXPECT_GT(space, 0);
        // k takes the columns 1 and 2 when the signature is repeated, and column 1 alone
        // otherwise.
        for (std::size_t k = 1; k < (repeated ? 3u : 2u); ++k)
            Step([&] { CTimeSignatureChunk::Insert(transaction, System(k), transaction.NextId())->SetValues(3, 4, true); });
        // The width is set once the signatures are in, so that inserting them cannot alter the
        // width under test.
        System(1).SetWidth(spaces * space);
        // The rests give the outer columns an event each. Only the middle one stays empty, which
        // makes it the candidate for the merge.
        Measure(0).AddWholeRest(transaction);
        Measure(2).AddWholeRest(transaction);
        // The counter comes from the document, so ids handed out during the merge carry on from
        // those already in use.
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        Manager().MergeSignatureColumns(direct);
        EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
        return Manager().GetSystemCount();
    }

    // Recognition finishes outside the history.
    void Finish()
    {
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        Manager().FinishRecognition(direct, nullptr);
    }
};

// The option holds the value while the object lives.
class ScopedFourLineOption {
public:
    // The pointer installed so far is saved before it is replaced, so whatever was there comes
    // back later, null included.
    explicit ScopedFourLineOption(bool on) : m_pPrevious(*GetSettingsApp())
    {
        m_options.CreateMainSet(false);
        m_options.AddBool(CSystemManager::kOptionFourLinesArePercussion, false, on);
        *GetSettingsApp() = &m_options;
    }
    // The body runs before the members are destroyed, so the application is never left pointing at
    // options that are gone. Objects of this class have to end in the reverse order of their
    // creation, as nested scopes do, or an older pointer would come back too early.
    ~ScopedFourLineOption() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner* m_pPrevious;
    IPropertiesOwner m_options;
};

TEST_F(FinishRecognitionTest, StaffKindsFollowTheLineCounts)
{
    // One row for each staff: with the option off, 4 and 6 lines make a tablature, 5 a regular
    // staff and 3 a percussion staff.
    struct Case {
        int lines;
        bool tablature;
        bool percussion;
    } const cases[] = {
        {4, true, false},
        {6, true, false},
        {5, false, false},
        {3, false, true},
    };
    Build(4, 2);
    for (int s = 0; s < 4; ++s)
        SetLines(Staff(s), cases[s].lines);
    // Set explicitly because the kind of a staff with 4 lines depends on it. The object has to
    // live until Finish has returned.
    ScopedFourLineOption option(false);
    Finish();
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(cases[s].lines);
        EXPECT_EQ(Staff(s).IsTablature(), cases[s].tablature);
        EXPECT_EQ(Staff(s).IsPercussion(), cases[s].percussion);
        // Becoming a tablature must not change the number of lines, in later measures either:
        // measure 1 of the first staff still has 4.
        if (cases[s].tablature)
            EXPECT_EQ(Staff(s).GetMeasure(1)->GetParam(measureParamLineCount), cases[s].lines);
    }
}

TEST_F(FinishRecognitionTest, WithTheOptionFourLinesMakeAPercussionStaff)
{
    Build(1, 2);
    SetLines(Staff(0), 4);
    ScopedFourLineOption option(true);
    Finish();
    // The same 4 lines that make a tablature with the option off must now give a percussion staff,
    // and not both kinds at once.
    EXPECT_FALSE(Staff(0).IsTablature());
    EXPECT_TRUE(Staff(0).IsPercussion());
}

TEST_F(FinishRecognitionTest, RepeatCountsAreDerivedAlongTheEndBarlines)
{
    Build(1, 3);
    System(0).GetStartBarline()->SetParamRaw(barlineParamRepeatCount, 0);
    // Both end repeats begin with a raw count of 255 and read back as 1 and 6, while the single
    // barline between them keeps its 3. The first and the last barline have equal kinds and counts
    // here, so the difference can only come from their place in the row.
    const std::int32_t ends[][2] = {{barlineEndRepeat, 255}, {barlineSingle, 3}, {barlineEndRepeat, 255}};
    for (std::size_t k = 0; k < 3; ++k) {
        System(k).GetEndBarline()->SetParamRaw(barlineParamKind, ends[k][0]);
        System(k).GetEndBarline()->SetParamRaw(barlineParamRepeatCount, ends[k][1]);
    }
    Finish();
    std::vector<std::int32_t> counts;
    for (std::size_t k = 0; k < 3; ++k)
        counts.push_back(System(k).GetEndBarline()->GetRepeatCount());
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 3, 6}));
}

TEST_F(FinishRecognitionTest, AColumnHoldingOnlyAClefJoinsTheNextOne)
{
    Build(1, 4);
    // The clef is all that column 1 gets. The loop below gives the other three a rest each, so
    // none of them can be taken for an empty column.
    Step([&] { Measure(1).SetClef(transaction, clefBass, 0x2000, -1); });
    for (std::size_t k : {0u, 2u, 3u})
        Measure(k).AddWholeRest(transaction);
    // Two barlines have to fit into one after the merge: the double bar that opens the clef column
    // and the start repeat that closes it become a start barline of the combined kind, so neither
    // sign is lost.
    System(1).GetStartBarline()->SetParamRaw(barlineParamKind, barlineDouble);
    System(1).GetEndBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    CEditTransaction direct(&document, nullptr, document.GetIdCounter());
    Manager().MergeSignatureColumns(direct);
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
    EXPECT_EQ(System(1).GetStartBarline()->GetKind(), barlineDoubleThenStartRepeat);
    // The one event is the rest of the former column 2, which now has index 1.
    EXPECT_EQ(Measure(1).CountEvents(), 1);
    EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
}

// A column with a time signature and no events joins the one before only
// when it is no wider than signatures are and the next column draws the
// same signature again: otherwise it is a measure whose notes or rests were
// not read, and its barlines stay.
TEST_F(FinishRecognitionTest, AnEmptyTimeSignatureColumnJoinsOnlyWhenNarrowAndRepeated)
{
    // Both conditions hold: 6 spaces are narrow enough and column 2 draws the 3/4 again.
    EXPECT_EQ(MergeEmptyTimeColumn(6, true), 2u);
}

TEST_F(FinishRecognitionTest, AWideEmptyTimeSignatureColumnKeepsItsBarlines)
{
    // Only the width differs from the joining case: with 30 spaces instead of 6 the repeated
    // signature no longer helps.
    EXPECT_EQ(MergeEmptyTimeColumn(30, true), 3u);
}

TEST_F(FinishRecognitionTest, ATimeChangeTheNextColumnDoesNotRepeatKeepsItsBarlines)
{
    // As narrow as the joining case, but column 2 has no 3/4 of its own, so all three columns
    // stay.
    EXPECT_EQ(MergeEmptyTimeColumn(6, false), 3u);
}

// A time change set just before a repeat start opens the measure the
// repeat opens, as a clef change there does.
TEST_F(FinishRecognitionTest, ANarrowTimeChangeBeforeARepeatStartJoinsTheNextColumn)
{
    // This has to stop the test on failure, because the checks below take index 1 for the merged
    // column. Without the merge it would still be the empty one.
    ASSERT_EQ(MergeEmptyTimeColumn(6, false, barlineStartRepeat), 2u);
    EXPECT_EQ(System(1).GetStartBarline()->GetKind(), barlineStartRepeat);
    // GetTimeSignature can also return a signature that began in an earlier column, so the test
    // first makes sure that the 3/4 starts here.
    ASSERT_TRUE(System(1).TimeSignatureStartsHere());
    EXPECT_EQ(System(1).GetTimeSignature()->GetNumerator(), 3);
    EXPECT_EQ(Measure(1).CountEvents(), 1);
}

// A wide one is a measure whose notes were not read.
TEST_F(FinishRecognitionTest, AWideTimeChangeColumnBeforeARepeatStartKeepsItsBarlines)
{
    // A start repeat does not outweigh the width: the barline is the one of the test above, yet 30
    // spaces leave three columns.
    EXPECT_EQ(MergeEmptyTimeColumn(30, false, barlineStartRepeat), 3u);
}

TEST_F(FinishRecognitionTest, TwoRegularStavesBecomeAGrandStaffPannedApart)
{
    Build(2, 1);
    ExpectExactUndoRedo([&] { Manager().MakeGrandStaff(transaction); });
    // Only the bits under 0x770 are compared; the rest of the value is left open. The two staves
    // of the pair carry different values there, 0x300 for the first and 0x500 for the second.
    EXPECT_EQ(Staff(0).GetBracketing() & 0x770, 0x300u);
    EXPECT_EQ(Staff(1).GetBracketing() & 0x770, 0x500u);
    ExpectExactUndoRedo([&] { Manager().PanGrandStaff(transaction, Staff(0), Staff(1)); });

    Step([&] { Manager().CreateStaff(transaction, ossiaNone, 2); });
    // Read after the third staff is in, so that anything its creation does to the first staff is
    // not counted against MakeGrandStaff.
    const std::uint32_t before = Staff(0).GetBracketing();
    Step([&] { Manager().MakeGrandStaff(transaction); });
    EXPECT_EQ(Staff(0).GetBracketing(), before) << "three regular staves are no grand staff";
}

TEST_F(FinishRecognitionTest, DynamicsCrossToTheOtherBraceStaffByTheMiddleLine)
{
    Build(2, 2);
    Step([&] { Manager().MakeGrandStaff(transaction); });
    CDynaSymbolChunk* low = nullptr;
    CDynaSymbolChunk* middle = nullptr;
    Step([&] {
        // The pitches lie one unit to either side of 0x8800400, the first mark below it and the
        // second above. The smallest distance is thus enough to send a mark across.
        low = CDynaSymbolChunk::Insert(transaction, Measure(0, 0), 3, 0x1000);
        low->SetPitch(&transaction, 0x88003FF);   // just under the middle line
        middle = CDynaSymbolChunk::Insert(transaction, Measure(0, 1), 5, 0x2000);
        middle->SetPitch(&transaction, 0x8800401);
    });
    // Marks are copied, not moved: afterwards each staff holds its own mark and a copy of the
    // other, with the kind and position of the original.
    ExpectExactUndoRedo([&] { Manager().CopyDynamicsToBraceStaves(transaction); });
    auto marksOf = [](const CMeasure& measure) {
        std::vector<std::pair<int, std::int32_t>> marks;
        // The list follows the order of the chunks in the measure, so it also shows where a copy
        // went in: on the second staff the copy at 0x1000 stands before the mark at 0x2000.
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(measure.GetChunk(i)))
                marks.emplace_back(mark->GetKind(), mark->GetPosition());
        return marks;
    };
    using Marks = std::vector<std::pair<int, std::int32_t>>;
    EXPECT_EQ(marksOf(Measure(0, 1)), (Marks{{3, 0x1000}, {5, 0x2000}})) << "the low mark goes down";
    EXPECT_EQ(marksOf(Measure(0, 0)), (Marks{{3, 0x1000}, {5, 0x2000}})) << "the middle mark goes up";
    // Each staff chains its copies once they are all in: the last mark of
    // the measure is handed on, and the chain follows edits again.
    for (std::size_t slot : {0u, 1u})
        ASSERT_NE(Measure(0, slot).GetEndDynamics(), nullptr);
    EXPECT_EQ(Measure(0, 1).GetEndDynamics()->GetKind(), 5);
    // The next measure must begin with the very same object, not with a mark that looks like it.
    EXPECT_EQ(Measure(1, 1).GetStartDynamics(), Measure(0, 1).GetEndDynamics());
    CDynaSymbolChunk* later = nullptr;
    // Position 0x3000 is behind both marks, so the new mark becomes the last of its measure and
    // has to replace the 5 as the one handed on.
    Step([&] { later = CDynaSymbolChunk::Insert(transaction, Measure(0, 1), 7, 0x3000); });
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Measure(1, 1).GetStartDynamics(), later);

    // With this bracketing the second staff no longer belongs to the group, so a copy asked for
    // directly finds no partner staff and returns null.
    Step([&] { Staff(1).SetBracketing(transaction, 7); });
    EXPECT_EQ(Manager().CopyDynamicToBraceStaff(transaction, *low), nullptr) << "outside the group nothing is copied";
}

// Three eighths on the notation staff, three quarters on the tablature
// below; with offset the tablature's keys differ by a semitone.
class TablatureAlignment : public FinishRecognitionTest {
protected:
    // Places are fractions of the measure. Mask 0x40 makes an eighth and 0x80 a quarter, so with
    // offset 0 the staves agree in place and key but not in length, which is what Align has to
    // carry over. With offset 1 the tablature has 61, 65 and 68 against 60, 64 and 67, and no note
    // finds a partner.
    void Fill(std::size_t system, int offset)
    {
        Step([&] {
            const double places[] = {0.0, 0.25, 0.5};
            const std::int32_t keys[] = {60, 64, 67};
            for (int i = 0; i < 3; ++i) {
                // A failed ASSERT leaves only this lambda, so the test itself goes on after it.
                ASSERT_NE(Measure(system, 0).AddNoteAt(transaction, keys[i], places[i], 0x40, 0), nullptr);
                ASSERT_NE(Measure(system, 1).AddTabNoteAt(transaction, keys[i] + offset, places[i], 0x80, 0), nullptr);
            }
        });
    }
    std::vector<int> TabCodes(std::size_t system)
    {
        // The chords are collected afresh on each call, so the codes show the staff as it is after
        // the latest Align. The outer list is indexed by measure.
        std::vector<int> codes;
        const auto chords = TablatureMatcher::CollectChords(Staff(1));
        for (const auto& chord : chords[system])
            codes.push_back(chord.chunk->GetCode());
        return codes;
    }
};

TEST_F(TablatureAlignment, TheTablatureTakesTheRhythmOnlyWhereMostMeasuresAgree)
{
    Build(2, 2);
    Step([&] { Staff(1).ConvertToTablature(transaction, 6, nullptr, false); });
    Fill(0, 0);
    Fill(1, 1);
    // Measure 0 agrees and measure 1 does not. One of two is no majority, so Align returns false
    // and leaves even the agreeing measure at quarters, code 4.
    EXPECT_FALSE(TablatureMatcher().Align(transaction, Staff(1), Staff(0))) << "exactly half the measures agree";
    EXPECT_EQ(TabCodes(0), (std::vector<int>{4, 4, 4}));

    Step([&] { Manager().CreateSystem(transaction, 2, true); });   // an empty measure agrees
    // Two of three measures now agree and Align goes ahead: measure 0 takes the eighths, code 5.
    EXPECT_TRUE(TablatureMatcher().Align(transaction, Staff(1), Staff(0)));
    EXPECT_EQ(TabCodes(0), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(TabCodes(1), (std::vector<int>{4, 4, 4})) << "a measure without partners keeps its rhythm";
}

TEST_F(TablatureAlignment, TheTablatureTakesOverBeamsAndTupletsOfItsPartners)
{
    Build(2, 1);
    Step([&] { Staff(1).ConvertToTablature(transaction, 6, nullptr, false); });
    Fill(0, 0);
    // The three eighths are one beamed triplet.
    Step([&] {
        const auto chords = TablatureMatcher::CollectChords(Staff(0));
        CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff(0));
        ASSERT_NE(beam, nullptr);
        for (const auto& chord : chords[0])
            beam->AddMember(&transaction, *chord.chunk);
        // The range reaches one unit beyond the first and the last event, so that both lie inside
        // the tuplet.
        CTupletChunkData* tuplet = CTupletChunkData::Create(
            &transaction, Measure(0, 0), chords[0].front().chunk->GetVerticalEvent()->GetPosition() - 1, Measure(0, 0),
            chords[0].back().chunk->GetVerticalEvent()->GetPosition() + 1);
        ASSERT_NE(tuplet, nullptr);
        tuplet->SetVoiceEx(transaction, 0);
        tuplet->SetRatioEx(transaction, 3, 2, CString("3"));
        Staff(0).UpdateLongChunks();
    });
    // Rhythm, beam and tuplet all change in this one step, and a single undo has to take back all
    // three.
    ExpectExactUndoRedo([&] { EXPECT_TRUE(TablatureMatcher().Align(transaction, Staff(1), Staff(0))); });
    const auto tabChords = TablatureMatcher::CollectChords(Staff(1));
    ASSERT_EQ(tabChords[0].size(), 3u);
    const IMemberSpanData* beam = nullptr;
    for (const auto& chord : tabChords[0]) {
        const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chord.chunk);
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->GetBeamData(), nullptr);
        // The first chord's beam is the measure for the others. Three separate beams would pass
        // the null check above but fail the comparison below.
        if (!beam)
            beam = tab->GetBeamData();
        EXPECT_EQ(tab->GetBeamData(), beam) << "one beam for the group";
        EXPECT_EQ(chord.chunk->GetCode(), 5);
        ASSERT_EQ(chord.chunk->GetTupletCount(), 1u);
        EXPECT_EQ(chord.chunk->GetTuplet(0), tabChords[0].front().chunk->GetTuplet(0)) << "one tuplet for the group";
        EXPECT_EQ(chord.chunk->GetTuplet(0)->GetActual(), 3);
        EXPECT_EQ(chord.chunk->GetTuplet(0)->GetNormal(), 2);
    }
}

TEST_F(TablatureAlignment, ATablatureTupletIsShownOrHiddenAsItsModel)
{
    Build(2, 2);
    Step([&] { Staff(1).ConvertToTablature(transaction, 6, nullptr, false); });
    // Both tuplets have the ratio 3 to 2 and differ only in text and visibility, so a copy that
    // worked these out from the ratio instead of taking them from its model would fail in measure
    // 1.
    struct Case {
        bool hidden;
        const char* text;
    } const cases[] = {{false, "3"}, {true, "three"}};
    for (std::size_t k = 0; k < 2; ++k) {
        Fill(k, 0);
        Step([&] {
            const auto chords = TablatureMatcher::CollectChords(Staff(0));
            CTupletChunkData* tuplet = CTupletChunkData::Create(
                &transaction, Measure(k, 0), chords[k].front().chunk->GetVerticalEvent()->GetPosition() - 1,
                Measure(k, 0), chords[k].back().chunk->GetVerticalEvent()->GetPosition() + 1);
            ASSERT_NE(tuplet, nullptr);
            tuplet->SetVoiceEx(transaction, 0);
            tuplet->SetRatioEx(transaction, 3, 2, CString(cases[k].text));
            if (cases[k].hidden)
                tuplet->Hide(transaction, true);
            Staff(0).UpdateLongChunks();
        });
    }
    ExpectExactUndoRedo([&] { EXPECT_TRUE(TablatureMatcher().Align(transaction, Staff(1), Staff(0))); });
    const auto tabChords = TablatureMatcher::CollectChords(Staff(1));
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(cases[k].text);
        ASSERT_FALSE(tabChords[k].empty());
        ASSERT_EQ(tabChords[k].front().chunk->GetTupletCount(), 1u);
        const CTupletChunkData& copy = *tabChords[k].front().chunk->GetTuplet(0);
        EXPECT_EQ(copy.IsHidden(), cases[k].hidden);
        EXPECT_EQ(copy.GetNumberText(), CString(cases[k].text));
    }
}

TEST_F(FinishRecognitionTest, ALineCrossesToTheOtherBraceStaffOnce)
{
    Build(2, 2);
    Step([&] { Manager().MakeGrandStaff(transaction); });
    Step([&] {
        // The line begins in measure 0 and ends in measure 1, so the copy needs the matching
        // measure of the other staff for each of its ends.
        ASSERT_NE(CHairpinChunkData::Insert(transaction, Measure(0, 0), 0x1000, Measure(1, 0), 0x3000,
                                            CDynamicCommonChunkData::subtypeDiminishing),
                  nullptr);
    });
    // A new line's pieces take new ids when it is made again: the dumps
    // are compared without ids.
    const std::string before = test::DumpScoreModel(score, false);
    Step([&] { Manager().CopyDynamicsToBraceStaves(transaction); });
    const std::string after = test::DumpScoreModel(score, false);
    // If the pass changed nothing, the comparisons after undo and redo would hold without proving
    // anything.
    ASSERT_NE(after, before);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, false), before);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(test::DumpScoreModel(score, false), after);
    auto linesOf = [](const CStaff& staff) {
        std::vector<std::string> lines;
        // Each line becomes text: the subtype, then measure index and position of its begin and
        // its end. The positions 0x1000 and 0x3000 print as 4096 and 12288, and a hidden line
        // would carry a suffix the expected text lacks.
        for (const CLongChunkData* data : staff.GetLongChunkData())
            if (const auto* line = dynamic_cast<const CHairpinChunkData*>(data))
                lines.push_back(std::to_string(line->GetSubtype()) + " "
                                + std::to_string(line->GetBeginMarker()->GetMeasure()->GetSystemIndex()) + ":"
                                + std::to_string(line->GetBeginMarker()->GetPosition()) + " "
                                + std::to_string(line->GetEndMarker()->GetMeasure()->GetSystemIndex()) + ":"
                                + std::to_string(line->GetEndMarker()->GetPosition()) + (line->IsHidden() ? " hidden" : ""));
        return lines;
    };
    const std::vector<std::string> expected{"2 0:4096 1:12288"};
    EXPECT_EQ(linesOf(Staff(0)), expected) << "the copy does not come back";
    EXPECT_EQ(linesOf(Staff(1)), expected);

    Step([&] { Staff(1).SetBracketing(transaction, 7); });
    CLongChunkEnd* start = Staff(0).GetLongChunkData().front()->GetBeginMarker();
    EXPECT_EQ(Manager().CopyLineToBraceStaff(transaction, *start), nullptr) << "outside the group nothing is copied";
}

TEST_F(FinishRecognitionTest, AColumnWithoutATimeSignatureJoinsTheOneBefore)
{
    Build(1, 3);
    Step([&] { System(0).SetTimeSignatureValues(transaction, 3, 4); });
    CTimeSignatureChunk* meter = System(0).GetTimeSignature();
    ASSERT_NE(meter, nullptr);
    // Taking the last column off the signature leaves it with none, which is the gap the pass has
    // to fill.
    meter->RemoveSystem(System(2), false);
    ASSERT_EQ(System(2).GetTimeSignature(), nullptr);
    Manager().PropagateTimeSignatures();
    // Columns share one signature object, so pointers are compared: column 2 must be linked to the
    // existing 3/4 rather than given a copy, and column 1 must keep its link.
    EXPECT_EQ(System(1).GetTimeSignature(), meter);
    EXPECT_EQ(System(2).GetTimeSignature(), meter);
}

} // namespace
} // namespace jx
