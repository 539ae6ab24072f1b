// A symbol net's weights as the forward pass reads them, built once from a
// weight table and then only read, so any number of threads can share one.
#pragma once

#include "vantor/NetShape.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantor {

class NetModel {
public:
    // Reads a table of `count` floats for a net of `classes` outputs. Throws
    // FileReadException unless it has exactly that shape: the declared
    // headers and 132,830 + 101 * classes floats. Never reads past `count`.
    static std::shared_ptr<const NetModel> Build(const float* table, long count, int classes);

    int Classes() const { return m_classes; }

    // The forward pass over a 29 x 29 picture (rows top first, one byte per
    // pixel; black 0 counts as 1.0, white 255 as -0.9921875); writes one
    // output per class, each between -1 and 1, into `outputs`, which has
    // room for Padded(Classes()) floats (the last ones are scratch).
    void Compute(const std::uint8_t* picture, float* outputs) const;

    // Padded counts of the packed arrays (multiples of the vector width).
    static constexpr int kLanes = 8;
    static constexpr int Padded(int count) { return (count + kLanes - 1) / kLanes * kLanes; }

private:
    explicit NetModel(int classes);

    int m_classes;
    int m_paddedClasses;
    // Each array is laid out in the order the forward pass reads it:
    // layer 1 and 2 by map, then input (as in the table); layers 3 and 4 by
    // input, then unit, so that one input feeds a row of units at once.
    std::vector<float> m_weights1, m_biases1;   // [6][25], [6]
    std::vector<float> m_weights2, m_biases2;   // [50][150], [50]
    std::vector<float> m_weights3, m_biases3;   // [1,250][104], [104]
    std::vector<float> m_weights4, m_biases4;   // [100][n padded], [n padded]
};

} // namespace vantor
