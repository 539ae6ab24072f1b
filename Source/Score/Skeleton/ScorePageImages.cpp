// The page images of all parts, as the document and the views ask for them.
#include "Skeleton/CScore.h"

#include "GDI/CBitmap.h"

namespace jx {

// Pages count from 1 for the caller and from 0 in the part's list: page 1 is stored as 0. An index
// without a part gives FALSE.
BOOL CScore::SetPageImage(std::size_t partIndex, int slot, const std::string& fileName, int page)
{
    CPart* part = GetPart(partIndex);
    return part ? part->PageImages().Set(slot, fileName, page - 1, CString(), CString()) : FALSE;
}

bool CScore::HasPageImages() const
{
    for (const auto& part : m_parts)
        if (part->PageImages().GetSize() > 0)
            return true;
    return false;
}

// A score without parts answers true, as nothing is missing.
bool CScore::AllPageImagesFound() const
{
    for (const auto& part : m_parts)
        if (!part->PageImages().AllFound())
            return false;
    return true;
}

void CScore::ResetImageCaches(std::vector<std::vector<CBitmap*>>& caches) const
{
    // The cache owns its bitmaps through plain pointers, so the rows beyond the last part are
    // deleted before resize drops them. With 3 rows and 2 parts, row 2 is freed.
    for (std::size_t k = m_parts.size(); k < caches.size(); ++k)
        for (CBitmap* bitmap : caches[k])
            delete bitmap;
    caches.resize(m_parts.size());
    for (std::size_t k = 0; k < m_parts.size(); ++k)
        m_parts[k]->PageImages().ResetBitmapCache(caches[k]);
}

} // namespace jx
