// The one application object: the Qt application and the class library's
// thread, together with the program-wide framework state: names, profile
// access, the document manager with its templates and the recent-file list.
#pragma once

#include <QApplication>

#include "CString.h"
#include "Position.h"
#include "Threads/CWinThread.h"

class QIcon;

namespace jx {

class CCmdUI;
class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;

class CWinApp : public QApplication, public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    // argc and argv are the process arguments and must outlive the object.
    // Becomes the current application, runs posted tasks from now on and
    // shows every message box of the class library.
    CWinApp(int& argc, char** argv, LPCTSTR lpszAppName);
    ~CWinApp() override;

    // ---- Framework operations ---------------------------------------------

    // The document manager's OpenDocumentFile; null without a manager.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // Moves the templates registered before the manager existed into it.
    virtual BOOL InitApplication();
    virtual BOOL SaveAllModified();
    // Adds the exclamation icon to OK, OK/Cancel, Yes/No/Cancel and Yes/No
    // boxes without an icon; the application name is the caption.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // The wait cursor has no visible effect.
    virtual void DoWaitCursor(int nCode) {}
    virtual BOOL OnDDECommand(LPTSTR lpszCommand);
    virtual void OnFilePrintSetup();
    // Supplied by the program's application class.
    virtual void OnFileNew() {}
    virtual void OnFileOpen() {}
    virtual void OnAppExit();
    virtual void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    // Opens the entry of the command (57616 is the first); an entry that
    // does not open leaves the list. Commands beyond the list do nothing.
    virtual BOOL OnOpenRecentFile(UINT nID);
    virtual BOOL LoadSysPolicies() { return TRUE; }

    // ---- Thread part --------------------------------------------------------

    // Turns desktop file-open events into posted OpenDocumentFile calls.
    void InstallEventHooks() override;
    BOOL InitInstance() override;
    // The Qt event loop, entered only when there is a main window (then 1).
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    // Tells the user of an exception that left a window's handler or a
    // posted task (a refused input has been shown already) and deletes it.
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;

    // ---- Profile -----------------------------------------------------------

    int GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // The caller frees *ppData with delete[].
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // A null value removes the entry, a null entry the whole section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE* pData, UINT nBytes);
    // Creates and reads the recent-file list (none for 0) and reads the
    // number of preview pages.
    void LoadStdProfileSettings(UINT nMaxMRU);

    // ---- Documents and templates -------------------------------------------

    // Made by the document layer, which owns the document manager.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    void CloseAllDocuments(BOOL bEndSession);
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate);

    // ---- Windows -------------------------------------------------------------

    void HideApplication();
    // The style's standard icon for a message-box icon type; owned by the
    // caller.
    QIcon* LoadStandardIcon(UINT nIconType);
    void WinHelp(DWORD_PTR dwData, UINT nCmd);

    // Registers the application's commands with the command action registry.
    static void RegisterCommands();

    char* m_pszAppName = nullptr;          // caption of every message box
    char* m_pszRegistryKey = nullptr;      // the Qt organisation name
    CDocManager* m_pDocManager = nullptr;  // created by the first AddDocTemplate
    char* m_pszProfileName = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;
    int m_nNumPreviewPages = 0;
    int m_nCmdShow = -1;                   // start-up show command; -1 once used
};

} // namespace jx
