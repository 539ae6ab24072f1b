// melvane-export --play: a score or MIDI file played in real time through
// the first SoundFont device.
#pragma once

#include <string>

// Plays the file to its end; the exit code of the program (0 played, 1 the
// file or the synthesizer failed). A non-empty audio driver replaces the
// device's FluidSynth audio driver for this run.
int PlayFile(int& argc, char** argv, const std::string& path, const std::string& audioDriver);
