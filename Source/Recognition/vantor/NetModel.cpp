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

// Where the second convolution reads layer 1 (map after map, each X
// slower): input k = (i * 5 + dx) * 5 + dy of a unit lies `offset` past the
// unit's window start, and unit u * 5 + v's window starts at `start`.
struct NetWindows {
    int offsets[shape::kInputs2];
    int starts[shape::kUnits2];
};

constexpr NetWindows MakeNetWindows()
{
    using namespace shape;
    NetWindows windows{};
    for (int i = 0; i < kMaps1; ++i) {
        for (int dx = 0; dx < kWindow; ++dx) {
            for (int dy = 0; dy < kWindow; ++dy)
                windows.offsets[(i * kWindow + dx) * kWindow + dy] = i * NetModel::Padded(kUnits1) + dx * kSize1 + dy;
        }
    }
    for (int u = 0; u < kSize2; ++u) {
        for (int v = 0; v < kSize2; ++v)
            windows.starts[u * kSize2 + v] = kStep2 * u * kSize1 + kStep2 * v;
    }
    return windows;
}

constexpr NetWindows kNetWindows2 = MakeNetWindows();

} // namespace

NetModel::NetModel(const float* table, int classes)
    : m_classes(classes),
      m_weights1(table + kNetConv1 + shape::kConvHeader),
      m_full1(table + kNetFull1 + shape::kFullHeader),
      m_full2(table + kNetFull2 + shape::kFullHeader)
{
    using namespace shape;
    const float* weights2 = table + kNetConv2 + kConvHeader;
    constexpr int maps2 = Padded(kMaps2);
    m_windows2.assign(static_cast<std::size_t>(kInputs2) * maps2, 0.0f);
    m_biases2.assign(maps2, 0.0f);
    for (int m = 0; m < kMaps2; ++m) {
        for (int k = 0; k < kInputs2; ++k)
            m_windows2[static_cast<std::size_t>(k) * maps2 + m] = weights2[m * kInputs2 + k];
        m_biases2[static_cast<std::size_t>(m)] = weights2[kMaps2 * kInputs2 + m];
    }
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

    // Layer 2 reads layer 1 in place, every window for all maps at once;
    // unit u's outputs lie at u * maps2.
    constexpr int maps2 = Padded(kMaps2);   // 56
    alignas(32) float out2[kUnits2 * maps2];
    kernels::ConvolveWindows(m_windows2.data(), m_biases2.data(), maps2, kInputs2, kNetWindows2.offsets, out1,
                             kMaps1 * units1, kNetWindows2.starts, kUnits2, out2);

    // Layer 3 reads layer 2's units in table order: map, then X, then Y.
    alignas(32) float input3[kInputs3];
    for (int m = 0; m < kMaps2; ++m) {
        for (int unit = 0; unit < kUnits2; ++unit)
            input3[m * kUnits2 + unit] = out2[unit * maps2 + m];
    }
    alignas(32) float out3[Padded(kHidden)];
    kernels::ConnectFully(input3, kInputs3, m_full1, kHidden, out3);
    kernels::ConnectFully(out3, kInputs4, m_full2, m_classes, outputs);
}

} // namespace vantor
