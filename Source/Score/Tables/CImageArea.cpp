/*
 * Carries a page-bound rectangle to and from a score file and merges two of them. Page -1 marks an
 * empty area in memory and in the stream, where the page number then stands alone.
 */
#include "Tables/CImageArea.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"

#include <algorithm>

namespace jx {

void CImageArea::Read(CLnfReader& reader)
{
    const int page = reader.ReadI16();
    if (page == -1) {
        *this = CImageArea();
        return;
    }
    // The stream order differs from CRect's left, top, right, bottom. Named locals also fix the
    // order of the reads, which constructor arguments would not.
    const int left = reader.ReadI32();
    const int right = reader.ReadI32();
    const int top = reader.ReadI32();
    const int bottom = reader.ReadI32();
    m_rect = CRect(left, top, right, bottom);
    m_nPage = page;
}

void CImageArea::Write(CLnfWriter& writer) const
{
    writer.WriteI16(static_cast<std::int16_t>(m_nPage));
    if (m_nPage == -1)
        return;
    writer.WriteI32(m_rect.left);
    writer.WriteI32(m_rect.right);
    writer.WriteI32(m_rect.top);
    writer.WriteI32(m_rect.bottom);
}

void CImageArea::Union(const CImageArea& other)
{
    if (!other.HasArea())
        return;
    if (!HasArea()) {
        *this = other;
        return;
    }
    m_rect = CRect(std::min(m_rect.left, other.m_rect.left), std::min(m_rect.top, other.m_rect.top),
                   std::max(m_rect.right, other.m_rect.right), std::max(m_rect.bottom, other.m_rect.bottom));
}

} // namespace jx
