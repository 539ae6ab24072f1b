// Tuplets over the sample's chords: the same tuplet twice over the same
// rhythm brings the offer to apply it everywhere, another rhythm resets the
// memory, and a custom group is labelled with both its numbers.
#include "ScoreContextPointerFixture.h"

#include "Items/CLongChunkData.h"
#include "Items/CTupletChunkData.h"

namespace jx::test {
namespace {

// Answers the offer and keeps its message.
class OfferAnswers : public IScoreDialogFactory {
public:
    bool RunAutoTupletOffer(const CString& message, bool& stopAsking) override
    {
        messages.push_back(message);
        stopAsking = stop;
        return yes;
    }
    std::vector<CString> messages;
    bool yes = false;
    bool stop = false;
};

class ScoreContextTuplets : public ScoreContextPointerFixture {
protected:
    void SetUp() override
    {
        ScoreContextPointerFixture::SetUp();
        document.SetNumberedOption(CScoreContext::kOptionOfferAutoTuplets, 1);
        context->SetDialogFactory(&answers);
    }
    void TearDown() override
    {
        context->SetDialogFactory(nullptr);
        ScoreContextPointerFixture::TearDown();
    }
    // The chords of the measure as a selection, the first count of them.
    static std::unique_ptr<CScoreSelection> Chords(CMeasure* measure, std::size_t count)
    {
        auto selection = std::make_unique<CScoreSelection>();
        const std::vector<CStemChunk*> stems = StemsIn(measure);
        for (std::size_t i = 0; i < count && i < stems.size(); ++i)
            selection->AddObject(stems[i]);
        return selection;
    }
    CTupletChunkData* LastTuplet()
    {
        CTupletChunkData* found = nullptr;
        for (CLongChunkData* data : Strip()->GetStaff()->GetLongChunkData())
            if (auto* tuplet = dynamic_cast<CTupletChunkData*>(data))
                found = tuplet;
        return found;
    }

    OfferAnswers answers;
};

TEST_F(ScoreContextTuplets, TheSameTripletTwiceOverTheSameRhythmBringsTheOffer)
{
    context->InsertTuplet(Chords(Measure(0), 3).get(), 16499, 0, 0, false);
    EXPECT_EQ(LastStepName(), CString("Insert tuplet"));
    CTupletChunkData* first = LastTuplet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetActual(), 3);
    EXPECT_EQ(first->GetNormal(), 2);
    EXPECT_EQ(first->GetNumberText(), CString("3"));
    EXPECT_EQ(context->GetLastTuplet(0).pattern, CString("D0D0D0"));
    EXPECT_TRUE(answers.messages.empty());

    context->InsertTuplet(Chords(Measure(1), 3).get(), 16499, 0, 0, false);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0], CString("It appears you are adding triplets to groups of 3 symbols containing "
                                           "quarter notes.\n\nDo you want to apply this tuplet to similar beamed "
                                           "groupings?"));
    EXPECT_EQ(context->GetSelection(), nullptr) << "the selection is cleared for the offer";

    // Two chords are another rhythm: no offer, and the memory now holds them,
    // so the three chords again bring none either.
    context->InsertTuplet(Chords(Measure(2), 2).get(), 16499, 0, 0, false);
    EXPECT_EQ(context->GetLastTuplet(0).pattern, CString("D0D0"));
    context->InsertTuplet(Chords(Measure(3), 3).get(), 16499, 0, 0, false);
    EXPECT_EQ(answers.messages.size(), 1u);
}

TEST_F(ScoreContextTuplets, AnAcceptedOfferThatStopsAskingTurnsTheOptionOff)
{
    answers.yes = true;
    answers.stop = true;
    context->InsertTuplet(Chords(Measure(0), 3).get(), 16499, 0, 0, false);
    const int steps = history.GetUndoCount();
    context->InsertTuplet(Chords(Measure(1), 3).get(), 16499, 0, 0, false);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(history.GetUndoCount(), steps + 2) << "the tuplet, then the tuplets applied everywhere";
    EXPECT_EQ(document.GetNumberedOption(CScoreContext::kOptionOfferAutoTuplets), 0);
    context->InsertTuplet(Chords(Measure(2), 3).get(), 16499, 0, 0, false);
    EXPECT_EQ(answers.messages.size(), 1u) << "no more offers in this document";
}

TEST_F(ScoreContextTuplets, ACustomGroupIsLabelledWithBothNumbersAndOneMeasureHoldsATuplet)
{
    context->InsertTuplet(Chords(Measure(0), 3).get(), 16503, 5, 3, false);
    CTupletChunkData* tuplet = LastTuplet();
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetNumberText(), CString("5:3"));
    EXPECT_EQ(tuplet->GetActual(), 5);
    EXPECT_EQ(tuplet->GetNormal(), 3);

    // Chords of two measures make none, and open no step.
    auto across = Chords(Measure(1), 1);
    across->AddObject(StemsIn(Measure(2))[0]);
    const int steps = history.GetUndoCount();
    context->InsertTuplet(across.get(), 16499, 0, 0, false);
    EXPECT_EQ(history.GetUndoCount(), steps);
}

} // namespace
} // namespace jx::test
