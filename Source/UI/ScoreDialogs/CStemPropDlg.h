// "Properties" of a note or a rest: duration and dots, the half-beam side
// of a beamed chord, the clicked note's head (for similar or selected notes
// too), the accidentals of a turn or mordent, and on up to four tabs how
// the staccato, tenuto, accents and fermata sound, with the defaults new
// items take from the program's options. The dialog only edits its values;
// the caller applies them.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"
#include "ScoreDialogValues.h"

class QSlider;
class QTabWidget;

namespace jx {

class JXQtSpinBox;

class CStemPropDlg : public CDialog {
    DECLARE_DYNAMIC(CStemPropDlg)

public:
    static constexpr UINT kTemplateId = 298;
    static constexpr int kDurationId = 2038;
    static constexpr int kDotsId = 2039;
    static constexpr int kDurationLabelId = 2093;
    static constexpr int kDotsLabelId = 2094;
    static constexpr int kHalfBeamLabelId = 2092;
    static constexpr int kHalfBeamId = 2037;
    static constexpr int kHeadGroupId = 2091;
    static constexpr int kHeadTypeId = 2036;
    static constexpr int kApplySimilarId = 1158;
    static constexpr int kApplySelectedId = 1182;
    static constexpr int kAccidentalGroupId = 2095;
    static constexpr int kUpLabelId = 2096;
    static constexpr int kUpId = 2040;
    static constexpr int kDownLabelId = 2097;
    static constexpr int kDownId = 2041;
    static constexpr int kTabsId = 2007;
    static constexpr int kInfoId = 2017;
    static constexpr int kSliderId = 1156;
    static constexpr int kSpinId = 1185;
    static constexpr int kPercentId = 2018;
    static constexpr int kDontUseId = 2013;
    static constexpr int kApplyToAllId = 2014;
    static constexpr int kResetDefaultsId = 2016;
    static constexpr int kBackToDefaultId = 2012;
    static constexpr int kFutureFilesId = 2015;

    // One tab: its kind, the value shown and its range, and the flags
    // don't use, apply to all and future files.
    struct TEntry {
        int kind = 0;
        int value = 0, minimum = 0, maximum = 0;
        int flags[TStemDialog::kFlags] = {};
    };

    CStemPropDlg();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Handlers.
    void OnTabChanged(int entry);
    void OnSliderMoved();
    void OnSpinChanged();
    void OnBackToDefault();
    void OnResetDefaults();
    void OnDontUse();

    // The flag of the entry of that kind; 0 when there is none.
    int GetArticulationFlag(int kind, int flag) const;
    // Combo index to stored accidental: Sharp 128, Flat 32, Natural 8, else 0.
    static int AccidentalFromIndex(int index);
    // The kind's program option and its built-in value.
    static UINT OptionOfKind(int kind);
    static int FactoryAmountOfKind(int kind);

    // What the dialog shows of the item and, after OK, what was chosen.
    TStemDialog m_values;

    // Exchanged with the tab page's controls.
    CString m_strAccidentalTitle;
    CString m_strInfo;
    int m_nSlider = 0, m_nSpin = 0;
    int m_nDontUse = 0, m_nApplyToAll = 0, m_nFutureFiles = 0;

    TEntry m_entries[TStemDialog::kKinds];
    int m_nEntryCount = 0;
    int m_nCurrent = -1;

private:
    void AppendEntry(int kind, int amount);
    void LoadEntry(const TEntry& entry);
    void EnableValue(bool enable);
    QSlider* Slider() const;
    JXQtSpinBox* Spin() const;
    QTabWidget* Tabs() const;
};

} // namespace jx
