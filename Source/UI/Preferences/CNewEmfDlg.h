// The new-score dialog: title, composer, part name, the system type chosen
// from the system templates, the layout of the first system, the tempo and
// the page formats. New-score mode serves File > New; new-part mode offers
// the types marked for parts and serves the insert-part commands. The
// dialog builds nothing: the caller reads the members after IDOK. The last
// system type and the custom layout are remembered in program options.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Tables/CNewScoreParams.h"
#include "Tables/CNewScoreStaffData.h"
#include "Tables/CPageFormat.h"
#include "Tables/CSystemTemplateTable.h"

#include <vector>

namespace jx {

class CScore;

class CNewEmfDlg : public CDialog {
    DECLARE_DYNAMIC(CNewEmfDlg)

public:
    static constexpr UINT kTemplateId = 153;
    static constexpr int kTitleFlagId = 1050;
    static constexpr int kTitleEditId = 1162;
    static constexpr int kComposerFlagId = 1051;
    static constexpr int kComposerEditId = 1163;
    static constexpr int kPartNameEditId = 1164;
    static constexpr int kSystemTypeLabelId = 1088;
    static constexpr int kSystemTypeComboId = 1136;
    static constexpr int kInsertClefsId = 1040;
    static constexpr int kPageSetupId = 1024;
    static constexpr int kTempoId = 1025;
    // Buddy edits and their spin boxes.
    static constexpr int kStavesEditId = 1152, kStavesSpinId = 1168;
    static constexpr int kSystemsEditId = 1153, kSystemsSpinId = 1169;
    static constexpr int kStaffSpacingEditId = 1154, kStaffSpacingSpinId = 1170;
    static constexpr int kSystemSpacingEditId = 1155, kSystemSpacingSpinId = 1171;
    static constexpr int kLineSpacingEditId = 1156, kLineSpacingSpinId = 1172;
    static constexpr int kMeasuresEditId = 1157, kMeasuresSpinId = 1173;
    // Remembered: the last system type, then the custom layout.
    static constexpr UINT kOptionSystemType = 224;
    static constexpr UINT kOptionCustomStaves = 225;
    static constexpr UINT kOptionCustomSystems = 226;
    static constexpr UINT kOptionCustomStaffSpacing = 227;
    static constexpr UINT kOptionCustomSystemSpacing = 228;
    static constexpr UINT kOptionCustomLineSpacing = 229;
    static constexpr UINT kOptionCustomMeasures = 230;
    // The system type whose layout the user sets: the entry shown as
    // "Custom", as the score builder reads it.
    static constexpr int kCustomType = CNewScoreParams::kCustomChoice;
    static constexpr int kStaffLimit = kNewScoreParamStaves;
    // New-part mode offers marked entries among the first ones only.
    static constexpr int kNewPartEntries = 8;

    explicit CNewEmfDlg(CWnd* parent);
    ~CNewEmfDlg() override;

    // New-score mode.
    INT_PTR DoModal() override;
    // New-part mode; a given score lends its title and composer.
    INT_PTR DoModalNewPart(const CScore* score);

    // File > New: the dialog in new-score mode over the main window; the
    // results on IDOK, false when cancelled.
    static bool RunForNewScore(CNewScoreParams& params, CNewScoreStaffData& staves, CPageFormatList& formats);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The user chose another system type.
    void OnTypeChange();
    // The document page setup on a copy of the page formats with one part.
    void OnPageSetup();
    void OnTempo();

    // The template entry the shown list index stands for: in new-part mode
    // the index-th entry marked "+" among the first ones; -1 when none is
    // marked.
    int TemplateIndexOfShown(int shown) const;

    bool IsNewScoreMode() const { return m_bNewScoreMode; }
    const CSystemTemplateTable& GetTemplateTable() const { return m_table; }

    CSystemTemplateTable m_table;
    CSpinButtonCtrl m_lineSpacingSpin;
    CSpinButtonCtrl m_stavesSpin;
    CSpinButtonCtrl m_systemsSpin;
    CSpinButtonCtrl m_measuresSpin;
    CSpinButtonCtrl m_staffSpacingSpin;
    CSpinButtonCtrl m_systemSpacingSpin;
    // Results. The staff data is the system template of the chosen type;
    // the params' spacings are the staff and system spacing shown.
    CPageFormat m_pageFormat;
    CNewScoreStaffData m_template;
    CNewScoreParams m_params;
    CPageFormatList m_pageFormats;
    // The layout numbers shown beside the params' spacings.
    int m_nStaves = 1;
    int m_nSystems = 1;
    int m_nMeasures = 1;
    int m_nLineSpacing = 18;

private:
    INT_PTR RunModal();
    // Fills the template from the entry for the paper (unless it is the
    // custom type and apply is not set), shows its layout, and enables the
    // layout controls for the custom type only.
    void ApplyTemplate(int index, bool apply);
    void FillTemplate(int index);
    void EnableLayoutControls(bool enable);
    void ShowLayout();
    void ReadCustomLayout();
    void StoreCustomLayout() const;
    void NormalizePaper();

    bool m_bNewScoreMode = true;
    std::vector<bool> m_offered;
};

} // namespace jx
