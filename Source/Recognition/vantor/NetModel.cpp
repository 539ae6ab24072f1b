#include "vantor/NetModel.h"

#include "vantor/Exceptions.h"
#include "vantor/NetKernels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

namespace vantor {

namespace {

// Where the blocks of a table start.
constexpr long kNetConv1 = 0;
constexpr long kNetConv2 = kNetConv1 + shape::kConvHeader + shape::kMaps1 * (shape::kInputs1 + 1);
constexpr long kNetFull1 = kNetConv2 + shape::kConvHeader + shape::kMaps2 * (shape::kInputs2 + 1);
constexpr long kNetFull2 = kNetFull1 + shape::kFullHeader + shape::kHidden * (shape::kInputs3 + 1);

// A header number must be the declared one (read by truncation).
void ExpectNetHeader(const float* header, std::initializer_list<int> declared, const char* block)
{
    int index = 0;
    for (int number : declared) {
        const float value = header[index];
        if (!(std::trunc(value) == static_cast<float>(number)))
            throw FileReadException(std::string("weight table: header value ") + std::to_string(index) + " of the "
                                    + block + " is not " + std::to_string(number));
        ++index;
    }
}

// Checks the length first, so that no header is read past the end.
void CheckNetTable(const float* table, long count, int classes)
{
    using namespace shape;
    if (classes < 1)
        throw FileReadException("a net needs at least one class");
    const long expected = TableLength(classes);
    if (table == nullptr || count != expected)
        throw FileReadException("weight table has " + std::to_string(table == nullptr ? 0 : count)
                                + " floats, the net needs " + std::to_string(expected));
    ExpectNetHeader(table + kNetConv1, {kMaps1, kSize1, kSize1, kWindow, kWindow, 1, kInputSize, kInputSize, 0},
                    "first convolution");
    ExpectNetHeader(table + kNetConv2, {kMaps2, kSize2, kSize2, kWindow, kWindow, kMaps1, kSize1, kSize1, 0},
                    "second convolution");
    ExpectNetHeader(table + kNetFull1, {kHidden, kInputs3, 0}, "hidden layer");
    ExpectNetHeader(table + kNetFull2, {classes, kInputs4, 0}, "output layer");
}

} // namespace

NetModel::NetModel(const float* table, int classes)
    : m_classes(classes),
      m_weights1(table + kNetConv1 + shape::kConvHeader),
      m_weights2(table + kNetConv2 + shape::kConvHeader),
      m_full1(table + kNetFull1 + shape::kFullHeader),
      m_full2(table + kNetFull2 + shape::kFullHeader)
{
}

std::shared_ptr<const NetModel> NetModel::Build(const float* table, long count, int classes)
{
    CheckNetTable(table, count, classes);
    std::vector<float> copy(table, table + count);
    std::shared_ptr<NetModel> model(new NetModel(copy.data(), classes));
    model->m_copy = std::move(copy);   // the buffer, and so the pointers, stay
    return model;
}

std::shared_ptr<const NetModel> NetModel::BuildOver(const float* table, long count, int classes)
{
    CheckNetTable(table, count, classes);
    return std::shared_ptr<const NetModel>(new NetModel(table, classes));
}

void NetModel::Compute(const std::uint8_t* picture, float* outputs) const
{
    using namespace shape;
    constexpr int units1 = Padded(kUnits1);   // 176
    constexpr int units2 = Padded(kUnits2);   // 32

    // Layer 1: row k = dx * 5 + dy of the patch holds, for every unit (u, v)
    // (u the column, slower), the input at column 2u + dx, row 2v + dy.
    alignas(32) float plane[kInputSize * kInputSize];
    for (int i = 0; i < kInputSize * kInputSize; ++i)
        plane[i] = 1.0f - static_cast<float>(picture[i]) / 128.0f;
    // Only the padding columns past the last unit need clearing.
    alignas(32) float patch1[kInputs1 * units1];
    for (int dx = 0; dx < kWindow; ++dx) {
        for (int dy = 0; dy < kWindow; ++dy) {
            float* row = patch1 + (dx * kWindow + dy) * units1;
            std::fill(row + kUnits1, row + units1, 0.0f);
            for (int u = 0; u < kSize1; ++u) {
                for (int v = 0; v < kSize1; ++v)
                    row[u * kSize1 + v] = plane[(kStep1 * v + dy) * kInputSize + kStep1 * u + dx];
            }
        }
    }
    alignas(32) float out1[kMaps1 * units1];
    kernels::ConvolveMaps(m_weights1, m_weights1 + kMaps1 * kInputs1, kMaps1, kInputs1, patch1, units1, out1);

    // Layer 2: row k = (i * 5 + dx) * 5 + dy reads map i of layer 1.
    alignas(32) float patch2[kInputs2 * units2];
    for (int i = 0; i < kMaps1; ++i) {
        const float* map = out1 + i * units1;
        for (int dx = 0; dx < kWindow; ++dx) {
            for (int dy = 0; dy < kWindow; ++dy) {
                float* row = patch2 + ((i * kWindow + dx) * kWindow + dy) * units2;
                std::fill(row + kUnits2, row + units2, 0.0f);
                for (int u = 0; u < kSize2; ++u) {
                    for (int v = 0; v < kSize2; ++v)
                        row[u * kSize2 + v] = map[(kStep2 * u + dx) * kSize1 + kStep2 * v + dy];
                }
            }
        }
    }
    alignas(32) float out2[kMaps2 * units2];
    kernels::ConvolveMaps(m_weights2, m_weights2 + kMaps2 * kInputs2, kMaps2, kInputs2, patch2, units2, out2);

    // Layer 3 reads layer 2's units in table order: map, then X, then Y.
    alignas(32) float input3[kInputs3];
    for (int m = 0; m < kMaps2; ++m) {
        for (int unit = 0; unit < kUnits2; ++unit)
            input3[m * kUnits2 + unit] = out2[m * units2 + unit];
    }
    alignas(32) float out3[Padded(kHidden)];
    kernels::ConnectFully(input3, kInputs3, m_full1, kHidden, out3);
    kernels::ConnectFully(out3, kInputs4, m_full2, m_classes, outputs);
}

} // namespace vantor
