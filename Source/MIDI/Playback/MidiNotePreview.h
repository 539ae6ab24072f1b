// The one note that sounds while the user enters or clicks notes: a new
// preview ends the one before; the instrument holds a channel only while
// its note sounds.
#pragma once

namespace jx {

class CMidi;
class CMidiTrackEvent;
struct TListedInstrument;

// `midi` is the document the instrument belongs to, or null for an
// instrument of no document. A duration below 1 without hold only ends the
// sounding preview; with hold the note sounds until the next preview or
// StopPreviewNote.
void PlayPreviewNote(int pitch, int duration, TListedInstrument* instrument, bool hold, CMidi* midi = nullptr);
void StopPreviewNote();
// From the note echo for every event it ended.
void PreviewEnded(CMidiTrackEvent* event);
bool IsPreviewOfDocument(const CMidi& midi);

} // namespace jx
