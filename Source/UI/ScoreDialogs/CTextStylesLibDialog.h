// "Text Style Library": the user's library of text styles by name. The
// styles selected at OK are copied out for the caller to import; Remove
// takes the selected styles out of the library, and Cancel puts them back
// at its end. The caller owns the library, whose file is written when it
// goes.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/CListBox.h"
#include "Tables/ETextStyle.h"

#include <vector>

namespace jx {

// Takes the style out of the table; the styles behind it move up by one.
void RemoveTextStyleAt(CETextStyleMgr& styles, int index);

class CTextStylesLibDialog : public CDialog {
    DECLARE_DYNAMIC(CTextStylesLibDialog)

public:
    static constexpr UINT kTemplateId = 341;
    static constexpr int kListId = 2034;
    static constexpr int kRemoveId = 2012;

    explicit CTextStylesLibDialog(CETextStyleMgr* library, CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void FillList();
    void OnRemove();

    CETextStyleMgr* m_pLibrary;
    std::vector<tagETextStyle> m_chosen;
    std::vector<tagETextStyle> m_removed;
    CListBox m_list;

private:
    // The list item that speaks for the library's style at the index: the
    // first item of its name; -1 when none has it.
    int ItemOfStyle(int index) const;
};

} // namespace jx
