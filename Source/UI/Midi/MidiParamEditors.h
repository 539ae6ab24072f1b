// The in-place editors of MIDI event values, each bound to the parameter
// that made it: a drop-down list for values from a fixed range, a list of
// coloured entries for the channel or voice, and an edit field for numbers,
// times, texts and data bytes. They refuse characters the parameter does not
// accept with a beep, keep the focus on a value that cannot be taken, and
// tell their parent (message 1124, the parameter as lParam) when a value
// was chosen.
#pragma once

#include "CColorCombo.h"
#include "Controls/CComboBox.h"
#include "Controls/CEdit.h"

namespace jx {

class CMidiChannelParam;
class CMidiNumericBoundParam;
class CMidiParam;

// Sent to an editor's parent with the parameter whose value changed.
constexpr UINT kMsgMidiParamChanged = 0x0400 + 100;

class CMidiParamCombo : public CComboBox {
    DECLARE_DYNAMIC(CMidiParamCombo)

public:
    explicit CMidiParamCombo(CMidiNumericBoundParam* param) : m_pParam(param) {}

    CMidiNumericBoundParam* GetParam() const { return m_pParam; }
    // A value that cannot be taken keeps the focus; a good one is reported.
    void OnKillFocus(CWnd* newWindow) override;
    // A choice from the list takes effect at once.
    virtual void OnSelChange();
    // Enter reports the value, Escape takes the event's value back; both
    // are consumed.
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CMidiNumericBoundParam* m_pParam;
};

class CMidiColorParamCombo : public CColorCombo {
    DECLARE_DYNAMIC(CMidiColorParamCombo)

public:
    explicit CMidiColorParamCombo(CMidiChannelParam* param) : m_pParam(param) {}

    CMidiChannelParam* GetParam() const { return m_pParam; }
    void OnKillFocus(CWnd* newWindow) override;
    virtual void OnSelChange();
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CMidiChannelParam* m_pParam;
};

class CMidiParamEdit : public CEdit {
    DECLARE_DYNAMIC(CMidiParamEdit)

public:
    explicit CMidiParamEdit(CMidiParam* param) : m_pParam(param) {}

    CMidiParam* GetParam() const { return m_pParam; }
    // A value that cannot be taken keeps the focus; a good one stays in the
    // parameter until the edit is applied.
    void OnKillFocus(CWnd* newWindow) override;

private:
    CMidiParam* m_pParam;
};

// Makes the parameters' editors from now on (once is enough).
void InstallMidiParamEditors();

} // namespace jx
