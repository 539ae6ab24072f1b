// A multi-document template whose files may carry any one of the extensions
// listed, separated by ';', in its filter-extension document string.
#pragma once

#include "Document/CDocTemplate.h"

namespace jx {

class CMultiExtDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CMultiExtDocTemplate)

public:
    CMultiExtDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                         const CRuntimeClass* pViewClass);
    ~CMultiExtDocTemplate() override;

    // Already open (5), any listed extension (4), else foreign (3).
    Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) override;
};

} // namespace jx
