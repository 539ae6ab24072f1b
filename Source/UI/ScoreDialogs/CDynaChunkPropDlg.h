// One dialog for the values of tempo lines, crescendo lines, hairpins,
// dynamic marks, slurs and tempo words: a start and an end value (or only
// the end), each a slider with a spin box, an optional "None" box and
// name, the apply-to-all and future-files boxes, and the defaults the
// options hold. The caller configures it, runs it and applies the answer.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

class QSlider;

namespace jx {

class JXQtSpinBox;

class CDynaChunkPropDlg : public CDialog {
    DECLARE_DYNAMIC(CDynaChunkPropDlg)

public:
    static constexpr UINT kTemplateId = 270;
    static constexpr int kStartLabelId = 1159;
    static constexpr int kStartSliderId = 1156;
    static constexpr int kStartSpinId = 1162;
    static constexpr int kEndLabelId = 1160;
    static constexpr int kEndSliderId = 1157;
    static constexpr int kEndSpinId = 1163;
    static constexpr int kNoneId = 1197;
    static constexpr int kBackToDefaultId = 1164;
    static constexpr int kUncommonLabelId = 2075;
    static constexpr int kNameId = 1185;
    static constexpr int kNameHintId = 2076;
    static constexpr int kApplyToAllId = 1158;
    static constexpr int kFutureFilesId = 1178;
    static constexpr int kResetDefaultsId = 1165;

    CDynaChunkPropDlg();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Handlers.
    void OnBackToDefault();
    void OnResetDefaults();
    void ApplyNoneRule();
    void OnSliderMoved(bool endMoved);
    void OnSpinChanged(bool endChanged);

    // ---- Configuration, set before DoModal ----------------------------------------------
    CString m_strTitle;
    CString m_strApplyToAllText;
    CString m_strNoneText;
    int m_nMinimum = 0, m_nMaximum = 100;
    int m_nDefaultStart = 0, m_nDefaultEnd = 0;
    int m_nFactoryStart = 0, m_nFactoryEnd = 0;
    BOOL m_bDefaultNone = FALSE, m_bFactoryNone = FALSE;
    bool m_bEndAtLeastStart = false;
    bool m_bEndAtMostStart = false;
    bool m_bHideStart = false;
    bool m_bHideEnd = false;
    bool m_bHideNone = true;
    bool m_bShowName = false;
    bool m_bShowPercent = false;
    bool m_bShowApplyToAll = true;
    bool m_bShowFutureFiles = true;
    bool m_bShowResetDefaults = true;

    // ---- Exchanged ----------------------------------------------------------------------
    CString m_strStartLabel, m_strEndLabel;
    int m_nStart = 0, m_nEnd = 0;              // the sliders
    int m_nStartSpin = 0, m_nEndSpin = 0;
    int m_nNone = 0;
    int m_nApplyToAll = 0;
    int m_nFutureFiles = 0;
    CString m_strName;
    // Reset Defaults was pressed: the caller writes the built-in defaults.
    bool m_bResetPressed = false;

private:
    // The order the constraint asks for is broken.
    bool OrderBroken() const;
    QSlider* Slider(bool end) const;
    JXQtSpinBox* Spin(bool end) const;
};

} // namespace jx
