// What the MIDI side tells the playback console: a code for what changed
// (13 play state, 14 tempo, 15 volume, 16 pan, 17 transposition, 18 program,
// and the document's view hints) and, while it plays, where the player is.
// The console installs itself while it exists; until then nothing listens.
#pragma once

namespace jx {

class CDocument;
class CMidi;

class IMidiConsole {
public:
    virtual ~IMidiConsole() = default;
    virtual void Notify(CDocument* document, int code, const void* data) = 0;
    virtual void UpdatePosition(CMidi* midi) = 0;
    // The MIDI data it shows; null for none.
    virtual CMidi* GetConsoleMidi() const = 0;
    // The MIDI data it shows goes away.
    virtual void ForgetMidi(CMidi* midi) = 0;
    // Closes the console window (and deletes the console).
    virtual void CloseConsole() = 0;
    // The output devices changed: the console closes and opens again, on
    // the active document's data.
    virtual void ReopenConsole() {}
};

void SetMidiConsole(IMidiConsole* console);
IMidiConsole* GetMidiConsole();

void NotifyMidiConsole(CDocument* document, int code, const void* data);
void NotifyMidiConsole(int code);
void ConsoleUpdatePosition(CMidi* midi);

} // namespace jx
