#include "MidiThread.h"

#ifndef NDEBUG
#include <cassert>
#include <thread>

namespace jx {

void AssertMidiThread()
{
    static const std::thread::id owner = std::this_thread::get_id();
    assert(owner == std::this_thread::get_id() && "the MIDI model is changed off the user-interface thread");
}

} // namespace jx
#endif
