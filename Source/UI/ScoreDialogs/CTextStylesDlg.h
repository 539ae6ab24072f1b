// "Text style": the editor of a score's text styles. Every handler works on
// a copy of the caller's table; OK writes the copy back, styles that came
// from the table into their slots and new ones at its end. A deleted
// style's record stays in its slot, so no other style changes its index;
// the caller learns the deleted slots and moves their texts to style 0.
#pragma once

#include "CTextCtrl.h"
#include "Controls/CButton.h"
#include "Controls/CDialog.h"
#include "Controls/CListBox.h"
#include "Tables/ETextStyle.h"

#include <vector>

namespace jx {

class CTextStylesDlg : public CDialog {
    DECLARE_DYNAMIC(CTextStylesDlg)

public:
    static constexpr UINT kTemplateId = 208;
    static constexpr int kListId = 1120;
    static constexpr int kAddId = 1024;
    static constexpr int kFontId = 1025;
    static constexpr int kDeleteId = 1026;
    static constexpr int kColorId = 1027;
    static constexpr int kExampleId = 1076;
    static constexpr int kSaveId = 2012;
    static constexpr int kLoadId = 2016;
    // "You cannot delete standard '%s' style!" and the notice that its
    // texts go to the default style.
    static constexpr UINT kIdsCannotDelete = 34000;
    static constexpr UINT kIdsTextsToDefault = 34001;
    static constexpr UINT kIdsStyleExists = 63061;
    static constexpr UINT kIdsOverwriteStyle = 63062;
    static constexpr UINT kIdsStyleSaved = 63063;
    // The styles every table starts with: changeable, never deleted.
    static constexpr int kFirstUserStyle = 6;
    static constexpr int kLyricStyle = 1;
    // Room in a style record for a name and its terminating zero.
    static constexpr int kMaxNameBytes = 63;

    CTextStylesDlg(CETextStyleMgr* styles, const CString& example, CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnSelchangeStyles();
    void OnAddStyle();
    void OnSelectFont();
    void OnSelectColor();
    void OnFrameChanged();
    void OnDeleteStyle();
    void OnSaveStyle();
    void OnLoadStyles();
    void UpdateButtons();

    // The name as a style record holds it: at most 63 bytes, cut at the
    // last whole UTF-8 character that fits.
    static CString FitStyleName(const CString& name);

    CETextStyleMgr* m_pTargetStyles;
    CETextStyleMgr m_styles;
    std::vector<int> m_slotOf;
    std::vector<int> m_deletedSlots;
    int m_nStyleCount = 0;
    int m_nLastOldStyle = -1;
    int m_nCurStyle = 0;
    CString m_strExample;
    BOOL m_bLockStyle = FALSE;
    CListBox m_list;
    CTextCtrl m_example;
    CButton m_btnSave;

private:
    // Locked on a style that has no list item (the lyric style).
    bool LockedOnUnlistedStyle(bool listed) const;
    // The selected style; style 0 for an index outside the copy.
    tagETextStyle& CurrentStyle();
    // The font dialog on the style's font and colour; false when cancelled.
    bool ChooseFont(tagETextStyle& style);
    bool NameTaken(const CString& name) const;
    // Appends a style to the copy and its name to the list.
    void AppendStyle(const tagETextStyle& style);
    void SelectPosition(int position);
    void EnableControl(int id, bool enable);
    void RepaintAll();
};

} // namespace jx
