// The "Re-link parts" dialog: the part's regular staves as a check list,
// checked where the current system has a shown measure. Applying moves the
// system's measures onto the checked staves (in this system, or in it and
// the following ones); with "Merge with" ticked, Previous and Next System
// merge the current line with its neighbour instead of moving to it.
#pragma once

#include "CCheckScrollListBox.h"
#include "CEMFPrevNextDialog.h"
#include "Controls/CScrollBar.h"

#include <vector>

namespace jx {

class CRelinkDlg : public CEMFPrevNextDialog {
    DECLARE_DYNAMIC(CRelinkDlg)

public:
    static constexpr UINT kTemplateId = 183;
    static constexpr int kListId = 1120;
    static constexpr int kScopeId = 1136;
    static constexpr int kMergeId = 1165;
    static constexpr int kStringEditId = 1152;
    static constexpr int kStringComboId = 1137;
    // "You cannot change number of parts in system.\nPlease check %1 part(s)."
    static constexpr UINT kIdsCheckMore = 78;
    // "... Please uncheck %1 part(s)."
    static constexpr UINT kIdsCheckFewer = 79;
    static constexpr UINT kIdsRelinkParts = 44102;
    static constexpr UINT kIdsMergeSystems = 44101;
    // Apply scopes: this system, or it and the following ones.
    enum Scope { kScopeSystem = 0, kScopeFollowing = 1 };

    explicit CRelinkDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    bool CanLeave(bool flag) override;
    void ApplyChanges() override;
    void OnPrevPart() override;
    void OnPrevPage() override;
    void OnPrevSystem() override;
    void OnNextSystem() override;
    void OnNextPage() override;
    void OnNextPart() override;
    // Keys, clicks and the row bar scroll the list a row at a time.
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;

    // False, changing nothing, when the checked count is not the required one.
    bool Apply();
    void OnApplyButton();
    // A row's box toggled by the user: id is the row plus 1040.
    void OnRowToggled(int id);
    void FillList();

    CCheckScrollListBox& GetList() { return m_list; }
    int GetRowScroll() const { return m_nRowScroll; }
    int GetRequiredCount() const { return m_nRequired; }
    int GetCheckedCount() const { return m_nChecked; }
    bool IsStaffChecked(int staff) const;

private:
    void Merge(bool withNext);
    void ReadTabStop(QWidget* header);

    CCheckScrollListBox m_list;
    CScrollBar m_rowBar;
    int m_nRowScroll = 0;   // the list's top row, as the bar last put it
    int m_nScope = kScopeSystem;
    int m_nMerge = 0;
    int m_nRequired = 0;
    int m_nChecked = 0;
    // One flag per regular staff of the part, however many it has.
    std::vector<char> m_checked;
};

} // namespace jx
