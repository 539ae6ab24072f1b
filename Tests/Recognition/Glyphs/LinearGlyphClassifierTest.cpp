#include "GlyphFixtures.h"

#include "Glyphs/LinearGlyphClassifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

using glyphtest::BlankImage;
using glyphtest::FillBox;

// Weights under which feature 0 alone scores: x'0 = 1 whatever the glyph,
// and W[0][j] is class j's score before its bias.
TLinearGlyphWeights FeatureZeroWeights(const std::array<double, kLinearGlyphClasses>& scores)
{
    TLinearGlyphWeights weights;
    weights.offset[0] = 1;
    weights.weights[0] = scores;
    return weights;
}

TEST(LinearGlyphClassifierTest, BestPositiveScoreWinsAndTiesKeepTheEarlierClass)
{
    struct Case {
        std::array<double, kLinearGlyphClasses> scores;
        char letter;
        int runnerUp;
        double best;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, ' ', -1, 0},        // 0 is not above 0: no winner
        {{-1, -2, -0.5}, ' ', -1, 0},
        {{0, 0, 0.5}, '2', -1, 0.5},
        {{2, 2, 1}, '0', 1, 2},         // the tie keeps class 0; class 1 becomes runner-up
        {{1, 2, 2}, '1', 2, 2},         // class 2 ties the best and beats the runner-up (class 0)
        {{3, 1, 1}, '0', 1, 3},         // class 2 only ties the runner-up
        {{1, 3, 2}, '1', 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scores[0] << ", " << c.scores[1] << ", " << c.scores[2]);
        CLinearGlyphClassifier classifier;
        classifier.Init(FeatureZeroWeights(c.scores), {0, 0, 0}, {'0', '1', '2'}, ' ');
        EXPECT_EQ(classifier.Decide(CVector(kGlyphFeatureCount)), c.letter);
        EXPECT_EQ(classifier.GetRunnerUp(), c.runnerUp);
        EXPECT_EQ(classifier.GetBestScore(), c.best);
    }
}

TEST(LinearGlyphClassifierTest, BiasIsSubtractedAndTheVariantsNoWinnerLetterAnswers)
{
    CLinearGlyphClassifier classifier;
    // Scores 1 - bias: only class 1 (bias 0.5) stays above 0.
    classifier.Init(FeatureZeroWeights({1, 1, 1}), {1, 0.5, 2}, {'C', 'S', '0'}, '0');
    EXPECT_EQ(classifier.Decide(CVector(kGlyphFeatureCount)), 'S');
    EXPECT_DOUBLE_EQ(classifier.GetBestScore(), 0.5);
    classifier.Init(FeatureZeroWeights({1, 1, 1}), {1, 1, 1}, {'C', 'S', '0'}, '0');
    EXPECT_EQ(classifier.Decide(CVector(kGlyphFeatureCount)), '0');
    EXPECT_EQ(classifier.GetRunnerUp(), -1);
}

TEST(LinearGlyphClassifierTest, ImageIsStretchedOntoTheGridAndMeasured)
{
    // The older picture stays in grid mode, so feature 0 reads 10 for any
    // image; a weight on it alone decides. A full-width bar makes feature 2
    // (the longest horizontal run) 64.
    TLinearGlyphWeights weights;
    weights.scale[0] = 1;
    weights.weights[0] = {0, 0.1, 0};
    weights.scale[2] = 1.0 / 64;
    weights.weights[2] = {0, 0, 1.5};
    CImage bar = BlankImage(30, 12);
    FillBox(bar, 0, 5, 30, 3);
    CImage dot = BlankImage(30, 12);
    FillBox(dot, 14, 5, 2, 2);
    CLinearGlyphClassifier classifier;
    classifier.Init(weights, {0, 0, 0}, {'0', '1', '2'}, ' ');
    EXPECT_EQ(classifier.ClassifyGraceNote(bar), '2');
    EXPECT_EQ(classifier.ClassifyGraceNote(dot), '1');
}

TEST(LinearGlyphClassifierTest, WeightTablesOfAnotherSizeAreRefused)
{
    TLinearGlyphWeights weights;
    const std::vector<double> numbers(5 * kGlyphFeatureCount, 0.25);
    const char* bytes = reinterpret_cast<const char*>(numbers.data());
    EXPECT_FALSE(weights.Read(bytes, numbers.size() * sizeof(double) - 8));
    EXPECT_EQ(weights.scale[0], 0);
    ASSERT_TRUE(weights.Read(bytes, numbers.size() * sizeof(double)));
    EXPECT_EQ(weights.weights[182][2], 0.25);
}

TEST(LinearGlyphClassifierTest, BuiltInTablesLoadWithFeatureZeroAsTheBiasTerm)
{
    // Feature 0 of the older picture is always 10: the tables scale it to 0
    // and offset it to 1, so that W[0] carries what training moved the biases by.
    for (const TLinearGlyphWeights* weights : {&GetBuiltInGraceNoteWeights(), &GetBuiltInJumpSignWeights()}) {
        EXPECT_EQ(weights->scale[0], 0);
        EXPECT_EQ(weights->offset[0], 1);
    }
}

} // namespace
} // namespace jx
