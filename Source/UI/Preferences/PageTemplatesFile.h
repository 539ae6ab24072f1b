// The user's page templates: the named page formats the document page setup
// offers, kept in "pages.jxp" in the "Pages" folder of the application-data
// folder. The file is a score stream without the score's header: the string
// "VER 008", a count byte and one page-format record per template.
#pragma once

#include "CString.h"
#include "Tables/CPageFormat.h"

#include <vector>

namespace jx {

using CPageTemplates = std::vector<CPageFormat>;

// The count is one byte: a collection this large is full.
constexpr std::size_t kPageTemplatesMax = 255;

// The file's path; with createFolders the folders along it are made first.
CString GetPageTemplatesPath(bool createFolders);
// The file's templates, or the built-in ones when there is no file or its
// header is not ours. A file cut short keeps the complete records before the
// cut.
void LoadPageTemplates(CPageTemplates& templates);
// The whole collection; a failed write leaves the previous file as it was.
bool SavePageTemplates(const CPageTemplates& templates);
// The 24 built-in templates: A4, Letter and Legal, portrait then landscape,
// each with a header page, a centred page, a left and a right page.
void SetBuiltInPageTemplates(CPageTemplates& templates);

} // namespace jx
