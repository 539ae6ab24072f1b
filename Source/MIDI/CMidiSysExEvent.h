// System exclusive messages (file status F0) kept as their data bytes, and
// what a file stores behind the escape status F7: one system message byte
// (the type) and its data. Both are carried and written back; they send
// nothing during playback.
#pragma once

#include "CMidiTrackEvent.h"

#include <vector>

namespace jx {

class CMidiSysExEvent : public CMidiTrackEvent {
public:
    explicit CMidiSysExEvent(MidiId id);

    CMidiTrackEvent* Clone() const override;
    int GetSubType() const override { return m_nType; }
    int GetMessageCount() const override { return 0; }
    std::uint32_t GetStatus(int /*index*/) const override { return static_cast<std::uint32_t>(m_nType); }
    std::uint32_t GetShortMessage(int /*index*/) const override { return 0; }
    // F0, the length, the data.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;

    // Exactly length bytes after the length in a file; false when the file
    // holds fewer.
    virtual bool ReadData(int length, CMidiFileBuffer& reader);
    virtual std::vector<std::uint8_t> GetData() const { return m_data; }
    virtual void SetData(const std::vector<std::uint8_t>& bytes) { m_data = bytes; }
    int GetType() const { return m_nType; }
    // The data bytes alone (behind the type of a system common event).
    const std::vector<std::uint8_t>& GetDataBytes() const { return m_data; }
    void AssignData(const std::vector<std::uint8_t>& bytes) { m_data = bytes; }
    // Undoable; nothing when equal in length and content.
    void ChangeData(CEditTransaction& transaction, const std::vector<std::uint8_t>& bytes);
    // The step "Delete midi event" around the base delete.
    void Delete(CEditTransaction& transaction) override;
    // An event of the same class, type and data.
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;
    // The row-0 name of a system message byte ("System Exclusive",
    // "Song Selection" ...; "Simple" for any other).
    static CString GetSystemMessageName(int type);

protected:
    CMidiSysExEvent(MidiId id, int status, int type);
    std::vector<std::uint8_t>& Data() { return m_data; }
    const std::vector<std::uint8_t>& Data() const { return m_data; }
    void SetType(int type) { m_nType = type; }

private:
    int m_nType;
    std::vector<std::uint8_t> m_data;
};

class CMidiSysCommon : public CMidiSysExEvent {
public:
    CMidiSysCommon(MidiId id, int type);

    CMidiTrackEvent* Clone() const override;
    // F7, the length with the type byte, the type, the data.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // The first byte read becomes the type.
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    // The type byte, then the data.
    std::vector<std::uint8_t> GetData() const override;
    // The first byte, if any, becomes the type.
    void SetData(const std::vector<std::uint8_t>& bytes) override;

private:
    void TakeTypeFromData();
};

} // namespace jx
