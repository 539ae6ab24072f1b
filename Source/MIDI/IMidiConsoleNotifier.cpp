#include "IMidiConsoleNotifier.h"

namespace jx {

namespace {
MidiConsoleHandler g_consoleHandler = nullptr;
} // namespace

void SetMidiConsoleHandler(MidiConsoleHandler handler) { g_consoleHandler = handler; }

void NotifyMidiConsole(int code)
{
    if (g_consoleHandler)
        g_consoleHandler(code);
}

} // namespace jx
