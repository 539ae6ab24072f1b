// The dialogs the score document's commands open: the MIDI-to-score
// options, the default tempo, the drum pattern made from the document, the
// play range window and the metronome settings; and the documents' refresh
// after the playback devices changed.
#pragma once

namespace jx {

// Hands the document the dialogs, each run modally over the main window.
void InstallDocumentCommandDialogs();

} // namespace jx
