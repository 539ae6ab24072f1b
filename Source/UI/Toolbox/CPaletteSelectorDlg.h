// The symbol selection dialog: a modeless tool window with a list of the
// fourteen symbol groups and, beside it, one page of tool buttons per group.
// A button triggers its tool command like a palette-bar button; the dialog
// keeps no selection of its own. Its place on screen lasts across runs.
#pragma once

#include "Controls/CDialog.h"

class QListWidget;
class QStackedWidget;

namespace jx {

class JXQtPageWidget;

class CPaletteSelectorDlg : public CDialog {
    DECLARE_DYNAMIC(CPaletteSelectorDlg)

public:
    // Program option: the saved window geometry.
    static constexpr UINT kOptionGeometry = 8378;
    static constexpr int kPageCount = 14;

    explicit CPaletteSelectorDlg(CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

    // Selects the first page holding a button of the command; no change when
    // none does.
    void ShowPageOfTool(int command);
    int GetCurrentPage() const;
    void SetCurrentPage(int row);

    JXQtPageWidget* GetPage(int index) const;
    QListWidget* GetList() const;

private:
    QStackedWidget* GetStack() const;
};

// The main window's dialog, for the score view's tool commands; null while
// there is no main window.
CPaletteSelectorDlg* GetPaletteSelector();
void SetPaletteSelector(CPaletteSelectorDlg* selector);

} // namespace jx
