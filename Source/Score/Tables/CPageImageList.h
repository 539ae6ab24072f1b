// The page images of a part: one slot per score page of the part, each
// empty or holding the image the page was recognized from. Stored at the end
// of the part's record.
#pragma once

#include "Tables/CPageImage.h"

#include <memory>
#include <string>
#include <vector>

namespace jx {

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

private:
    std::vector<std::unique_ptr<CPageImage>> m_images;
};

} // namespace jx
