// A multi-document template matching any one of several extensions.
#include "Document/CMultiExtDocTemplate.h"

#include "AfxPath.h"
#include "Document/CDocument.h"

namespace jx {

// Rates how well a file fits this template by looking for it among the open documents, then
// comparing its extension with each piece of the ';' list, so that a listed type outranks a
// foreign one.
IMPLEMENT_DYNAMIC(CMultiExtDocTemplate, CMultiDocTemplate)

CMultiExtDocTemplate::CMultiExtDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiExtDocTemplate::~CMultiExtDocTemplate() = default;

CDocTemplate::Confidence CMultiExtDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = FindOpenDocument(lpszPathName);
    if (rpDocMatch != nullptr)
        return yesAlreadyOpen;
    const CString path(lpszPathName);
    const int dot = path.ReverseFind('.');
    // The dot stays in the result, so the listed pieces need theirs too: "a.TXT" gives ".TXT",
    // which matches ".txt".
    const CString extension = dot >= 0 ? path.Mid(dot) : CString();
    CString extensions;
    if (!GetDocString(extensions, filterExt) || extensions.IsEmpty())
        return yesAttemptForeign;
    int start = 0;
    while (start <= extensions.GetLength()) {
        int end = extensions.Find(';', start);
        if (end < 0)
            end = extensions.GetLength();
        const CString piece = extensions.Mid(start, end - start);
        // Empty pieces are skipped, or a stray ';' would claim every path without a dot.
        if (!piece.IsEmpty() && piece.CompareNoCase(extension) == 0)
            return yesAttemptNative;
        start = end + 1;
    }
    return yesAttemptForeign;
}

} // namespace jx
