// A plug-in's audio recording follows the program's playback window: it
// records while the window plays, and its progress is the player's position
// through the document's play range. The recorder asks from its worker
// thread; the window keeps what it reads safe to read there.
#pragma once

namespace jx {

class IWaveRecordingPlayback;

// The program's source, the one the plug-in device's recordings use.
IWaveRecordingPlayback& PlaybackRecordingSource();
// Hands the source to the plug-in device (null: takes it back, at exit).
void InstallPlaybackRecordingSource(bool install);

} // namespace jx
