// What the output router tells the MIDI console: a code for what changed
// (15 volume, 16 pan, 17 transposition, 18 program). The console installs
// its handler while it exists; until then nothing listens.
#pragma once

namespace jx {

using MidiConsoleHandler = void (*)(int code);

void SetMidiConsoleHandler(MidiConsoleHandler handler);
void NotifyMidiConsole(int code);

} // namespace jx
