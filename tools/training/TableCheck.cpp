/*
 * Wraps the trainer's exported weights in a net class that the program's own loading code accepts,
 * then runs the same crops through both and returns the largest absolute difference of a single
 * output. The wrapper takes its class codes and name from the catalogue and its weights from
 * memory.
 */
#include "TableCheck.h"

#include "vantor/Exceptions.h"
#include "vantor/Image.h"
#include "vantor/LearnedNet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace training {

namespace {

// A net of the catalogue's classes over a table held in memory.
class TrainedTableNet final : public vantor::LearnedNet {
public:
    TrainedTableNet(vantor::NetKind kind, std::vector<float> table) : m_kind(kind), m_table(std::move(table)) {}
    int GetClassCount() const override { return static_cast<int>(vantor::DescribeNet(m_kind).codes.size()); }
    int GetClassCode(unsigned index) const override { return vantor::DescribeNet(m_kind).codes[index]; }
    void GetFileName(std::string& name) const override { name = vantor::DescribeNet(m_kind).name; }
    int GetWeightCount() const override { return static_cast<int>(m_table.size()); }
    const float* GetWeights() const override { return m_table.data(); }

private:
    vantor::NetKind m_kind;
    std::vector<float> m_table;
};

} // namespace

float CompareWithLoadedNet(NetTrainer& trainer, vantor::NetKind kind, const std::vector<Crop>& crops)
{
    TrainedTableNet net(kind, trainer.Table());
    bool loaded = false;
    try {
        // Load can fail in two ways, by a vantor::Exception or by returning false; both leave here
        // as std::runtime_error.
        loaded = net.Load();
    } catch (const vantor::Exception& error) {
        throw std::runtime_error(std::string("the trained table does not load: ") + error.what());
    }
    if (!loaded)
        throw std::runtime_error("the trained table does not load");
    // Starting from 0 means that an empty crop list returns 0, which says nothing about the table.
    float worst = 0;
    for (const Crop& crop : crops) {
        vantor::Image picture(kCropSide, kCropSide);
        // Both nets must see the same bytes, so the crop is copied in without rescaling.
        std::memcpy(picture.Data(), crop.pixels.data(), kCropBytes);
        net.Compute(picture);
        const std::vector<float>& mine = trainer.Forward(crop.pixels.data());
        for (int c = 0; c < trainer.Classes(); ++c)
            worst = std::max(worst, std::abs(mine[c] - net.Output(c)));
    }
    return worst;
}

} // namespace training
