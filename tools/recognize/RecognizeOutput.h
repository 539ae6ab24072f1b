// What melvane-recognize writes: the score (LNF or MusicXML by the output's
// extension) and the token file, each through a temporary file that takes
// the output's name only when it was written whole.
#pragma once

#include <string>

class QJsonArray;

namespace jx {

class CScore;

// False, with the line to print, when the output's folder is missing or
// cannot be written, or the output is a folder.
bool CanWriteOutput(const std::string& path, std::string& error);
// A score of several parts writes one MusicXML file per part, named as the
// program's export names them.
bool WriteScore(CScore& score, const std::string& path, std::string& error);
bool WriteTokens(const QJsonArray& pages, const std::string& path, std::string& error);

} // namespace jx
