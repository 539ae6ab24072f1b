// Checks an exported file offline against the committed MusicXML 4.0 schema
// and the partwise DTD (which also checks that every id reference names a
// declared id). The empty string when both pass, else what the validator
// said.
#pragma once

#include <string>

namespace jx::test {

std::string CheckMusicXmlFile(const std::string& path);

} // namespace jx::test
