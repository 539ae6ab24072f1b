// Cuts the bilevel image of a text area into its glyphs: connected
// components of ink, without specks and without what lies outside the text
// areas, the dots of i, j, ! and ?, colons and umlaut dots joined to their
// glyphs, then grouped into text lines read left to right.
#pragma once

#include "Geometry.h"
#include "Glyphs/Blob.h"

#include <list>
#include <memory>
#include <vector>

namespace jx {

class CImage;
class CBlobSegmenter;

// The widest glyph the segmenter keeps, in pixels: wider components are no
// characters, and no character that starts farther left reaches a glyph.
constexpr int kMaxBlobWidth = 350;

class CBlobLine {
public:
    CBlobLine(std::vector<CBlob> blobs, CBlobSegmenter* segmenter)
        : m_blobs(std::move(blobs))
        , m_segmenter(segmenter)
    {
    }
    const std::vector<CBlob>& GetBlobs() const { return m_blobs; }
    CBlobSegmenter* GetSegmenter() const { return m_segmenter; }

private:
    std::vector<CBlob> m_blobs;
    CBlobSegmenter* m_segmenter;
};

class CBlobSegmenter {
public:
    CBlobSegmenter() = default;
    CBlobSegmenter(const CBlobSegmenter&) = delete;
    CBlobSegmenter& operator=(const CBlobSegmenter&) = delete;
    ~CBlobSegmenter();

    void SetAreas(const std::list<CRect>& areas) { m_areas = areas; }
    // Takes ownership, deleting the previous image.
    void SetImage(std::unique_ptr<CImage> image);
    void Run();
    const std::vector<CBlobLine>& GetLines() const { return m_lines; }

    // The components of the image's set pixels, clearing every one on the
    // way (the image is blank afterwards); components wider than 350 or
    // taller than 250 pixels are dropped.
    static std::vector<CBlob> ExtractBlobs(CImage& image);
    // A small solid round mark, not on the image's last two rows.
    bool IsDot(CBlob& blob) const;
    // p absorbs q.
    static void MergeBlob(CBlob& p, const CBlob& q);

private:
    void KeepInsideAreas();
    void MergeGlyphParts();
    bool ExtractLine(int meanHeight, std::vector<CBlob>& line);

    std::unique_ptr<CImage> m_image;
    std::vector<CBlob> m_blobs;
    std::vector<CBlobLine> m_lines;
    std::list<CRect> m_areas;
};

} // namespace jx
