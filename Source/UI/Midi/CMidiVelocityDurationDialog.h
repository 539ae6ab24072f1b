// "Velocity and Duration": two percentages, one for the velocities and one
// for the durations of the selected notes, each typed or set with its
// scroll bar (1 to 200, widened for a larger typed value). It changes no
// model data; the views scale the notes after OK.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "Controls/CScrollBar.h"
#include "MidiNumberField.h"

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
    // Each percentage is typed or set with its bar.
    MidiNumberField m_velocityField{m_editVelocity, m_scrollVelocity};
    MidiNumberField m_durationField{m_editDuration, m_scrollDuration};
};

} // namespace jx
