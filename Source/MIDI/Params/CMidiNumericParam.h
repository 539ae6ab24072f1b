// Whole-number parameters: a value with the value last loaded from the
// event, read and written in a radix, and the bounded form that keeps the
// value within its bounds and may show it as a percentage of its range.
#pragma once

#include "CMidiParam.h"

namespace jx {

class CMidiNumericParam : public CMidiParam {
public:
    CMidiNumericParam(CMidiTrackEvent* event, int column, int value = 0, int radix = 10);

    // Signs and the digits of the radix.
    CString GetAcceptedChars() const override;
    CString GetText() const override;
    // A number in the radix; "0" and the empty text are valid, "12x" reads
    // as 12, "x" is refused.
    bool IsValidText(const CString& text) const override;
    bool SetText(const CString& text) override;
    bool IsModified() const override { return m_nValue != m_nLoadedValue; }
    CWnd* CreateEditor(const CRect& rect, CWnd* parent, UINT id) override;
    // A list's selected index, or an edit field's text.
    bool ReadFromEditor(CWnd& control) override;
    // The loaded value follows when the event's text can be taken.
    void Reload() override;

    virtual int GetValue() const { return m_nValue; }
    virtual bool IsInRange(int /*value*/) const { return true; }
    virtual void SetValue(int value) { m_nValue = value; }

    int GetLoadedValue() const { return m_nLoadedValue; }
    int GetRadix() const { return m_nRadix; }

protected:
    // The number at the start of the text (white space and a sign before
    // it allowed); false when it is 0 and the text goes on with something
    // other than white space.
    bool ReadNumber(const CString& text, int& value) const;
    void StoreValue(int value) { m_nValue = value; }
    // The current value becomes the loaded one.
    void MarkLoaded() { m_nLoadedValue = m_nValue; }

private:
    int m_nValue;
    int m_nLoadedValue;
    int m_nRadix;
};

class CMidiNumericBoundParam : public CMidiNumericParam {
public:
    // displayOption: the program option whose value 0 shows the value as a
    // percentage of the range; 0 always shows the value.
    CMidiNumericBoundParam(CMidiTrackEvent* event, int column, int value, int minimum, int maximum,
                           int displayOption = 0);

    CString GetText() const override;
    // Kept within the bounds; in percent display the number is a
    // percentage of the range.
    bool SetText(const CString& text) override;
    bool ReadFromEditor(CWnd& control) override;
    bool IsInRange(int value) const override { return value >= m_nMinimum && value <= m_nMaximum; }
    void SetValue(int value) override;

    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    bool IsPercentDisplay() const;

protected:
    int Bounded(int value) const;

private:
    int m_nMinimum;
    int m_nMaximum;
    int m_nDisplayOption;
};

// Option 1283: 0 shows velocities as percentages, 1 (the default) as values.
constexpr unsigned kOptionVelocityDisplay = 1283;

} // namespace jx
