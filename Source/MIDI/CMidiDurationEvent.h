// An event with a length (a note) and the end event that stands for its
// note-off in the measure's list. The end event lives in the start's
// measure, after it, at start + duration; a negative duration means no end
// event.
#pragma once

#include "CMidiEvent.h"

namespace jx {

class CMidiDurationEndEvent;

class CMidiDurationEvent : public CMidiEvent {
public:
    CMidiDurationEvent(MidiId id, int endStatus) : CMidiEvent(id), m_nEndStatus(endStatus) {}
    ~CMidiDurationEvent() override;

    bool IsDurationEvent() const override { return true; }
    bool SetTime(int offset) override;
    bool SetWrittenTime(int offset) override;
    bool SetMeasure(CMidiMeasure* measure) override;
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;

    // Makes, keeps or frees the end event after a change of measure or
    // duration.
    virtual void UpdateEndEvent();
    // The bytes of the end message in a file.
    virtual bool WriteEndSmf(CMidiFileBuffer& buffer, int mode) const = 0;
    virtual void SetDuration(int ticks);
    virtual void SetWrittenDuration(int ticks);

    int GetEndStatus() const { return m_nEndStatus; }
    CMidiDurationEndEvent* GetEndEvent() const { return m_pEndEvent; }
    int GetDuration() const { return m_nDuration; }
    int GetWrittenDuration() const { return m_nWrittenDuration; }
    int GetDuration(int mode) const { return mode == 1 ? m_nWrittenDuration : m_nDuration; }
    void SetTimeAndDuration(int offset, int duration);
    void SetDurations(int duration, int writtenDuration);
    // Detaches and deletes the end event.
    void RemoveEndEvent();
    // A new end event with the document's next id and offsets from this event.
    CMidiDurationEndEvent* CreateEndEvent() const;
    // Pairs the two (end may be none); the end takes its offsets from the
    // start and its place after it.
    static void SetEndEvent(CMidiDurationEvent& start, CMidiDurationEndEvent* end);

    // Unpairs the end event (which stays where it is) and hands it over.
    CMidiDurationEndEvent* ReleaseEndEvent();

private:
    friend class CMidiDurationEndEvent;
    // The end's played offset from the start, re-placed after it.
    void PlaceEndEvent();

    int m_nEndStatus;
    CMidiDurationEndEvent* m_pEndEvent = nullptr;
    int m_nDuration = 0;
    int m_nWrittenDuration = 0;
};

class CMidiDurationEndEvent : public CMidiTrackEvent {
public:
    CMidiDurationEndEvent(MidiId id, CMidiDurationEvent* start, int endStatus);
    ~CMidiDurationEndEvent() override;

    // The note's parameters go to the first note of its tie chain; the
    // time moves the chain's end.
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;

    const CMidiDurationEndEvent* AsDurationEnd() const override { return this; }
    int GetMessageCount() const override;
    std::uint32_t GetStatus(int index) const override;
    std::uint32_t GetShortMessage(int index) const override;
    bool IsExported(int mode) const override;
    // The end message of the start, or of the alternate start when the
    // start is left out of the mode.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;

    CMidiDurationEvent* GetStart() const { return m_pStart; }
    // The first note of a tie chain whose end this is, when the chain's last
    // note is another note.
    CMidiDurationEvent* GetAlternateStart() const { return m_pAlternateStart; }
    void SetAlternateStart(CMidiDurationEvent* start) { m_pAlternateStart = start; }
    // The event whose end message a file gets in the mode.
    CMidiDurationEvent* GetWritingStart(int mode) const;

private:
    friend class CMidiDurationEvent;

    CMidiDurationEvent* m_pStart;
    CMidiDurationEvent* m_pAlternateStart = nullptr;
};

} // namespace jx
