/*
 * Hands a single note to the playback's echo and keeps its instrument claimed at the output router
 * meanwhile. PlayPreviewNote ends the old echo, claims the instrument and starts the new one;
 * PreviewEnded undoes the claim. Both share one static record, whose document pointer tells which
 * router call to undo.
 */
#include "Playback/MidiNotePreview.h"

#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiOutputRouter.h"
#include "Playback/CMidiPlayback.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>
#include <memory>

namespace jx {

namespace {

constexpr int kPreviewVelocity = 85;

struct PreviewNote {
    std::unique_ptr<CMidiNote> note;
    TListedInstrument* instrument = nullptr;
    CMidi* midi = nullptr;

    // Destroyed at the process's end while still held (playback never
    // released): the playback, ended later, must not reach the freed note.
    ~PreviewNote()
    {
        if (CMidiPlayback* playback = CMidiPlayback::Find(); playback && note && playback->GetEchoEvent() == note.get())
            playback->ForgetNoteEcho();
    }
};

PreviewNote& Preview()
{
    static PreviewNote preview;
    return preview;
}

// Ends whichever event the echo holds, without checking that it is the preview note.
void EndSoundingPreview()
{
    CMidiPlayback& playback = CMidiPlayback::Get();
    if (CMidiTrackEvent* echo = playback.GetEchoEvent())
        playback.EndNoteEcho(echo);
}

} // namespace

void PlayPreviewNote(int pitch, int duration, TListedInstrument* instrument, bool hold, CMidi* midi)
{
    // Must precede the replacement below, which frees the old note the echo may still point to.
    EndSoundingPreview();
    if (duration < 1 && !hold)
        return;
    PreviewNote& preview = Preview();
    if (preview.note)
        preview.note->SetInstrument(nullptr);
    // A held note may come with a duration below 0, which is raised to 0.
    preview.note = std::make_unique<CMidiNote>(0, pitch, kPreviewVelocity, 0, std::max(duration, 0));
    preview.instrument = instrument;
    preview.midi = instrument ? midi : nullptr;
    if (instrument) {
        preview.note->SetInstrument(instrument);
        if (midi)
            CMidiOutputRouter::Get().RegisterInstruments(*midi);
        else
            CMidiOutputRouter::Get().AcquireInstrument(*instrument);
    }
    CMidiPlayback::Get().StartNoteEcho(preview.note.get(), hold);
}

void StopPreviewNote()
{
    EndSoundingPreview();
}

void PreviewEnded(CMidiTrackEvent* event)
{
    PreviewNote& preview = Preview();
    // Foreign events are ignored, and the cleared instrument turns a repeated report into a no-op,
    // so a claim is released only once.
    if (!event || event != preview.note.get() || !preview.instrument)
        return;
    if (preview.midi)
        CMidiOutputRouter::Get().ReleaseInstruments(*preview.midi);
    else
        CMidiOutputRouter::Get().ReleaseInstrument(*preview.instrument);
    preview.note->SetInstrument(nullptr);
    preview.instrument = nullptr;
    preview.midi = nullptr;
}

bool IsPreviewOfDocument(const CMidi& midi)
{
    const PreviewNote& preview = Preview();
    if (!preview.instrument || CMidiPlayback::Get().GetEchoEvent() != preview.note.get())
        return false;
    if (preview.midi == &midi)
        return true;
    // A preview started without a document still counts when its instrument is in this document's
    // list.
    const CMidiInstrumentList* list = midi.GetInstrumentList();
    return list && list->Contains(preview.instrument);
}

} // namespace jx
