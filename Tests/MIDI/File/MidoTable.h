// The table an independent reader (Debian's python3-mido) makes of a MIDI
// file, and the same table made from a document read by our reader.
#pragma once

#include "File/SmfBytes.h"

#include <QString>

#include <string>

namespace jx {
class CMidi;
}

namespace jx::test {

// "format F tracks N", "track i ends yes|no" per track, then every note as
// "onset pitch channel duration" in order. Empty with `skipped` set when
// python3-mido is missing.
std::string MidoTable(const QString& path, bool& skipped);
// The same from our own reading: the file's chunks and the document's notes.
std::string OwnTable(const SmfData& bytes, const CMidi& midi);
// Writes the bytes to a file in the test's temporary folder.
QString WriteTemporary(const SmfData& bytes, const QString& name);

} // namespace jx::test
