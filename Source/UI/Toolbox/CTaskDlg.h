// The Task Window: the start screen, a borderless modal window with seven
// picture buttons for the usual ways to begin. A click runs the button's
// command and closes the window; pointing at a button describes it in the
// footer, which otherwise names the shortcut that opens the window again.
#pragma once

#include "Controls/CDialog.h"

#include <QString>

namespace jx {

class CTaskDlg : public CDialog {
    DECLARE_DYNAMIC(CTaskDlg)

public:
    static constexpr UINT kTemplateId = 348;
    // The command that opens the window; its shortcut is named in the footer.
    static constexpr int kTaskWindowCommand = 32899;

    explicit CTaskDlg(CWnd* pParentWnd = nullptr);
    ~CTaskDlg() override;

    BOOL OnInitDialog() override;
    // Closes the open Task Window, if there is one.
    static void CloseTaskWindow();
    // The open Task Window, or null.
    static CTaskDlg* GetOpenTaskWindow();

    // Pointing at a cell button shows its description; leaving it brings
    // the footer's own text back.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // "Open at any time with " and the shortcut's native text.
    QString m_strDefaultInfo;

private:
    void OnCellClicked();
};

} // namespace jx
