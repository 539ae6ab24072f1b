// A symbol net's weight table, checked against the declared shape, and the
// forward pass over it. The pass reads the table as it is stored: the first
// convolution's weights map by map, the fully connected ones unit by unit,
// each unit's weights followed by its bias. The second convolution's weights
// are laid out once, input by input across the maps, so that one input
// value meets all maps' weights at once. A model is only read after it is
// built, so any number of threads can share one.
#pragma once

#include "vantor/NetShape.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantor {

class NetModel {
public:
    // Checks a table of `count` floats for a net of `classes` outputs and
    // keeps a copy. Throws FileReadException unless it has exactly that
    // shape: the declared headers and 132,830 + 101 * classes floats. Never
    // reads past `count`.
    static std::shared_ptr<const NetModel> Build(const float* table, long count, int classes);
    // The same for a table that lives as long as the program (the embedded
    // ones): the model reads it in place.
    static std::shared_ptr<const NetModel> BuildOver(const float* table, long count, int classes);

    int Classes() const { return m_classes; }

    // The forward pass over a 29 x 29 picture (rows top first, one byte per
    // pixel; black 0 counts as 1.0, white 255 as -0.9921875); writes one
    // output per class, each between -1 and 1, into `outputs`, which has
    // room for Padded(Classes()) floats (the last ones are scratch).
    void Compute(const std::uint8_t* picture, float* outputs) const;

    // Counts rounded up to the vector width of the forward pass.
    static constexpr int kLanes = 8;
    static constexpr int Padded(int count) { return (count + kLanes - 1) / kLanes * kLanes; }

private:
    NetModel(const float* table, int classes);

    int m_classes;
    std::vector<float> m_copy;   // the table, unless it outlives the model
    const float* m_weights1;     // [6][25], then the 6 biases
    std::vector<float> m_windows2;   // [150][56]: the second convolution's weights, input by input
    std::vector<float> m_biases2;    // its 50 biases, then zeros up to 56
    const float* m_full1;        // 100 units of 1,250 weights and a bias
    const float* m_full2;        // n units of 100 weights and a bias
};

} // namespace vantor
