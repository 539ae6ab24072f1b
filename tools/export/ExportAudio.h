// melvane-export FILE OUT.wav|OUT.mp3: a score or MIDI file rendered
// offline through FluidSynth with the first SoundFont device's settings,
// written as a WAV file or encoded to MP3 with the MP3 preferences'
// defaults.
#pragma once

#include <string>

// True for the extensions ExportAudio writes: ".wav" and ".mp3".
bool IsAudioOutput(const std::string& path);
// The exit code of the program: 0 written, 1 the input, the SoundFont, the
// rendering or the encoding failed. The output appears only when the whole
// file was made; a file already there stays until then. A non-empty
// SoundFont replaces the device's list for this run.
int ExportAudio(int& argc, char** argv, const std::string& input, const std::string& output,
                const std::string& soundfont);
