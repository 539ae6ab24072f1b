// The committed glyph models, read as the program reads them, against small
// sets of held-out glyphs (characters of the held-out face DejaVu Serif;
// grace-note and jump-sign cuts of the held-out engraver's pages) that the
// trainer wrote with its own decision values: a mis-exported table differs
// at once, a broken or swapped one falls far below the floors.
#include "GlyphFixtures.h"

#include "Glyphs/GlyphRecognizer.h"
#include "Glyphs/ItalicModel.h"
#include "Glyphs/LinearGlyphClassifier.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace jx {
namespace {

using glyphtest::BlankImage;

// One line of the sample file. The ink is one character per pixel, so it holds width times height
// of them, and the two decisions are what the trainer got for the same glyph.
struct HeldOutGlyph {
    std::string code;
    bool italic = false;
    double rootDecision = 0;
    double italicDecision = 0;
    int width = 0;
    int height = 0;
    std::string ink;
};

// A file that cannot be opened gives an empty list and no error here; the test's floor of 100
// glyphs catches that.
std::vector<HeldOutGlyph> ReadHeldOutGlyphs()
{
    std::ifstream in(MELVANE_SOURCE_DIR "/Tests/Recognition/Glyphs/heldout-glyphs.txt");
    std::vector<HeldOutGlyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        HeldOutGlyph g;
        int italic = 0;
        fields >> g.code >> italic >> g.rootDecision >> g.italicDecision >> g.width >> g.height >> g.ink;
        g.italic = italic != 0;
        // A line with a missing field, or with ink of another length than its size asks for, is
        // dropped: a glyph of 12 by 20 needs exactly 240 characters. InkImage relies on this,
        // since it indexes the ink without a check.
        if (fields && g.ink.size() == static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height))
            glyphs.push_back(g);
    }
    return glyphs;
}

// A glyph written as '1' (ink) and '0', row by row.
CImage InkImage(int width, int height, const std::string& ink)
{
    CImage image = BlankImage(width, height);
    // Pixel (2, 3) of a glyph 5 wide is character 3 * 5 + 2 = 17.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, ink[static_cast<std::size_t>(y * width + x)] == '1');
    return image;
}

// The features the text reader measures on the glyph.
CVector MeasureHeldOutGlyph(const HeldOutGlyph& g)
{
    const CImage image = InkImage(g.width, g.height, g.ink);
    CNormalizedPictureInterface picture;
    int width = 0;
    int height = 0;
    return glyphtest::MeasureGlyph(picture, image, CRect(0, 0, g.width, g.height), width, height);
}

TEST(TrainedGlyphModelsTest, HeldOutGlyphsGetTheTrainersDecisionsAndMostlyTheirCharacters)
{
    // The tables come first, with their own message: without them each glyph below would fail and
    // hide the cause.
    ASSERT_TRUE(GetBuiltInSvmTables().IsLoaded()) << GetBuiltInSvmTables().GetError();
    ASSERT_TRUE(GetBuiltInItalicModel().IsLoaded());
    const std::vector<HeldOutGlyph> glyphs = ReadHeldOutGlyphs();
    ASSERT_GE(glyphs.size(), 100u);
    CGlyphRecognizer recognizer;
    int correct = 0;
    int italicRight = 0;
    for (const HeldOutGlyph& g : glyphs) {
        SCOPED_TRACE(g.code);
        const CVector features = MeasureHeldOutGlyph(g);
        const double root = recognizer.GetTree().DecisionValue(features);
        // The tolerance is relative above 1 and absolute below it: a decision of 250 may differ by
        // 2.5e-7, one of 0.01 by 1e-9. This leaves room for rounding only, not for another table.
        EXPECT_NEAR(root, g.rootDecision, 1e-9 * std::max(1.0, std::abs(g.rootDecision)));
        const double italic = GetBuiltInItalicModel().Decision(features);
        EXPECT_NEAR(italic, g.italicDecision, 1e-9 * std::max(1.0, std::abs(g.italicDecision)));
        italicRight += IsItalicGlyph(features) == g.italic;
        const CString code = recognizer.ClassifyFeatures(features);
        // The sample file writes the character of byte 0xA7 as "gs". The cast is needed where char
        // is signed: there the byte would read as -89 and never equal 0xA7.
        const std::string got = static_cast<unsigned char>(code[0]) == 0xA7 ? "gs" : static_cast<const char*>(code);
        correct += got == g.code;
    }
    // As a double, so that the shares below are not cut to 0 by integer division.
    const double n = static_cast<double>(glyphs.size());
    EXPECT_GE(correct / n, 0.6);
    EXPECT_GE(italicRight / n, 0.7);
}

// A cut with one trainer's score per class. What the label means depends on the file: for grace
// notes 0 is the letter 0, for jump signs it is an index into "CS0".
struct HeldOutCut {
    int label = 0;
    std::array<double, kLinearGlyphClasses> scores{};
    int width = 0;
    int height = 0;
    std::string ink;
};

std::vector<HeldOutCut> ReadHeldOutCuts(const std::string& file)
{
    std::ifstream in(MELVANE_SOURCE_DIR "/Tests/Recognition/Glyphs/" + file);
    std::vector<HeldOutCut> cuts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        HeldOutCut cut;
        // The scores are read by fixed index, three of them; the test compares the whole array, so
        // the number of classes and the columns of the file have to change together.
        fields >> cut.label >> cut.scores[0] >> cut.scores[1] >> cut.scores[2] >> cut.width >> cut.height >> cut.ink;
        if (fields && cut.ink.size() == static_cast<std::size_t>(cut.width) * static_cast<std::size_t>(cut.height))
            cuts.push_back(std::move(cut));
    }
    return cuts;
}

TEST(TrainedGlyphModelsTest, HeldOutGraceNoteAndJumpSignCutsGetTheTrainersScoresAndMostlyTheirClass)
{
    struct Variant {
        const char* file;
        bool graceNote;
        int classes;   // the classes the sample holds at least one cut of
    };
    for (const Variant& v : {Variant{"grace-note-glyphs.txt", true, 2}, Variant{"jump-sign-glyphs.txt", false, 3}}) {
        SCOPED_TRACE(v.file);
        const std::vector<HeldOutCut> cuts = ReadHeldOutCuts(v.file);
        ASSERT_GE(cuts.size(), 10u);
        std::set<int> classes;
        int right = 0;
        for (const HeldOutCut& cut : cuts) {
            const CImage image = InkImage(cut.width, cut.height, cut.ink);
            // A new classifier for each cut, so that neither the model chosen nor the scores of
            // the cut before can carry over.
            CLinearGlyphClassifier classifier;
            char letter = 0;
            if (v.graceNote) {
                classifier.InitGraceNote();
                letter = classifier.ClassifyGraceNote(image);
                // The grace-note pass takes every answer but the letter 0 for a grace note.
                right += (letter == '0') == (cut.label == 0);
            } else {
                classifier.InitJumpSign();
                letter = classifier.ClassifyJumpSign(image);
                // Label 0 stands for C, 1 for S and 2 for the letter 0. A label above 2 has no
                // letter here.
                right += letter == "CS0"[cut.label];
            }
            // The scores are those of the classify call just made, so they have to be read before
            // the classifier works on another image.
            for (std::size_t j = 0; j < cut.scores.size(); ++j)
                EXPECT_NEAR(classifier.GetScores()[j], cut.scores[j], 1e-9 * std::max(1.0, std::abs(cut.scores[j])));
            classes.insert(cut.label);
        }
        // A sample that lost one of its classes could reach the floor below with a single constant
        // answer.
        EXPECT_EQ(static_cast<int>(classes.size()), v.classes);
        EXPECT_GE(right / static_cast<double>(cuts.size()), 0.75);
    }
}

TEST(TrainedGlyphModelsTest, ItalicModelOfAnotherSizeIsRefused)
{
    // A vector of doubles, not of bytes, so that the buffer is aligned for the numbers the model
    // reads from it.
    const std::vector<double> numbers(3 * CItalicModel::kKept + 1, 0.0);
    const char* bytes = reinterpret_cast<const char*>(numbers.data());
    // One byte short is enough to be refused; the same buffer at its full size, 3 * kKept + 1
    // doubles, loads.
    EXPECT_FALSE(CItalicModel::Read(bytes, numbers.size() * sizeof(double) - 1).IsLoaded());
    EXPECT_TRUE(CItalicModel::Read(bytes, numbers.size() * sizeof(double)).IsLoaded());
}

} // namespace
} // namespace jx
