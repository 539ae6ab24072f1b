#include "vantor/NetModel.h"

#include "vantor/Exceptions.h"
#include "vantor/NetKernels.h"

#include <cmath>
#include <string>

namespace vantor {

namespace {

// Walks the table and refuses to read past its end.
class NetTableReader {
public:
    NetTableReader(const float* table, long count) : m_at(table), m_end(table + count) {}

    float Next()
    {
        if (m_at >= m_end)
            throw FileReadException("weight table ends early");
        return *m_at++;
    }

    // A header number must be the declared one (read by truncation).
    void ExpectHeader(int declared, const char* what)
    {
        const float value = Next();
        if (!(std::trunc(value) == static_cast<float>(declared)))
            throw FileReadException(std::string("weight table header: ") + what + " is not "
                                    + std::to_string(declared));
    }

private:
    const float* m_at;
    const float* m_end;
};

void ReadConvolutionHeader(NetTableReader& reader, int maps, int size, int inputMaps, int inputSize)
{
    reader.ExpectHeader(maps, "map count");
    reader.ExpectHeader(size, "output columns");
    reader.ExpectHeader(size, "output rows");
    reader.ExpectHeader(shape::kWindow, "window columns");
    reader.ExpectHeader(shape::kWindow, "window rows");
    reader.ExpectHeader(inputMaps, "input map count");
    reader.ExpectHeader(inputSize, "input columns");
    reader.ExpectHeader(inputSize, "input rows");
    reader.ExpectHeader(0, "closing value");
}

void ReadFullHeader(NetTableReader& reader, int units, int inputs)
{
    reader.ExpectHeader(units, "unit count");
    reader.ExpectHeader(inputs, "input count");
    reader.ExpectHeader(0, "closing value");
}

void ReadInto(NetTableReader& reader, std::vector<float>& values, int count)
{
    values.resize(static_cast<std::size_t>(count));
    for (float& value : values)
        value = reader.Next();
}

// A fully connected block, each unit's weights turned into a column of an
// input-major array `units` wide (padding units stay zero).
void ReadFullBlock(NetTableReader& reader, int units, int inputs, int paddedUnits,
                   std::vector<float>& weights, std::vector<float>& biases)
{
    weights.assign(static_cast<std::size_t>(inputs) * paddedUnits, 0.0f);
    biases.assign(static_cast<std::size_t>(paddedUnits), 0.0f);
    for (int j = 0; j < units; ++j) {
        for (int k = 0; k < inputs; ++k)
            weights[static_cast<std::size_t>(k) * paddedUnits + j] = reader.Next();
        biases[static_cast<std::size_t>(j)] = reader.Next();
    }
}

} // namespace

NetModel::NetModel(int classes) : m_classes(classes), m_paddedClasses(Padded(classes)) {}

std::shared_ptr<const NetModel> NetModel::Build(const float* table, long count, int classes)
{
    using namespace shape;
    if (classes < 1)
        throw FileReadException("a net needs at least one class");
    const long expected = TableLength(classes);
    if (table == nullptr || count != expected)
        throw FileReadException("weight table has " + std::to_string(table == nullptr ? 0 : count)
                                + " floats, the net needs " + std::to_string(expected));

    std::shared_ptr<NetModel> model(new NetModel(classes));
    NetTableReader reader(table, count);

    ReadConvolutionHeader(reader, kMaps1, kSize1, 1, kInputSize);
    ReadInto(reader, model->m_weights1, kMaps1 * kInputs1);
    ReadInto(reader, model->m_biases1, kMaps1);

    ReadConvolutionHeader(reader, kMaps2, kSize2, kMaps1, kSize1);
    ReadInto(reader, model->m_weights2, kMaps2 * kInputs2);
    ReadInto(reader, model->m_biases2, kMaps2);

    ReadFullHeader(reader, kHidden, kInputs3);
    ReadFullBlock(reader, kHidden, kInputs3, Padded(kHidden), model->m_weights3, model->m_biases3);

    ReadFullHeader(reader, classes, kInputs4);
    ReadFullBlock(reader, classes, kInputs4, model->m_paddedClasses, model->m_weights4, model->m_biases4);
    return model;
}

void NetModel::Compute(const std::uint8_t* picture, float* outputs) const
{
    using namespace shape;
    constexpr int units1 = Padded(kUnits1);   // 176
    constexpr int units2 = Padded(kUnits2);   // 32
    constexpr int hidden = Padded(kHidden);   // 104

    // Layer 1: row k = dx * 5 + dy of the patch holds, for every unit (u, v)
    // (u the column, slower), the input at column 2u + dx, row 2v + dy.
    alignas(32) float plane[kInputSize * kInputSize];
    for (int i = 0; i < kInputSize * kInputSize; ++i)
        plane[i] = 1.0f - static_cast<float>(picture[i]) / 128.0f;
    alignas(32) float patch1[kInputs1 * units1] = {};
    for (int dx = 0; dx < kWindow; ++dx) {
        for (int dy = 0; dy < kWindow; ++dy) {
            float* row = patch1 + (dx * kWindow + dy) * units1;
            for (int u = 0; u < kSize1; ++u) {
                for (int v = 0; v < kSize1; ++v)
                    row[u * kSize1 + v] = plane[(kStep1 * v + dy) * kInputSize + kStep1 * u + dx];
            }
        }
    }
    alignas(32) float out1[kMaps1 * units1];
    kernels::ConvolveMaps(m_weights1.data(), m_biases1.data(), kMaps1, kInputs1, patch1, units1, out1);

    // Layer 2: row k = (i * 5 + dx) * 5 + dy reads map i of layer 1.
    alignas(32) float patch2[kInputs2 * units2] = {};
    for (int i = 0; i < kMaps1; ++i) {
        for (int dx = 0; dx < kWindow; ++dx) {
            for (int dy = 0; dy < kWindow; ++dy) {
                float* row = patch2 + ((i * kWindow + dx) * kWindow + dy) * units2;
                const float* map = out1 + i * units1;
                for (int u = 0; u < kSize2; ++u) {
                    for (int v = 0; v < kSize2; ++v)
                        row[u * kSize2 + v] = map[(kStep2 * u + dx) * kSize1 + kStep2 * v + dy];
                }
            }
        }
    }
    alignas(32) float out2[kMaps2 * units2];
    kernels::ConvolveMaps(m_weights2.data(), m_biases2.data(), kMaps2, kInputs2, patch2, units2, out2);

    // Layer 3 reads layer 2's units in table order: map, then X, then Y.
    alignas(32) float input3[kInputs3];
    for (int m = 0; m < kMaps2; ++m) {
        for (int unit = 0; unit < kUnits2; ++unit)
            input3[m * kUnits2 + unit] = out2[m * units2 + unit];
    }
    alignas(32) float out3[hidden];
    kernels::ConnectFully(input3, kInputs3, m_weights3.data(), m_biases3.data(), hidden, out3);

    kernels::ConnectFully(out3, kInputs4, m_weights4.data(), m_biases4.data(), m_paddedClasses, outputs);
}

} // namespace vantor
