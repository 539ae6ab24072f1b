/*
 * Keeps one file-wide pointer that the constructor sets, GetCurrent hands out and the destructor
 * clears.
 */
#include "CMidi2ScoreContext.h"

#include "Tables/CPageFormat.h"

#include <cassert>

namespace jx {

namespace {

CMidi2ScoreContext* g_pCurrentContext = nullptr;

} // namespace

CMidi2ScoreContext::CMidi2ScoreContext() : m_pPageFormat(std::make_unique<CPageFormat>())
{
    assert(!g_pCurrentContext && "one MIDI-to-score conversion at a time");
    g_pCurrentContext = this;
}

CMidi2ScoreContext::~CMidi2ScoreContext()
{
    // If a later context has taken the pointer over, this one must not clear it.
    if (g_pCurrentContext == this)
        g_pCurrentContext = nullptr;
}

CMidi2ScoreContext* CMidi2ScoreContext::GetCurrent()
{
    return g_pCurrentContext;
}

} // namespace jx
