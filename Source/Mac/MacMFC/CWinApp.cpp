/*
 * Starts, runs and ends the program's framework state around the Qt event loop. The constructor
 * makes the object current, installs the posted-task filter and routes message boxes to
 * DoMessageBox; the destructor undoes this. InitApplication adopts early templates, Run waits in
 * Qt's loop, and ExitInstance saves the settings. Document calls are forwarded to m_pDocManager,
 * mostly with a neutral answer when there is none. Work that must not run inside the current
 * event, such as closing the main window or opening a requested file, goes through PostTask.
 */
#include "CWinApp.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCursor.h"
#include "CDockState.h"
#include "CException.h"
#include "CObList.h"
#include "CRecentFileList.h"
#include "CStringArray.h"
#include "CWnd.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CPrintDialog.h"
#include "Controls/LambdaEventFilter.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "GlobalEventFilter.h"
#include "JXQtTaskEvent.h"
#include "MessageBoxStyle.h"
#include "WinApi/NotImplemented.h"
#include "WinApi/WinApiWindows.h"

#include <QFileOpenEvent>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// "An unexpected error occurred."
constexpr UINT kUnexpectedErrorTextId = 61704;

// The copy comes from strdup, so its owner must release it with free, not delete.
char* WinAppCopyName(const char* name) { return name != nullptr ? strdup(name) : nullptr; }

// Every message box of the class library goes through the application.
int WinAppMessageBox(const char* text, UINT type, UINT helpId)
{
    // Without a current application the box is shown directly, with the type passed on unchanged.
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->DoMessageBox(text, type, helpId) : MessageBoxA(nullptr, text, "", type);
}

// The serializable classes of the class library register themselves from
// their own source files; naming their class records here keeps those files
// in the program, which a static library would otherwise leave out.
void WinAppKeepSerializableClasses()
{
    static const CRuntimeClass* const kept[] = {RUNTIME_CLASS(CStringArray), RUNTIME_CLASS(CObList),
                                                RUNTIME_CLASS(CDockState)};
    (void)kept;
}

} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(int& argc, char** argv, LPCTSTR lpszAppName) : QApplication(argc, argv)
{
    WinAppKeepSerializableClasses();
    m_pszAppName = WinAppCopyName(lpszAppName);
    AFX_MODULE_STATE* state = AfxGetModuleState();
    state->m_pCurrentWinApp = this;
    state->m_pCurrentWinThread = this;
    // The UTF-8 bytes are a temporary that ends with this statement, hence the copy. The
    // organisation name is read once, so it has to be set before construction.
    m_pszRegistryKey = WinAppCopyName(QCoreApplication::organizationName().toUtf8().constData());
    // This is a second copy of the name, so that the destructor can free both members
    // independently.
    m_pszProfileName = WinAppCopyName(lpszAppName);

    ClearCursorRegistry();
    // Posted tasks run from here; the filter is a child of the application.
    installEventFilter(new GlobalEventFilter(this));
    AfxSetMessageBoxHandler(WinAppMessageBox);
    JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::WinApp, &CWinApp::RegisterCommands);
}

CWinApp::~CWinApp()
{
    delete m_pDocManager;
    // Templates registered statically but never adopted are the program's.
    delete CDocManager::pStaticList;
    CDocManager::pStaticList = nullptr;
    // An adopted manager is not deleted twice, because InitApplication clears this pointer when it
    // hands the manager over.
    delete CDocManager::pStaticDocManager;
    CDocManager::pStaticDocManager = nullptr;
    delete m_pRecentFileList;
    AFX_MODULE_STATE* state = AfxGetModuleState();
    // The shared state is reset only while it still names this object, so a later application
    // would keep its own entries.
    if (state->m_pCurrentWinApp == this) {
        state->m_pCurrentWinApp = nullptr;
        state->m_pCurrentWinThread = nullptr;
        AfxSetMessageBoxHandler(nullptr);
    }
    ClearCursorRegistry();
    std::free(m_pszAppName);
    std::free(m_pszRegistryKey);
    std::free(m_pszProfileName);
}

// ---- Framework operations -------------------------------------------------------

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::InitApplication()
{
    // Templates registered before the application existed move into the
    // manager made for them, which this application adopts.
    if (CDocManager::pStaticDocManager != nullptr && m_pDocManager == nullptr)
        m_pDocManager = CDocManager::pStaticDocManager;
    // Ownership has moved to m_pDocManager, so the static pointer must not keep naming the
    // manager.
    CDocManager::pStaticDocManager = nullptr;
    // The null stands for no new template; the call is made for the templates that were registered
    // early.
    if (m_pDocManager != nullptr)
        m_pDocManager->AddDocTemplate(nullptr);
    else
        CDocManager::bStaticInit = FALSE;
    LoadSysPolicies();
    return TRUE;
}

BOOL CWinApp::SaveAllModified()
{
    // With no manager there are no documents to save, so the caller may go on.
    return m_pDocManager != nullptr ? m_pDocManager->SaveAllModified() : TRUE;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/)
{
    // The box belongs to the active window if there is one, otherwise to the main window; with
    // neither it has no parent.
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr && m_pMainWnd != nullptr)
        parent = m_pMainWnd->HandleWidget();
    return MessageBoxA(parent, lpszPrompt, m_pszAppName, AfxDefaultMessageBoxType(nType));
}

BOOL CWinApp::OnDDECommand(LPTSTR lpszCommand)
{
    return m_pDocManager != nullptr ? m_pDocManager->OnDDECommand(lpszCommand) : FALSE;
}

void CWinApp::OnFilePrintSetup()
{
    // Print settings live with the views' own print dialog; this one is
    // made and dropped without being shown.
    CPrintDialog setup(TRUE, 0x14000C);
}

void CWinApp::OnAppExit()
{
    QWidget* widget = m_pMainWnd != nullptr ? m_pMainWnd->HandleWidget() : nullptr;
    if (widget == nullptr)
        return;
    // The main window may be deleted before the task runs; the QPointer then reads as null and the
    // close is skipped.
    QPointer<QWidget> main(widget);
    PostTask([main] {
        if (main != nullptr)
            main->close();
    });
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* /*pMsg*/)
{
    // A refused input has been shown already.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        // Text that does not exist or is empty is replaced by the general error message, so the
        // user sees something for each exception handled here.
        char message[512];
        if (e->GetErrorMessage(message, sizeof(message)) && message[0] != '\0')
            AfxMessageBox(message, MB_ICONEXCLAMATION);
        else
            AfxMessageBox(kUnexpectedErrorTextId, MB_ICONEXCLAMATION);
    }
    // The exception is deleted last because the message is read from it above.
    e->Delete();
    return 0;
}

// ---- Thread part ------------------------------------------------------------------

void CWinApp::InstallEventHooks()
{
    // A desktop request to open a file is answered from the event loop,
    // never inside the event's own delivery.
    auto* filter = new LambdaEventFilter(this);
    filter->AddHandler(QEvent::FileOpen, [this](QObject*, QEvent* event) {
        auto* open = static_cast<QFileOpenEvent*>(event);
        // The path is copied out because the event does not outlive its delivery, while the task
        // runs later.
        const CString path(open->file());
        PostTask([this, path] { OpenDocumentFile(path); });
        event->accept();
        return true;
    });
    installEventFilter(filter);
}

BOOL CWinApp::InitInstance()
{
    InstallEventHooks();
    WarnNotImplemented("Source/Mac/MacMFC/Threads/WinThread", 530);
    return TRUE;
}

int CWinApp::Run()
{
    // The loop's exit code is dropped: 1 says only that the loop ran, 0 that there was no main
    // window.
    if (m_pMainWnd == nullptr)
        return 0;
    QApplication::exec();
    return 1;
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    CWinThread::OnIdle(lCount);
    // Templates get their idle work on the first pass only. OnIdle(0) does it and returns TRUE to
    // ask for another pass; OnIdle(1) skips it and returns FALSE.
    if (lCount <= 0 && m_pDocManager != nullptr) {
        POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
        while (pos != nullptr)
            m_pDocManager->GetNextDocTemplate(pos)->OnIdle();
    }
    return lCount <= 0;
}

int CWinApp::ExitInstance()
{
    // The list is written before the destructor deletes it.
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
    // A count of 0 is not written, so a value stored earlier stays in the profile.
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", m_nNumPreviewPages);
    return 0;
}

// ---- Documents and templates --------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The manager is made on first use, so a program without templates may run with none.
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // There is no null check here: `pos` must be a non-null position from
    // GetFirstDocTemplatePosition, which gives null when there is no manager.
    return m_pDocManager->GetNextDocTemplate(pos);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    // FALSE reads as a cancelled dialog, with fileName unchanged.
    return m_pDocManager != nullptr
               ? m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate)
               : FALSE;
}

// ---- Windows ----------------------------------------------------------------------------

void CWinApp::HideApplication()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->ShowWindow(SW_HIDE);
}

QIcon* CWinApp::LoadStandardIcon(UINT nIconType)
{
    // The warning icon serves every type not matched below. Pass the icon bits alone: MB_ICONHAND
    // matches, but MB_ICONHAND combined with MB_OKCANCEL (0x11) ends as a warning.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxWarning;
    if (nIconType == MB_ICONHAND)
        pixmap = QStyle::SP_MessageBoxCritical;
    else if (nIconType == MB_ICONQUESTION)
        pixmap = QStyle::SP_MessageBoxQuestion;
    else if (nIconType == MB_ICONASTERISK)
        pixmap = QStyle::SP_MessageBoxInformation;
    // Each call allocates a new icon, so repeated calls need repeated deletes.
    return new QIcon(style()->standardIcon(pixmap));
}

void CWinApp::WinHelp(DWORD_PTR /*dwData*/, UINT /*nCmd*/)
{
    // The program has no help viewer.
    NOT_IMPLEMENTED_WARN();
}

} // namespace jx
