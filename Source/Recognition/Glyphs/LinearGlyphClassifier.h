// A small linear classifier that tells one glyph cut from the page as one of
// three letters, or none: grace-note digits (0, 1, 2) for the grace-note pass
// and jump signs (C coda, S segno, 0 neither) for the segno and coda search.
// The glyph is stretched onto the older picture's grid, its 183 features are
// min-max scaled, and each class scores -bias + sum of scaled feature times
// weight; the best positive score wins, an earlier class a tie.
#pragma once

#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphPicture.h"

#include <array>
#include <cstddef>
#include <string>

namespace jx {

class CImage;

inline constexpr int kLinearGlyphClasses = 3;

// The fixed biases of the two variants. Training leaves them as they are and
// moves each class's score through W[0] instead (feature 0 of the older
// picture is constant, scaled to x'0 = 1).
inline constexpr std::array<double, kLinearGlyphClasses> kGraceNoteBias = {-3.152806887, 0.507366622, 1.64544026};
inline constexpr std::array<double, kLinearGlyphClasses> kJumpSignBias = {0.55335, 0.76774, -2.321};

// The trained numbers of one variant: x'k = xk * scale[k] + offset[k], and
// weights[k][j] the weight of feature k for class j.
struct TLinearGlyphWeights {
    std::array<double, kGlyphFeatureCount> scale{};
    std::array<double, kGlyphFeatureCount> offset{};
    std::array<std::array<double, kLinearGlyphClasses>, kGlyphFeatureCount> weights{};

    // Reads scale, offset and the weights row by row (915 little-endian
    // doubles); false, leaving everything 0, when the size is not that.
    bool Read(const char* bytes, std::size_t size);
};

class CLinearGlyphClassifier {
public:
    CLinearGlyphClassifier() = default;
    CLinearGlyphClassifier(const CLinearGlyphClassifier&) = delete;
    CLinearGlyphClassifier& operator=(const CLinearGlyphClassifier&) = delete;

    void InitGraceNote();
    void InitJumpSign();
    // A variant of given numbers: its weights, its three biases, its class
    // letters and the letter answered when no class scores above 0.
    void Init(const TLinearGlyphWeights& weights, const std::array<double, kLinearGlyphClasses>& bias,
              const std::array<char, kLinearGlyphClasses>& letters, char noWinner);

    // The letter of the glyph image: 0, 1, 2, or a space for none.
    char ClassifyGraceNote(const CImage& image) { return Classify(image); }
    // C, S, or the letter 0 for none.
    char ClassifyJumpSign(const CImage& image) { return Classify(image); }
    // The glyph's 183 raw features, as the classifier measures them.
    const CVector& Measure(const CImage& image);
    // Steps after the features: the letter for a raw feature vector.
    char Decide(const CVector& features);

    double GetBestScore() const { return m_bestScore; }
    // The runner-up class of the last query, -1 when none scored above 0.
    int GetRunnerUp() const { return m_runnerUp; }
    // The three classes' scores of the last query.
    const std::array<double, kLinearGlyphClasses>& GetScores() const { return m_scores; }

private:
    char Classify(const CImage& image);

    CNormalizedPictureInterfaceOld m_picture;
    CFeatureExtractor m_extractor;
    CVector m_x{kGlyphFeatureCount};
    CVector m_scaled{kGlyphFeatureCount};
    TLinearGlyphWeights m_weights;
    std::array<double, kLinearGlyphClasses> m_bias{};
    std::array<char, kLinearGlyphClasses> m_letters{};
    char m_noWinner = ' ';
    std::array<double, kLinearGlyphClasses> m_scores{};
    double m_bestScore = 0;
    int m_runnerUp = -1;
};

// The variants' weights built into the program, read on first use; all 0
// (every glyph answers none) when a table is missing or damaged.
const TLinearGlyphWeights& GetBuiltInGraceNoteWeights();
const TLinearGlyphWeights& GetBuiltInJumpSignWeights();

} // namespace jx
