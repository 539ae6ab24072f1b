// One numbered option: its value, the edit copy the preferences dialog works
// on, and its default. An item writes its value to the user profile (section
// "Settings", the id in lower-case hexadecimal as entry) and reads it back,
// and writes itself into a score stream as a record and reads itself from
// one. One subclass per kind fixes the value type and the type letter that
// lookups compare.
#pragma once

#include "CString.h"
#include "Options/CPropertyLayout.h"
#include "WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CDataExchange;
class CScoreStreamReader;
class CWnd;
class CScoreStreamWriter;

// Files before this version store int and double values in one byte.
inline constexpr std::uint16_t kOptionWideValueVersion = 528;
// Files before this version store a font as a raw length-prefixed block.
inline constexpr std::uint16_t kOptionFontFieldsVersion = 526;

class CPropertyItem {
public:
    CPropertyItem(UINT id, int type) : m_nID(id), m_nType(type) {}
    virtual ~CPropertyItem() = default;
    CPropertyItem(const CPropertyItem&) = delete;
    CPropertyItem& operator=(const CPropertyItem&) = delete;

    // Writes the value to the profile.
    virtual void Save() = 0;
    // TRUE copies the edit copy into the value, FALSE the value into the
    // edit copy.
    virtual void Exchange(bool toValue) = 0;
    virtual void ResetEdit() = 0;
    // The profile entry (the default when absent) into the edit copy (TRUE)
    // or the value (FALSE).
    virtual void Load(bool toEdit) = 0;
    // The record after the id: the type letter and the value.
    virtual void Read(CScoreStreamReader& stream) {}
    virtual void Write(CScoreStreamWriter& stream) {}

    int GetType() const { return m_nType; }
    UINT GetID() const { return m_nID; }

    // The profile entry name of the id: "%x".
    CString GetEntryName() const;

    // ---- Controls of the preferences dialog ---------------------------------

    // Finds the child of the dialog for every description, configures it by
    // kind (ranges, combo-box entries, an edit box's spin buddy) and keeps
    // every child found.
    void BindControls(CWnd* dialog);
    // Checks the n-th of the bound radio buttons and unchecks the others.
    void SetRadioIndex(int n);
    // The place of the first checked bound radio button; the number of radio
    // buttons when none is checked.
    int GetRadioIndex() const;
    // Moves the edit copy to (load) or from (save) the item's own control, by
    // its main control kind; nothing when the dialog has no such control.
    void ExchangeControl(CDataExchange* pDX);

    CPropertyFrame* m_pOwnerFrame = nullptr;   // current when the item was registered
    int m_nMainKind = 0;                       // kind of the control registered with binding own
    std::vector<std::unique_ptr<CPropertyControl>> m_controls;
    std::vector<CWnd*> m_boundControls;        // found in the open dialog; not owned

protected:
    UINT m_nID;
    int m_nType;

private:
    // A slider's value text in the static after it, when its own description
    // asks for one.
    void UpdateSliderText(CWnd* dialog, int position) const;
};

class CPropertyItem_binary : public CPropertyItem {
public:
    CPropertyItem_binary(UINT id, std::vector<BYTE> defaultValue);
    void Save() override;
    void Exchange(bool toValue) override;
    void ResetEdit() override { m_edit = m_default; }
    void Load(bool toEdit) override;
    // The record is the type letter alone.
    void Read(CScoreStreamReader& stream) override;
    void Write(CScoreStreamWriter& stream) override;

    std::vector<BYTE> m_value;
    std::vector<BYTE> m_edit;
    std::vector<BYTE> m_default;
};

class CPropertyItem_bool : public CPropertyItem {
public:
    CPropertyItem_bool(UINT id, bool defaultValue);
    void Save() override;
    void Exchange(bool toValue) override;
    void ResetEdit() override { m_nEdit = m_bDefault != 0 ? 1 : 0; }
    void Load(bool toEdit) override;
    void Read(CScoreStreamReader& stream) override;
    void Write(CScoreStreamWriter& stream) override;

    BYTE m_bValue;
    BYTE m_bDefault;
    int m_nEdit = 0;
};

// Holds a command that the preferences dialog runs from the item's button;
// never saved, loaded, read or written.
class CPropertyItem_command : public CPropertyItem {
public:
    CPropertyItem_command(UINT id, int command) : CPropertyItem(id, 'c'), m_nCommand(command) {}
    void Save() override {}
    void Exchange(bool) override {}
    void ResetEdit() override {}
    void Load(bool) override {}

    int m_nCommand;
};

// Kept in the profile and in score files as whole hundredths, rounded.
class CPropertyItem_double : public CPropertyItem {
public:
    CPropertyItem_double(UINT id, double defaultValue);
    void Save() override;
    void Exchange(bool toValue) override;
    void ResetEdit() override { m_edit = m_default; }
    void Load(bool toEdit) override;
    void Read(CScoreStreamReader& stream) override;
    void Write(CScoreStreamWriter& stream) override;

    double m_value;
    double m_edit = 0.0;
    double m_default;
};

class CPropertyItem_int : public CPropertyItem {
public:
    CPropertyItem_int(UINT id, int defaultValue) : CPropertyItem_int(id, defaultValue, 'i') {}
    void Save() override;
    void Exchange(bool toValue) override;
    void ResetEdit() override { m_edit = m_default; }
    void Load(bool toEdit) override;
    void Read(CScoreStreamReader& stream) override;
    void Write(CScoreStreamWriter& stream) override;

    int m_value;
    int m_edit = 0;
    int m_default;

protected:
    CPropertyItem_int(UINT id, int defaultValue, int type);
};

// An unsigned 32-bit value kept like an int; its record is 4 bytes in every
// version.
class CPropertyItem_dword : public CPropertyItem_int {
public:
    CPropertyItem_dword(UINT id, DWORD defaultValue) : CPropertyItem_int(id, static_cast<int>(defaultValue), '2') {}
    void Read(CScoreStreamReader& stream) override;
};

class CPropertyItem_string : public CPropertyItem {
public:
    CPropertyItem_string(UINT id, const CString& defaultValue) : CPropertyItem_string(id, defaultValue, 's') {}
    void Save() override;
    void Exchange(bool toValue) override;
    void ResetEdit() override { m_edit = m_default; }
    void Load(bool toEdit) override;
    void Read(CScoreStreamReader& stream) override;
    void Write(CScoreStreamWriter& stream) override;

    CString m_value;
    CString m_edit;
    CString m_default;

protected:
    CPropertyItem_string(UINT id, const CString& defaultValue, int type);
};

class CPropertyItem_filepath : public CPropertyItem_string {
public:
    CPropertyItem_filepath(UINT id, const CString& defaultValue) : CPropertyItem_string(id, defaultValue, 'p') {}
};

// A whole LOGFONT record; its face name is always terminated.
class CPropertyItem_font : public CPropertyItem {
public:
    CPropertyItem_font(UINT id, const LOGFONT& defaultValue);
    void Save() override;
    void Exchange(bool toValue) override;
    void ResetEdit() override { m_edit = m_default; }
    void Load(bool toEdit) override;
    // Before the fields version the record is a 16-bit length and that many
    // raw bytes of the record; a block longer than the record is skipped and
    // logged, the value kept.
    void Read(CScoreStreamReader& stream) override;
    void Write(CScoreStreamWriter& stream) override;

    LOGFONT m_value;
    LOGFONT m_edit;
    LOGFONT m_default;
};

} // namespace jx
