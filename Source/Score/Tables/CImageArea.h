// The rectangle on a page image where a measure or item was recognized, with
// the score page of that image; page -1 means no area.
#pragma once

#include "Geometry.h"

namespace jx {

class CLnfReader;
class CLnfWriter;

class CImageArea {
public:
    CImageArea() = default;
    CImageArea(const CRect& rect, int page) : m_rect(rect), m_nPage(page) {}

    bool HasArea() const { return m_nPage != -1; }
    const CRect& GetRect() const { return m_rect; }
    int GetPage() const { return m_nPage; }

    // 16-bit page; when it is not -1, left, right, top and bottom follow.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    // Grows this area's rectangle to cover the other's; the page stays.
    void Union(const CImageArea& other);

private:
    CRect m_rect{0, 0, 0, 0};
    int m_nPage = -1;
};

} // namespace jx
