/*
 * Keeps one console pointer for the whole program, without owning it, and forwards calls to it
 * while it is set.
 */
#include "IMidiConsoleNotifier.h"

namespace jx {

namespace {
IMidiConsole* g_midiConsole = nullptr;
} // namespace

void SetMidiConsole(IMidiConsole* console) { g_midiConsole = console; }

IMidiConsole* GetMidiConsole() { return g_midiConsole; }

void NotifyMidiConsole(CDocument* document, int code, const void* data)
{
    if (g_midiConsole)
        g_midiConsole->Notify(document, code, data);
}

void NotifyMidiConsole(int code) { NotifyMidiConsole(nullptr, code, nullptr); }

void ConsoleUpdatePosition(CMidi* midi)
{
    // Position updates also need a MIDI object; Notify passes a null document on.
    if (g_midiConsole && midi)
        g_midiConsole->UpdatePosition(midi);
}

} // namespace jx
