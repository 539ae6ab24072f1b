// "Staff properties": show or hide a staff, give it another staff type with
// its percussion map or custom tuning, take the current line's spacing, set
// the measures per line, and the scope to do it in. The dialog changes
// nothing in the score; only the staff-visibility warning, switched off
// from its message box, is written at once.
#pragma once

#include "CString.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"
#include "StaffPropertiesValues.h"
#include "Tables/CPercussionMap.h"

#include <cstdint>

namespace jx {

class CStaffPropDlg : public CDialog {
    DECLARE_DYNAMIC(CStaffPropDlg)

public:
    static constexpr UINT kTemplateId = 314;
    static constexpr int kPartNameId = 2054;
    static constexpr int kVisibilityId = 1158;
    static constexpr int kHideId = 1179;
    static constexpr int kShowId = 1180;
    static constexpr int kApplyStaffTypeId = 2009;
    static constexpr int kStaffTypeId = 2047;
    static constexpr int kPercussionMapId = 2012;
    static constexpr int kCustomTabId = 2013;
    static constexpr int kConvertFingeringsId = 2179;
    static constexpr int kLineSpacingId = 1182;
    static constexpr int kOpenSpacingId = 2014;
    static constexpr int kSetMeasuresId = 2008;
    static constexpr int kMeasuresSpinId = 1168;
    static constexpr int kMeasuresEditId = 1185;
    static constexpr int kApplyToId = 2053;
    // The program preference that asks before a staff is hidden.
    static constexpr UINT kPrefWarnOnHiding = 1063;
    static constexpr int kMinMeasures = 1, kMaxMeasures = 20;

    explicit CStaffPropDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void GetStaffType(int& lines, std::int32_t& topLine, std::int32_t& lineLayout, int& kind) const;
    // The first row equal in all four values; false, changing nothing, when
    // there is none.
    bool SelectStaffType(int lines, std::int32_t topLine, std::int32_t lineLayout, int kind);
    // The enabling rules, from the members as last exchanged.
    void UpdateControls();

    void OnOptionToggled();
    void OnApplyToChanged();
    void OnStaffTypeChanged();
    void OnApplyStaffType();
    void OnHideStaff();
    void OnShowStaff();
    void OnPercussionMap();
    void OnCustomTabSetup();
    void OnOpenSpacing();

    // The values the controller fills and reads back.
    void SetValues(const TStaffPropDialog& values);
    TStaffPropDialog GetValues() const;

    CString m_strPartName;
    int m_bVisibility = 0;
    int m_bShow = 0;
    int m_bApplyStaffType = 0;
    int m_nStaffType = 0;
    int m_bConvertFingerings = 1;
    int m_bApplyLineSpacing = 0;
    int m_bSetMeasures = 0;
    int m_nMeasures = 0;
    int m_nApplyTo = staffScopeEntirePart;
    CPercussionMap m_percussionMap;
    int m_bMapEdited = 0;
    TCustomTab m_customTab;
    std::uint8_t m_bLineAvailable = 0;
    std::uint8_t m_bApplyToChosen = 0;
    std::uint8_t m_bWasTablature = 0;

    CButton m_lineSpacing;
    CButton m_show;
    CButton m_hide;
    CButton m_visibility;
    CButton m_applyStaffType;
    CButton m_percussionButton;
    CButton m_customTabButton;
    CButton m_convertFingerings;
    CComboBox m_staffTypes;
    CSpinButtonCtrl m_measuresSpin;

private:
    // The row the combo box shows now.
    int SelectedRow() const;
    // The controls loaded from the members without running the handlers.
    void Reload();

    bool m_bReloading = false;
};

} // namespace jx
