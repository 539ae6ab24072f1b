#include "HandSetNet.h"

#include "vantor/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace vantor {
namespace {

using nettest::HandSetNet;
using nettest::HandSetTable;

constexpr float kWhiteInput = 1.0f - 255.0f / 128.0f;   // -0.9921875

// Three classes. Class 0 follows the input at column 0, row 0 through one
// unit of every layer; class 1 the input at column 4, row 0; class 2 is a
// constant.
HandSetTable MakeChainTable()
{
    HandSetTable table(3);
    table.Weight1(0, 0, 0) = 1.0f;        // map 0, unit (u, v) reads column 2u, row 2v
    table.Bias1(0) = 0.25f;
    table.Weight2(0, 0, 0, 0) = 1.0f;     // map 0, unit (u, v) reads layer-1 unit (2u, 2v)
    table.Bias2(0) = 0.05f;
    table.Weight3(0, 0) = 2.0f;           // layer-2 map 0, unit (0, 0)
    table.Bias3(0) = 0.1f;
    table.Weight3(1, 5) = 1.0f;           // layer-2 map 0, unit (1, 0): X is the slower index
    table.Weight4(0, 0) = 1.0f;
    table.Weight4(1, 1) = 1.0f;
    table.Bias4(2) = 0.2f;
    return table;
}

// The outputs the chain table gives, worked out in double precision.
double ChainOutput(double input, double weight3, double bias3)
{
    const double layer1 = std::tanh(input + 0.25);
    const double layer2 = std::tanh(layer1 + 0.05);
    const double layer3 = std::tanh(weight3 * layer2 + bias3);
    return std::tanh(layer3);
}

Image WhitePicture(int width, int height)
{
    return Image(width, height, 1, 1, 255);
}

TEST(LearnedNetTest, HandSetWeightsGiveTheHandComputedOutputs)
{
    HandSetTable table = MakeChainTable();
    HandSetNet net(table.Floats(), 3);
    ASSERT_TRUE(net.Load());

    struct Case {
        const char* what;
        int blackColumn, blackRow;
        double expected0, expected1;
        int best;
    } cases[] = {
        {"ink at column 4, row 0 feeds class 1", 4, 0,
         ChainOutput(kWhiteInput, 2.0, 0.1), ChainOutput(1.0, 1.0, 0.0), 1},
        {"ink at column 0, row 4 feeds nothing", 0, 4,
         ChainOutput(kWhiteInput, 2.0, 0.1), ChainOutput(kWhiteInput, 1.0, 0.0), 2},
        {"ink at column 0, row 0 feeds class 0", 0, 0,
         ChainOutput(1.0, 2.0, 0.1), ChainOutput(kWhiteInput, 1.0, 0.0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image picture = WhitePicture(29, 29);
        picture.At(c.blackColumn, c.blackRow) = 0;
        net.Compute(picture);
        EXPECT_NEAR(net.Output(0), c.expected0, 1e-6);
        EXPECT_NEAR(net.Output(1), c.expected1, 1e-6);
        EXPECT_NEAR(net.Output(2), std::tanh(0.2), 1e-6);

        // The same picture on a page, cut out without resampling.
        Image page = WhitePicture(60, 40);
        page.At(10 + c.blackColumn, 5 + c.blackRow) = 0;
        SymbolData best;
        net.ClassifyBest(page, {10, 5, 29, 29}, best);
        EXPECT_EQ(best.x, 10);
        EXPECT_EQ(best.y, 5);
        EXPECT_EQ(best.width, 29);
        EXPECT_EQ(best.height, 29);
        EXPECT_EQ(best.code, 1000 + c.best);
        const double outputs[] = {c.expected0, c.expected1, std::tanh(0.2)};
        double second = -2.0;
        for (int i = 0; i < 3; ++i) {
            if (i != c.best)
                second = std::max(second, outputs[i]);
        }
        EXPECT_NEAR(best.margin, outputs[c.best] - second, 1e-6);
    }
}

TEST(LearnedNetTest, ClassifyFillsTheCallersListBestFirst)
{
    HandSetTable table = MakeChainTable();
    HandSetNet net(table.Floats(), 3);
    net.Load();
    Image page = WhitePicture(29, 29);
    page.At(4, 0) = 0;

    ComplexSymbolData symbol{0, 0, 29, 29, std::vector<SymbolResult>(2)};
    net.Classify(page, symbol);
    ASSERT_EQ(symbol.results.size(), 2u);
    EXPECT_EQ(symbol.results[0].code, 1001);
    EXPECT_NEAR(symbol.results[0].probability, (ChainOutput(1.0, 1.0, 0.0) + 1.0) / 2.0, 1e-6);
    EXPECT_EQ(symbol.results[1].code, 1002);
    EXPECT_NEAR(symbol.results[1].probability, (std::tanh(0.2) + 1.0) / 2.0, 1e-6);

    // A list longer than the class count: the extra entries stay as they were.
    symbol.results.assign(5, SymbolResult{77, 0.5f, 3});
    net.Classify(page, symbol);
    EXPECT_EQ(symbol.results[2].code, 1000);
    EXPECT_EQ(symbol.results[3].code, 77);
    EXPECT_EQ(symbol.results[4].probability, 0.5f);
    EXPECT_EQ(symbol.results[0].flags, 3u);
}

TEST(LearnedNetTest, MarginIsCappedFromAFullLeadUp)
{
    struct Case {
        float bias0, bias1;
        float margin;
    } cases[] = {
        {std::atanh(0.9f), std::atanh(-0.9f), 0.95f},   // 1.8 is at least 1.05
        {std::atanh(0.9f), std::atanh(-0.1f), 1.0f},    // kept as it is
        {0.3f, 0.3f, 0.0f},                              // a tie
    };
    for (const Case& c : cases) {
        HandSetTable table(2);
        table.Bias4(0) = c.bias0;
        table.Bias4(1) = c.bias1;
        HandSetNet net(table.Floats(), 2);
        net.Load();
        SymbolData best;
        net.ClassifyBest(WhitePicture(29, 29), {0, 0, 29, 29}, best);
        EXPECT_NEAR(best.margin, c.margin, 1e-5);
        // Equal outputs rank in class order.
        EXPECT_EQ(best.code, 1000);
    }
}

// The best class and its lead over the second, picked without ranking the
// rest, are those of the full ranking, ties in class order included.
TEST(LearnedNetTest, BestAndSecondAreThoseOfTheFullRanking)
{
    const std::vector<std::vector<float>> biases = {
        {0.4f},                                  // one class: no second
        {0.1f, 0.5f, -0.2f, 0.5f, 0.3f},         // tie at the top
        {0.6f, 0.2f, 0.2f, -0.1f},               // tie for second
        {-0.5f, -0.1f, 0.0f, 0.7f},              // best last
        {0.9f, 0.8f, 0.1f},                      // best first, second next
        {0.2f, 0.2f, 0.2f},                      // all equal
        {-0.3f, 0.4f, 0.5f, 0.45f, 0.5f, 0.1f},  // second after the best, then a tie with the best
    };
    for (const auto& classBiases : biases) {
        const int classes = static_cast<int>(classBiases.size());
        HandSetTable table(classes);
        for (int i = 0; i < classes; ++i)
            table.Bias4(i) = classBiases[static_cast<std::size_t>(i)];
        HandSetNet net(table.Floats(), classes);
        ASSERT_TRUE(net.Load());
        SymbolData best;
        net.ClassifyBest(WhitePicture(29, 29), {0, 0, 29, 29}, best);
        std::vector<int> ranking(static_cast<std::size_t>(classes));
        for (int i = 0; i < classes; ++i)
            ranking[static_cast<std::size_t>(i)] = i;
        std::stable_sort(ranking.begin(), ranking.end(), [&](int a, int b) { return net.Output(a) > net.Output(b); });
        SCOPED_TRACE(classes);
        EXPECT_EQ(best.code, 1000 + ranking[0]);
        const float margin = classes > 1 ? std::fabs(net.Output(ranking[0]) - net.Output(ranking[1])) : 0.0f;
        EXPECT_EQ(best.margin, margin);
    }
}

TEST(LearnedNetTest, ARectangleOfAnotherSizeIsStretchedWithBlackOutsideThePage)
{
    // Class 0 reads the input at column 28, row 28; class 1 at column 0, row 0.
    HandSetTable table(2);
    table.Weight1(0, 4, 4) = 1.0f;   // unit (12, 12) reads column 28, row 28
    table.Weight1(1, 0, 0) = 1.0f;   // unit (0, 0) reads column 0, row 0
    table.Weight2(0, 0, 4, 4) = 1.0f;   // layer-2 unit (4, 4) reads layer-1 unit (12, 12)
    table.Weight2(1, 1, 0, 0) = 1.0f;
    table.Weight3(0, 24) = 1.0f;        // map 0, unit (4, 4)
    table.Weight3(1, 25) = 1.0f;        // map 1, unit (0, 0)
    table.Weight4(0, 0) = 1.0f;
    table.Weight4(1, 1) = 1.0f;
    HandSetNet net(table.Floats(), 2);
    net.Load();

    // A 58 x 58 rectangle hanging over the right and bottom page edges: the
    // bottom-right corner of its picture is black, the top-left white.
    const Image page = WhitePicture(40, 40);
    SymbolData best;
    net.ClassifyBest(page, {0, 0, 58, 58}, best);
    EXPECT_EQ(best.code, 1000);
    EXPECT_EQ(best.width, 58);
    // Inside the page it is white everywhere.
    net.ClassifyBest(page, {5, 5, 29, 29}, best);
    EXPECT_EQ(net.Output(0), net.Output(1));
}

// Changes to a good table that each must make loading fail.
TEST(LearnedNetTest, MisshapedTablesFailToLoad)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<float>&)> damage;
    } cases[] = {
        {"one float short", [](std::vector<float>& t) { t.pop_back(); }},
        {"truncated inside layer 3", [](std::vector<float>& t) { t.resize(60000); }},
        {"empty", [](std::vector<float>& t) { t.clear(); }},
        {"one float too many", [](std::vector<float>& t) { t.push_back(0.0f); }},
        {"closing header value not 0", [](std::vector<float>& t) { t[8] = 1.0f; }},
        {"seven layer-1 maps", [](std::vector<float>& t) { t[0] = 7.0f; }},
        {"layer 1 reading a 32 x 32 picture", [](std::vector<float>& t) { t[6] = 32.0f; }},
        {"layer 2 with a 3 x 3 window", [](std::vector<float>& t) { t[HandSetTable::Conv2Header() + 3] = 3.0f; }},
        {"hidden layer of 99 units", [](std::vector<float>& t) { t[HandSetTable::Full1Header()] = 99.0f; }},
        {"output layer declaring 4 classes", [](std::vector<float>& t) { t[HandSetTable::Full2Header()] = 4.0f; }},
        {"output layer reading 101 inputs", [](std::vector<float>& t) { t[HandSetTable::Full2Header() + 1] = 101.0f; }},
        {"header that is not a number",
         [](std::vector<float>& t) { t[2] = std::numeric_limits<float>::quiet_NaN(); }},
        {"header far out of range", [](std::vector<float>& t) { t[1] = 1e30f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandSetTable good(3);
        std::vector<float> table = good.Floats();
        c.damage(table);
        HandSetNet net(table, 3);
        EXPECT_THROW(net.Load(), FileReadException);
        EXPECT_FALSE(net.IsLoaded());
    }

    // The same table is fine for the class count it declares, and headers
    // are read by truncation.
    HandSetTable good(3);
    good.Floats()[1] = 13.5f;
    HandSetNet net(good.Floats(), 3);
    EXPECT_TRUE(net.Load());
    HandSetNet wrongCount(good.Floats(), 4);
    EXPECT_THROW(wrongCount.Load(), FileReadException);

    // A net whose table goes bad on a second load is no longer loaded.
    std::vector<float> changing = good.Floats();
    HandSetNet reloaded(changing, 3);
    ASSERT_TRUE(reloaded.Load());
    changing.pop_back();
    EXPECT_THROW(reloaded.Load(), FileReadException);
    EXPECT_FALSE(reloaded.IsLoaded());
}

TEST(LearnedNetTest, FileReadExceptionBelongsToItsFamily)
{
    HandSetTable good(2);
    std::vector<float> table = good.Floats();
    table.pop_back();
    HandSetNet net(table, 2);
    try {
        net.Load();
        FAIL() << "no exception";
    } catch (const IOException& e) {
        EXPECT_NE(dynamic_cast<const FileException*>(&e), nullptr);
        EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr);
        EXPECT_NE(dynamic_cast<const std::exception*>(&e), nullptr);
    }
}

TEST(LearnedNetTest, ComputeRefusesPicturesOfAnotherSize)
{
    HandSetTable table(2);
    HandSetNet net(table.Floats(), 2);
    net.Load();
    EXPECT_THROW(net.Compute(WhitePicture(28, 29)), std::invalid_argument);
    EXPECT_THROW(net.Compute(Image(29, 29, 1, 3)), std::invalid_argument);
    EXPECT_THROW(net.Output(2), std::out_of_range);
    HandSetNet unloaded(table.Floats(), 2);
    EXPECT_THROW(unloaded.Compute(WhitePicture(29, 29)), std::logic_error);
}

} // namespace
} // namespace vantor
