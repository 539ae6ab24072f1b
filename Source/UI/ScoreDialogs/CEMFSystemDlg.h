// The "System Manager" dialog: every staff of every part as a row of a
// check list, the current part's rows editable. For those staves the user
// edits visibility, the voices kept, names, abbreviations and the programs
// of the four voices, inserts and removes staves, and applies the edits as
// one undoable step to a chosen scope, or closes with 6 so that the view
// builds a new document from them.
#pragma once

#include "CCheckScrollListBox.h"
#include "CEMFPrevNextDialog.h"
#include "CSystemRowList.h"
#include "Controls/CScrollBar.h"

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QWidget;

namespace jx {

class CEditTransaction;
class IScorePartPages;
class IScoreDialogFactory;

class CEMFSystemDlg : public CEMFPrevNextDialog {
    DECLARE_DYNAMIC(CEMFSystemDlg)

public:
    static constexpr UINT kTemplateId = 141;
    static constexpr int kResultNewDocument = 6;
    // Control ids.
    static constexpr int kListId = 1120;
    static constexpr int kInsertAboveId = 1024;
    static constexpr int kInsertBelowId = 1025;
    static constexpr int kRemoveId = 1026;
    static constexpr int kApplyToNewId = 1027;
    static constexpr int kApplyId = 1028;
    static constexpr int kVoiceCheckId = 1048;   // to 1051
    static constexpr int kApplyVisibilityId = 1052;
    static constexpr int kApplyNamesId = 1053;
    static constexpr int kApplyVoicesId = 1054;
    static constexpr int kControllingId = 1136;
    static constexpr int kDummyComboId = 1137;
    static constexpr int kApplyToId = 1138;
    static constexpr int kNameEditorId = 1139;
    static constexpr int kVoiceEditorId = 1140;
    static constexpr int kDummyEditId = 1152;
    static constexpr int kAbbrEditorId = 1153;
    static constexpr int kInstrumentTemplatesId = 2012;
    static constexpr int kFormatScoreId = 2187;
    static constexpr int kAddPartId = 2188;
    // Apply scopes, by their index in "Apply To".
    enum Scope { kScopeSystem = 0, kScopeSystemPlus = 1, kScopePart = 2, kScopeSuperSystem = 3, kScopeAll = 4 };
    // Controlling systems, by their index.
    enum Controlling { kActive = 0, kSuper = 1 };
    // Row state bits.
    static constexpr std::uint8_t kRowVisible = 0x01;
    static constexpr std::uint8_t kRowOtherPart = 0x10;
    static constexpr std::uint8_t kRowFixedVisibility = 0x20;
    // Preferences: the loss-of-data question and the add-part hint.
    static constexpr UINT kOptionWarnDataLoss = 770;
    static constexpr UINT kOptionAddPartHint = 539;
    static constexpr UINT kFormatScoreCommand = 32947;
    static constexpr int kNameLimit = 127;
    static constexpr int kAbbreviationLimit = 15;

    explicit CEMFSystemDlg(CWnd* parent);

    // The process-wide request that the next dialog starts with "Super" in
    // control; the constructor takes it.
    static void SetAddPartRequest(bool addPart);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    bool CanLeave(bool flag) override;
    void LoadCurrent() override;
    void ApplyChanges() override;
    void ShowCellEditor(CListBox* list, int id, CRect rect) override;
    CString GetCellText(int row) override;

    // Handlers.
    void OnInsertAbove();
    void OnInsertBelow();
    void OnRemove();
    void OnApplyToNew();
    void OnControllingChanged();
    void OnApplyToChanged();
    void OnComboFocus();
    void ShowAddPartHint(CEMFSystemDlg* self);
    void OnRowToggled(int id);
    void OnVoiceCheck(int id);
    void OnApplyCheck(int id);
    void OnAddPart();
    void OnInstrumentTemplates();
    void OnFormatScore();
    void OnApplyButton();

    // Apply; with `ask` the loss-of-data question may end it with
    // kResultNewDocument in `result`. False when nothing was applied (an
    // editor was committed instead, the check failed, or the user
    // cancelled).
    bool Apply(bool ask, int& result);
    // The edits onto the first part of a new document's copy of the part,
    // as one step with the measures' width shares kept.
    void ApplyToDocument(CEditTransaction& transaction, CPart& part, IScorePartPages& pages);

    // For the view and the tests.
    CCheckScrollListBox& GetList() { return m_list; }
    int GetFirstRow() const { return m_nFirstRow; }
    int GetTotalRows() const { return m_nTotalRows; }
    int GetPartRowCount() const { return m_nPartRows; }
    std::uint8_t GetRowState(int row) const;
    const CSystemRowList& GetPartRows() const { return m_partRows; }
    bool IsVisibilityEditable() const { return m_bVisibilityEditable; }
    bool AreNamesEditable() const { return m_bNamesEditable; }
    int GetOpenEditor() const { return m_nEditorId; }
    bool SomethingWasHidden() const { return m_bHidden; }
    // The editor over the cell of the row (list row) and column, as a click
    // on it opens it.
    void OpenCellEditor(int row, int column);
    // Commits an open in-place editor; false when none was open.
    bool CommitEditor();

private:
    struct Rules {
        bool flags[13];
    };
    CSystemRowList& CurrentRows() { return m_nControlling == kSuper ? m_partRows : m_mergedRows; }
    void Rebuild(bool withPartRows);
    void FillList();
    void RefreshRows();
    void RefreshRules();
    void RefreshApplyBoxes();
    void RefreshButtons();
    void RefreshInsertRemove();
    void RefreshCheckStates();
    void RefreshVoiceChecks();
    void CloseEditor();
    CString RowText(int staff) const;
    CString OtherRowText(const CStaff& staff) const;
    bool RowIsCurrentPart(int row) const { return row >= m_nFirstRow && row < m_nFirstRow + m_nPartRows; }
    int SelectedStaff() const;
    void SetWidgetEnabled(int id, bool enabled);
    void SetChecked(int id, bool checked);
    bool IsChecked(int id);
    void ReadApplyFlags();
    // The parts of Apply that change the score.
    void ApplyNamesAndVoices(CEditTransaction& transaction, CPart& part);
    void ApplyKeptVoices(CEditTransaction& transaction, CPart& part, int scope);
    void ApplyVisibility(CEditTransaction& transaction, CPart& part, int scope);
    bool IsStaffShown(int staff) const;
    bool AnyVoiceRemoved() const;
    void InsertStaff(bool below);
    void ReadTabStops(QWidget* header);
    QComboBox* Combo(int id);

    CCheckScrollListBox m_list;
    CScrollBar m_rowBar;
    int m_nRowScroll = 0;
    CString m_strAbbreviation;
    CString m_strName;
    int m_nApplyTo = kScopeAll;
    int m_nControlling = kActive;
    int m_nHiddenNumber = 1;
    int m_nHiddenCombo = -1;
    int m_bApplyVisibility = 0;
    int m_bApplyNames = 0;
    int m_bApplyVoices = 0;
    std::array<int, 4> m_voiceChecks{};
    CSystemRowList m_partRows;
    CSystemRowList m_systemRows;
    CSystemRowList m_mergedRows;
    // All sized to the part's regular staves, however many it has.
    std::vector<char> m_superVisible;
    std::vector<char> m_systemVisible;
    std::vector<char> m_savedVisible;
    std::vector<std::array<char, 4>> m_keepVoices;
    std::vector<std::array<char, 4>> m_voicesUsedInLine;
    std::vector<std::array<char, 4>> m_voicesUsedInPart;
    std::vector<int> m_indexMap;
    std::vector<int> m_reverseMap;
    // One byte per list row, for every row of every part.
    std::vector<std::uint8_t> m_rowStates;
    int m_nFirstRow = 0;
    int m_nTotalRows = 0;
    int m_nPartRows = 0;
    std::vector<CString> m_programNames;
    int m_nEditorId = 0;
    int m_nEditColumn = -1;
    int m_nEditRow = -1;
    bool m_bHidden = false;
    bool m_bAddPart = false;
    Rules m_rules{};
    bool m_bVisibilityEditable = false;
    bool m_bNamesEditable = false;
    std::array<int, 7> m_tabStops{12, 66, 91, 149, 208, 266, 325};
};

} // namespace jx
