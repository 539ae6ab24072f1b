// The playback console's generated form: tempo and defaults, transposition,
// master volume, position, transport, and the track list below.
#pragma once

namespace jx {

class JXQtUI;

JXQtUI* NewMidiConsoleForm();

} // namespace jx
