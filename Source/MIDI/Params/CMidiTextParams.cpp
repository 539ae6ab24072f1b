/*
 * Edits an event's text and its data bytes, each held as a current and a loaded copy whose
 * difference marks a modification. Text from the in-place control goes through SetText, which cuts
 * a string to its limit or parses hexadecimal pieces into bytes. Reload takes the event's text by
 * the same route and then refreshes the loaded copy. Two local helpers share the access to the
 * editor factory between both classes.
 */
#include "CMidiTextParams.h"

#include "CMidiTrackEvent.h"
#include "IMidiParamEditors.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// The control's text through the installed factory; false without one.
bool ReadEditorText(CWnd& control, CString& text)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    if (!factory)
        return false;
    text = factory->GetText(control);
    return true;
}

CWnd* CreateEditField(CMidiParam& param, const CRect& rect, CWnd* parent, UINT id)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    return factory ? factory->CreateEdit(param, rect, parent, id) : nullptr;
}

} // namespace

CMidiStringParam::CMidiStringParam(CMidiTrackEvent* event, int column, const CString& text, int maximumLength)
    : CMidiParam(event, column), m_nMaximumLength(maximumLength)
{
    SetText(text);
    // Copied after the cut, so shortening an overlong initial text does not count as an edit.
    m_strLoadedText = m_strText;
}

bool CMidiStringParam::SetText(const CString& text)
{
    // A limit of 0 leaves an empty string; a negative one turns the cut off.
    m_strText = m_nMaximumLength >= 0 && text.GetLength() > m_nMaximumLength ? text.Left(m_nMaximumLength) : text;
    return true;
}

bool CMidiStringParam::IsModified() const
{
    // The lengths are compared first, so memcmp runs only on equal lengths and stays within both
    // buffers.
    return m_strText.GetLength() != m_strLoadedText.GetLength() ||
           std::memcmp(static_cast<const char*>(m_strText), static_cast<const char*>(m_strLoadedText),
                       static_cast<std::size_t>(m_strText.GetLength())) != 0;
}

CWnd* CMidiStringParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    return CreateEditField(*this, rect, parent, id);
}

bool CMidiStringParam::ReadFromEditor(CWnd& control)
{
    CString text;
    // Without a factory there is nothing to read, which counts as success and keeps the current
    // text.
    return !ReadEditorText(control, text) || SetText(text);
}

void CMidiStringParam::Reload()
{
    if (const CMidiTrackEvent* event = GetEvent()) {
        SetText(event->GetParamText(GetColumn(), GetTimeBasis()));
        m_strLoadedText = m_strText;
    }
}

// ---- Hexadecimal data ---------------------------------------------------------------------------

CMidiHexDataParam::CMidiHexDataParam(CMidiTrackEvent* event, int column, const std::vector<std::uint8_t>& bytes)
    : CMidiParam(event, column), m_bytes(bytes), m_loadedBytes(bytes)
{
}

CString CMidiHexDataParam::GetText() const
{
    CString text;
    for (const std::uint8_t byte : m_bytes) {
        CString piece;
        piece.Format("%02X ", byte);
        text += piece;
    }
    return text;
}

bool CMidiHexDataParam::IsValidText(const CString& text) const
{
    // Lower-case digits and tabs are refused as well, since only the characters offered for typing
    // pass.
    const CString accepted = GetAcceptedChars();
    for (int i = 0; i < text.GetLength(); ++i)
        if (accepted.Find(text[i]) < 0)
            return false;
    return true;
}

bool CMidiHexDataParam::SetText(const CString& text)
{
    if (!IsValidText(text))
        return false;
    // Bytes are collected separately so that a bad piece further on leaves m_bytes untouched. "0A
    // 5 FF" becomes 0x0A, 0x05 and 0xFF.
    std::vector<std::uint8_t> bytes;
    const char* cursor = text;
    while (*cursor) {
        while (*cursor && std::isspace(static_cast<unsigned char>(*cursor)))
            ++cursor;
        const char* start = cursor;
        while (*cursor && !std::isspace(static_cast<unsigned char>(*cursor)))
            ++cursor;
        const long length = cursor - start;
        // Reached when only white space was left, such as the space GetText puts after the last
        // byte.
        if (length == 0)
            break;
        if (length > 2)
            return false;
        // strtoul needs a terminated string, and for a single digit the second element already
        // ends it.
        const char piece[3] = {start[0], length == 2 ? start[1] : '\0', '\0'};
        bytes.push_back(static_cast<std::uint8_t>(std::strtoul(piece, nullptr, 16)));
    }
    m_bytes = std::move(bytes);
    return true;
}

CWnd* CMidiHexDataParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    return CreateEditField(*this, rect, parent, id);
}

bool CMidiHexDataParam::ReadFromEditor(CWnd& control)
{
    CString text;
    return !ReadEditorText(control, text) || SetText(text);
}

void CMidiHexDataParam::Reload()
{
    if (const CMidiTrackEvent* event = GetEvent()) {
        SetText(event->GetParamText(GetColumn(), GetTimeBasis()));
        m_loadedBytes = m_bytes;
    }
}

} // namespace jx
