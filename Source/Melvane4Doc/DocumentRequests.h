// The application's word of request bits. A command that wants a special
// new document (recognition, MIDI converted into a score, a recovery file, a
// MIDI document) sets its bit and lets the score template make a document;
// the new document consumes the bit instead of taking arguments. The
// application binds the word it keeps; until it does, the process has one
// word of its own here.
#pragma once

#include <cstdint>

namespace jx {

class CDrumData;

enum DocumentRequest : std::uint32_t {
    requestRecognize = 0x1,
    requestConvertMidi = 0x2,
    // The application is busy with a change of a score: every document
    // reports busy, and its views wait instead of drawing.
    requestBusy = 0x10,
    // File operations that ask nothing: no question about missing page
    // images when opening.
    requestQuietFiles = 0x400,
    requestRecovery = 0x10000,
    requestEmptyMidi = 0x20000,
    // The next MIDI overview created converts its document into a score.
    requestOverviewConverts = 0x80000,
    // A document for the drum pattern: recording a new one, or editing the
    // application's pattern under edit.
    requestDrumPatternRecord = 0x100000,
    requestDrumPatternEdit = 0x200000,
};

// What a failed or cancelled recognition clears.
constexpr std::uint32_t kRecognitionRequests = 0xA033;

std::uint32_t& ApplicationRequests();
// The application's own word; null returns to the process's word.
void BindApplicationRequests(std::uint32_t* word);
// The drum pattern under edit, kept by the application in the same way.
CDrumData& ApplicationDrumPattern();
void BindApplicationDrumPattern(CDrumData* pattern);

inline bool HasApplicationRequest(std::uint32_t bits) { return (ApplicationRequests() & bits) != 0; }
inline void ClearApplicationRequests(std::uint32_t bits) { ApplicationRequests() &= ~bits; }
inline void SetApplicationRequests(std::uint32_t bits) { ApplicationRequests() |= bits; }

// The application's busy flag for the scope; one set already stays set.
class CApplicationBusy {
public:
    CApplicationBusy() : m_bOwn(!HasApplicationRequest(requestBusy)) { SetApplicationRequests(requestBusy); }
    ~CApplicationBusy()
    {
        if (m_bOwn)
            ClearApplicationRequests(requestBusy);
    }
    CApplicationBusy(const CApplicationBusy&) = delete;
    CApplicationBusy& operator=(const CApplicationBusy&) = delete;

private:
    bool m_bOwn;
};

} // namespace jx
