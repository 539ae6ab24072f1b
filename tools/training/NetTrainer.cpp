/*
 * Trains and runs a small convolutional net whose weights sit in one flat float table. The
 * constructor writes the layer headers and random weights; Forward turns a picture into one output
 * per class and leaves its activations in members, from which Backward adds that sample's gradient
 * to a second table of the same layout. Step turns the summed gradients into a weight change and
 * clears them. Train repeats this over drawn samples and uses Evaluate after each epoch to decide
 * which table to keep. Backward must directly follow the Forward of the same sample, because the
 * two share those activations.
 */
#include "NetTrainer.h"

#include "vantor/NetShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace training {

namespace {

namespace s = vantor::shape;

// Where each part of a table lies (see NetShape.h).
constexpr int kTrainW1 = s::kConvHeader;
// A convolution stores all its weights first and then one bias per map; the next layer's header
// sits between that last bias and the next weights.
constexpr int kTrainB1 = kTrainW1 + s::kMaps1 * s::kInputs1;
constexpr int kTrainW2 = kTrainB1 + s::kMaps1 + s::kConvHeader;
constexpr int kTrainB2 = kTrainW2 + s::kMaps2 * s::kInputs2;
constexpr int kTrainF3 = kTrainB2 + s::kMaps2 + s::kFullHeader;
// In the fully connected layers each unit's bias follows its own weights, so a row is one float
// longer than the unit has inputs.
constexpr int kTrainRow3 = s::kInputs3 + 1;
constexpr int kTrainF4 = kTrainF3 + s::kHidden * kTrainRow3 + s::kFullHeader;
constexpr int kTrainRow4 = s::kInputs4 + 1;
constexpr int kTrainN = s::kInputSize;
constexpr int kTrainS1 = s::kSize1;
constexpr int kTrainS2 = s::kSize2;
constexpr int kTrainA1 = s::kMaps1 * s::kUnits1;
constexpr int kTrainA2 = s::kMaps2 * s::kUnits2;

// Copies without a bounds check: the table must already reach past the last value written.
void TrainerHeader(std::vector<float>& table, int at, std::initializer_list<float> values)
{
    std::copy(values.begin(), values.end(), table.begin() + at);
}

} // namespace

NetTrainer::NetTrainer(int classes, std::uint32_t seed)
    : m_classes(classes),
      m_table(static_cast<std::size_t>(s::TableLength(classes)), 0.0f),
      m_gradient(m_table.size(), 0.0f),
      m_velocity(m_table.size(), 0.0f),
      m_input(kTrainN * kTrainN), m_a1(kTrainA1), m_a2(kTrainA2), m_hidden(s::kHidden), m_output(classes),
      m_e1(kTrainA1), m_e2(kTrainA2), m_eHidden(s::kHidden), m_eOutput(classes)
{
    // The literals here must agree with the NetShape constants behind the offsets, as must the
    // bare strides 25, 150 and 169 in Forward and Backward. 150 is 6 input maps of 25 weights
    // each, 169 a map of 13 x 13 units.
    TrainerHeader(m_table, 0, {6, 13, 13, 5, 5, 1, 29, 29, 0});
    TrainerHeader(m_table, kTrainB1 + s::kMaps1, {50, 5, 5, 5, 5, 6, 13, 13, 0});
    TrainerHeader(m_table, kTrainF3 - s::kFullHeader, {100, 1250, 0});
    TrainerHeader(m_table, kTrainF4 - s::kFullHeader, {static_cast<float>(classes), 100, 0});
    // One generator serves all four fills, so changing their order or counts changes the starting
    // weights for a given seed.
    std::mt19937 rng(seed);
    // Draws from plus or minus 1 / sqrt(fanIn), so that a unit with many inputs doesn't start with
    // a sum so large that tanh is flat there. With 100 inputs the range is -0.1 to 0.1.
    auto fill = [&](int from, int count, int fanIn) {
        std::uniform_real_distribution<float> d(-1.0f / std::sqrt(float(fanIn)), 1.0f / std::sqrt(float(fanIn)));
        for (int i = 0; i < count; ++i)
            m_table[static_cast<std::size_t>(from + i)] = d(rng);
    };
    // The counts take in the biases, which get the same range as the weights of their layer.
    fill(kTrainW1, s::kMaps1 * s::kInputs1 + s::kMaps1, s::kInputs1);
    fill(kTrainW2, s::kMaps2 * s::kInputs2 + s::kMaps2, s::kInputs2);
    fill(kTrainF3, s::kHidden * kTrainRow3, s::kInputs3);
    fill(kTrainF4, classes * kTrainRow4, s::kInputs4);
}

// Returns a reference to m_output, so the next call, also one made through Evaluate, overwrites
// the result.
const std::vector<float>& NetTrainer::Forward(const std::uint8_t* pixels)
{
    const float* p = m_table.data();
    // Input plane, X index slower: value 1 - byte / 128.
    for (int x = 0; x < kTrainN; ++x)
        for (int y = 0; y < kTrainN; ++y)
            m_input[x * kTrainN + y] = 1.0f - pixels[y * kTrainN + x] / 128.0f;
    // The kernel moves two pixels at a time without padding: 13 positions of 5 pixels fit exactly
    // into 29, the last one covering 24 to 28. As in the input plane, the X index is the slower
    // one.
    for (int m = 0; m < s::kMaps1; ++m)
        for (int u = 0; u < kTrainS1; ++u)
            for (int v = 0; v < kTrainS1; ++v) {
                float sum = 0;
                for (int dx = 0; dx < 5; ++dx)
                    for (int dy = 0; dy < 5; ++dy)
                        sum += p[kTrainW1 + m * 25 + dx * 5 + dy] * m_input[(2 * u + dx) * kTrainN + 2 * v + dy];
                m_a1[m * 169 + u * 13 + v] = std::tanh(sum + p[kTrainB1 + m]);
            }
    for (int m = 0; m < s::kMaps2; ++m)
        for (int u = 0; u < kTrainS2; ++u)
            for (int v = 0; v < kTrainS2; ++v) {
                float sum = 0;
                for (int i = 0; i < s::kMaps1; ++i)
                    for (int dx = 0; dx < 5; ++dx) {
                        // Every second-layer map reads all first-layer maps. At u = 4 the last
                        // column read is 2 * 4 + 4 = 12, the edge of the 13 x 13 map.
                        const float* w = p + kTrainW2 + m * 150 + i * 25 + dx * 5;
                        const float* a = m_a1.data() + i * 169 + (2 * u + dx) * 13 + 2 * v;
                        for (int dy = 0; dy < 5; ++dy)
                            sum += w[dy] * a[dy];
                    }
                m_a2[m * 25 + u * 5 + v] = std::tanh(sum + p[kTrainB2 + m]);
            }
    for (int j = 0; j < s::kHidden; ++j) {
        const float* w = p + kTrainF3 + j * kTrainRow3;
        float sum = 0;
        // Reads m_a2 as one flat list in the order map, u, v; Backward and the stored rows depend
        // on that same order.
        for (int k = 0; k < s::kInputs3; ++k)
            sum += w[k] * m_a2[k];
        m_hidden[j] = std::tanh(sum + w[s::kInputs3]);
    }
    for (int c = 0; c < m_classes; ++c) {
        const float* w = p + kTrainF4 + c * kTrainRow4;
        float sum = 0;
        for (int k = 0; k < s::kInputs4; ++k)
            sum += w[k] * m_hidden[k];
        m_output[c] = std::tanh(sum + w[s::kInputs4]);
    }
    return m_output;
}

// Adds to m_gradient rather than setting it, so a batch is the sum of several calls until Step
// clears it.
void NetTrainer::Backward(const std::vector<float>& targets)
{
    const float* p = m_table.data();
    float* g = m_gradient.data();
    // Derivative of half the squared error, taken back through tanh, whose slope is 1 - output².
    // An output of 0.5 with target 1 gives -0.5 * 0.75 = -0.375.
    for (int c = 0; c < m_classes; ++c)
        m_eOutput[c] = (m_output[c] - targets[c]) * (1 - m_output[c] * m_output[c]);
    std::fill(m_eHidden.begin(), m_eHidden.end(), 0.0f);
    for (int c = 0; c < m_classes; ++c) {
        const float e = m_eOutput[c];
        const float* w = p + kTrainF4 + c * kTrainRow4;
        float* gw = g + kTrainF4 + c * kTrainRow4;
        for (int k = 0; k < s::kInputs4; ++k) {
            gw[k] += e * m_hidden[k];
            m_eHidden[k] += e * w[k];
        }
        // The bias acts as a weight on a constant input of 1, so its gradient is the error itself.
        gw[s::kInputs4] += e;
    }
    // The slope is applied once, after the errors of all classes have been summed into each hidden
    // unit.
    for (int j = 0; j < s::kHidden; ++j)
        m_eHidden[j] *= 1 - m_hidden[j] * m_hidden[j];
    std::fill(m_e2.begin(), m_e2.end(), 0.0f);
    for (int j = 0; j < s::kHidden; ++j) {
        const float e = m_eHidden[j];
        const float* w = p + kTrainF3 + j * kTrainRow3;
        float* gw = g + kTrainF3 + j * kTrainRow3;
        for (int k = 0; k < s::kInputs3; ++k) {
            gw[k] += e * m_a2[k];
            m_e2[k] += e * w[k];
        }
        gw[s::kInputs3] += e;
    }
    for (int k = 0; k < kTrainA2; ++k)
        m_e2[k] *= 1 - m_a2[k] * m_a2[k];
    std::fill(m_e1.begin(), m_e1.end(), 0.0f);
    for (int m = 0; m < s::kMaps2; ++m)
        for (int u = 0; u < kTrainS2; ++u)
            for (int v = 0; v < kTrainS2; ++v) {
                const float e = m_e2[m * 25 + u * 5 + v];
                g[kTrainB2 + m] += e;
                for (int i = 0; i < s::kMaps1; ++i)
                    for (int dx = 0; dx < 5; ++dx) {
                        // Same indices as in Forward. Neighbouring windows overlap, so one
                        // first-layer unit collects error from several positions, and one shared
                        // weight collects gradient from all 25.
                        const int wi = kTrainW2 + m * 150 + i * 25 + dx * 5;
                        const int ai = i * 169 + (2 * u + dx) * 13 + 2 * v;
                        for (int dy = 0; dy < 5; ++dy) {
                            g[wi + dy] += e * m_a1[ai + dy];
                            m_e1[ai + dy] += e * p[wi + dy];
                        }
                    }
            }
    for (int k = 0; k < kTrainA1; ++k)
        m_e1[k] *= 1 - m_a1[k] * m_a1[k];
    for (int m = 0; m < s::kMaps1; ++m)
        for (int u = 0; u < kTrainS1; ++u)
            for (int v = 0; v < kTrainS1; ++v) {
                const float e = m_e1[m * 169 + u * 13 + v];
                g[kTrainB1 + m] += e;
                for (int dx = 0; dx < 5; ++dx)
                    for (int dy = 0; dy < 5; ++dy)
                        g[kTrainW1 + m * 25 + dx * 5 + dy] += e * m_input[(2 * u + dx) * kTrainN + 2 * v + dy];
            }
}

void NetTrainer::Step(float rate, float momentum, int batch)
{
    // Headers never get a gradient, so their velocity stays 0 and they
    // stay as written.
    const float scale = rate / static_cast<float>(batch);
    // Dividing by the batch size makes the step follow the mean gradient, so the rate keeps its
    // meaning when the batch size changes.
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        m_velocity[i] = momentum * m_velocity[i] - scale * m_gradient[i];
        m_table[i] += m_velocity[i];
        m_gradient[i] = 0.0f;
    }
}

int NetTrainer::Answer(const std::vector<float>& outputs) const
{
    // On equal outputs the lowest class index wins. A highest output of exactly 0 still counts as
    // an answer.
    const int best = static_cast<int>(std::max_element(outputs.begin(), outputs.begin() + m_classes) - outputs.begin());
    if (!m_hasReject && outputs[best] < 0)
        return kNoClass;
    return best;
}

void NetTrainer::SetTable(const std::vector<float>& table)
{
    // The length depends on the class count, so a table for another number of classes is refused.
    // The check comes before the copy, and a refused table leaves the current one in place.
    if (table.size() != m_table.size())
        throw std::runtime_error("the table holds " + std::to_string(table.size()) + " floats, the net "
                                 + std::to_string(m_table.size()));
    m_table = table;
}

Evaluation NetTrainer::Evaluate(const std::vector<Crop>& crops, CropSplit split)
{
    Evaluation result;
    const int rows = m_classes + 1;
    result.confusion.assign(rows, std::vector<int>(rows, 0));
    // Crops and answers of kNoClass go to the extra last row and column.
    auto row = [&](int label) { return label == kNoClass ? m_classes : label; };
    for (const Crop& crop : crops) {
        if (crop.split != split)
            continue;
        const int answer = Answer(Forward(crop.pixels.data()));
        ++result.count;
        result.correct += answer == crop.label;
        ++result.confusion[row(crop.label)][row(answer)];
    }
    int present = 0;
    double recalls = 0;
    for (int r = 0; r < rows; ++r) {
        int total = 0;
        for (int c = 0; c < rows; ++c)
            total += result.confusion[r][c];
        // Classes without a crop in this split are left out of the mean instead of counting as
        // recall 0. With 90 of 100 right in one class and 1 of 2 in another, balanced is (0.9 +
        // 0.5) / 2 = 0.7, while plain accuracy is 91 / 102, about 0.89.
        if (total) {
            ++present;
            recalls += static_cast<double>(result.confusion[r][r]) / total;
        }
    }
    result.balanced = present ? recalls / present : 0.0;
    return result;
}

void NetTrainer::Train(const std::vector<Crop>& crops, const TrainerSettings& settings)
{
    // Training crops by class ("none" last).
    std::vector<std::vector<const Crop*>> byClass(m_classes + 1);
    // Holds pointers into crops, which must stay unchanged while training runs.
    for (const Crop& crop : crops)
        if (crop.split == CropSplit::Train)
            byClass[crop.label == kNoClass ? m_classes : crop.label].push_back(&crop);
    std::vector<int> present;
    for (int c = 0; c <= m_classes; ++c)
        if (!byClass[c].empty())
            present.push_back(c);
    // Without training crops the table stays as it is; the class draw below needs at least one
    // entry.
    if (present.empty())
        return;

    // With keepByPlainToo the score runs up to 2, which does no harm as it is compared just with
    // scores of the same run.
    auto scoreOf = [&](const Evaluation& validation) {
        return validation.balanced + (settings.keepByPlainToo ? validation.Accuracy() : 0.0);
    };
    std::mt19937 rng(settings.seed);
    std::vector<float> targets(m_classes);
    // The table it starts from is the first candidate: started warm from a
    // written table, it keeps that table's answers unless an epoch does
    // better on the validation crops.
    std::vector<float> best = m_table;
    const Evaluation startValidation = Evaluate(crops, CropSplit::Validation);
    std::fprintf(stderr, "start: validation accuracy %.4f, balanced %.4f\n", startValidation.Accuracy(),
                 startValidation.balanced);
    double bestScore = scoreOf(startValidation);
    int sinceBest = 0;
    float rate = settings.rate;
    for (int epoch = 0; epoch < settings.maxEpochs; ++epoch) {
        for (int n = 0; n < settings.epochSamples; ++n) {
            // Draws the class first and then a crop of it, with replacement, so a class of 50
            // crops comes up about as often as one of 5000 and its crops are repeated more.
            const int c = present[std::uniform_int_distribution<int>(0, int(present.size()) - 1)(rng)];
            const auto& pool = byClass[c];
            const Crop& crop = *pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
            Forward(crop.pixels.data());
            std::fill(targets.begin(), targets.end(), -1.0f);
            // For a "none" crop c equals m_classes, and all targets stay at -1.
            if (c < m_classes)
                targets[c] = 1.0f;
            Backward(targets);
            // With the default settings this makes 20000 / 8 = 2500 steps per epoch.
            if ((n + 1) % settings.batch == 0)
                Step(rate, settings.momentum, settings.batch);
        }
        // Takes effect from the next epoch: 0.005, then 0.0045, then 0.00405 with the defaults.
        rate *= settings.rateDecay;
        m_epochsRun = epoch + 1;
        const Evaluation validation = Evaluate(crops, CropSplit::Validation);
        std::fprintf(stderr, "epoch %d: validation accuracy %.4f, balanced %.4f\n", epoch + 1,
                     validation.Accuracy(), validation.balanced);
        const double score = scoreOf(validation);
        // A tie keeps the earlier table and counts towards patience. With patience 4 and the best
        // score at epoch 3, training ends after epoch 7.
        if (score > bestScore) {
            bestScore = score;
            best = m_table;
            sinceBest = 0;
        } else if (++sinceBest >= settings.patience) {
            break;
        }
    }
    // The live table has gone on changing since the best epoch, so the kept copy is put back.
    m_table = best;
}

} // namespace training
