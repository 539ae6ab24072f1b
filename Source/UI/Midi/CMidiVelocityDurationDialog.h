// "Velocity and Duration": two percentages, one for the velocities and one
// for the durations of the selected notes, each typed or set with its
// scroll bar (1 to 200, widened for a larger typed value). It changes no
// model data; the views scale the notes after OK.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "Controls/CScrollBar.h"

namespace jx {

class CView;

class CMidiVelocityDurationDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiVelocityDurationDialog)

public:
    static constexpr UINT kTemplateId = 20613;
    static constexpr int kDurationEditId = 20903;
    static constexpr int kVelocityEditId = 21017;
    static constexpr int kVelocityBarId = 21018;
    static constexpr int kDurationBarId = 21020;
    static constexpr int kBarMaximum = 200;

    explicit CMidiVelocityDurationDialog(CView* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    CScrollBar m_scrollVelocity;
    CScrollBar m_scrollDuration;
    CEdit m_editVelocity;
    CEdit m_editDuration;
    unsigned m_nDurationPercent = 100;
    unsigned m_nVelocityPercent = 100;

private:
    // One edit with its bar and its percentage.
    struct Field {
        CEdit& edit;
        CScrollBar& bar;
        unsigned& percent;
    };
    Field VelocityField() { return {m_editVelocity, m_scrollVelocity, m_nVelocityPercent}; }
    Field DurationField() { return {m_editDuration, m_scrollDuration, m_nDurationPercent}; }
    void OnFocusIn(Field field);
    void OnFocusOut(Field field);
    void OnTextChanged(Field field);
    // The percentage (0 read as 1) goes to the bar, widening its range when
    // needed, and to the edit.
    void UpdateValue(Field field, long long percent);
    static void Refuse(CEdit& edit, bool emptyUndo);
};

} // namespace jx
