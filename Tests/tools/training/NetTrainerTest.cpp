// The nets' trainer started warm from a written table, on a small task: two
// classes told apart by which half of the square holds ink, and blank
// squares that are neither.
#include "NetTrainer.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace {

using training::Crop;
using training::CropSplit;
using training::kCropSide;
using training::kNoClass;

std::vector<Crop> HalvesCrops()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> shift(-2, 2);
    std::vector<Crop> crops;
    for (CropSplit split : {CropSplit::Train, CropSplit::Validation})
        for (int label : {0, 1, kNoClass})
            for (int n = 0; n < 12; ++n) {
                Crop crop;
                crop.label = label;
                crop.split = split;
                crop.pixels.fill(255);
                const int from = (label == 0 ? 3 : 16) + shift(rng);
                for (int y = 4; y < 25 && label != kNoClass; ++y)
                    for (int x = from; x < from + 10; ++x)
                        crop.pixels[y * kCropSide + x] = 0;
                crops.push_back(crop);
            }
    return crops;
}

training::TrainerSettings QuickSettings()
{
    training::TrainerSettings settings;
    settings.epochSamples = 200;
    settings.maxEpochs = 2;
    settings.keepByPlainToo = true;
    return settings;
}

// A table that answers every validation crop right can be matched but not
// bettered, so a trainer started from it keeps it as it was, whatever its
// epochs do; one that kept only its own epochs would hand back another.
TEST(NetTrainerTest, WarmStartKeepsTheLoadedTableNoEpochBetters)
{
    const std::vector<Crop> crops = HalvesCrops();
    training::NetTrainer first(2, 46);
    first.SetHasReject(false);
    first.Train(crops, QuickSettings());
    const training::Evaluation learnt = first.Evaluate(crops, CropSplit::Validation);
    ASSERT_EQ(learnt.correct, learnt.count);

    training::NetTrainer warm(2, 47);
    warm.SetHasReject(false);
    warm.SetTable(first.Table());
    for (const Crop& crop : crops)
        ASSERT_EQ(warm.Forward(crop.pixels.data()), first.Forward(crop.pixels.data()));
    training::TrainerSettings settings = QuickSettings();
    settings.seed = 47;
    settings.maxEpochs = 1;
    warm.Train(crops, settings);
    EXPECT_EQ(warm.EpochsRun(), 1);
    EXPECT_EQ(warm.Table(), first.Table());
}

// A table of another net's size is refused rather than read out of bounds.
TEST(NetTrainerTest, TableOfAnotherSizeIsRefused)
{
    training::NetTrainer trainer(2, 46);
    training::NetTrainer larger(3, 46);
    EXPECT_THROW(trainer.SetTable(larger.Table()), std::runtime_error);
    EXPECT_THROW(trainer.SetTable({}), std::runtime_error);
}

} // namespace
