// The program's one top-level window: a Qt main window that is also the
// MDI frame of the window layer. It holds the MDI area with the document
// frames, the menu bar rebuilt for the kind of the active frame, the status
// bar, and the toolbox mode that follows the active document's kind.
#pragma once

#include "CMDIFrameWnd.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

class QHBoxLayout;
class QMdiSubWindow;
class QStatusBar;

namespace jx {

class CBlueTabBar;
class CDialogUndoRedo;
class CJXMiniConsole;
class CMelvane4View;
class CPaletteSelectorDlg;
class CToolSearchModel;
class CToolSearchWidget;
class CStatusBarMac;
class CZoomWnd;
class CMenu;
class JXQtMdiArea;

class CMainFrame : public QMainWindow, public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)

public:
    // Program options of the window.
    static constexpr UINT kOptionGeometry = 8346;
    static constexpr UINT kOptionWelcome = 82;

    // Toolbox modes.
    enum ToolboxMode : int {
        modeNone = 0, modeScore = 1, modeMidi = 2, modeImage = 3, modePrintPreview = 4, modeScoreSplit = 5
    };
    // Editor kinds that documents and views report.
    enum EditorKind : int { kindScore = 1, kindMidi = 30, kindImage = 32 };

    CMainFrame();
    ~CMainFrame() override;

    // ---- Frame ------------------------------------------------------------------------
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnClose() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    // The main window never pre-translates messages.
    BOOL PreTranslateMessage(MSG* msg) override { return FALSE; }
    // The primary screen's available area.
    void GetClientRect(LPRECT rect) const override;
    QMdiArea* GetMdiClient() override;
    QMdiArea* GetMdiArea() override;
    // The window object is the widget itself.
    void PostNcDestroy() override {}

    // ---- Menus --------------------------------------------------------------------------
    void LoadMenuBar(UINT menuId);
    // The id's menus, built on the first request and kept for the life of
    // the window.
    QList<CMenu*> GetMenus(UINT menuId);

    // ---- Showing ------------------------------------------------------------------------
    // The saved geometry, else maximised.
    void ShowMainWindow();
    // The Welcome dialog while option 82 asks for it; its answer goes back
    // into the option.
    void ShowWelcome();
    void ShowTaskWindow();
    // Runs the autosave recovery step once it exists.
    void RunRecoveryCheck();

    // ---- Toolbox modes -----------------------------------------------------------------
    // A score view becoming active (mode 1 or 5, not forced) leaves print
    // preview alone. Only modes 0 to 5 are stored.
    void SetToolboxMode(int mode, bool force);
    // Maps the editor kind to its toolbox mode; other kinds change nothing.
    void SetEditorKind(int kind, bool flag);
    int GetToolboxMode() const { return m_nToolboxMode; }
    // The Voice Color buttons show the voice (1 to 4; others leave them),
    // the Voice Visibility buttons whether voices are coloured.
    void UpdateVoiceButtons(int voice, bool visible);
    // The Hide/Show Symbol buttons of every page show the mode's picture.
    void ShowHiddenSymbolsMode(bool on);
    // The screen rectangle of the current page's Voice Color button; empty
    // when the page has none.
    CRect GetVoiceButtonRect() const;
    // Opens the drop-down of the steps the command (57643 undo, 57644 redo)
    // can take on the view's document, below the command's button on the
    // current page. 0 when it does not open.
    int ShowUndoRedoList(UINT command, CMelvane4View* view);
    // The drop-down of the document's steps under the ribbon's Undo or Redo
    // button; 0 when it could not be shown.
    int ShowUndoRedoList(UINT command, CDocument* document);

    // ---- Tool windows ----------------------------------------------------------------------
    // The mini console: its floating window and the copies on four pages.
    CJXMiniConsole* GetMiniConsole() const { return m_pMiniConsole.get(); }
    CPaletteSelectorDlg* GetPaletteSelector() const { return m_pPaletteSelector.get(); }
    // The Scan View Window, made hidden with the window.
    CZoomWnd* GetScanWindow() const { return m_pScanWindow.get(); }
    // The ribbon, docked at the top.
    CBlueTabBar* GetRibbon() const { return m_pRibbon; }
    // The searchable tools, made on the first request and kept.
    CToolSearchModel* GetToolSearchModel();
    // The tool search field a user sees: the active frame's own, or the
    // main window's when no document frame with a status bar is active.
    CToolSearchWidget* GetToolSearch() const;
    // Shows the active frame's status bar as the window's only one: the main
    // window's own bar (with its search field) hides while a frame shows its
    // bar, and the search text carries over both ways. Null: no frame bar.
    void SetStatusBarWidget(CStatusBarMac* bar);

    // ---- Sub-windows ---------------------------------------------------------------------
    void OnSubWindowActivated(QMdiSubWindow* subWindow);
    // Brings the document frame to the front as the active sub-window.
    void ActivateChildFrame(CFrameWnd* frame);

    // ---- Commands --------------------------------------------------------------------------
    static void RegisterCommands();
    void OnToggleTabbedView();
    void OnUpdateTabbedView(CCmdUI* pCmdUI);
    void OnUpdatePrintPreviewCommand(CCmdUI* pCmdUI);
    void OnMidiPanic();
    // Playback stops; the output devices and their settings are chosen in
    // the device dialog; then the console and the plug-in device follow.
    void OnPlaybackSetup();
    // Brings the jukebox panel to the top, or runs the play-list dialog and
    // shows the panel on "Play this list".
    void OnJukebox();
    // MIDI thru: the switch turns over and the driver's echo follows it.
    void OnMidiThru();
    void OnUpdateMidiThru(CCmdUI* pCmdUI);
    // The instrument plug-in device's editor: shown or hidden; enabled while
    // the device is open, checked while its editor shows.
    void OnToggleVstEditor();
    void OnUpdateVstEditor(CCmdUI* pCmdUI);
    // After the VST Playback Setup dialog's OK: playback stops, then the
    // open device loads the changed plug-in list.
    void ReloadVstPlugins();
    // Focuses the tool search with its text selected, so typing replaces it.
    void OnToolSearch();
    void OnNoEffect() {}
    // The floating mini console shown or hidden (32935), and the console's
    // transport (1171 to 1173).
    void OnToggleMiniConsole();
    void OnUpdateMiniConsole(CCmdUI* pCmdUI);
    void OnUpdateConsoleTransport(CCmdUI* pCmdUI);
    void OnConsolePlayPause();
    void OnConsoleStop();
    void OnConsoleRewind();

    // The drop-down of the Undo List and Redo List buttons, made hidden at
    // creation; the toolbox fills and shows it under its buttons.
    CDialogUndoRedo* GetUndoRedoList() const { return m_pUndoRedoList.get(); }

    CMelvane4View* m_pActiveScoreView = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUpForm();
    // Fills the six ribbon pages; their contents never change afterwards.
    void BuildToolboxPages();
    void BuildInputOutputPage();
    void BuildNoteEditorPage();
    void BuildToolsPage();
    void BuildPlaybackPage();
    void BuildImageEditorPage();
    void BuildPrintPreviewPage();
    // The pages the mode shows, enables and makes current.
    void ApplyToolboxPages(int mode);
    // The score views reach the toolbox through these while the window lives.
    void InstallViewToolboxHooks(bool install);
    // Made once per window, modeless and hidden; it replaces an earlier one.
    void CreatePaletteSelector();
    void CreateScanWindow();
    // Made before the pages, which ask it for their embedded copies.
    void CreateMiniConsole();

    int m_nToolboxMode = -1;
    QWidget* m_centralWidget = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    JXQtMdiArea* m_mdiArea = nullptr;
    QStatusBar* m_statusBar = nullptr;
    std::map<UINT, QList<CMenu*>> m_menuCache;
    std::unique_ptr<CDialogUndoRedo> m_pUndoRedoList;
    std::unique_ptr<CJXMiniConsole> m_pMiniConsole;
    std::unique_ptr<CPaletteSelectorDlg> m_pPaletteSelector;
    std::unique_ptr<CZoomWnd> m_pScanWindow;
    CBlueTabBar* m_pRibbon = nullptr;   // Qt child
    CToolSearchModel* m_pToolSearchModel = nullptr;   // Qt child
    CToolSearchWidget* m_pToolSearch = nullptr;       // in the status bar
    CStatusBarMac* m_pFrameStatusBar = nullptr;        // the active frame's, while shown
    QPointer<QWidget> m_frameStatusGuard;              // its widget: the frame deletes it
    QString m_toolSearchText;                          // the last text typed into a search field
    QMetaObject::Connection m_frameSearchLink;         // the shown frame field's text to it
};

// Whether a drop may land on the main window: copied local files only.
bool MainFrameAcceptsDrop(Qt::DropAction action, bool hasUrls);

} // namespace jx
