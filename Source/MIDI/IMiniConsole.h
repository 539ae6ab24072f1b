// The mini console as the MIDI side sees it: the player reports where it
// stands and when its playing state changes, and documents bind and unbind
// their rendition. The main window installs its console while it exists;
// until then nothing listens and nothing is bound.
#pragma once

namespace jx {

class CMidi;

class IMiniConsole {
public:
    virtual ~IMiniConsole() = default;
    // The player of the MIDI moved its position.
    virtual void OnPlayerPosition(CMidi* midi) = 0;
    // The playing state of the MIDI changed (document hint 13).
    virtual void OnPlayState(CMidi* midi) = 0;
    virtual void BindMidi(CMidi* midi) = 0;
    virtual CMidi* GetMidi() const = 0;
};

void SetMiniConsole(IMiniConsole* console);
IMiniConsole* GetMiniConsole();

// Binds the console to the MIDI; null only unbinds.
void SetMiniConsoleMidi(CMidi* midi);
// Null without a console.
CMidi* GetMiniConsoleMidi();

} // namespace jx
