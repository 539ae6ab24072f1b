/*
 * Turns one glyph image into a letter by scoring its features against three linear classes. An
 * Init call must come first: it ties the extractor to the picture and copies in one variant's
 * weights, biases and letters. A query then passes from Measure, which fills the raw feature
 * vector, to Decide, which scales and scores it. The scores, the best score and the runner-up stay
 * in members until the next query overwrites them.
 */
#include "Glyphs/LinearGlyphClassifier.h"

#include "Glyphs/GlyphResources.h"
#include "base/Logging.h"

#include <bit>
#include <cstring>

namespace jx {

namespace {

static_assert(std::endian::native == std::endian::little, "tables are stored little-endian");

TLinearGlyphWeights ReadBuiltInWeights(const char* file)
{
    const QByteArray bytes = GlyphResourceBytes(file);
    TLinearGlyphWeights weights;
    if (!weights.Read(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        LOG(ERROR) << "glyph table " << file << " is missing or damaged; every glyph answers none";
    return weights;
}

} // namespace

bool TLinearGlyphWeights::Read(const char* bytes, std::size_t size)
{
    // Scale and offset take one number per feature and the weights three, so 183 * 5 = 915 doubles
    // or 7320 bytes; the size is compared before any copy, so a refused table changes nothing.
    constexpr std::size_t count = kGlyphFeatureCount * (2 + kLinearGlyphClasses);
    if (size != count * sizeof(double))
        return false;
    std::memcpy(scale.data(), bytes, sizeof scale);
    std::memcpy(offset.data(), bytes + sizeof scale, sizeof offset);
    std::memcpy(weights.data(), bytes + sizeof scale + sizeof offset, sizeof weights);
    return true;
}

const TLinearGlyphWeights& GetBuiltInGraceNoteWeights()
{
    static const TLinearGlyphWeights weights = ReadBuiltInWeights("grace-note-model.bin");
    return weights;
}

const TLinearGlyphWeights& GetBuiltInJumpSignWeights()
{
    static const TLinearGlyphWeights weights = ReadBuiltInWeights("jump-sign-model.bin");
    return weights;
}

void CLinearGlyphClassifier::Init(const TLinearGlyphWeights& weights, const std::array<double, kLinearGlyphClasses>& bias,
                                  const std::array<char, kLinearGlyphClasses>& letters, char noWinner)
{
    m_extractor.SetPicture(&m_picture);
    m_weights = weights;
    m_bias = bias;
    m_letters = letters;
    m_noWinner = noWinner;
}

void CLinearGlyphClassifier::InitGraceNote()
{
    Init(GetBuiltInGraceNoteWeights(), kGraceNoteBias, {'0', '1', '2'}, ' ');
}

void CLinearGlyphClassifier::InitJumpSign()
{
    // The letter 0 stands both for the third class and for no winner; only a best score of 0 tells
    // the second case apart.
    Init(GetBuiltInJumpSignWeights(), kJumpSignBias, {'C', 'S', '0'}, '0');
}

// The returned vector is the classifier's own and is overwritten by the next call.
const CVector& CLinearGlyphClassifier::Measure(const CImage& image)
{
    m_picture.SetImage(&image);
    m_picture.UseGrid(true);
    m_extractor.Prepare();
    int width = 0;
    int height = 0;
    m_extractor.GetFeatures(kGlyphFeatureCount, m_x, width, height);
    return m_x;
}

char CLinearGlyphClassifier::Classify(const CImage& image)
{
    return Decide(Measure(image));
}

char CLinearGlyphClassifier::Decide(const CVector& features)
{
    for (int k = 0; k < kGlyphFeatureCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        m_scaled.SetAt(k, features.GetAt(k) * m_weights.scale[i] + m_weights.offset[i]);
    }
    // Starting from 0 with no winner makes 0 the score to beat. Scores 0.4, 1.2, 0.7 make class 0
    // lead, then class 1 push it to runner-up, then class 2 replace it there. With a single
    // positive score the runner-up stays -1.
    double best = 0;
    double second = 0;
    int winner = -1;
    int runnerUp = -1;
    for (int j = 0; j < kLinearGlyphClasses; ++j) {
        double score = -m_bias[static_cast<std::size_t>(j)];
        for (int k = 0; k < kGlyphFeatureCount; ++k)
            score += m_scaled.GetAt(k) * m_weights.weights[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
        m_scores[static_cast<std::size_t>(j)] = score;
        if (score > best) {
            second = best;
            runnerUp = winner;
            best = score;
            winner = j;
        } else if (score > second) {
            second = score;
            runnerUp = j;
        }
    }
    m_bestScore = best;
    m_runnerUp = runnerUp;
    return winner >= 0 ? m_letters[static_cast<std::size_t>(winner)] : m_noWinner;
}

} // namespace jx
