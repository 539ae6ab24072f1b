/*
 * Converts whole numbers to text and back while keeping the value last loaded, so that an edit can
 * be detected. Typed text goes through ReadNumber, except in percent display, and the bounded
 * class then passes its result to SetValue, which clamps it. Controls come from the installed
 * editor factory and deliver either a list index or text; without a factory the value stays as it
 * is.
 */
#include "CMidiNumericParam.h"

#include "CMidiTrackEvent.h"
#include "IMidiParamEditors.h"
#include "Options/ProgramOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace jx {

// The clamp keeps the radix to the bases strtol can be told to use.
CMidiNumericParam::CMidiNumericParam(CMidiTrackEvent* event, int column, int value, int radix)
    : CMidiParam(event, column), m_nValue(value), m_nLoadedValue(value), m_nRadix(std::clamp(radix, 2, 36))
{
}

CString CMidiNumericParam::GetAcceptedChars() const
{
    CString accepted("+-");
    for (int digit = 0; digit < m_nRadix; ++digit) {
        if (digit < 10) {
            accepted += static_cast<char>('0' + digit);
        } else {
            accepted += static_cast<char>('a' + digit - 10);
            accepted += static_cast<char>('A' + digit - 10);
        }
    }
    return accepted;
}

CString CMidiNumericParam::GetText() const
{
    CString text;
    text.Format("%d", m_nValue);
    return text;
}

bool CMidiNumericParam::ReadNumber(const CString& text, int& value) const
{
    const char* start = text;
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(start, &end, m_nRadix);
    // strtol returns 0 both for a real zero and for text without a number, so the remainder
    // decides: "0 " passes, while "x" is refused.
    if (read == 0) {
        for (const char* rest = end; *rest; ++rest)
            if (!std::isspace(static_cast<unsigned char>(*rest)))
                return false;
    }
    value = static_cast<int>(std::clamp<long>(read, INT_MIN, INT_MAX));
    return true;
}

bool CMidiNumericParam::IsValidText(const CString& text) const
{
    int value = 0;
    return ReadNumber(text, value);
}

bool CMidiNumericParam::SetText(const CString& text)
{
    int value = 0;
    if (!ReadNumber(text, value))
        return false;
    m_nValue = value;
    return true;
}

CWnd* CMidiNumericParam::CreateEditor(const CRect& rect, CWnd* parent, UINT id)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    return factory ? factory->CreateEdit(*this, rect, parent, id) : nullptr;
}

bool CMidiNumericParam::ReadFromEditor(CWnd& control)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    if (!factory)
        return true;
    if (factory->IsList(control)) {
        SetValue(factory->GetSelection(control));
        return true;
    }
    return SetText(factory->GetText(control));
}

void CMidiNumericParam::Reload()
{
    if (CMidiTrackEvent* event = GetEvent()) {
        // A refused text leaves both values alone, so an unsaved edit still counts as modified.
        if (SetText(event->GetParamText(GetColumn(), GetTimeBasis())))
            m_nLoadedValue = m_nValue;
    }
}

// ---- Bounded --------------------------------------------------------------------------------

CMidiNumericBoundParam::CMidiNumericBoundParam(CMidiTrackEvent* event, int column, int value, int minimum,
                                               int maximum, int displayOption)
    : CMidiNumericParam(event, column, value), m_nMinimum(minimum), m_nMaximum(std::max(minimum, maximum)),
      m_nDisplayOption(displayOption)
{
    // The base class has stored the raw value as both current and loaded, and only the current one
    // is clamped here. With bounds 0 to 127 and a value of 200, current becomes 127 and loaded
    // stays 200, so IsModified is true from the start.
    StoreValue(Bounded(value));
}

bool CMidiNumericBoundParam::IsPercentDisplay() const
{
    return m_nDisplayOption != 0 && m_nMaximum > m_nMinimum &&
           GetProgramOption(static_cast<UINT>(m_nDisplayOption), 1) == 0;
}

int CMidiNumericBoundParam::Bounded(int value) const
{
    return std::clamp(value, m_nMinimum, m_nMaximum);
}

void CMidiNumericBoundParam::SetValue(int value)
{
    StoreValue(Bounded(value));
}

CString CMidiNumericBoundParam::GetText() const
{
    if (!IsPercentDisplay())
        return CMidiNumericParam::GetText();
    // Rounded half up.
    const std::int64_t range = static_cast<std::int64_t>(m_nMaximum) - m_nMinimum;
    // For 64 in 0 to 127 this is 64 * 200 + 127 = 12927, and dividing by 254 gives 50.
    // IsPercentDisplay requires a maximum above the minimum, so the divisor is not 0.
    const std::int64_t scaled = (static_cast<std::int64_t>(GetValue()) - m_nMinimum) * 200 + range;
    CString text;
    text.Format("%d %%", static_cast<int>(scaled / (2 * range)));
    return text;
}

bool CMidiNumericBoundParam::SetText(const CString& text)
{
    if (!IsPercentDisplay()) {
        if (!CMidiNumericParam::SetText(text))
            return false;
        // The base call stored the number unclamped, so it is put through the bounds here.
        SetValue(GetValue());
        return true;
    }
    const long percent = std::strtol(static_cast<const char*>(text), nullptr, GetRadix());
    const std::int64_t range = static_cast<std::int64_t>(m_nMaximum) - m_nMinimum;
    // Limiting the percentage keeps the product small, and SetValue then applies the real bounds.
    // For 0 to 127, "50" gives 6350 / 100, cut to 63.
    const std::int64_t value = m_nMinimum + range * std::clamp<long>(percent, -1000, 1000) / 100;
    SetValue(static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)));
    return true;
}

bool CMidiNumericBoundParam::ReadFromEditor(CWnd& control)
{
    IMidiParamEditorFactory* factory = GetMidiParamEditorFactory();
    if (factory && factory->IsList(control)) {
        // List indexes start at 0, so with a minimum of 1 the index 3 means 4.
        SetValue(factory->GetSelection(control) + m_nMinimum);
        return true;
    }
    return CMidiNumericParam::ReadFromEditor(control);
}

} // namespace jx
