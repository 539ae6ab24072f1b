/*
 * Each entry is allocated on adding and freed on clearing or destruction, so a pointer from
 * AddLink must not be used after either.
 */
#include "CImgList.h"

namespace jx {

CImgList::~CImgList() { RemoveAll(); }

tagImageLink* CImgList::AddLink(const CString& path, int imagePage, int pageCount, int part, int page)
{
    auto* link = new tagImageLink{path, imagePage, pageCount, part, page};
    AddTail(link);
    return link;
}

void CImgList::RemoveAll()
{
    // GetNext moves pos on before the entry is freed; the base call then drops the nodes, whose
    // pointers are dangling by now.
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        delete GetNext(pos);
    CPtrList::RemoveAll();
}

CString ImageLinkText(const tagImageLink& link)
{
    if (link.nPageCount <= 0)
        return CString();
    const int slash = link.strPath.ReverseFind('/');
    const CString name = slash >= 0 ? link.strPath.Mid(slash + 1) : link.strPath;
    if (link.nPageCount == 1)
        return name;
    CString text;
    text.Format("%s, p. %hd", static_cast<const char*>(name), static_cast<short>(link.nImagePage));
    return text;
}

} // namespace jx
