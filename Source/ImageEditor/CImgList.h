// The links between score pages and the page images they were recognized
// from, as the association dialog edits them: one entry per score page (or
// per loaded image page), each allocated alone and owned by the list that
// holds it.
#pragma once

#include "CPtrList.h"
#include "CString.h"
#include "CTypedPtrList.h"

namespace jx {

struct tagImageLink {
    CString strPath;        // the image file; empty when the page has none
    int nImagePage = 0;     // 1-based page in the image file; 0 for none
    int nPageCount = 0;     // pages of the image file; 0 for no image
    int nPart = 0;          // 0-based part of the score
    int nPage = 0;          // 0-based page within the part
};

class CImgList : public CTypedPtrList<CPtrList, tagImageLink*> {
public:
    CImgList() : CTypedPtrList<CPtrList, tagImageLink*>(10) {}
    // Frees every entry.
    ~CImgList() override;
    CImgList(const CImgList&) = delete;
    CImgList& operator=(const CImgList&) = delete;

    tagImageLink* AddLink(const CString& path, int imagePage, int pageCount, int part, int page);
    // Frees every entry and empties the list.
    void RemoveAll();
};

// The text an entry shows for its image: nothing without one, the file
// name for a one-page file, else the name with ", p. " and the page.
CString ImageLinkText(const tagImageLink& link);

} // namespace jx
