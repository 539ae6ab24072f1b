// The paste options dialog shown before a paste at a barline: merge with the
// existing bars, insert new bars (before or after the barline) or replace the
// existing bars, and whether to show the dialog before each paste. Every
// click writes the clipboard's options at once; OK pastes, Cancel does not
// (what the clicks changed stays).
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CScoreClipboard;

class CDialogPaste : public CDialog {
    DECLARE_DYNAMIC(CDialogPaste)

public:
    static constexpr UINT kTemplateId = 308;
    static constexpr int kShowBeforeId = 2041;
    static constexpr int kBeforeBarlineId = 2042;
    static constexpr int kAfterBarlineId = 2043;
    static constexpr int kInsertId = 2044;
    static constexpr int kMergeId = 2045;
    static constexpr int kReplaceId = 2099;

    CDialogPaste(CScoreClipboard& clipboard, CWnd* pParentWnd);

    // Runs the dialog over the clipboard; true when the user chose OK.
    static bool RunFor(CScoreClipboard& clipboard);

    BOOL OnInitDialog() override;

    // The click handlers, one per control.
    void OnMerge();
    void OnInsert();
    void OnReplace();
    void OnBeforeBarline();
    void OnAfterBarline();
    void OnShowBefore();

private:
    void SetChecked(int id, bool checked);
    bool IsChecked(int id);
    void EnableBarlineChoice(bool enable);
    // Checks one of the three ways to paste, unchecking the other two.
    void CheckMode(int id);

    CScoreClipboard& m_clipboard;
};

} // namespace jx
