/*
 * Checks in debug builds that the caller is on the thread of the first check or on the one whose
 * id an admission object has stored.
 */
#include "MidiThread.h"

#include <atomic>
#include <cassert>
#include <thread>

namespace jx {

namespace {

// A default id matches no running thread, so it stands for nobody admitted.
std::atomic<std::thread::id> g_admittedMidiThread{};

} // namespace

#ifndef NDEBUG
void AssertMidiThread()
{
    static const std::thread::id owner = std::this_thread::get_id();
    const std::thread::id self = std::this_thread::get_id();
    assert((owner == self || g_admittedMidiThread.load() == self)
           && "the MIDI model is changed off the user-interface thread");
}
#endif

CMidiThreadAdmission::CMidiThreadAdmission()
{
    g_admittedMidiThread.store(std::this_thread::get_id());
}

CMidiThreadAdmission::~CMidiThreadAdmission()
{
    g_admittedMidiThread.store(std::thread::id());
}

} // namespace jx
