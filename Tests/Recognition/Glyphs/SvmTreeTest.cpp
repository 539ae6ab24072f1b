/*
 * Checks the tree of support vector machines that turns a glyph's feature vector into a character
 * code. SvmFixture supplies model and range tables as bytes, CSvmTables reads and checks them, and
 * CSVM66 walks from the root by the sign of each node's decision value until a leaf answers with
 * its code, or with "*" and the code when it refuses. CGlyphRecognizer sits on top, turning some
 * codes into text and testing features against each class's ranges. The kernel sums are compared
 * bit for bit, so the order of additions is part of what is fixed here.
 */
#include "GlyphFixtures.h"

#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphRecognizer.h"
#include "Glyphs/Svm.h"
#include "Glyphs/SvmKernelValues.h"
#include "vantor/NetKernels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace jx {
namespace {

using glyphtest::SvmFixture;

// Suits routes that are constant, since the default features are all zero. The load check is an
// EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
CString Walk(const SvmFixture& fixture, const CVector& features = CVector(kGlyphFeatureCount))
{
    const CSvmTables tables = fixture.Tables();
    EXPECT_TRUE(tables.IsLoaded()) << tables.GetError();
    CSVM66 tree(tables);
    return tree.Classify(features);
}

// Searches depth first, left before right. A missing child comes back as null, which is also the
// answer when the name is nowhere in the subtree, so the null test must come before GetName.
CSVM* FindNode(CSVM* node, const char* name)
{
    if (node == nullptr || std::strcmp(node->GetName(), name) == 0)
        return node;
    CSVM* found = FindNode(node->GetLeft(), name);
    return found != nullptr ? found : FindNode(node->GetRight(), name);
}

std::vector<int> Leaves()
{
    std::vector<int> leaves;
    for (int i = 0; i < kSvmNodeCount; ++i) {
        // A negative index means no child on that side; a node with just one child is not a leaf.
        if (SvmCatalogue()[i].leftChild < 0 && SvmCatalogue()[i].rightChild < 0)
            leaves.push_back(i);
    }
    return leaves;
}

TEST(SvmTreeTest, CatalogueHasItsShape)
{
    const SvmCatalogueNode* catalogue = SvmCatalogue();
    EXPECT_STREQ(catalogue[0].name, "CSVM66");
    // The other 66 of the 133 nodes are inner nodes, which is what a binary tree with two children
    // at every inner node needs for 67 leaves.
    EXPECT_EQ(Leaves().size(), 67u);
    for (const char* name : {"CSVMsm", "CSVMst", "CSVMsd"})
        EXPECT_EQ(catalogue[SvmCatalogueIndex(name)].depth, 2) << name;
    int deepest = 0;
    int shallowest = 100;
    for (int leaf : Leaves()) {
        deepest = std::max(deepest, catalogue[leaf].depth);
        shallowest = std::min(shallowest, catalogue[leaf].depth);
        // Every leaf holds a code and the reject marker, the code on the side
        // a positive decision takes.
        const SvmCatalogueNode& node = catalogue[leaf];
        // A positive decision yields label[0], and leftClass is the label that goes left. The code
        // can therefore stand on either side, depending on the order of the node's labels.
        const bool positiveIsLeft = node.label[0] == node.leftClass;
        EXPECT_STRNE(positiveIsLeft ? node.left : node.right, "*") << node.name;
        EXPECT_STREQ(positiveIsLeft ? node.right : node.left, "*") << node.name;
    }
    EXPECT_EQ(deepest, 34);
    EXPECT_EQ(shallowest, 2);
    EXPECT_EQ(catalogue[SvmCatalogueIndex("CSVM_I")].depth, 34);
    // Index 0 is the root, so an unknown name has to give a negative result.
    EXPECT_EQ(SvmCatalogueIndex("CSVM40"), -1);
}

TEST(SvmTreeTest, EveryLeafIsReachedAndAnswersBothWays)
{
    SvmFixture fixture;
    // Each node decides on features of its own, so one set of tables serves all leaves and the
    // route is chosen by the feature vector alone.
    fixture.DecideOnOwnFeatures();
    const CSvmTables tables = fixture.Tables();
    ASSERT_TRUE(tables.IsLoaded()) << tables.GetError();
    CSVM66 tree(tables);
    CVector features(kGlyphFeatureCount);
    for (int leaf : Leaves()) {
        const SvmCatalogueNode& node = SvmCatalogue()[leaf];
        // One side of a leaf is the marker, so the other one is the code.
        const CString code = std::strcmp(node.left, "*") == 0 ? node.right : node.left;
        for (const bool accept : {true, false}) {
            const std::vector<double> route = SvmFixture::RouteFeatures(node.name, accept);
            for (int j = 0; j < kGlyphFeatureCount; ++j)
                features.SetAt(j, route[static_cast<std::size_t>(j)]);
            // A refusal keeps the code behind the marker, which lets a caller see what the glyph
            // was nearly taken for.
            EXPECT_EQ(tree.Classify(features), accept ? code : "*" + code) << node.name;
        }
    }
    // The constant routes of the other tests reach the same leaves.
    SvmFixture constant;
    // These routes lie in the tables instead, so Walk's zero features will do. The second Route
    // call redirects the same fixture, from a leaf at depth 34 to one at depth 2.
    constant.Route("CSVM_I", true);
    EXPECT_EQ(Walk(constant), "_I");
    constant.Route("CSVMsd", false);
    EXPECT_EQ(Walk(constant), "*sd");
}

TEST(SvmTreeTest, DecisionValueOfZeroTakesTheSecondLabel)
{
    SvmFixture fixture;
    fixture.Route("CSVM_Q", true);
    SvmFixture::Node& leaf = fixture.At("CSVM_Q");
    leaf.vector[7] = 2;
    leaf.coefficient = 0.5;
    leaf.rho = 3;
    CVector features(kGlyphFeatureCount);
    features.SetAt(7, 3);  // 0.5 x 2 x 3 - 3 = 0
    const CSvmTables tables = fixture.Tables();
    CSVM66 tree(tables);
    CSVM* node = FindNode(&tree, "CSVM_Q");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->DecisionValue(features), 0.0);
    // Only a value strictly above 0 takes the first label, so a tie counts as a refusal.
    EXPECT_EQ(node->PredictLabel(features), 82);
    const CString rejected = tree.Classify(features);
    ASSERT_EQ(rejected.GetLength(), 3);
    EXPECT_EQ(rejected[0], '*');
    EXPECT_EQ(rejected[1], '_');
    EXPECT_EQ(rejected[2], 'Q');
    // 0.5 x 2 x 3.5 - 3 = 0.5, just enough to be accepted.
    features.SetAt(7, 3.5);
    EXPECT_EQ(tree.Classify(features), "_Q");
}

// Tables whose root holds count support vectors of uneven values and
// every other node the fixture's single zero vector.
std::string RootWithVectors(int count, double rho)
{
    // Each node is written as five 32-bit integers (vector count, two labels, vectors per label),
    // then rho, the vectors one after another and their coefficients. With 183 features, a node
    // with one vector takes 20 + 8 + 1464 + 8 = 1500 bytes.
    std::string out;
    const auto put = [&out](const void* data, std::size_t size) { out.append(static_cast<const char*>(data), size); };
    for (int node = 0; node < kSvmNodeCount; ++node) {
        const int l = node == 0 ? count : 1;
        // The labels must be the catalogue's and the two counts must add up to l, or the tables
        // are refused. All vectors are counted under the first label.
        const std::int32_t header[5] = {l, SvmCatalogue()[node].label[0], SvmCatalogue()[node].label[1], l, 0};
        const double nodeRho = node == 0 ? rho : 1.0;
        put(header, sizeof header);
        put(&nodeRho, sizeof nodeRho);
        for (int i = 0; i < l; ++i)
            for (int j = 0; j < kGlyphFeatureCount; ++j) {
                // Dividing by 7.3 gives values that binary doubles cannot hold exactly, so sums
                // taken in another order are likely to differ in their last bits.
                const double v = node == 0 ? ((i * 31 + j * 17) % 97) / 7.3 - 5.1 : 0.0;
                put(&v, sizeof v);
            }
        for (int i = 0; i < l; ++i) {
            // The root's coefficients cycle through about -0.61, -0.24, 0.13, 0.5 and 0.87, mixing
            // signs in the outer sum.
            const double coefficient = node == 0 ? 0.37 * (i % 5) - 0.61 : 1.0;
            put(&coefficient, sizeof coefficient);
        }
    }
    return out;
}

// Blocks of vectors and the vectors left over after them sum exactly as one
// vector's products summed in feature order, then the coefficients in
// vector order.
TEST(SvmTreeTest, DecisionValueSumsEachKernelInFeatureOrder)
{
    CVector features(kGlyphFeatureCount);
    for (int j = 0; j < kGlyphFeatureCount; ++j)
        features.SetAt(j, ((j * 13) % 29) / 3.1 - 2.2);
    // The counts fall on and around multiples of 8 and 64: 3 is less than 8, 19 is 2 x 8 + 3, 71
    // is 64 + 7 and 130 is 2 x 64 + 2.
    for (const int count : {3, 8, 19, 33, 64, 71, 130}) {
        const std::string models = RootWithVectors(count, 0.3);
        const std::string ranges = SvmFixture().RangeBytes();
        const CSvmTables tables = CSvmTables::Read(models.data(), models.size(), ranges.data(), ranges.size());
        ASSERT_TRUE(tables.IsLoaded()) << tables.GetError();
        CSVM66 tree(tables);
        // The same formulas as in RootWithVectors, so a change to one must be made in both.
        double expected = 0;
        for (int i = 0; i < count; ++i) {
            double kernel = 0;
            for (int j = 0; j < kGlyphFeatureCount; ++j)
                kernel += (((i * 31 + j * 17) % 97) / 7.3 - 5.1) * features.GetAt(j);
            expected += (0.37 * (i % 5) - 0.61) * kernel;
        }
        // Exact equality is intended. Rho comes off last, after the whole sum, because subtracting
        // it earlier could round differently.
        EXPECT_EQ(tree.DecisionValue(features), expected - 0.3) << count << " vectors";
    }
}

// Both ways of summing the kernel values give each vector's products added
// in feature order, for one block, blocks of every size up to eight
// registers, 64 and more.
TEST(SvmTreeTest, KernelValuesAreSummedInFeatureOrderBothWays)
{
    std::vector<double> x(kGlyphFeatureCount);
    for (int j = 0; j < kGlyphFeatureCount; ++j)
        x[static_cast<std::size_t>(j)] = ((j * 19) % 41) / 4.3 - 4.4;
    for (const int stride : {8, 16, 40, 56, 64, 72, 136, 264}) {
        SCOPED_TRACE(stride);
        // The values lie feature by feature: vector i's feature j is at j * stride + i, so one
        // feature of all vectors is contiguous.
        std::vector<double> columns(static_cast<std::size_t>(stride) * kGlyphFeatureCount);
        for (std::size_t n = 0; n < columns.size(); ++n)
            columns[n] = static_cast<double>((n * 37) % 113) / 9.7 - 5.6;
        std::vector<double> expected(static_cast<std::size_t>(stride));
        for (int i = 0; i < stride; ++i)
            for (int j = 0; j < kGlyphFeatureCount; ++j)
                expected[static_cast<std::size_t>(i)] +=
                    columns[static_cast<std::size_t>(j) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(i)]
                    * x[static_cast<std::size_t>(j)];
        std::vector<double> plain(expected.size());
        svm_plain::KernelValues(columns.data(), stride, x.data(), plain.data());
        EXPECT_EQ(plain, expected);
        // Where the wide kernels are not available, only the plain sum is compared.
        if (vantor::kernels::WideKernelsAvailable()) {
            std::vector<double> wide(expected.size());
            svm_wide::KernelValues(columns.data(), stride, x.data(), wide.data());
            EXPECT_EQ(wide, expected);
        }
    }
}

TEST(SvmTreeTest, SharpSComesBackAsOneByte)
{
    SvmFixture accept;
    accept.Route("CSVMgs", true);
    const CSvmTables accepted = accept.Tables();
    CGlyphRecognizer recognizer(accepted);
    CVector features(kGlyphFeatureCount);
    // The recognizer is asked, not the tree, because an accepted "gs" becomes a single byte here.
    // The refused code further down keeps both its letters.
    EXPECT_EQ(recognizer.ClassifyFeatures(features), CString(static_cast<char>(0xA7), 1));

    SvmFixture reject;
    reject.Route("CSVMgs", false);
    const CSvmTables rejected = reject.Tables();
    CGlyphRecognizer refusing(rejected);
    EXPECT_EQ(refusing.ClassifyFeatures(features), "*gs");
}

// Class k owns two rows of the range table: 2k holds the lower bounds and 2k + 1 the upper ones.
// For class 27 these are rows 54 and 55; that row number only happens to equal the outside part of
// 54.
TEST(SvmTreeTest, RangeTestMeasuresTheDistanceOutsideTheClass)
{
    SvmFixture fixture;
    // Class 27 ("s"): feature 10 between 20 and 30 of at most 64 (the
    // outside part is 54), feature 11 at least 5.
    fixture.Range(54, 10) = 20;
    fixture.Range(55, 10) = 30;
    fixture.Range(54, 11) = 5;
    const CSvmTables tables = fixture.Tables();
    CGlyphRecognizer recognizer(tables);
    CVector features(kGlyphFeatureCount);
    features.SetAt(10, 20);
    features.SetAt(11, 5);
    EXPECT_FALSE(recognizer.IsOutOfRange(features, 0, 's'));  // the lower bounds are in range
    features.SetAt(10, 30);
    EXPECT_FALSE(recognizer.IsOutOfRange(features, 0, 's'));
    // 0.001 x 183 x 54 = 9.9: 9 outside is still in range, 10 is not.
    features.SetAt(10, 39);
    EXPECT_FALSE(recognizer.IsOutOfRange(features, 0, 's'));
    // 40 lies 10 above the upper bound of 30, more than the 9.882 allowed.
    features.SetAt(10, 40);
    EXPECT_TRUE(recognizer.IsOutOfRange(features, 0, 's'));
    // Other classes and "gs" do not look at class 27.
    EXPECT_FALSE(recognizer.IsOutOfRange(features, 0, 'r'));
    EXPECT_FALSE(recognizer.IsOutOfRange(features, 'g', 's'));
    // The distance counts below the range as well: 0 is 20 under the lower bound.
    features.SetAt(10, 0);
    EXPECT_TRUE(recognizer.IsOutOfRange(features, 0, 's'));
}

TEST(SvmTreeTest, RangeClassesFollowTheCodes)
{
    struct Case {
        char first;
        char second;
        int k;
    };
    // Digits 1 to 9 take classes 0 to 8 and small letters 9 to 34. The 17 classes from 35 to 51
    // span A to Y and the 14 from 52 to 65 span "sa" to "st", so both groups skip letters. Pairs
    // without a class, such as "sc" and "xy", fall back to class 0.
    for (const Case c : {Case{0, '1', 0}, Case{0, '9', 8}, Case{0, 'a', 9}, Case{0, 'z', 34}, Case{'_', 'A', 35},
                         Case{'_', 'Y', 51}, Case{'s', 'a', 52}, Case{'s', 't', 65}, Case{'s', 'c', 0},
                         Case{'x', 'y', 0}}) {
        SvmFixture fixture;
        // Raises the lower bound of feature 0 for class k alone; the zero vector below then misses
        // it by 50.
        fixture.Range(2 * c.k, 0) = 50;
        const CSvmTables tables = fixture.Tables();
        CGlyphRecognizer recognizer(tables);
        CVector features(kGlyphFeatureCount);
        EXPECT_TRUE(recognizer.IsOutOfRange(features, c.first, c.second)) << c.first << c.second;
    }
}

TEST(SvmTreeTest, TablesThatDoNotFitFailWithTheirReason)
{
    SvmFixture fixture;
    const std::string models = fixture.ModelBytes();
    const std::string ranges = fixture.RangeBytes();
    struct Case {
        std::string models;
        std::string ranges;
        const char* error;
    };
    std::string wrongLabel = models;
    const std::int32_t label = 999;
    // Byte 4 is the root's first label, right after the vector count. Byte 12, changed below, is
    // the number of vectors under that label: 5 + 0 no longer matches the 1 vector stored.
    std::memcpy(wrongLabel.data() + 4, &label, sizeof label);
    std::string wrongCount = models;
    const std::int32_t count = 5;
    std::memcpy(wrongCount.data() + 12, &count, sizeof count);
    std::string wrongTop = ranges;
    // Row 132 is the last, after two rows for each of 66 classes. With 183 four-byte values a row,
    // this clears the maximum of feature 0.
    std::memset(wrongTop.data() + 132 * 183 * 4, 0, 4);
    // Dropping 8 bytes takes the last node's only coefficient, so the error names node 133.
    // Dropping 4 bytes of the ranges takes one value: 97356 - 4 = 97352.
    for (const Case& c : {Case{models.substr(0, models.size() - 8), ranges, "node CSVMsd (133 of 133) is cut short"},
                          Case{models + "x", ranges, "1 bytes after the last node"},
                          Case{wrongLabel, ranges, "node CSVM66 (1 of 133) has labels 999, 33, expected 32, 33"},
                          Case{wrongCount, ranges, "has 1 support vectors, counts 5 and 0"},
                          Case{models, ranges.substr(4), "glyph range table: 97352 bytes, expected 97356"},
                          Case{models, wrongTop, "last row is not the features' maxima (feature 0)"}}) {
        const CSvmTables tables =
            CSvmTables::Read(c.models.data(), c.models.size(), c.ranges.data(), c.ranges.size());
        EXPECT_FALSE(tables.IsLoaded());
        // The expected text may be just part of the message, so it is searched for, not compared
        // whole.
        EXPECT_NE(tables.GetError().find(c.error), std::string::npos) << tables.GetError();
        // A recognizer over them rejects everything.
        CGlyphRecognizer recognizer(tables);
        // No leaf has been reached, so the marker stands without a code, unlike "*sd" from a
        // refusing leaf.
        EXPECT_EQ(recognizer.ClassifyFeatures(CVector(kGlyphFeatureCount)), "*");
    }
}

} // namespace
} // namespace jx
