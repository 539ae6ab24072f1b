// Trains one symbol net on its crops. The parameters live in the weight
// table's own layout, so the trained table is exported as it stands.
//
// Every unit is tanh, targets are +1 for the crop's class and -1 for the
// others (all -1 for a crop that is none of a net's classes), the loss is
// the squared error. Plain SGD with momentum over class-balanced samples,
// seeded; the table that did best on the validation crops is kept. Training
// starts from seeded weights or, warm, from a written table (SetTable).
#pragma once

#include "CropSet.h"

#include <cstdint>
#include <random>
#include <vector>

namespace training {

struct TrainerSettings {
    std::uint32_t seed = 46;
    int epochSamples = 20000;     // drawn per epoch, the same number for every class
    int maxEpochs = 30;
    int patience = 4;             // epochs without a better validation score before stopping
    int batch = 8;
    float rate = 0.005f;          // per sample of a batch; higher rates saturate the many-class nets
    float rateDecay = 0.9f;       // per epoch
    float momentum = 0.9f;
    // The kept epoch is the one with the best sum of the plain and the
    // class-balanced validation accuracy rather than the balanced one alone.
    bool keepByPlainToo = false;
};

struct Evaluation {
    int count = 0;
    int correct = 0;
    double balanced = 0;          // mean of the per-class recalls
    std::vector<std::vector<int>> confusion;   // [truth][answer]; the last row and column stand for "none of them"
    double Accuracy() const { return count ? static_cast<double>(correct) / count : 0.0; }
};

class NetTrainer {
public:
    explicit NetTrainer(int classes, std::uint32_t seed);

    // Trains on the Train crops, stopping on the Validation crops; leaves the
    // best table, the one it started from included. Writes one line per
    // epoch to stderr.
    void Train(const std::vector<Crop>& crops, const TrainerSettings& settings);

    // Forward pass over a 29 x 29 picture (row after row); the outputs.
    const std::vector<float>& Forward(const std::uint8_t* pixels);

    Evaluation Evaluate(const std::vector<Crop>& crops, CropSplit split);

    // The answer for a crop: the class of the highest output; for nets
    // without a reject class kNoClass when every output is below 0.
    int Answer(const std::vector<float>& outputs) const;

    const std::vector<float>& Table() const { return m_table; }
    // Puts a written table in place of the trainer's own, to evaluate it or
    // to train on from it; throws std::runtime_error when its size is not
    // the net's.
    void SetTable(const std::vector<float>& table);
    int Classes() const { return m_classes; }
    int EpochsRun() const { return m_epochsRun; }

private:
    void Backward(const std::vector<float>& targets);
    void Step(float rate, float momentum, int batch);

    int m_classes;
    bool m_hasReject = true;
    std::vector<float> m_table;        // parameters, in table layout
    std::vector<float> m_gradient;     // same layout
    std::vector<float> m_velocity;     // same layout
    // Activations of the last forward pass and their error terms.
    std::vector<float> m_input, m_a1, m_a2, m_hidden, m_output;
    std::vector<float> m_e1, m_e2, m_eHidden, m_eOutput;
    int m_epochsRun = 0;

public:
    void SetHasReject(bool hasReject) { m_hasReject = hasReject; }
};

} // namespace training
