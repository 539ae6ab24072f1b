// Small images and hand-built tree tables for the glyph tests.
#pragma once

#include "GDI/CImage.h"
#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphPicture.h"
#include "Glyphs/SvmCatalogue.h"
#include "Glyphs/SvmTables.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace jx::glyphtest {

// A white (clear) bilevel image.
inline CImage BlankImage(int width, int height)
{
    CImage image(width, height);
    image.Fill(false);
    return image;
}

inline void FillBox(CImage& image, int left, int top, int width, int height)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            image.SetPixel(x, y, true);
    }
}

// A ring of the given thickness: an "o".
inline void DrawRing(CImage& image, int left, int top, int width, int height, int thickness)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const bool edge = x < left + thickness || x >= left + width - thickness || y < top + thickness
                              || y >= top + height - thickness;
            if (edge)
                image.SetPixel(x, y, true);
        }
    }
}

// The features of the glyph in rect (top-left at the image's origin) as the
// character recognizer measures them, through the caller's picture; width
// and height come back as the extractor reads the raw box.
inline CVector MeasureGlyph(CNormalizedPictureInterface& picture, const CImage& image, CRect rect, int& width,
                            int& height)
{
    picture.SetPicture(&image, rect, 0, 0);
    CFeatureExtractor extractor;
    extractor.SetPicture(&picture);
    extractor.Prepare();
    CVector features(kGlyphFeatureCount);
    extractor.GetFeatures(kGlyphFeatureCount, features, width, height);
    return features;
}

// A picture whose grid the test sets cell by cell.
class GridPicture : public CPictureInterface {
public:
    int GetPixel(int x, int y) const override
    {
        if (static_cast<unsigned>(x) >= 64 || static_cast<unsigned>(y) >= 64)
            return -1;
        return cells[y][x];
    }
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 64; }
    int cells[64][64] = {};
};

// One model per catalogue node; by default every node has one support
// vector of zeros and rho 1, so its decision value is -1.
class SvmFixture {
public:
    struct Node {
        std::vector<double> vector = std::vector<double>(kGlyphFeatureCount, 0.0);
        double coefficient = 1;
        double rho = 1;
    };

    SvmFixture() : nodes(kSvmNodeCount), ranges(static_cast<std::size_t>(kSvmRangeRows) * kGlyphFeatureCount)
    {
        for (int k = 0; k < 66; ++k) {
            for (int j = 0; j < kGlyphFeatureCount; ++j)
                Range(2 * k + 1, j) = kGlyphFeatureMaxima[static_cast<std::size_t>(j)];
        }
        for (int j = 0; j < kGlyphFeatureCount; ++j)
            Range(132, j) = kGlyphFeatureMaxima[static_cast<std::size_t>(j)];
    }

    Node& At(const char* name) { return nodes[static_cast<std::size_t>(SvmCatalogueIndex(name))]; }
    std::int32_t& Range(int row, int feature)
    {
        return ranges[static_cast<std::size_t>(row) * kGlyphFeatureCount + static_cast<std::size_t>(feature)];
    }

    // Every node from the root to the leaf sends the walk towards it, and
    // the leaf accepts (or rejects) whatever the features.
    void Route(const char* leaf, bool accept)
    {
        const SvmCatalogueNode* catalogue = SvmCatalogue();
        const int target = SvmCatalogueIndex(leaf);
        int node = 0;
        while (node != target) {
            const SvmCatalogueNode& entry = catalogue[node];
            const bool left = entry.leftChild >= 0 && (entry.rightChild < 0 || target < entry.rightChild);
            SetSide(node, left);
            node = left ? entry.leftChild : entry.rightChild;
        }
        nodes[static_cast<std::size_t>(target)].rho = accept ? -1 : 1;
    }

    // Every node decides on a feature of its own: node i takes its positive
    // side when feature i is positive.
    void DecideOnOwnFeatures()
    {
        for (int i = 0; i < kSvmNodeCount; ++i) {
            Node& n = nodes[static_cast<std::size_t>(i)];
            std::fill(n.vector.begin(), n.vector.end(), 0.0);
            n.vector[static_cast<std::size_t>(i)] = 1;
            n.rho = 0;
        }
    }

    // Features that walk a tree of DecideOnOwnFeatures to the leaf, which
    // accepts or rejects.
    static std::vector<double> RouteFeatures(const char* leaf, bool accept)
    {
        std::vector<double> features(kGlyphFeatureCount, 0.0);
        const SvmCatalogueNode* catalogue = SvmCatalogue();
        const int target = SvmCatalogueIndex(leaf);
        int node = 0;
        while (node != target) {
            const SvmCatalogueNode& entry = catalogue[node];
            const bool left = entry.leftChild >= 0 && (entry.rightChild < 0 || target < entry.rightChild);
            const bool positiveIsLeft = entry.label[0] == entry.leftClass;
            features[static_cast<std::size_t>(node)] = left == positiveIsLeft ? 1 : -1;
            node = left ? entry.leftChild : entry.rightChild;
        }
        features[static_cast<std::size_t>(target)] = accept ? 1 : -1;
        return features;
    }

    // Makes the node's decision constant: towards its left or right side.
    void SetSide(int node, bool left)
    {
        const SvmCatalogueNode& entry = SvmCatalogue()[node];
        const bool positiveIsLeft = entry.label[0] == entry.leftClass;
        Node& n = nodes[static_cast<std::size_t>(node)];
        std::fill(n.vector.begin(), n.vector.end(), 0.0);
        n.rho = left == positiveIsLeft ? -1 : 1;
    }

    std::string ModelBytes() const
    {
        std::string out;
        const auto put = [&out](const void* data, std::size_t size) {
            out.append(static_cast<const char*>(data), size);
        };
        for (int i = 0; i < kSvmNodeCount; ++i) {
            const Node& n = nodes[static_cast<std::size_t>(i)];
            const std::int32_t header[5] = {1, SvmCatalogue()[i].label[0], SvmCatalogue()[i].label[1], 1, 0};
            put(header, sizeof header);
            put(&n.rho, sizeof n.rho);
            put(n.vector.data(), n.vector.size() * sizeof(double));
            put(&n.coefficient, sizeof n.coefficient);
        }
        return out;
    }

    std::string RangeBytes() const
    {
        return std::string(reinterpret_cast<const char*>(ranges.data()), ranges.size() * sizeof(std::int32_t));
    }

    CSvmTables Tables() const
    {
        const std::string models = ModelBytes();
        const std::string rangeBytes = RangeBytes();
        return CSvmTables::Read(models.data(), models.size(), rangeBytes.data(), rangeBytes.size());
    }

    std::vector<Node> nodes;
    std::vector<std::int32_t> ranges;
};

} // namespace jx::glyphtest
