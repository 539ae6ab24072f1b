// Recognized time signatures against the rhythm of their measures: a
// signature misread, missed at the start or missed where it changes.
#include "Support/TimingFixture.h"

#include <memory>
#include <vector>

namespace jx {
namespace {

// One staff, made anew for each case.
class TimeFromRhythmScore : public test::TimingFixture {
public:
    void TestBody() override {}
    using ScoreEditSetup::Manager;
    using TimingFixture::Meter;

    // Each measure of the staff holds as many eighth rests as given; 0
    // stands for a whole-measure rest.
    void Fill(const std::vector<int>& eighths)
    {
        GrowTo(eighths.size());
        for (std::size_t k = 0; k < eighths.size(); ++k) {
            if (eighths[k] == 0)
                Rest(Event(0, k), 2);
            for (int i = 0; i < eighths[k]; ++i)
                Rest(Event(i * 0x0C00, k), 5);
        }
    }
    void Confirm()
    {
        CEditTransaction direct(&document, nullptr, document.GetIdCounter());
        Manager().ConfirmTimeSignaturesByRhythm(direct);
    }
    // numerator/denominator of the signature in force at each column.
    std::vector<std::pair<int, int>> Values()
    {
        std::vector<std::pair<int, int>> values;
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k) {
            const CTimeSignatureChunk* meter = System(k).GetTimeSignature();
            values.emplace_back(meter ? meter->GetNumerator() : 0, meter ? meter->GetDenominator() : 0);
        }
        return values;
    }
};

using TValues = std::vector<std::pair<int, int>>;

TEST(TimeFromRhythm, MeasuresThatAgreeOnAnotherLengthCorrectTheSignature)
{
    const struct {
        const char* name;
        int numerator, denominator;   // read; 0/0 for none
        std::vector<int> eighths;
        TValues expected;
    } cases[] = {
        {"a 9 read as 3", 3, 8, {9, 9, 9}, {{9, 8}, {9, 8}, {9, 8}}},
        {"a 7 read as 1, after a pickup", 1, 8, {2, 7, 7}, {{7, 8}, {7, 8}, {7, 8}}},
        {"none read", 0, 0, {3, 3, 3}, {{3, 8}, {3, 8}, {3, 8}}},
        {"a missed change", 3, 8, {3, 3, 7, 7}, {{3, 8}, {3, 8}, {7, 8}, {7, 8}}},
        {"a missed change after a measure rest", 3, 4, {0, 7, 7}, {{3, 4}, {7, 8}, {7, 8}}},
        {"a 5 read as 3, then a missed change", 3, 8, {5, 5, 5, 7, 7}, {{5, 8}, {5, 8}, {5, 8}, {7, 8}, {7, 8}}},
        // What stays: measures that fill the signature, and measures that
        // disagree among themselves or are too few to say.
        {"one measure misread", 3, 4, {6, 8, 6}, {{3, 4}, {3, 4}, {3, 4}}},
        {"measures that disagree", 4, 4, {6, 7, 5}, {{4, 4}, {4, 4}, {4, 4}}},
        {"a single measure", 4, 4, {6}, {{4, 4}}},
        {"only measure rests", 4, 4, {0, 0}, {{4, 4}, {4, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeFromRhythmScore score;
        score.Fill(c.eighths);
        if (c.numerator != 0)
            score.Meter(0, c.numerator, c.denominator);
        score.Manager().PropagateTimeSignatures();
        score.Confirm();
        EXPECT_EQ(score.Values(), c.expected);
    }
}

TEST(TimeFromRhythm, ASignatureOverOneMeasureGoesByThatMeasure)
{
    const struct {
        const char* name;
        std::vector<int> eighths;
        std::size_t second;   // the column of the second signature read
        TValues read, expected;
    } cases[] = {
        {"a 9 read as 3 between two signatures", {9, 6, 6}, 1, {{3, 8}, {6, 8}}, {{9, 8}, {6, 8}, {6, 8}}},
        // Last of all it may be a closing measure that completes a pickup.
        {"the last measure", {6, 6, 9}, 2, {{6, 8}, {3, 8}}, {{6, 8}, {6, 8}, {3, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeFromRhythmScore score;
        score.Fill(c.eighths);
        score.Meter(0, c.read[0].first, c.read[0].second);
        score.Meter(c.second, c.read[1].first, c.read[1].second);
        score.Manager().PropagateTimeSignatures();
        score.Confirm();
        EXPECT_EQ(score.Values(), c.expected);
    }
}

} // namespace
} // namespace jx
