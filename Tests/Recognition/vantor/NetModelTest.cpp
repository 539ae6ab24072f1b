#include "vantor/BuiltInNetTables.h"
#include "vantor/NetKernels.h"
#include "vantor/NetModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_TEST_ADDRESS_CHECKS 1
#endif
#endif

namespace vantor {
namespace {

// The forward pass as the table describes it, one connection at a time:
// unit (u, v) of a convolution map reads previous-layer unit
// (i * inX + step * u + dx) * inY + step * v + dy with weight
// ((m * I + i) * 5 + dx) * 5 + dy.
std::vector<float> ReferenceForwardPass(const float* table, int classes, const std::uint8_t* picture)
{
    const float* at = table;
    auto convolve = [&](const std::vector<float>& input, int maps, int size, int inputMaps, int inSize,
                        bool pixels) {
        at += 9;
        const float* weights = at;
        const float* biases = at + maps * inputMaps * 25;
        at = biases + maps;
        const int step = (inSize - 5) / (size - 1);
        std::vector<float> out;
        for (int m = 0; m < maps; ++m) {
            for (int u = 0; u < size; ++u) {
                for (int v = 0; v < size; ++v) {
                    float sum = 0.0f;
                    for (int i = 0; i < inputMaps; ++i) {
                        for (int dx = 0; dx < 5; ++dx) {
                            for (int dy = 0; dy < 5; ++dy) {
                                const float w = weights[((m * inputMaps + i) * 5 + dx) * 5 + dy];
                                const float x = pixels
                                    ? 1.0f - static_cast<float>(picture[(step * v + dy) * 29 + step * u + dx]) / 128.0f
                                    : input[static_cast<std::size_t>((i * inSize + step * u + dx) * inSize + step * v + dy)];
                                sum += w * x;
                            }
                        }
                    }
                    out.push_back(kernels::Tanh(sum + biases[m]));
                }
            }
        }
        return out;
    };
    auto connect = [&](const std::vector<float>& input, int units) {
        at += 3;
        std::vector<float> out;
        for (int j = 0; j < units; ++j) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < input.size(); ++k)
                sum += *at++ * input[k];
            out.push_back(kernels::Tanh(sum + *at++));
        }
        return out;
    };
    const std::vector<float> layer1 = convolve({}, 6, 13, 1, 29, true);
    const std::vector<float> layer2 = convolve(layer1, 50, 5, 6, 13, false);
    const std::vector<float> layer3 = connect(layer2, 100);
    return connect(layer3, classes);
}

TEST(NetModelTest, ForwardPassAgreesWithTheConnectionsOfTheTable)
{
    // The vectorised pass adds in another order than the plain walk, so the
    // two differ by rounding only; a unit read from the wrong place differs
    // by far more.
    const BuiltInNetTable& table = GetBuiltInNetTable(NetKind::All);
    std::mt19937 random(44);
    std::vector<float> outputs(NetModel::Padded(93));
    for (int round = 0; round < 4; ++round) {
        std::vector<std::uint8_t> picture(29 * 29);
        for (std::uint8_t& p : picture)
            p = static_cast<std::uint8_t>(round == 0 ? 255 : random() % 256);
        table.model->Compute(picture.data(), outputs.data());
        const std::vector<float> expected = ReferenceForwardPass(table.weights, 93, picture.data());
        for (int j = 0; j < 93; ++j)
            ASSERT_NEAR(outputs[static_cast<std::size_t>(j)], expected[static_cast<std::size_t>(j)], 2e-6) << "class " << j;
    }
}

TEST(NetModelTest, TanhIsCloseToTheExactValue)
{
    double worst = 0.0;
    for (float x = -10.0f; x <= 10.0f; x += 0.000731f)
        worst = std::max(worst, std::fabs(kernels::Tanh(x) - std::tanh(static_cast<double>(x))));
    EXPECT_LT(worst, 4e-7);
    EXPECT_EQ(kernels::Tanh(0.0f), 0.0f);
    EXPECT_EQ(kernels::Tanh(1e-5f), 1e-5f);
    EXPECT_EQ(kernels::Tanh(50.0f), 1.0f);
    EXPECT_EQ(kernels::Tanh(-50.0f), -1.0f);
}

// The windows kernel reads its inputs in place and lays its weights out
// input by input; every output must equal, to the last bit, the one the map
// kernel computes from a patch of the same values.
TEST(NetModelTest, WindowsKernelAnswersAsTheMapKernelBitForBit)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    // Maps, inputs, units: one group of eight, several, the second
    // convolution's 56; one input or many; one unit or a full map.
    const struct {
        int maps, inputs, units;
    } cases[] = {{8, 1, 1}, {8, 150, 25}, {16, 7, 3}, {40, 25, 9}, {56, 150, 25}, {64, 30, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maps) + " maps, " + std::to_string(c.inputs) + " inputs");
        const int units = NetModel::Padded(c.units);
        const int extent = c.inputs + 3 * c.units;
        std::vector<float> input(static_cast<std::size_t>(extent)), weights(static_cast<std::size_t>(c.maps * c.inputs)),
            biases(static_cast<std::size_t>(c.maps));
        for (float& x : input)
            x = spread(random);
        for (float& w : weights)
            w = spread(random) * 0.2f;
        for (float& b : biases)
            b = spread(random);
        // Unit u's window starts 3u floats in; input k lies k floats past it.
        std::vector<int> offsets(static_cast<std::size_t>(c.inputs)), starts(static_cast<std::size_t>(c.units));
        for (int k = 0; k < c.inputs; ++k)
            offsets[static_cast<std::size_t>(k)] = k;
        for (int u = 0; u < c.units; ++u)
            starts[static_cast<std::size_t>(u)] = 3 * u;
        std::vector<float> patch(static_cast<std::size_t>(c.inputs * units), 0.0f), byInput(weights.size());
        for (int k = 0; k < c.inputs; ++k) {
            for (int u = 0; u < c.units; ++u)
                patch[static_cast<std::size_t>(k * units + u)] = input[static_cast<std::size_t>(3 * u + k)];
            for (int m = 0; m < c.maps; ++m)
                byInput[static_cast<std::size_t>(k * c.maps + m)] = weights[static_cast<std::size_t>(m * c.inputs + k)];
        }
        std::vector<float> byMap(static_cast<std::size_t>(c.maps * units)), byWindow(static_cast<std::size_t>(c.units * c.maps));
        kernels::ConvolveMaps(weights.data(), biases.data(), c.maps, c.inputs, patch.data(), units, byMap.data());
        kernels::ConvolveWindows(byInput.data(), biases.data(), c.maps, c.inputs, offsets.data(), input.data(), extent,
                                 starts.data(), c.units, byWindow.data());
        for (int m = 0; m < c.maps; ++m) {
            for (int u = 0; u < c.units; ++u) {
                const float expected = byMap[static_cast<std::size_t>(m * units + u)];
                const float got = byWindow[static_cast<std::size_t>(u * c.maps + m)];
                ASSERT_EQ(std::memcmp(&expected, &got, sizeof(float)), 0) << "map " << m << ", unit " << u;
            }
        }
    }
}

// Where the machine has AVX-512 the entry points run the sixteen-float
// kernels; every output must equal the eight-float kernels' to the last bit,
// for counts that fill the wide blocks, leave a remainder of one vector or of
// eight floats, or fall short of a block.
TEST(NetModelTest, WideKernelsAnswerAsTheNarrowOnesBitForBit)
{
    if (!kernels::WideKernelsAvailable())
        GTEST_SKIP() << "the machine has no AVX-512";
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    const auto values = [&](std::size_t count, float scale) {
        std::vector<float> v(count);
        for (float& x : v)
            x = spread(random) * scale;
        return v;
    };
    const auto expectSame = [](const std::vector<float>& narrow, const std::vector<float>& wide) {
        ASSERT_EQ(narrow.size(), wide.size());
        for (std::size_t i = 0; i < narrow.size(); ++i)
            ASSERT_EQ(std::memcmp(&narrow[i], &wide[i], sizeof(float)), 0) << "output " << i;
    };
    // Maps, inputs, units: the first convolution's 6 x 25 over 176, odd
    // maps, units of one vector or of eight over it.
    for (const auto [maps, inputs, units] : {std::array{6, 25, 176}, {3, 4, 8}, {1, 9, 24}, {2, 30, 80}}) {
        SCOPED_TRACE("maps: " + std::to_string(maps) + " x " + std::to_string(inputs) + " over " + std::to_string(units));
        const auto weights = values(static_cast<std::size_t>(maps * inputs), 0.3f);
        const auto biases = values(static_cast<std::size_t>(maps), 1.0f);
        const auto patch = values(static_cast<std::size_t>(inputs * units), 1.0f);
        std::vector<float> narrow(static_cast<std::size_t>(maps * units)), wide(narrow.size());
        kernels::narrow::ConvolveMaps(weights.data(), biases.data(), maps, inputs, patch.data(), units, narrow.data());
        kernels::wide::ConvolveMaps(weights.data(), biases.data(), maps, inputs, patch.data(), units, wide.data());
        expectSame(narrow, wide);
    }
    // Maps, inputs, units: the second convolution's 56 x 150 over 25 (five
    // groups of five), blocks with remainders, fewer units than a group.
    for (const auto [maps, inputs, units] :
         {std::array{56, 150, 25}, {8, 3, 5}, {16, 20, 6}, {24, 7, 4}, {64, 30, 11}, {120, 12, 1}}) {
        SCOPED_TRACE("windows: " + std::to_string(maps) + " x " + std::to_string(inputs) + " over "
                     + std::to_string(units));
        const auto weights = values(static_cast<std::size_t>(maps * inputs), 0.3f);
        const auto biases = values(static_cast<std::size_t>(maps), 1.0f);
        const int extent = inputs + 2 * units;
        const auto input = values(static_cast<std::size_t>(extent), 1.0f);
        std::vector<int> offsets(static_cast<std::size_t>(inputs)), starts(static_cast<std::size_t>(units));
        for (int k = 0; k < inputs; ++k)
            offsets[static_cast<std::size_t>(k)] = (k * 7) % inputs;
        for (int u = 0; u < units; ++u)
            starts[static_cast<std::size_t>(u)] = 2 * u;
        std::vector<float> narrow(static_cast<std::size_t>(units * maps)), wide(narrow.size());
        kernels::narrow::ConvolveWindows(weights.data(), biases.data(), maps, inputs, offsets.data(), input.data(),
                                         extent, starts.data(), units, narrow.data());
        kernels::wide::ConvolveWindows(weights.data(), biases.data(), maps, inputs, offsets.data(), input.data(),
                                       extent, starts.data(), units, wide.data());
        expectSame(narrow, wide);
    }
    // Inputs, units: the hidden and output layers, inputs short of eight,
    // of sixteen, with eight left over, units short of and past a group.
    for (const auto [inputs, count] :
         {std::array{1250, 100}, {100, 93}, {5, 3}, {8, 9}, {24, 8}, {31, 17}, {16, 1}}) {
        SCOPED_TRACE("connect: " + std::to_string(inputs) + " into " + std::to_string(count));
        const auto input = values(static_cast<std::size_t>(inputs), 1.0f);
        const auto units = values(static_cast<std::size_t>(count * (inputs + 1)), 0.1f);
        std::vector<float> narrow(static_cast<std::size_t>(NetModel::Padded(count))), wide(narrow.size());
        kernels::narrow::ConnectFully(input.data(), inputs, units.data(), count, narrow.data());
        kernels::wide::ConnectFully(input.data(), inputs, units.data(), count, wide.data());
        expectSame(narrow, wide);
    }
}

// The kernels' loops go unchecked by the address sanitizer; their checks on
// entry must still catch a buffer one float too short. The cases are the
// regions whose size is a product or a rounding.
TEST(NetModelTest, KernelsReportABufferTooShortForTheirArguments)
{
#ifndef VANTOR_TEST_ADDRESS_CHECKS
    GTEST_SKIP() << "the address sanitizer is not in this build";
#else
    // Two maps of three inputs over eight units; two units of four weights
    // and a bias each.
    const auto convolve = [](int weights, int biases, int patch, int out) {
        std::vector<float> w(static_cast<std::size_t>(weights)), b(static_cast<std::size_t>(biases)),
            p(static_cast<std::size_t>(patch)), o(static_cast<std::size_t>(out));
        kernels::ConvolveMaps(w.data(), b.data(), 2, 3, p.data(), 8, o.data());
    };
    const auto connect = [](int input, int units, int out) {
        std::vector<float> i(static_cast<std::size_t>(input)), u(static_cast<std::size_t>(units)),
            o(static_cast<std::size_t>(out));
        kernels::ConnectFully(i.data(), 4, u.data(), 2, o.data());
    };
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"convolution patch", [&] { convolve(6, 2, 23, 16); }},
        {"convolution output", [&] { convolve(6, 2, 24, 15); }},
        {"connection units", [&] { connect(4, 9, 8); }},
        {"connection output short of eight", [&] { connect(4, 10, 7); }},
    };
    convolve(6, 2, 24, 16);
    connect(4, 10, 8);
    // Each case runs in a fresh process that reports without symbolizing
    // its stack, which took a second a report.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string saved = options != nullptr ? options : "";
    setenv("ASAN_OPTIONS", (saved + ":symbolize=0").c_str(), 1);
    // The report's class depends on what the allocator put after the
    // buffer (a read into a partly addressable last word beside another
    // block is an "unknown-crash"); where the read landed does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.call(), "located [0-9]+ bytes to the right of [0-9]+-byte region");
    }
    if (options != nullptr)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

} // namespace
} // namespace vantor
