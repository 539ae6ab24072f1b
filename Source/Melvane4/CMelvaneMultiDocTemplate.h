// The template of score documents.
#pragma once

#include "Document/CMultiExtDocTemplate.h"

namespace jx {

class CMelvaneMultiDocTemplate : public CMultiExtDocTemplate {
    DECLARE_DYNAMIC(CMelvaneMultiDocTemplate)

public:
    using CMultiExtDocTemplate::CMultiExtDocTemplate;
};

} // namespace jx
