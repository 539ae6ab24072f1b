// One connected component of ink (a blob) of a text area's bilevel image.
#pragma once

#include <climits>
#include <memory>

namespace jx {

class CImage;

class CBlob {
public:
    int Right() const { return left + width - 1; }
    int Bottom() const { return top + height - 1; }
    // Ink of the blob's own image at (x, y) relative to its box.
    bool IsInk(int x, int y) const;

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Smallest gap to a blob on its left on the same row, and to a blob
    // below that spans it.
    int gapLeft = INT_MAX;
    int gapBelow = INT_MAX;
    // Cached dot test: -1 not asked, 0 no, 1 yes.
    int dot = -1;
    // -1 none; 0 a pair of umlaut dots; above 0 the distance from the dots'
    // top to this letter's top.
    int umlaut = -1;
    // width x height, the blob's pixels clear and all others set; shared by
    // copies of the blob.
    std::shared_ptr<CImage> image;
    int pixelCount = 0;
};

// Blobs in order of their top edge.
inline bool operator<(const CBlob& a, const CBlob& b)
{
    return a.top < b.top;
}

} // namespace jx
