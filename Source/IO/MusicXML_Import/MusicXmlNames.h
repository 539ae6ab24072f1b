// The MusicXML words the writers of notes, notations and directions share.
#pragma once

#include <cstdint>

namespace jx {

// The "type" of a duration code (1 breve ... 9 128th); null for a code
// without one.
const char* MusicXmlNoteTypeName(int code);
// The text of an accidental code, its parentheses bit aside; null for a
// code without one.
const char* MusicXmlAccidentalName(std::uint8_t accidental);

} // namespace jx
