// What the file settings and measure properties dialogs share: the tempo
// typed or set with its scroll bar (20 to 300, widened for a value typed
// outside), the time signature from two lists ("1" to "32" over the powers
// of two 1 to 64), and the key with its mode. Neither changes model data:
// the caller applies the settings after OK.
#pragma once

#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "Controls/CScrollBar.h"
#include "MidiNumberField.h"

#include <functional>
#include <optional>

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiSystem;

// The values a confirmed dialog gives a measure column; a setting whose
// list had no selection is missing and leaves the column's own.
struct MidiColumnSettings {
    std::optional<int> numerator;
    std::optional<int> denominator;
    std::optional<int> key;
    int mode = 0;
    int tempo = 0;
};

// In the open step: the time signature, the key (on the measure when one is
// given, else on every measure of the column) and the tempo (none: kept).
void ApplyMidiColumnSettings(CEditTransaction& transaction, CMidiSystem& column, CMidiMeasure* keyMeasure,
                             const MidiColumnSettings& settings);
// Microseconds a quarter of a tempo in quarters a minute, within what a
// tempo event holds (1 to 0xFFFFFF); 0 below 1.
int MidiTempoToMicroseconds(int tempo);

class CMidiColumnDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiColumnDialog)

public:
    static constexpr int kTimeSigNumId = 20949;
    static constexpr int kTimeSigDenId = 20950;
    static constexpr int kKeyId = 20951;
    static constexpr int kMajorId = 20952;
    static constexpr int kMinorId = 20953;
    static constexpr int kTempoEditId = 20959;
    static constexpr int kTempoBarId = 21013;
    static constexpr int kTempoMinimum = 20;
    static constexpr int kTempoMaximum = 300;
    // The key list runs from 7 flats to 7 sharps.
    static constexpr int kKeyListOffset = 7;

    // selectAll selects the tempo's whole text; by default at once.
    CMidiColumnDialog(UINT templateId, CWnd* pParent, std::function<void()> selectAll = {});

    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    // Read-outs after OK.
    int GetKeySignature() const { return m_nKey - kKeyListOffset; }
    int GetTimeSigDenominator() const { return 1 << (m_nTimeSigDen & 31); }
    int GetTimeSigNumerator() const { return m_nTimeSigNum + 1; }
    // The read-outs with every list left without a selection missing.
    MidiColumnSettings GetSettings() const;

    CEdit m_editTempo;
    CComboBox m_comboTimeSigNum;
    CComboBox m_comboTimeSigDen;
    CComboBox m_comboKey;
    CScrollBar m_scrollTempo;
    // Values on entry; list indexes (-1 for none) from the lists' filling on.
    int m_nTimeSigDen = -1;
    int m_nTimeSigNum = -1;
    // Sharps + 7, flats counted negative; 7 is no key signature.
    int m_nKey = -1;
    int m_nTempo = 0;
    // 0 major, 1 minor.
    int m_nMode = -1;

protected:
    // The signature lists filled with each value's entry selected, the bar's
    // range and position set, the handlers connected.
    void InitColumnControls();
    // The key of a column as its list index and mode.
    void TakeKeyOf(const CMidiSystem& column);
    // The tempo in force at a column's start; 0 without any.
    static int TempoAt(const CMidiSystem& column);

    MidiNumberField m_tempoField;

private:
    void OnTempoFocusOut();
};

} // namespace jx
