/*
 * Holds one Leptonica picture and loads, clips and pastes such pictures. Destruction, move
 * assignment and loading release the held picture through Reset, so the rule for freeing it stands
 * in one place. NewLike and Clip return bare pointers that belong to the caller, who hands them to
 * a JXPix or destroys them. Both forms of Load end in LoadFrom, where page -1 means an ordinary
 * read rather than a TIFF page.
 */
#include "TextOcr/JXPix.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

namespace jx {

JXPix::~JXPix() { Reset(); }

JXPix& JXPix::operator=(JXPix&& other) noexcept
{
    if (this != &other) {
        Reset(other.m_pix);
        other.m_pix = nullptr;
    }
    return *this;
}

void JXPix::Reset(Pix* pix)
{
    // Resetting to the picture already held must not destroy it, or m_pix would be left pointing
    // at freed memory.
    if (m_pix != nullptr && m_pix != pix)
        pixDestroy(&m_pix);
    m_pix = pix;
}

void JXPix::Swap(JXPix& other) noexcept { std::swap(m_pix, other.m_pix); }

Pix* JXPix::NewLike(Pix* pix, int width, int height)
{
    if (pix == nullptr || width <= 0 || height <= 0)
        return nullptr;
    Pix* made = pixCreateNoInit(width, height, pixGetDepth(pix));
    if (made != nullptr) {
        pixSetXRes(made, pixGetXRes(pix));
        pixSetYRes(made, pixGetYRes(pix));
    }
    return made;
}

Pix* JXPix::Clip(Pix* pix, int x, int y, int width, int height)
{
    if (pix == nullptr)
        return nullptr;
    Box* box = boxCreate(x, y, width, height);
    if (box == nullptr)
        return nullptr;
    Pix* clipped = pixClipRectangle(pix, box, nullptr);
    boxDestroy(&box);
    return clipped;
}

void JXPix::Paste(Pix* source, int x, int y)
{
    if (m_pix == nullptr || source == nullptr)
        return;
    if (pixGetDepth(source) == 1) {
        const int width = pixGetWidth(source), height = pixGetHeight(source);
        const int targetWidth = pixGetWidth(m_pix), targetHeight = pixGetHeight(m_pix);
        // A negative offset skips the source rows that fall above the target: with y = -3 the copy
        // starts at source row 3, which lands on target row 0. Columns work the same way.
        for (int row = std::max(0, -y); row < height && y + row < targetHeight; ++row)
            for (int column = std::max(0, -x); column < width && x + column < targetWidth; ++column) {
                l_uint32 value = 0;
                pixGetPixel(source, column, row, &value);
                pixSetPixel(m_pix, x + column, y + row, value);
            }
        return;
    }
    // Both blends write into the held picture in place.
    if (pixGetDepth(m_pix) == 8)
        pixBlendGray(m_pix, m_pix, source, x, y, 1.0f, L_BLEND_GRAY, 0, 0);
    else
        pixBlendColor(m_pix, m_pix, source, x, y, 1.0f, 0, 0);
}

bool JXPix::Load(const std::string& path) { return LoadFrom(path, -1); }

bool JXPix::Load(const std::string& path, int page) { return page >= 0 && LoadFrom(path, page); }

bool JXPix::LoadFrom(const std::string& path, int page)
{
    Reset();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // The whole file is read first, so that the library sees one stream
    // whatever the file system.
    std::vector<l_uint8> bytes;
    char chunk[1000];
    // The last read usually comes up short and fails, yet its bytes count: a file of 2300 bytes
    // arrives as 1000, 1000 and 300, the last through gcount.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0)
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.empty())
        return false;
    // The stream may read straight from bytes, so the vector has to outlive it.
    FILE* stream = fopenReadFromMemory(bytes.data(), bytes.size());
    if (stream == nullptr)
        return false;
    m_pix = page >= 0 ? pixReadStreamTiff(stream, page) : pixReadStream(stream, 0);
    lept_fclose(stream);
    return m_pix != nullptr;
}

} // namespace jx
