// The italic test of the text reader: a linear model over the glyph
// features without feature 146. Each kept value v is scaled to v * a + b;
// a glyph is italic when the weighted sum of the scaled values minus the
// constant r is 0 or more.
#pragma once

#include <cstddef>
#include <vector>

namespace jx {

class CVector;

class CItalicModel {
public:
    static constexpr int kKept = 182;
    static constexpr int kDropped = 146;

    // Reads 182 scale factors a, 182 offsets b, 182 weights w and r, as
    // little-endian doubles; anything else leaves the model unloaded.
    static CItalicModel Read(const char* bytes, std::size_t size);
    bool IsLoaded() const { return !m_numbers.empty(); }
    // The weighted sum minus r; the glyph is italic when it is 0 or more.
    double Decision(const CVector& features) const;

private:
    std::vector<double> m_numbers;  // a, b, w, r
};

// The model built into the program, read on first use.
const CItalicModel& GetBuiltInItalicModel();

// The built-in model's answer; without a model every glyph is upright.
bool IsItalicGlyph(const CVector& features);

} // namespace jx
