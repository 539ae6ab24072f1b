// Whether score edits reach the MIDI rendition at all. It is off until the
// first score is attached; the rebuild of score measures from edited MIDI
// measures turns it off while it writes into the score, so that its own
// edits are not rendered back.
#pragma once

namespace jx {

extern bool MidiScoreSyncEnabled;

// Turns the switch off for its lifetime and back to what it was.
class CMidiScoreSyncPause {
public:
    CMidiScoreSyncPause() : m_bWas(MidiScoreSyncEnabled) { MidiScoreSyncEnabled = false; }
    ~CMidiScoreSyncPause() { MidiScoreSyncEnabled = m_bWas; }
    CMidiScoreSyncPause(const CMidiScoreSyncPause&) = delete;
    CMidiScoreSyncPause& operator=(const CMidiScoreSyncPause&) = delete;

private:
    bool m_bWas;
};

} // namespace jx
