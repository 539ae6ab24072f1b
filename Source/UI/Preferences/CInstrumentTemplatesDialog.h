// "Instrument Templates": the score's voice table as a list of templates
// (name, abbreviation, instrument or drum, transposition, colour), edited in
// place cell by cell. The caller copies a table into m_table before DoModal
// and takes it back after IDOK; the dialog never touches a score. The user's
// own default list lives in "instemp.def" of the application-data folder.
#pragma once

#include "CVoiceColorsListBox.h"
#include "CVoiceColorsStatic.h"
#include "Controls/CDialog.h"
#include "Controls/CStatic.h"
#include "Tables/CScoreVoiceTable.h"

#include <array>

class QPainter;

namespace jx {

class CInstrumentTemplatesDialog : public CDialog {
    DECLARE_DYNAMIC(CInstrumentTemplatesDialog)

public:
    static constexpr UINT kTemplateId = 137;
    static constexpr int kAddId = 1025;
    static constexpr int kDefaultId = 1026;
    static constexpr int kResetDefaultId = 1027;
    static constexpr int kColorsId = 1088;
    static constexpr int kListId = 1120;
    static constexpr int kInstrumentEditorId = 1137;
    static constexpr int kProgramSetId = 1138;
    static constexpr int kTransposeEditorId = 1142;
    static constexpr int kDrumSetId = 1143;
    static constexpr int kDrumEditorId = 1144;
    static constexpr int kTextEditorId = 1153;
    static constexpr int kApplyToFutureId = 1168;
    static constexpr int kNameLabelId = 1172;
    static constexpr int kAbbrLabelId = 2119;
    static constexpr int kInstrumentLabelId = 2120;
    static constexpr int kTransposeLabelId = 2121;
    static constexpr int kNameLimit = 25;
    static constexpr int kAbbreviationLimit = 11;
    static constexpr int kTranspositionRange = 24;
    static constexpr COLORREF kPercussionText = 0x0000FF;
    static constexpr char kDefaultFileName[] = "instemp.def";
    enum Column { kColumnName = 0, kColumnAbbr = 1, kColumnInstrument = 2, kColumnTranspose = 3 };

    explicit CInstrumentTemplatesDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

    void OnAdd();
    void OnDefault();
    void OnResetDefault();
    void OnProgramSetChanged();
    void OnDrumSetChanged();
    void InvalidateColors();

    // The list row whose swatch lies under the dialog point, or -1.
    int HitColorRow(CPoint point) const;
    // Opens the editor of a column over the current row; -1 takes the
    // column under the list x.
    void BeginCellEdit(int column, int listX = -1);
    bool IsEditing() const { return m_nEditColumn >= 0; }
    int GetEditColumn() const { return m_nEditColumn; }
    // The id of the editor that is open, 0 when none.
    int GetOpenEditorId() const;
    // An open editor commits, as OK does; false when none was open.
    bool CommitEdit();
    // Where columns 1, 2 and 3 start in list coordinates, as last painted.
    static const std::array<int, 4>& GetColumnTable();

    CVoiceColorsListBox& GetList() { return m_list; }

    CScoreVoiceTable m_table;

private:
    void FillList(int row, int top);
    // Keeps the row when it lies within the table, else row 0.
    void RefillKeepingRow(int row);
    void EndCellEdit(bool commit);
    void DrawRowTexts(QPainter& painter, const CRect& row, int index);

    CVoiceColorsListBox m_list;
    CVoiceColorsStatic m_colors;
    std::array<CStatic, 4> m_headers;
    int m_nEditColumn = -1;
    int m_nEditRow = -1;
    int m_nEditTop = 0;
};

} // namespace jx
