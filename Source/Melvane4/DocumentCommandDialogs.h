// The dialogs the score document's commands open: the MIDI-to-score
// options, the default tempo and the drum pattern made from the document.
#pragma once

namespace jx {

// Hands the document the dialogs, each run modally over the main window.
void InstallDocumentCommandDialogs();

} // namespace jx
