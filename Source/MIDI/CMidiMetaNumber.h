// Meta events that carry a number (sequence number, channel and port
// prefix), an SMPTE offset, or raw data bytes (sequencer-specific events and
// every type without a class of its own).
#pragma once

#include "CMidiMetaEvent.h"

#include <array>

namespace jx {

class CMidiMetaNumber : public CMidiMetaEvent {
public:
    // Size -1 takes the type's: 2 for a sequence number, 1 for the
    // prefixes, 4 for any other.
    CMidiMetaNumber(MidiId id, int size, int type);

    CMidiTrackEvent* Clone() const override;
    // The value's low size bytes, most significant first.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamText(int index, int mode) const override;

    // A new number event of the type at the offset in the measure's
    // column, as one step; null when it cannot be found afterwards.
    static CMidiMetaNumber* Insert(CEditTransaction& transaction, int type, CMidiMeasure& measure, int offset,
                                   std::uint32_t value);
    // Undoable; nothing when unchanged.
    void ChangeValue(CEditTransaction& transaction, std::uint32_t value);

    int GetSize() const { return m_nSize; }
    std::uint32_t GetValue() const { return m_nValue; }
    void SetValue(std::uint32_t value) { m_nValue = value; }

private:
    int m_nSize;
    std::uint32_t m_nValue = 0;
};

class CMidiMetaSMPTE : public CMidiMetaEvent {
public:
    // Hours, minutes, seconds, frames, fractional frames.
    using Offset = std::array<std::uint8_t, 5>;

    explicit CMidiMetaSMPTE(MidiId id) : CMidiMetaEvent(id, midiMetaSMPTE) {}

    CMidiTrackEvent* Clone() const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    int GetParamCount() const override { return 10; }
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    static CMidiMetaSMPTE* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                  const Offset& smpte);
    // Undoable; nothing when all five bytes are unchanged.
    void ChangeOffset(CEditTransaction& transaction, const Offset& smpte);

    const Offset& GetOffsetBytes() const { return m_offset; }
    void SetOffset(const Offset& offset) { m_offset = offset; }

private:
    Offset m_offset{};
};

class CMidiMetaData : public CMidiMetaEvent {
public:
    CMidiMetaData(MidiId id, int type) : CMidiMetaEvent(id, type) {}

    CMidiTrackEvent* Clone() const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // Exactly length bytes; false when the file holds fewer.
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    std::vector<std::uint8_t> GetData() const override { return m_data; }
    bool SetData(const std::vector<std::uint8_t>& bytes) override;
    void AssignData(const std::vector<std::uint8_t>& bytes) { m_data = bytes; }
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamText(int index, int mode) const override;

    static CMidiMetaData* Insert(CEditTransaction& transaction, int type, CMidiMeasure& measure, int offset,
                                 const std::vector<std::uint8_t>& bytes);
    // Undoable; nothing when equal in length and content.
    void ChangeData(CEditTransaction& transaction, const std::vector<std::uint8_t>& bytes);

private:
    std::vector<std::uint8_t> m_data;
};

} // namespace jx
