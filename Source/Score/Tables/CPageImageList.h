// The page images of a part: one slot per score page of the part, each
// empty or holding the image the page was recognized from. Stored at the end
// of the part's record.
#pragma once

#include "Tables/CPageImage.h"

#include <memory>
#include <string>
#include <vector>

namespace jx {

class CBitmap;
class CListCtrl;
class CProgressInterface;
class CLnfReader;
class CLnfWriter;

class CPageImageList {
public:
    // 16-bit count, then per slot the file name (empty for an empty slot)
    // and the 16-bit page. Every named image is looked for beside the score
    // file; one that is not found stays in its slot, not found.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    // Puts a new image for the file's page into the slot (the list grows to
    // it) and loads it; an empty name leaves the slot empty (TRUE).
    BOOL Set(int slot, const std::string& fileName, int page, const CString& folder, const CString& scorePath);
    void Clear() { m_images.clear(); }
    // Appends the other list's images; their slots there become empty.
    void TakeFrom(CPageImageList& other);
    BOOL GetInfo(int slot, std::string& fileName, int& page) const;

    int GetSize() const { return static_cast<int>(m_images.size()); }
    // Null for an empty slot or one out of range.
    const CPageImage* GetAt(int slot) const;
    // Empty slots count as found.
    bool AllFound() const;

    // The slot's page rendered (see CPageImage::Render); null for an empty
    // slot or one out of range.
    std::unique_ptr<CBitmap> Render(int slot, int zoom, int pageWidth, int pageHeight, CString& message) const;
    // The cache gets one entry per slot; the cached bitmap of every slot
    // that holds an image is deleted, so that it is rendered anew.
    void ResetBitmapCache(std::vector<CBitmap*>& cache) const;
    // One row per slot: file name, page from 1, page count, part number and
    // slot; an empty slot shows an empty name and zeros.
    void ListInto(CListCtrl& list, int partNumber) const;
    // Every image not found is looked for under the user's home folder by
    // its base name with any extension; the first file found that loads
    // takes the slot. False when cancelled or when some image is still
    // missing.
    BOOL FindMissing(CProgressInterface* progress);

private:
    std::vector<std::unique_ptr<CPageImage>> m_images;
};

} // namespace jx
