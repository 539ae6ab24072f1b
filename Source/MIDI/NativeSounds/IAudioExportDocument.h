// What the audio file writers need of the document whose MIDI rendition
// they turn into sound: its playback started and stopped (a writer that
// records playing audio), and the rendition saved as a Standard MIDI File
// (a writer that renders offline). The score document implements it; the
// sound devices below it never see the document itself.
#pragma once

#include "CString.h"

namespace jx {

class IAudioExportDocument {
public:
    // The document's play and stop commands; false when playback could not
    // start or stop.
    virtual bool StartPlayback() = 0;
    virtual bool StopPlayback() = 0;
    // Writes the played MIDI rendition to the path as a Standard MIDI File
    // without asking anything and without adding the file to the recent
    // files; false when nothing was written.
    virtual bool SaveMidiRendition(const CString& path) = 0;

protected:
    ~IAudioExportDocument() = default;
};

} // namespace jx
