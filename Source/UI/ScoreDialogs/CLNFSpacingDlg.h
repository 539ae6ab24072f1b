// The Spacing dialog: the vertical spacing of the current line of systems,
// staff by staff (top, bottom and line distance) and for the line (system
// spacing and top offset). Every change is previewed at once as one open
// step "Change spacing"; OK or a move to another system, page or part
// commits it, Cancel undoes it. The values can also be copied to the
// following systems or to all systems of the part.
#pragma once

#include "CEMFPrevNextDialog.h"
#include "CScrollListBox.h"

#include <array>
#include <cstdint>

class QLineEdit;
class QSpinBox;

namespace jx {

class CEditTransaction;

class CLNFSpacingDlg : public CEMFPrevNextDialog {
    DECLARE_DYNAMIC(CLNFSpacingDlg)

public:
    static constexpr UINT kTemplateId = 312;
    static constexpr int kListId = 1120;
    static constexpr int kTopGroupId = 1113;
    static constexpr int kBottomGroupId = 1114;
    static constexpr int kLineGroupId = 1115;
    static constexpr int kTopEditId = 1152;
    static constexpr int kBottomEditId = 1153;
    static constexpr int kLineEditId = 1154;
    static constexpr int kSpacingEditId = 1155;
    static constexpr int kTopOffsetEditId = 1156;
    static constexpr int kTopSpinId = 2061;
    static constexpr int kBottomSpinId = 2062;
    static constexpr int kLineSpinId = 2063;
    static constexpr int kSpacingSpinId = 2064;
    static constexpr int kTopOffsetSpinId = 2065;
    static constexpr int kCopyTargetId = 1138;
    static constexpr int kCopyButtonId = 1028;
    // "Page units": 0 inches (the dialog shows tenths), otherwise centimetres
    // (the dialog shows millimetres).
    static constexpr UINT kOptionPageUnits = 48;
    // "Change spacing".
    static constexpr UINT kIdsChangeSpacing = 44114;
    enum CopyTarget { kCopyNextSystems = 0, kCopyAllSystems = 1 };

    explicit CLNFSpacingDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    bool CanLeave(bool flag) override;
    bool AskApplyChanges() override;
    void LoadCurrent() override;

    // Display units of the current "Page units" option, and back
    // (truncated to whole page units).
    static double ToDisplayUnits(std::int32_t pageUnits);
    static std::int32_t ToPageUnits(double value);

    CScrollListBox& GetList() { return m_list; }
    // The row whose cell editor is open or was last opened; -1 for none.
    int GetEditedRow() const { return m_nEditedRow; }
    bool IsCellEditorOpen();
    // The tab stops all Spacing dialogs share, read from the header.
    static const std::array<int, 6>& GetTabStops() { return s_tabStops; }

    void BeginCellEdit();
    void CloseCellEditor();
    void ApplyPreview(bool toFollowing);
    void OnCopySettings();
    void OnSpinChanged(int id);
    void OnCellTextChanged();
    void OnLineTextChanged();

private:
    // The distances of one staff of the line, in page units.
    struct StaffDistances {
        std::int32_t top;
        std::int32_t bottom;
        std::int32_t line;
    };
    std::vector<StaffDistances> ReadLineDistances() const;
    void FillRows();
    void SetSpins();
    bool ReadControls();
    void WriteControls();
    void ReadHeaderStops();
    void Relayout();
    QLineEdit* Edit(int id);
    QSpinBox* Spin(int id);
    QWidget* Control(int id);

    static std::array<int, 6> s_tabStops;

    CScrollListBox m_list;
    double m_dTopDistance = 10.0;
    double m_dBottomDistance = 10.0;
    double m_dLineDistance = 10.0;
    double m_dSystemSpacing = 0;
    double m_dTopOffset = 0;
    int m_nEditedRow = -1;
    int m_nCopyTarget = kCopyAllSystems;
    CEditTransaction* m_pTransaction = nullptr;
    bool m_bInitialised = false;
};

} // namespace jx
