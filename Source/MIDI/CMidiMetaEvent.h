// Meta events: the base with its meta type and its data bytes as a file
// holds them, the end-of-track event that closes every track, and the
// tempo.
#pragma once

#include "CMidiTrackEvent.h"

#include <vector>

namespace jx {

enum MidiMetaType : int {
    midiMetaSequenceNumber = 0,
    midiMetaText = 1,
    midiMetaCopyright = 2,
    midiMetaTrackName = 3,
    midiMetaInstrumentName = 4,
    midiMetaLyric = 5,
    midiMetaMarker = 6,
    midiMetaCuePoint = 7,
    midiMetaProgramName = 8,
    midiMetaDeviceName = 9,
    midiMetaChannelPrefix = 32,
    midiMetaPortPrefix = 33,
    midiMetaSMPTE = 84,
    midiMetaEndOfTrack = 47,
    midiMetaTempo = 81,
    midiMetaTimeSignature = 88,
    midiMetaKeySignature = 89,
    midiMetaSequencerSpecific = 127,
};

class CMidiMetaEvent : public CMidiTrackEvent {
public:
    CMidiMetaEvent(MidiId id, int type);

    int GetSubType() const override { return m_nType; }
    int GetMessageCount() const override { return 0; }
    std::uint32_t GetStatus(int /*index*/) const override { return midiMeta; }
    std::uint32_t GetShortMessage(int /*index*/) const override { return 0; }
    int GetType() const { return m_nType; }

    // The data bytes that follow FF, the type and the length in a file
    // (the reader has read those); false when they do not fit the type.
    virtual bool ReadData(int length, CMidiFileBuffer& reader) = 0;
    // The data bytes of the first meta event the file holds for this one.
    virtual std::vector<std::uint8_t> GetData() const;
    // Reads the bytes as a file's data of this type.
    virtual bool SetData(const std::vector<std::uint8_t>& bytes);
    // Whether a score meta item stands behind the event: its changes then
    // go to the item.
    bool HasScoreMetaItem() const;
    // The score meta item takes the event's data in one undoable change and
    // renders the event again; false without one.
    bool RefreshScorePartner(CEditTransaction& transaction);
    // Without a score partner: the step "Delete midi event" around the
    // base delete.
    void Delete(CEditTransaction& transaction) override;

    // Row 0 the meta type's name; every row from 5 on is captioned "Value".
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // The row-0 name of a meta type ("# Tempo" ...).
    static CString GetMetaTypeName(int type);

protected:
    // The column's first measure, where tempo and time signature events
    // sit whichever track's measure they are given to.
    static CMidiMeasure* FirstMeasureOfColumn(CMidiMeasure* measure);

    // FF, the type, the length, the bytes.
    bool WriteMeta(CMidiFileBuffer& buffer, const std::uint8_t* bytes, int length) const;

private:
    int m_nType;
};

// The end of a track. Leaving its measure for good, it makes the track
// forget it; moving it never asks the track to bring it up to date again.
class CMidiMetaEOT : public CMidiMetaEvent {
public:
    explicit CMidiMetaEOT(MidiId id) : CMidiMetaEvent(id, midiMetaEndOfTrack) {}

    // One step "Insert midi event": a new end of track at the offset.
    static CMidiMetaEOT* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset);

    CMidiTrackEvent* Clone() const override;
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool ReadData(int /*length*/, CMidiFileBuffer& /*reader*/) override { return true; }
    void ChangeTime(CEditTransaction& transaction, std::int64_t tick) override;
    void Delete(CEditTransaction& transaction) override;
};

// Microseconds per quarter note; its driver message (137) sets the player's
// tempo, and a negative index gives back the tempo in force before it.
class CMidiTempo : public CMidiMetaEvent {
public:
    static constexpr std::uint32_t kDriverTempo = 137;

    explicit CMidiTempo(MidiId id, std::int32_t microsecondsPerQuarter = 500000)
        : CMidiMetaEvent(id, midiMetaTempo), m_nTempo(microsecondsPerQuarter)
    {
    }

    CMidiTrackEvent* Clone() const override;
    // Tempo events sit in the first measure of their column.
    bool SetMeasure(CMidiMeasure* measure) override;
    // Deleting the document's default tempo event makes the document
    // forget it first.
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;
    int GetMessageCount() const override { return 1; }
    std::uint32_t GetShortMessage(int index) const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // Three bytes, most significant first.
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A new tempo at the offset in the measure's column, as one step; null
    // when it cannot be found afterwards.
    static CMidiTempo* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                              std::int32_t microsecondsPerQuarter);
    // Undoable; nothing when unchanged.
    void ChangeTempo(CEditTransaction& transaction, std::int32_t microsecondsPerQuarter);
    // The document whose default tempo this event is, set by the document
    // (its measure's links may be gone by the time the event is deleted).
    CMidi* GetDefaultOf() const { return m_pDefaultOf; }
    void SetDefaultOf(CMidi* midi) { m_pDefaultOf = midi; }
    // The default tempo event when another tempo stands at its tick: that
    // one holds, and a file needs only it.
    bool IsOverriddenDefault() const;
    std::int32_t GetTempo() const { return m_nTempo; }
    void SetTempo(std::int32_t microsecondsPerQuarter) { m_nTempo = microsecondsPerQuarter; }
    // Quarter beats per minute, to the nearest (a file's 92 is 652174
    // microseconds); 0 for no tempo.
    int GetBPM() const { return TempoToBpm(m_nTempo); }
    void SetBPM(int bpm) { m_nTempo = bpm > 0 ? 60000000 / bpm : 0; }
    static int TempoToBpm(std::int32_t microsecondsPerQuarter)
    {
        return microsecondsPerQuarter > 0
                   ? static_cast<int>((std::int64_t{60000000} + microsecondsPerQuarter / 2) / microsecondsPerQuarter)
                   : 0;
    }

private:
    std::int32_t m_nTempo;
    CMidi* m_pDefaultOf = nullptr;
};

} // namespace jx
