// "Arpeggio properties": how an arpeggio plays, on a slider of five
// positions (not rolled, then over a quarter, half, three quarters or all of
// the chord), for this arpeggio or all of the score, and kept for new ones.
// "Back to default" loads the stored default (program option 1062);
// "Reset Defaults" writes the built-in one back into the option at once.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSliderCtrl.h"

namespace jx {

class CArpeggioPropDlg : public CDialog {
    DECLARE_DYNAMIC(CArpeggioPropDlg)

public:
    static constexpr UINT kTemplateId = 340;
    static constexpr int kSliderId = 1156;
    static constexpr int kApplyToAllId = 1158;
    static constexpr int kApplyToFutureId = 1178;
    static constexpr int kBackToDefaultId = 1164;
    static constexpr int kResetDefaultsId = 1165;
    static constexpr int kLastPosition = 4;

    explicit CArpeggioPropDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Play lengths in 128ths of the chord: 0, 32, 96 and 128 have their own
    // positions, every other length stands in the middle (64).
    static int PositionOfPlayLength(int playLength);
    static int PlayLengthOfPosition(int position);
    void SetPlayLength(int playLength) { m_nPosition = PositionOfPlayLength(playLength); }
    int GetPlayLength() const { return PlayLengthOfPosition(m_nPosition); }

    void OnBackToDefault();
    void OnResetDefaults();

    CSliderCtrl m_slider;
    int m_nPosition = 0;
    int m_bApplyToAll = 0;
    int m_bApplyToFuture = 0;
};

} // namespace jx
