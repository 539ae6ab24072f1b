// Text meta events: plain text, marker, cue point, program and device names
// (types 1 and 6 to 9), the copyright, the track name (which names its
// track) and the instrument name (which names its instrument). A file's
// bytes are kept as they are and written back unchanged.
#pragma once

#include "CMidiMetaEvent.h"
#include "MidiInstrumentUse.h"

namespace jx {

class CMidiMetaText : public CMidiMetaEvent {
public:
    CMidiMetaText(MidiId id, int type) : CMidiMetaEvent(id, type) {}

    CMidiTrackEvent* Clone() const override;
    // FF, the type, the length, the text's bytes.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // The next length bytes through SetText; an empty text when fewer are
    // left, false only for a negative length.
    bool ReadData(int length, CMidiFileBuffer& reader) override;

    virtual CString GetText() const { return m_strText; }
    // Stores without undo.
    virtual void SetText(const CString& text) { m_strText = text; }
    // Undoable.
    virtual void ChangeText(CEditTransaction& transaction, const CString& text);
    // The text is recorded for undo before the event goes.
    void Delete(CEditTransaction& transaction) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamText(int index, int mode) const override;

    // A new text event of the type at the offset in the measure's column,
    // as one step; null when it cannot be found afterwards.
    static CMidiMetaText* Insert(CEditTransaction& transaction, int type, CMidiMeasure& measure, int offset,
                                 const CString& text);

protected:
    // Type, offsets and text onto a copy.
    CMidiTrackEvent* CopyInto(CMidiMetaText* copy) const;
    bool WriteText(CMidiFileBuffer& buffer, const CString& text) const;

private:
    CString m_strText;
};

class CMidiCopyrightText : public CMidiMetaText {
public:
    explicit CMidiCopyrightText(MidiId id) : CMidiMetaText(id, 2) {}

    CMidiTrackEvent* Clone() const override { return CopyInto(new CMidiCopyrightText(GetId())); }
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
};

// Names its track: a staff's track shows the staff's name, and the first
// track-name event of any other track gives the track its name.
class CMidiTrackNameText : public CMidiMetaText {
public:
    explicit CMidiTrackNameText(MidiId id) : CMidiMetaText(id, midiMetaTrackName) {}

    CMidiTrackEvent* Clone() const override { return CopyInto(new CMidiTrackNameText(GetId())); }
    CString GetText() const override;
    void SetText(const CString& text) override;
    // A staff's track renames the staff (name and abbreviation) first.
    void ChangeText(CEditTransaction& transaction, const CString& text) override;
    // The track takes its name from its first track-name event again.
    bool SetMeasure(CMidiMeasure* measure) override;
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
};

// Names an instrument: with one it shows (and sets) the instrument's name,
// and a file holds a channel prefix for the instrument's channel first.
class CMidiInstrumentNameText : public CMidiMetaText {
public:
    explicit CMidiInstrumentNameText(MidiId id) : CMidiMetaText(id, midiMetaInstrumentName) {}

    CMidiTrackEvent* Clone() const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    CString GetText() const override;
    void SetText(const CString& text) override;
    // The link to the instrument goes first.
    void Delete(CEditTransaction& transaction) override;
    // A copy names the same instrument and has no text of its own.
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;

    // A new instrument name for the instrument at the offset in the
    // measure's column, as one step; null when it cannot be found afterwards.
    static CMidiInstrumentNameText* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                           MidiInstrument* instrument);

    MidiInstrument* GetInstrument() const { return m_pInstrument; }
    // The link alone, without undo.
    void SetInstrument(MidiInstrument* instrument) { m_pInstrument = instrument; }

private:
    MidiInstrument* m_pInstrument = nullptr;
};

} // namespace jx
