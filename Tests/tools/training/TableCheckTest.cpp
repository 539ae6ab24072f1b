// A trainer's table read through the program's own net: the outputs the
// program computes must be the trainer's, or a table the trainer judged
// would answer otherwise once shipped.
#include "TableCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace {

using training::Crop;
using training::kCropBytes;

// Blank, black and random squares: every input weight counts somewhere.
std::vector<Crop> MixedCrops()
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> sample(0, 255);
    std::vector<Crop> crops(6);
    crops[0].pixels.fill(255);
    crops[1].pixels.fill(0);
    for (std::size_t k = 2; k < crops.size(); ++k)
        for (int i = 0; i < kCropBytes; ++i)
            crops[k].pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sample(rng));
    return crops;
}

TEST(TableCheckTest, TheProgramsNetAnswersAsTheTrainerOverItsTable)
{
    const std::vector<Crop> crops = MixedCrops();
    for (const vantor::NetKind kind : {vantor::NetKind::Dot, vantor::NetKind::Flag, vantor::NetKind::Digits}) {
        SCOPED_TRACE(vantor::DescribeNet(kind).name);
        const auto& codes = vantor::DescribeNet(kind).codes;
        training::NetTrainer trainer(static_cast<int>(codes.size()), 5);
        trainer.SetHasReject(codes.back() == vantor::kRejectSymbol);
        EXPECT_LE(training::CompareWithLoadedNet(trainer, kind, crops), 1e-5f);
    }
}

TEST(TableCheckTest, ATableOfAnotherNetsSizeDoesNotLoad)
{
    training::NetTrainer trainer(3, 5);
    EXPECT_THROW(training::CompareWithLoadedNet(trainer, vantor::NetKind::Dot, MixedCrops()), std::runtime_error);
}

} // namespace
