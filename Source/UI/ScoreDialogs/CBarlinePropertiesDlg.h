// "Measure Properties" of a barline: how the measure that begins there
// plays, the page-layout wish at the barline, its visibility, the repeat
// count of a section that begins there, and the split of the line at it.
// The caller fills the members (with which rows may change) and reads them.
#pragma once

#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CStatic.h"

namespace jx {

class CBarlinePropertiesDlg : public CDialog {
    DECLARE_DYNAMIC(CBarlinePropertiesDlg)

public:
    static constexpr UINT kTemplateId = 342;
    static constexpr int kPlaybackId = 2036;
    static constexpr int kPageLayoutId = 2037;
    static constexpr int kInvisibleId = 1158;
    static constexpr int kSplitId = 1182;
    static constexpr int kRepeatId = 2047;
    static constexpr int kRepeatLabelId = 2091;
    static constexpr int kPlaybackLabelId = 2092;
    static constexpr int kBeatsLabelId = 2093;

    explicit CBarlinePropertiesDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nPlayback = 0;
    int m_nPageLayout = 0;
    int m_bInvisible = 0;
    int m_bSplitSystems = 0;
    int m_bEnableSplit = 1;
    int m_bEnableRepeat = 0;
    int m_bEnablePlayback = 1;
    int m_nRepeatIndex = 0;

    CButton m_split;
    CComboBox m_repeat;
    CComboBox m_playback;
    CStatic m_repeatLabel;
    CStatic m_playbackLabel;
    CStatic m_beatsLabel;
};

} // namespace jx
