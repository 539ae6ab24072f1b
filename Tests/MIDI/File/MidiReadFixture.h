// A MIDI-only document that files are read into, with the read result as
// text: each track's notes as "pitch@tick+length" (tie chains as one note).
#pragma once

#include "CMidi.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileReader.h"
#include "File/SmfBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
class CMidiTrack;
}

namespace jx::test {

class MidiReadFixture : public ::testing::Test {
protected:
    MidiReadFixture() { midi.SetDocument(&document); }

    // Reads the bytes, held to the heap bound below; the error text and the
    // message are kept.
    bool Read(const SmfData& bytes);
    static std::string Notes(const CMidiTrack& track);
    // Every note of the document in file order of parts and tracks.
    std::string AllNotes() const;

public:
    static CString Text(UINT id);
    // Reads the reader's loaded bytes into `into`, checking that the read
    // asks for less than 100 MB of heap, whatever the file holds.
    static bool BoundedRead(CMidiFileReader& reader, CMidi& into);

protected:
    CScoreDocumentCore document;
    CMidi midi;
    CString error;
    CString message;
};

} // namespace jx::test
