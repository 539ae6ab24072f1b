// One Leptonica picture, owned: the page as the text recognizers read it.
// Moved and swapped, never copied.
#pragma once

#include <string>

struct Pix;

namespace jx {

class JXPix {
public:
    // Takes the picture; null holds none.
    explicit JXPix(Pix* pix = nullptr) : m_pix(pix) {}
    virtual ~JXPix();
    JXPix(const JXPix&) = delete;
    JXPix& operator=(const JXPix&) = delete;
    JXPix(JXPix&& other) noexcept : m_pix(other.m_pix) { other.m_pix = nullptr; }
    JXPix& operator=(JXPix&& other) noexcept;

    bool IsValid() const { return m_pix != nullptr; }
    Pix* Get() const { return m_pix; }
    // Destroys the held picture and holds the new one.
    void Reset(Pix* pix = nullptr);
    void Swap(JXPix& other) noexcept;

    // A new picture of the size with pix's depth and resolutions; its
    // pixels are not set.
    static Pix* NewLike(Pix* pix, int width, int height);
    // The part of pix inside the rectangle (x, y, width, height); null when
    // none of it lies inside.
    static Pix* Clip(Pix* pix, int x, int y, int width, int height);
    // Copies the source into the held picture with its top-left corner at
    // (x, y), clipped to the held picture.
    void Paste(Pix* source, int x, int y);

    // The whole file (its first image), or page (from 0) of a TIFF file.
    // The held picture goes first; a file that cannot be read leaves none.
    bool Load(const std::string& path);
    bool Load(const std::string& path, int page);

private:
    bool LoadFrom(const std::string& path, int page);

    Pix* m_pix = nullptr;
};

} // namespace jx
