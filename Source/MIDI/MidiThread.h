// The MIDI model lives on the user-interface thread and takes no locks:
// debug builds check that every change comes from the thread that made the
// first one.
#pragma once

namespace jx {

#ifdef NDEBUG
inline void AssertMidiThread() {}
#else
void AssertMidiThread();
#endif

} // namespace jx
