// "Trill Properties": the permutation level of a trill (trill notes per
// quarter, 1 to 32) on a slider paired with a spin box, with examples of how
// many notes each note value gets, for this trill or all of the score.
// The default level of new trills is program option 1030: "Back to default"
// loads it, "Reset Defaults" writes the built-in level back at once, and OK
// with the future-files box stores the chosen level.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSliderCtrl.h"

#include <array>

class QSpinBox;

namespace jx {

class CTrillPropDlg : public CDialog {
    DECLARE_DYNAMIC(CTrillPropDlg)

public:
    static constexpr UINT kTemplateId = 277;
    static constexpr int kLevelLabelId = 1186;
    static constexpr int kSpinEditId = 1185;
    static constexpr int kSliderId = 1156;
    static constexpr int kFirstExampleId = 2101;
    static constexpr int kExampleCount = 5;
    static constexpr int kBackToDefaultId = 1164;
    static constexpr int kApplyToAllId = 1182;
    static constexpr int kFutureFilesId = 1178;
    static constexpr int kResetDefaultsId = 1165;
    static constexpr int kMinimumLevel = 1;
    static constexpr int kMaximumLevel = 32;
    static constexpr int kLevelMask = 0x3F;

    explicit CTrillPropDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The notes a whole, half, quarter, eighth and sixteenth note get at
    // the level; the shorter ones rounded up to an even count.
    static std::array<int, kExampleCount> ExampleCounts(int level);

    // The slider moved: the spin box and the examples follow it.
    void OnSliderMoved();
    // The spin box changed: the slider takes its value, then as above.
    void OnSpinChanged();
    void OnBackToDefault();
    void OnResetDefaults();

    int m_nLevel = 4;
    int m_nSpin = 4;
    std::array<int, kExampleCount> m_nExamples{};
    int m_bFutureFiles = 0;
    int m_bApplyToAll = 0;
    CSliderCtrl m_slider;

private:
    QSpinBox* SpinBox();
    void SetExamples() { m_nExamples = ExampleCounts(m_nLevel); }
};

} // namespace jx
