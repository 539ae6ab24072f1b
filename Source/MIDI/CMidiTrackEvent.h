// The base of every event a MIDI measure holds: its status kind, its played
// and written offsets from the start of the measure column, the note group
// that generated it, the measure that holds it and the hit rectangles of
// the views that show it. Attaching to and detaching from a measure is one
// two-way protocol that either side may start.
#pragma once

#include "CMidiObject.h"
#include "CString.h"

#include <cstdint>
#include <map>
#include <memory>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiDurationEndEvent;
class CMidiEvent;
class CMidiFileBuffer;
class CMidiMeasure;
class CMidiNote;
class CMidiNoteGroup;
class CMidiParam;
class CMidiTrack;
class CMidiView;
class CMidiHitLink;

enum MidiStatus : int {
    midiNoteOff = 128,
    midiNoteOn = 144,
    midiKeyPressure = 160,
    midiControlChange = 176,
    midiProgramChange = 192,
    midiChannelPressure = 208,
    midiPitchBend = 224,
    midiSysEx = 240,
    midiSysCommon = 247,
    midiMeta = 255,
};

class CMidiTrackEvent : public CMidiObject {
public:
    explicit CMidiTrackEvent(MidiId id);
    ~CMidiTrackEvent() override;
    CMidiTrackEvent(const CMidiTrackEvent&) = delete;
    CMidiTrackEvent& operator=(const CMidiTrackEvent&) = delete;

    // ---- Virtual operations -------------------------------------------------------------
    // A copy of the same class, id, status, offsets and data; none here.
    virtual CMidiTrackEvent* Clone() const { return nullptr; }
    // The second key: controller number, meta type; 0 here.
    virtual int GetSubType() const { return 0; }
    virtual bool IsDurationEvent() const { return false; }
    // The channel event this is, or null: cheaper than a cast on the paths
    // every event takes into and out of its measure.
    virtual CMidiEvent* AsChannelEvent() { return nullptr; }
    // The same for notes and end events, which the file writer asks of
    // every event it writes.
    virtual CMidiNote* AsNote() { return nullptr; }
    virtual const CMidiDurationEndEvent* AsDurationEnd() const { return nullptr; }
    // The user event a generated event stands for.
    virtual CMidiTrackEvent* GetSourceEvent() { return this; }
    virtual bool SetTime(int offset);
    virtual bool SetWrittenTime(int offset);
    // False when the event already points at the measure.
    virtual bool SetMeasure(CMidiMeasure* measure);
    // False when the event is not in that measure.
    virtual bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt);
    // The short messages sent to an output in playback.
    virtual int GetMessageCount() const { return 1; }
    virtual std::uint32_t GetStatus(int index) const;
    // Status in the low byte, data 1, data 2; positive indexes start
    // messages, negative ones end messages.
    virtual std::uint32_t GetShortMessage(int index) const = 0;
    virtual CString GetDescription() const { return CString(); }
    // Appends the event's bytes in a Standard MIDI File (without the delta
    // time before them) in a mode; false when the buffer cannot grow.
    virtual bool WriteSmf(CMidiFileBuffer& buffer, int mode) const = 0;
    // Mode 0 plays everything; mode 1 (as written) leaves out what a note
    // group generated.
    virtual bool IsExported(int mode) const;
    // Rebinds a channel event to the instrument in force; nothing here.
    virtual void UpdateInstrument(CEditTransaction& /*transaction*/) {}
    // Moves the event to an absolute played tick as part of a step.
    virtual void ChangeTime(CEditTransaction& transaction, std::int64_t tick);
    // Deletes the event as part of a step.
    virtual void Delete(CEditTransaction& transaction);
    // A copy with the event's values and instrument inserted into the
    // measure at an offset in its column, as one step; none here.
    virtual CMidiTrackEvent* InsertCopy(CEditTransaction& /*transaction*/, CMidiMeasure& /*measure*/,
                                        int /*offset*/) const
    {
        return nullptr;
    }

    // ---- Editable parameters of the event's row (Params) ------------------------------------
    // The columns the event list shows for the event.
    virtual int GetParamCount() const { return 6; }
    // The parameter object of a column, owned by the caller; the base makes
    // the time of an event in a measure, and none otherwise.
    virtual std::unique_ptr<CMidiParam> CreateParam(int index);
    // Applies an edited parameter as one undoable step; whether it did.
    virtual bool ApplyParam(CEditTransaction& transaction, CMidiParam& param);
    // The column's caption.
    virtual CString GetParamName(int index) const;
    // The column's value text in a mode (1 written, else played).
    virtual CString GetParamText(int index, int mode) const;

    // ---- Fields -----------------------------------------------------------------------------
    int GetStatusValue() const { return m_nStatus; }
    void SetStatusValue(int status) { m_nStatus = status; }
    int GetOffset() const { return m_nOffset; }
    int GetWrittenOffset() const { return m_nWrittenOffset; }
    // The offset in a mode: written for mode 1, played otherwise.
    int GetOffset(int mode) const { return mode == 1 ? m_nWrittenOffset : m_nOffset; }
    void SetTimes(int offset, int writtenOffset);
    CMidiNoteGroup* GetGenerator() const { return m_pGenerator; }
    void SetGenerator(CMidiNoteGroup* group) { m_pGenerator = group; }
    CMidiMeasure* GetMeasure() const { return m_pMeasure; }
    CMidiTrack* GetTrack() const;
    CMidi* GetMidi() const;

    // Absolute ticks: the column's start plus the offset (the played one
    // needs a measure; the written one is 0 without).
    std::int64_t GetTime() const;
    std::int64_t GetWrittenTime() const;
    std::int64_t GetTime(int mode) const { return mode == 1 ? GetWrittenTime() : GetTime(); }

    // ---- Hit rectangles of the views ---------------------------------------------------------
    void SetHitRect(const CMidiView* view, CMidiHitLink* rect);
    CMidiHitLink* GetHitRect(const CMidiView* view) const;
    void RemoveHitRect(const CMidiView* view);

    // The status kind's text, empty for an unknown value.
    static CString GetMidiStatusName(int status);

protected:
    // The measure link alone, for the attach protocol of subclasses.
    void StoreMeasure(CMidiMeasure* measure) { m_pMeasure = measure; }
    // The stored offsets alone.
    void StoreOffset(int offset) { m_nOffset = offset; }
    void StoreWrittenOffset(int offset) { m_nWrittenOffset = offset; }

private:
    int m_nStatus = 0;
    int m_nOffset = 0;
    int m_nWrittenOffset = 0;
    CMidiNoteGroup* m_pGenerator = nullptr;
    // Made when a view first links the event: most events are never shown,
    // and an empty map in each one made every event larger to allocate.
    std::unique_ptr<std::map<const CMidiView*, CMidiHitLink*>> m_hitRects;
    CMidiMeasure* m_pMeasure = nullptr;
};

} // namespace jx
