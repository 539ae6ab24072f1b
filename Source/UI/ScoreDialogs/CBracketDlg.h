// "Bracketing Options": the staves of a part in a list whose rows show
// their brace, grand-staff and barline groups as bands in the theme's
// marker colours, with buttons that set and clear groups over the selected
// rows. The dialog edits the table it is given in place; the caller writes
// the table back after OK, and a fault left in the groups keeps OK from
// closing the dialog.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CListBox.h"

namespace jx {

class CBracketTable;

class CBracketDlg : public CDialog {
    DECLARE_DYNAMIC(CBracketDlg)

public:
    static constexpr UINT kTemplateId = 190;
    static constexpr int kListId = 1120;
    static constexpr int kBraceSetId = 1024;
    static constexpr int kBraceClearId = 1025;
    static constexpr int kClearSelectedId = 1026;
    static constexpr int kBarlineSetId = 1027;
    static constexpr int kBarlineClearId = 1028;
    static constexpr int kGrandStaffSetId = 1029;
    static constexpr int kGrandStaffClearId = 1030;
    static constexpr int kGroupsCorrectionId = 1040;
    static constexpr int kByBracketsId = 1041;
    static constexpr int kRowHeight = 24;
    // A group operation takes at most this many selected rows.
    static constexpr int kMaxSelectedRows = 100;

    CBracketDlg(CBracketTable* table, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item);
    void MeasureItem(LPMEASUREITEMSTRUCT item);

    // Kind: 0 brackets cleared, 1 barline, 16 brace, 256 grand staff (see
    // CBracketTable); the rows handled. While the dialog is on screen the
    // checks' follow-ups run and the list is repainted.
    int ApplyGroup(int kind, bool fromSelection, bool set);
    void UpdateButtons();
    void BreakBarlinesByBrackets();
    void NormalizeBarlineGroups();
    // False, with the faulty row selected and reported, when a group is
    // broken; Cancel on the report closes the dialog.
    bool ValidateGroups();
    void OnGroupsCorrection();
    void OnBreakByBrackets();
    void OnBreakAllByStaff();

    CListBox& GetList() { return m_list; }

private:
    bool IsChecked(int id) const;
    void RepaintList();

    CBracketTable* m_pTable;
    CListBox m_list;
};

} // namespace jx
