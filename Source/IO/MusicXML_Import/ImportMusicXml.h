// Opening a MusicXML file as a score: the import runs behind the progress
// dialog, and a file that cannot be read is reported to the user.
#pragma once

#include "CString.h"

namespace jx {

class CScore;
class CScoreDocumentCore;

// Reads the partwise MusicXML file into the score of the document as one new
// part, on a progress runner. On failure the user sees one message with the
// file name and the reason, the score keeps no trace of the import, and the
// result is false.
bool ImportMusicXml(CScore& score, CScoreDocumentCore& document, const CString& path);

} // namespace jx
