// The MIDI model lives on the user-interface thread and takes no locks:
// debug builds check that every change comes from the thread that made the
// first one. While a modal progress dialog blocks the user interface, the
// progress worker of a MIDI-to-score conversion is admitted for its run.
#pragma once

namespace jx {

#ifdef NDEBUG
inline void AssertMidiThread() {}
#else
void AssertMidiThread();
#endif

// Admits the calling thread to the MIDI model for its lifetime (one at a
// time); the user-interface thread must be waiting meanwhile.
class CMidiThreadAdmission {
public:
    CMidiThreadAdmission();
    ~CMidiThreadAdmission();
    CMidiThreadAdmission(const CMidiThreadAdmission&) = delete;
    CMidiThreadAdmission& operator=(const CMidiThreadAdmission&) = delete;
};

} // namespace jx
