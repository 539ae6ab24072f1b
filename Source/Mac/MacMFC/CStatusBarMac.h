// The status bar of a frame window: a row of flat tool-button panes that show
// short texts and double as shortcuts, five command buttons, a zoom button
// with its pop-up menu, and the tool search box at the left end.
#pragma once

#include <QWidget>

#include <functional>

#include "CString.h"
#include "CWnd.h"

class QToolButton;

namespace jx {

class CFrameWnd;

// What the toolbox layer above supplies to the status bar: its command tool
// buttons, its search box (a widget whose focus proxy is a QLineEdit) and the
// go-to request of the application's flag word. Without them plain Qt
// widgets stand in and the go-to bits go nowhere.
struct StatusBarServices {
    std::function<QToolButton*(int commandId, QWidget* parent)> m_makeToolButton;
    std::function<QWidget*(QWidget* parent)> m_makeSearchBox;
    std::function<void(UINT bits, UINT mask)> m_requestGoTo;
};
// Installs the services; answers the previous ones.
StatusBarServices SetStatusBarServices(StatusBarServices services);

class CStatusBarMac : public QWidget, public CWnd {
    DECLARE_DYNAMIC(CStatusBarMac)

public:
    // No panes until Create.
    CStatusBarMac();
    ~CStatusBarMac() override;

    // Builds the ten panes, the search box and the layout for the owner
    // frame; the count bounds the pane operations (at most 10). TRUE.
    BOOL Create(CFrameWnd* pOwner, int nPanes);

    // Sets the minimum width; 0 or less also hides the pane. A positive
    // width does not show a hidden pane again.
    void SetPaneWidth(int nIndex, int nWidth);
    // With bUpdate the whole bar is repainted, also for an index out of range.
    void SetPaneText(int nIndex, const CString& text, BOOL bUpdate = TRUE);
    // Panes 4 to 8 in that order.
    void EnableToolButtons(BOOL b4, BOOL b5, BOOL b6, BOOL b7, BOOL b8);

    CString GetSearchText() const;
    void SetSearchText(const CString& text);
    // Focus to the search box with all of its text selected.
    void FocusSearch();

    QToolButton* GetPane(int nIndex) const;
    QWidget* GetSearchBox() const { return m_pSearchBox; }

    // The go-to command and its requests, and the Page Setup command.
    static constexpr int kGoToCommand = 32876;
    static constexpr UINT kGoToMask = 0x300;
    static constexpr int kPageSetupCommand = 32818;
    static constexpr UINT kZoomMenu = 63577;
    static constexpr int kPaneCount = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectPanes();
    // Panes that do not fit the bar's width are put away from the right end,
    // as a narrower bar cuts them off, and come back when there is room:
    // the panes never overlap.
    void FitPanes();

    int m_nPanes = 0;
    QList<QToolButton*>* m_pPanes;    // owned list; the buttons are Qt children
    QWidget* m_pSearchBox = nullptr;  // Qt child
};

} // namespace jx
