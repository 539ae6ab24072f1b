/*
 * Passes requests to the installed console through one unowned global pointer; without a console,
 * binding does nothing and the query gives null.
 */
#include "IMiniConsole.h"

namespace jx {

namespace {
IMiniConsole* g_miniConsole = nullptr;
} // namespace

void SetMiniConsole(IMiniConsole* console) { g_miniConsole = console; }

IMiniConsole* GetMiniConsole() { return g_miniConsole; }

void SetMiniConsoleMidi(CMidi* midi)
{
    if (g_miniConsole != nullptr)
        g_miniConsole->BindMidi(midi);
}

CMidi* GetMiniConsoleMidi() { return g_miniConsole != nullptr ? g_miniConsole->GetMidi() : nullptr; }

} // namespace jx
