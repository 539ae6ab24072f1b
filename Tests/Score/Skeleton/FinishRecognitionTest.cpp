#include "Operations/ColumnEditFixture.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CTabulatureNoteChunk.h"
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

    void SetLines(CStaff& staff, int lines)
    {
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k)
            staff.GetMeasure(k)->SetParamDirect(measureParamLineCount, lines);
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
    explicit ScopedFourLineOption(bool on) : m_pPrevious(*GetSettingsApp())
    {
        m_options.CreateMainSet(false);
        m_options.AddInt(CSystemManager::kOptionFourLinesArePercussion, false, on ? 1 : 0);
        *GetSettingsApp() = &m_options;
    }
    ~ScopedFourLineOption() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner* m_pPrevious;
    IPropertiesOwner m_options;
};

TEST_F(FinishRecognitionTest, StaffKindsFollowTheLineCounts)
{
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
    ScopedFourLineOption option(false);
    Finish();
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(cases[s].lines);
        EXPECT_EQ(Staff(s).IsTablature(), cases[s].tablature);
        EXPECT_EQ(Staff(s).IsPercussion(), cases[s].percussion);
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
    EXPECT_FALSE(Staff(0).IsTablature());
    EXPECT_TRUE(Staff(0).IsPercussion());
}

TEST_F(FinishRecognitionTest, RepeatCountsAreDerivedAlongTheEndBarlines)
{
    Build(1, 3);
    System(0).GetStartBarline()->SetParamRaw(barlineParamRepeatCount, 0);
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
    Step([&] { Measure(1).SetClef(transaction, clefBass, 0x2000, -1); });
    for (std::size_t k : {0u, 2u, 3u})
        Measure(k).AddWholeRest(transaction);
    System(1).GetStartBarline()->SetParamRaw(barlineParamKind, barlineDouble);
    System(1).GetEndBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    CEditTransaction direct(&document, nullptr, document.GetIdCounter());
    Manager().MergeSignatureColumns(direct);
    EXPECT_EQ(Manager().GetSystemCount(), 3u);
    EXPECT_EQ(System(1).GetStartBarline()->GetKind(), barlineDoubleThenStartRepeat);
    EXPECT_EQ(Measure(1).CountEvents(), 1);
    EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
}

TEST_F(FinishRecognitionTest, TwoRegularStavesBecomeAGrandStaffPannedApart)
{
    Build(2, 1);
    ExpectExactUndoRedo([&] { Manager().MakeGrandStaff(transaction); });
    EXPECT_EQ(Staff(0).GetBracketing() & 0x770, 0x300u);
    EXPECT_EQ(Staff(1).GetBracketing() & 0x770, 0x500u);
    ExpectExactUndoRedo([&] { Manager().PanGrandStaff(transaction, Staff(0), Staff(1)); });

    Step([&] { Manager().CreateStaff(transaction, ossiaNone, 2); });
    const std::uint32_t before = Staff(0).GetBracketing();
    Step([&] { Manager().MakeGrandStaff(transaction); });
    EXPECT_EQ(Staff(0).GetBracketing(), before) << "three regular staves are no grand staff";
}

TEST_F(FinishRecognitionTest, DynamicsCrossToTheOtherBraceStaffByTheMiddleLine)
{
    Build(2, 1);
    Step([&] { Manager().MakeGrandStaff(transaction); });
    CDynaSymbolChunk* low = nullptr;
    CDynaSymbolChunk* middle = nullptr;
    Step([&] {
        low = CDynaSymbolChunk::Insert(transaction, Measure(0, 0), 3, 0x1000);
        low->SetPitch(&transaction, 0x88003FF);   // just under the middle line
        middle = CDynaSymbolChunk::Insert(transaction, Measure(0, 1), 5, 0x2000);
        middle->SetPitch(&transaction, 0x8800401);
    });
    ExpectExactUndoRedo([&] { Manager().CopyDynamicsToBraceStaves(transaction); });
    auto marksOf = [](const CMeasure& measure) {
        std::vector<std::pair<int, std::int32_t>> marks;
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(measure.GetChunk(i)))
                marks.emplace_back(mark->GetKind(), mark->GetPosition());
        return marks;
    };
    using Marks = std::vector<std::pair<int, std::int32_t>>;
    EXPECT_EQ(marksOf(Measure(0, 1)), (Marks{{3, 0x1000}, {5, 0x2000}})) << "the low mark goes down";
    EXPECT_EQ(marksOf(Measure(0, 0)), (Marks{{3, 0x1000}, {5, 0x2000}})) << "the middle mark goes up";

    Step([&] { Staff(1).SetBracketing(transaction, 7); });
    EXPECT_EQ(Manager().CopyDynamicToBraceStaff(transaction, *low), nullptr) << "outside the group nothing is copied";
}

// Three eighths on the notation staff, three quarters on the tablature
// below; with offset the tablature's keys differ by a semitone.
class TablatureAlignment : public FinishRecognitionTest {
protected:
    void Fill(std::size_t system, int offset)
    {
        Step([&] {
            const double places[] = {0.0, 0.25, 0.5};
            const std::int32_t keys[] = {60, 64, 67};
            for (int i = 0; i < 3; ++i) {
                ASSERT_NE(Measure(system, 0).AddNoteAt(transaction, keys[i], places[i], 0x40, 0), nullptr);
                ASSERT_NE(Measure(system, 1).AddTabNoteAt(transaction, keys[i] + offset, places[i], 0x80, 0), nullptr);
            }
        });
    }
    std::vector<int> TabCodes(std::size_t system)
    {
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
    EXPECT_FALSE(TablatureMatcher().Align(Staff(1), Staff(0))) << "exactly half the measures agree";
    EXPECT_EQ(TabCodes(0), (std::vector<int>{4, 4, 4}));

    Step([&] { Manager().CreateSystem(transaction, 2, true); });   // an empty measure agrees
    EXPECT_TRUE(TablatureMatcher().Align(Staff(1), Staff(0)));
    EXPECT_EQ(TabCodes(0), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(TabCodes(1), (std::vector<int>{4, 4, 4})) << "a measure without partners keeps its rhythm";
}

} // namespace
} // namespace jx
