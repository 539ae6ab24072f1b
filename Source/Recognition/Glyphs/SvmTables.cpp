/*
 * Turns the packed model and range bytes into tables that the tree's nodes can point into. Read
 * checks the range table and then every model header before it copies a model number, so the
 * second pass can rely on the sizes and offsets found by the first. All model numbers share one
 * block of memory, sized in advance. The built-in set goes through the same path once and is then
 * shared.
 */
#include "Glyphs/SvmTables.h"

#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/GlyphResources.h"
#include "Glyphs/SvmCatalogue.h"
#include "base/Logging.h"

#include <bit>
#include <cstring>

namespace jx {

namespace {

static_assert(std::endian::native == std::endian::little, "tables are stored little-endian");

// Five int32 and a double packed without padding make 28 bytes, with rho at byte 20.
constexpr std::size_t kModelHeaderBytes = 5 * sizeof(std::int32_t) + sizeof(double);
constexpr std::size_t kRangeBytes = static_cast<std::size_t>(kSvmRangeRows) * kGlyphFeatureCount * sizeof(std::int32_t);

// Copying the bytes avoids reading through a pointer that may not be aligned for an int32.
std::int32_t ReadInt32(const char* at)
{
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Rounds up to whole groups of eight: 1 and 8 give 8, 33 gives 40.
std::size_t SvmColumnStride(std::int32_t l) { return (static_cast<std::size_t>(l) + 7) / 8 * 8; }

std::string NodeError(int node, const std::string& what)
{
    return "glyph models: node " + std::string(SvmCatalogue()[node].name) + " (" + std::to_string(node + 1)
           + " of " + std::to_string(kSvmNodeCount) + ") " + what;
}

} // namespace

// The set starts out with an error text, so each early return leaves it unloaded; only the last
// step clears the text.
CSvmTables CSvmTables::Read(const char* models, std::size_t modelBytes, const char* ranges, std::size_t rangeBytes)
{
    CSvmTables tables;
    if (rangeBytes != kRangeBytes) {
        tables.m_error = "glyph range table: " + std::to_string(rangeBytes) + " bytes, expected "
                         + std::to_string(kRangeBytes);
        return tables;
    }
    tables.m_ranges.resize(kRangeBytes / sizeof(std::int32_t));
    std::memcpy(tables.m_ranges.data(), ranges, kRangeBytes);
    // The last row must equal the maxima compiled into the program, which ties the table to this
    // feature set; the other rows are copied without a check of their values.
    const std::int32_t* top = tables.RangeRow(kSvmRangeRows - 1);
    for (int j = 0; j < kGlyphFeatureCount; ++j) {
        if (top[j] != kGlyphFeatureMaxima[static_cast<std::size_t>(j)]) {
            tables.m_error = "glyph range table: its last row is not the features' maxima (feature "
                             + std::to_string(j) + ")";
            return tables;
        }
    }

    // First pass: check every header against the catalogue and the bytes.
    const SvmCatalogueNode* catalogue = SvmCatalogue();
    std::vector<std::size_t> offsets(kSvmNodeCount);
    std::size_t at = 0;
    std::size_t numbers = 0;
    for (int node = 0; node < kSvmNodeCount; ++node) {
        // The position never passes modelBytes, so this unsigned subtraction cannot wrap.
        if (modelBytes - at < kModelHeaderBytes) {
            tables.m_error = NodeError(node, "is cut short");
            return tables;
        }
        const std::int32_t l = ReadInt32(models + at);
        const std::int32_t label0 = ReadInt32(models + at + 4);
        const std::int32_t label1 = ReadInt32(models + at + 8);
        const std::int32_t nSV0 = ReadInt32(models + at + 12);
        const std::int32_t nSV1 = ReadInt32(models + at + 16);
        // Each support vector costs 183 features and one coefficient, 184 * 8 = 1472 bytes.
        const std::size_t rowBytes = (kGlyphFeatureCount + 1) * sizeof(double);
        // The two counts are added in 64 bits because a damaged header could overflow an int32
        // sum.
        if (l < 1 || nSV0 < 0 || nSV1 < 0 || nSV0 + static_cast<std::int64_t>(nSV1) != l) {
            tables.m_error = NodeError(node, "has " + std::to_string(l) + " support vectors, counts "
                                                 + std::to_string(nSV0) + " and " + std::to_string(nSV1));
            return tables;
        }
        // PredictLabel answers with the catalogue's labels, not the model's, so the two have to
        // agree.
        if (label0 != catalogue[node].label[0] || label1 != catalogue[node].label[1]) {
            tables.m_error = NodeError(node, "has labels " + std::to_string(label0) + ", " + std::to_string(label1)
                                                 + ", expected " + std::to_string(catalogue[node].label[0]) + ", "
                                                 + std::to_string(catalogue[node].label[1]));
            return tables;
        }
        at += kModelHeaderBytes;
        // Dividing the remaining bytes avoids an overflow in l * rowBytes. With 3000 bytes left
        // two vectors fit, so l = 3 is refused.
        if (static_cast<std::size_t>(l) > (modelBytes - at) / rowBytes) {
            tables.m_error = NodeError(node, "is cut short");
            return tables;
        }
        offsets[static_cast<std::size_t>(node)] = at;
        at += static_cast<std::size_t>(l) * rowBytes;
        // Counts the padded columns plus the coefficients: l = 33 needs 40 * 183 + 33 = 7353
        // numbers.
        numbers += SvmColumnStride(l) * kGlyphFeatureCount + static_cast<std::size_t>(l);
    }
    if (at != modelBytes) {
        tables.m_error = "glyph models: " + std::to_string(modelBytes - at) + " bytes after the last node";
        return tables;
    }

    // Second pass: copy the numbers, aligned, and point the models at them.
    tables.m_numbers.assign(numbers, 0.0);
    tables.m_models.resize(kSvmNodeCount);
    // The models keep pointers into this block, so it must not be resized from here on.
    double* out = tables.m_numbers.data();
    for (int node = 0; node < kSvmNodeCount; ++node) {
        // The stored offset is that of the first support vector, just past the header.
        const char* header = models + offsets[static_cast<std::size_t>(node)] - kModelHeaderBytes;
        SvmModel& model = tables.m_models[static_cast<std::size_t>(node)];
        model.l = ReadInt32(header);
        model.label[0] = ReadInt32(header + 4);
        model.label[1] = ReadInt32(header + 8);
        model.nSV[0] = ReadInt32(header + 12);
        model.nSV[1] = ReadInt32(header + 16);
        std::memcpy(&model.rho, header + 20, sizeof(double));
        const std::size_t l = static_cast<std::size_t>(model.l);
        const std::size_t stride = SvmColumnStride(model.l);
        const char* rows = header + kModelHeaderBytes;
        for (std::size_t i = 0; i < l; ++i) {
            // The file holds one vector after another, the memory one feature after another. For l
            // = 33, feature 5 of vector 2 moves from number 2 * 183 + 5 = 371 to 5 * 40 + 2 = 202.
            // Slots from l up to the stride keep their 0.
            for (std::size_t j = 0; j < static_cast<std::size_t>(kGlyphFeatureCount); ++j)
                std::memcpy(out + j * stride + i, rows + (i * kGlyphFeatureCount + j) * sizeof(double),
                            sizeof(double));
        }
        const std::size_t vectorNumbers = l * kGlyphFeatureCount;
        const std::size_t columnNumbers = stride * kGlyphFeatureCount;
        std::memcpy(out + columnNumbers, rows + vectorNumbers * sizeof(double), l * sizeof(double));
        model.supportVectorColumns = out;
        model.columnStride = static_cast<int>(stride);
        model.coefficients = out + columnNumbers;
        // This step must match what the first pass added to the total, or the blocks would overrun
        // the memory.
        out += columnNumbers + l;
    }
    tables.m_error.clear();
    return tables;
}

const CSvmTables& GetBuiltInSvmTables()
{
    // A failed read is kept as well and not tried again; that set has no models, so IsLoaded must
    // be checked before Model is called. The resource bytes may go when the lambda ends, since
    // Read copies what it needs.
    static const CSvmTables tables = [] {
        const QByteArray modelBytes = GlyphResourceBytes("svm-models.bin");
        const QByteArray rangeBytes = GlyphResourceBytes("svm-ranges.bin");
        CSvmTables read;
        if (modelBytes.isEmpty() || rangeBytes.isEmpty()) {
            LOG(ERROR) << "glyph tables are missing from the program; every glyph is rejected";
            return read;
        }
        // Moving the set hands over the vectors' memory, so the models' pointers into it stay
        // valid.
        read = CSvmTables::Read(modelBytes.constData(), static_cast<std::size_t>(modelBytes.size()),
                                rangeBytes.constData(), static_cast<std::size_t>(rangeBytes.size()));
        if (!read.IsLoaded())
            LOG(ERROR) << read.GetError() << "; every glyph is rejected";
        return read;
    }();
    return tables;
}

} // namespace jx
