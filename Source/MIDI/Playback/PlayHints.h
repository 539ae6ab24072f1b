// The hints through which playback tells the document's views where it
// stands: a note that starts or ends sounding, and the play position.
#pragma once

#include "CObject.h"
#include "Iterators/MidiPosition.h"

#include <cstdint>
#include <vector>

namespace jx {

class CMidi;
class CMidiNote;
class CMidiPart;
class CMidiTrackEvent;

enum PlayHintCode : int {
    playHintHighlight = 1,
    playHintTime = 2,
    // Playback started, stopped or rewound; sent without a hint object.
    playHintState = 13,
};

class CPlayHighlight : public CObject {
    DECLARE_DYNAMIC(CPlayHighlight)
public:
    CPlayHighlight(const MidiPosition& position, bool on);

    const MidiPosition& GetPosition() const { return m_position; }
    // A note-off stands for the note it ends.
    CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    // Null when the event is not (played for) a note.
    CMidiNote* GetNote() const { return m_pNote; }
    bool IsOn() const { return m_bOn; }

private:
    MidiPosition m_position;
    CMidiTrackEvent* m_pEvent = nullptr;
    CMidiNote* m_pNote = nullptr;
    bool m_bOn;
};

class CPlayTimeHint : public CObject {
    DECLARE_DYNAMIC(CPlayTimeHint)
public:
    CPlayTimeHint(CMidi* midi, std::vector<std::int32_t> partTimes, std::int32_t performanceTime, bool playing)
        : m_pMidi(midi), m_partTimes(std::move(partTimes)), m_nPerformanceTime(performanceTime), m_bPlaying(playing)
    {
    }

    CMidi* GetMidi() const { return m_pMidi; }
    // The part's written position: -1 none yet, -2 its performance ended;
    // -1 for a null part.
    std::int32_t GetPartTime(const CMidiPart* part) const;
    const std::vector<std::int32_t>& GetPartTimes() const { return m_partTimes; }
    std::int32_t GetPerformanceTime() const { return m_nPerformanceTime; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsScrubMode() const { return m_bScrubMode; }
    bool IsForward() const { return m_bForward; }
    void SetScrub(bool scrubMode, bool forward)
    {
        m_bScrubMode = scrubMode;
        m_bForward = forward;
    }

private:
    CMidi* m_pMidi;
    std::vector<std::int32_t> m_partTimes;
    std::int32_t m_nPerformanceTime;
    bool m_bPlaying;
    bool m_bScrubMode = false;
    bool m_bForward = true;
};

} // namespace jx
