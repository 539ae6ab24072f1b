// Parameters over an event's text and over its data bytes (shown as
// two-digit hexadecimal numbers).
#pragma once

#include "CMidiParam.h"

#include <cstdint>
#include <vector>

namespace jx {

class CMidiStringParam : public CMidiParam {
public:
    // maximumLength -1: no limit.
    CMidiStringParam(CMidiTrackEvent* event, int column, const CString& text, int maximumLength = -1);

    CString GetText() const override { return m_strText; }
    bool IsValidText(const CString& /*text*/) const override { return true; }
    // Cut to the maximum length when there is one.
    bool SetText(const CString& text) override;
    bool IsModified() const override;
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    bool ReadFromEditor(CWnd& control) override;
    // The event's text as current and loaded text.
    void Reload() override;

    const CString& GetLoadedText() const { return m_strLoadedText; }

private:
    CString m_strText;
    CString m_strLoadedText;
    int m_nMaximumLength;
};

class CMidiHexDataParam : public CMidiParam {
public:
    CMidiHexDataParam(CMidiTrackEvent* event, int column, const std::vector<std::uint8_t>& bytes);

    // Upper-case hexadecimal digits and the space.
    CString GetAcceptedChars() const override { return CString("0123456789ABCDEF "); }
    // "%02X " per byte, the space after the last one too.
    CString GetText() const override;
    bool IsValidText(const CString& text) const override;
    // Pieces between white space of one or two digits are bytes; a longer
    // piece makes the whole text invalid and keeps the bytes.
    bool SetText(const CString& text) override;
    bool IsModified() const override { return m_bytes != m_loadedBytes; }
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    bool ReadFromEditor(CWnd& control) override;
    // The event's text, its bytes also the loaded bytes.
    void Reload() override;

    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
    const std::vector<std::uint8_t>& GetLoadedBytes() const { return m_loadedBytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint8_t> m_loadedBytes;
};

} // namespace jx
