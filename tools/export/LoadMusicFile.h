// Reading the file a melvane-export command works on: a score file, whose
// MIDI rendition is attached, a MusicXML file read into a score as the
// program opens it, or a Standard MIDI File.
#pragma once

#include <string>

namespace jx {
class CMidi;
class CScore;
class CScoreDocumentCore;
} // namespace jx

// By the file name's extension.
bool IsMidiFile(const std::string& path);
bool IsMusicXmlFile(const std::string& path);
// Loads the file into the MIDI document (and the score, for a score file);
// false, with the reason on standard error, when it cannot be read. A
// score's MIDI rendition stays attached until the caller detaches it.
bool LoadMusicFile(const std::string& path, jx::CScoreDocumentCore& document, jx::CScore& score, jx::CMidi& midi);
