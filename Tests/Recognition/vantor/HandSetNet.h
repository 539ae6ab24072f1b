// A net with a weight table written by the test: all weights and biases zero
// unless set, headers as every net declares them.
#pragma once

#include "vantor/LearnedNet.h"
#include "vantor/NetShape.h"

#include <string>
#include <vector>

namespace vantor::nettest {

// Lays out in memory the flat float table of a four-layer net and feeds it to LearnedNet, so a
// test can set single weights and work out the outputs by hand. Two convolution layers come first,
// then two fully connected ones, each a header followed by weights and biases. A test fills the
// table through the accessors and builds a net over Floats(). The net only refers to that vector,
// so the table must outlive it.
class HandSetTable {
public:
    explicit HandSetTable(int classes) : m_floats(shape::TableLength(classes), 0.0f)
    {
        const float conv1[] = {6, 13, 13, 5, 5, 1, 29, 29, 0};
        const float conv2[] = {50, 5, 5, 5, 5, 6, 13, 13, 0};
        std::copy(std::begin(conv1), std::end(conv1), m_floats.begin() + Conv1Header());
        std::copy(std::begin(conv2), std::end(conv2), m_floats.begin() + Conv2Header());
        m_floats[Full1Header()] = 100;
        m_floats[Full1Header() + 1] = 1250;
        m_floats[Full2Header()] = static_cast<float>(classes);
        m_floats[Full2Header() + 1] = 100;
    }

    std::vector<float>& Floats() { return m_floats; }

    // Where each part of the table lies.
    static long Conv1Header() { return 0; }
    // The first layer takes 9 header values, 6 maps of 25 weights and 6 biases, so the second
    // starts at 165.
    static long Conv2Header() { return 9 + 150 + 6; }
    static long Full1Header() { return Conv2Header() + 9 + 7500 + 50; }
    static long Full2Header() { return Full1Header() + 3 + 100 * 1251; }

    float& Weight1(int map, int dx, int dy) { return m_floats[9 + (map * 5 + dx) * 5 + dy]; }
    float& Bias1(int map) { return m_floats[9 + 150 + map]; }
    float& Weight2(int map, int input, int dx, int dy)
    {
        // The row offset varies fastest, then the column, the input map and the output map:
        // Weight2(1, 1, 0, 0) is float 165 + 9 + 175 = 349.
        return m_floats[Conv2Header() + 9 + ((map * 6 + input) * 5 + dx) * 5 + dy];
    }
    float& Bias2(int map) { return m_floats[Conv2Header() + 9 + 7500 + map]; }
    float& Weight3(int unit, int input) { return m_floats[Full1Header() + 3 + unit * 1251 + input]; }
    // A unit's bias closes its row of 1251 floats, after the 1250 input weights.
    float& Bias3(int unit) { return Weight3(unit, 1250); }
    float& Weight4(int unit, int input) { return m_floats[Full2Header() + 3 + unit * 101 + input]; }
    float& Bias4(int unit) { return Weight4(unit, 100); }

private:
    std::vector<float> m_floats;
};

// A net over a table the test owns; its class codes are 1000 + index.
class HandSetNet : public LearnedNet {
public:
    HandSetNet(const std::vector<float>& table, int classes) : m_table(table), m_classes(classes) {}

    int GetClassCount() const override { return m_classes; }
    int GetClassCode(unsigned index) const override { return 1000 + static_cast<int>(index); }
    void GetFileName(std::string& name) const override { name = "hand-set"; }
    int GetWeightCount() const override { return static_cast<int>(m_table.size()); }
    const float* GetWeights() const override { return m_table.data(); }

private:
    // Held by reference, so a size change made after construction shows in the next
    // GetWeightCount().
    const std::vector<float>& m_table;
    int m_classes;
};

} // namespace vantor::nettest
