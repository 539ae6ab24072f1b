/*
 * Tells italic glyphs from upright ones with a linear model over the feature vector. The model is
 * read from the embedded bytes on first use and then shared. Unless it is loaded, IsItalicGlyph
 * answers false.
 */
#include "Glyphs/ItalicModel.h"

#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphResources.h"
#include "base/Logging.h"

#include <bit>
#include <cstring>

namespace jx {

static_assert(std::endian::native == std::endian::little, "tables are stored little-endian");

CItalicModel CItalicModel::Read(const char* bytes, std::size_t size)
{
    CItalicModel model;
    // Scales, shifts and weights, kKept of each, then one threshold. A block of another size
    // leaves the model empty.
    constexpr std::size_t count = 3 * kKept + 1;
    if (size != count * sizeof(double))
        return model;
    model.m_numbers.resize(count);
    std::memcpy(model.m_numbers.data(), bytes, size);
    return model;
}

double CItalicModel::Decision(const CVector& features) const
{
    const double* a = m_numbers.data();
    const double* b = a + kKept;
    const double* w = b + kKept;
    double sum = 0;
    // j walks the features and i the model's numbers, which have no entry for kDropped, so i waits
    // while j passes it.
    for (int j = 0, i = 0; j < kKept + 1; ++j) {
        if (j == kDropped)
            continue;
        sum += (features.GetAt(j) * a[i] + b[i]) * w[i];
        ++i;
    }
    return sum - w[kKept];
}

const CItalicModel& GetBuiltInItalicModel()
{
    static const CItalicModel model = [] {
        const QByteArray bytes = GlyphResourceBytes("italic-model.bin");
        CItalicModel read = CItalicModel::Read(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (!read.IsLoaded())
            LOG(ERROR) << "the italic model is missing or damaged; every glyph reads upright";
        return read;
    }();
    return model;
}

bool IsItalicGlyph(const CVector& features)
{
    const CItalicModel& model = GetBuiltInItalicModel();
    return model.IsLoaded() && model.Decision(features) >= 0;
}

} // namespace jx
