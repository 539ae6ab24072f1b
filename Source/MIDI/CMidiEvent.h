// The base of the channel events: the link to the instrument that gives the
// event its channel and output port. Each event counts as one user of its
// instrument, on the instrument and on the track that holds the event.
#pragma once

#include "CMidiTrackEvent.h"
#include "MidiInstrumentUse.h"

namespace jx {

class CMidiEvent : public CMidiTrackEvent {
public:
    using CMidiTrackEvent::CMidiTrackEvent;
    ~CMidiEvent() override;

    // Status | channel, with the port in the top byte; the bare status
    // without instrument.
    std::uint32_t GetStatus(int index) const override;
    // Each message as status | channel and its two data bytes, a delta
    // time of 0 before every message after the first.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // The data bytes after the status byte of a file event; false when the
    // file ends before them.
    virtual bool ReadData(CMidiFileBuffer& reader) = 0;

    MidiInstrument* GetInstrument() const { return m_pInstrument; }
    CMidiEvent* AsChannelEvent() override { return this; }
    // Moves the event's use from the old instrument to the new one.
    virtual void SetInstrument(MidiInstrument* instrument);
    // The voice 0-3 of a score item behind the event, else the
    // instrument's channel; -1 without either.
    virtual int GetChannel() const;
    // The instrument's channel, -1 without instrument.
    int GetInstrumentChannel() const;
    // To the document's instrument on the channel (0-15), undoable.
    void ChangeChannel(CEditTransaction& transaction, int channel);
    // Through the edit operations when the transaction keeps a history.
    void ChangeInstrument(CEditTransaction& transaction, MidiInstrument* instrument);
    // To the instrument of the program change in force on the event's
    // channel and port, when there is one.
    void UpdateInstrument(CEditTransaction& transaction) override;
    // Releases the instrument, then deletes the event.
    void Delete(CEditTransaction& transaction) override;
    // Row 1: the channel, or the voice of a score partner.
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamText(int index, int mode) const override;
    // The score partner takes the voice; nothing without one.
    virtual void SetVoice(CEditTransaction& transaction, int voice);

protected:
    // Delete as the step "Delete midi event".
    void DeleteAsStep(CEditTransaction& transaction);
    // The link alone, for subclasses that count their uses themselves.
    void StoreInstrument(MidiInstrument* instrument) { m_pInstrument = instrument; }
    // The instrument left or took one use; the track and, when the event is
    // in a document, the channel allocation learn of it.
    void CountInstrumentUse(MidiInstrument* instrument, bool note, int delta);
    void AllocateChannels();
    // A key as a file holds it: moved by the instrument's transposition and
    // kept to 0..127.
    int TransposedKey(int key) const;
    // The low byte of the status word, then the data bytes.
    bool WriteChannelBytes(CMidiFileBuffer& buffer, int count, int data1, int data2) const;

private:
    MidiInstrument* m_pInstrument = nullptr;
};

} // namespace jx
