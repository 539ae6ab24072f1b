// The maker of the audio file of an audio export. Subclasses differ in how
// the sound is made: rendered offline from the document's MIDI rendition,
// or recorded while the document plays.
#pragma once

namespace jx {

class CProgressInterface;
class IAudioExportDocument;

class CAudioFileWriter {
public:
    virtual ~CAudioFileWriter() = default;

    // Runs on the user-interface thread before Write: starts the document's
    // playback, which a recording writer takes its sound from; true.
    virtual bool Prepare(IAudioExportDocument* document);
    // After a failed or cancelled Write: stops the playback; true.
    virtual bool Abort(IAudioExportDocument* document);
    // Produces the file on the progress runner's worker, reporting progress
    // and stopping when the progress reports cancel.
    virtual void Write(CProgressInterface* progress) = 0;
};

} // namespace jx
