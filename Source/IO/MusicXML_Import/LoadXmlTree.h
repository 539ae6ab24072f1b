// Fills an element tree from an XML file with the Expat parser, safely for
// files from anywhere: nothing outside the file is ever read (no external
// entity or DTD is loaded, parameter entities are not parsed), entity
// expansion bombs are refused, and so are files above a size limit.
#pragma once

#include "CString.h"
#include "XmlTree.h"

#include <cstdint>

namespace jx {

// Files larger than this are refused before parsing; the text and attribute
// values the tree keeps may not grow beyond it through entities either.
constexpr std::int64_t kXmlTreeMaxBytes = std::int64_t(64) << 20;

// Parses the file into the tree; true when the whole file is well-formed XML.
// On failure the reason (Expat's error text with line and column, or what
// was wrong with the file) goes to pError; the nodes made so far stay in the
// tree and go with it.
bool LoadXmlTree(CJXXmlTree& tree, const CString& path, CString* pError = nullptr);

} // namespace jx
