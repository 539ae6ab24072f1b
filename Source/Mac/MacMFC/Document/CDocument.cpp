// The document life: new, open, save and save-as, the close prompt, the
// error reports and the frames that show the document.
#include "Document/CDocument.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "AfxPath.h"
#include "AfxState.h"
#include "CArchiveException.h"
#include "CException.h"
#include "CFileException.h"
#include "CFrameWnd.h"
#include "CWinApp.h"
#include "Commands/JXQtActionManager.h"
#include "Document/CDocTemplate.h"
#include "Document/CView.h"
#include "IO/CArchive.h"
#include "IO/CMirrorFile.h"
#include "IO/FullPath.h"
#include "WinApi/WinApiFiles.h"

#include <QFileInfo>

#include <optional>
#include <string>

namespace jx {

namespace {

// Carries a document from new or open through saving to closing, and keeps its views and their
// frame captions in step. Opening runs through GetFile, an archive with Serialize, and
// ReleaseFile; the save commands meet in DoSave, which leaves the writing to OnSaveDocument.
// AddView and RemoveView end in OnChangedViewList, which renumbers the frames or, once the last
// view has gone, closes an auto-delete document. Closing may delete the object, so callers must
// not touch it afterwards.
constexpr UINT kDocumentOpenFailed = 61697;      // "%1 was not found."
constexpr UINT kDocumentSaveChanges = 61699;     // "Save changes to %1?"
constexpr UINT kDocumentUntitled = 61443;        // "untitled"
constexpr UINT kDocumentInvalidFormat = 61728;
constexpr UINT kDocumentInvalidPath = 61729;
constexpr UINT kDocumentDiskFull = 61730;
constexpr UINT kDocumentAccessRead = 61731;
constexpr UINT kDocumentAccessWrite = 61732;
constexpr UINT kDocumentSaveTitle = 61441;
constexpr UINT kDocumentSaveCopyTitle = 61444;
constexpr UINT kDocumentCmdClose = 57602;
constexpr UINT kDocumentCmdSave = 57603;
constexpr UINT kDocumentCmdSaveAs = 57604;

// The frame a view sits in: views without a widget of their own still have
// their parent chain.
CFrameWnd* DocumentViewFrame(const CView* view)
{
    for (CWnd* window = view->GetParent(); window != nullptr; window = window->GetParent()) {
        if (window->IsFrameWnd())
            return static_cast<CFrameWnd*>(window);
    }
    return nullptr;
}

bool DocumentViewVisible(const CView* view)
{
    // A view without a window handle counts as visible when its frame is, so it still takes part
    // in the frame numbering.
    if (view->GetSafeHwnd() != nullptr)
        return view->IsWindowVisible() != FALSE;
    const CFrameWnd* frame = DocumentViewFrame(view);
    return frame != nullptr && frame->IsWindowVisible();
}

// The file name without its extension (what follows the last dot of the
// path) and without its folders, for paths of any length.
CString DocumentFileTitle(const CString& path)
{
    // The extension goes first, then the folders: "/docs/report.v2.txt" becomes "/docs/report.v2"
    // and then "report.v2".
    std::string title(static_cast<const char*>(path));
    if (const std::size_t dot = title.rfind('.'); dot != std::string::npos)
        title.erase(dot);
    if (const std::size_t slash = title.rfind('/'); slash != std::string::npos)
        title.erase(0, slash + 1);
    return CString(title.c_str());
}

} // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument()
{
    JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::Document, &CDocument::RegisterCommands);
}

CDocument::~CDocument()
{
    // The views are detached by hand, not through RemoveView: that would call OnChangedViewList,
    // which could start OnCloseDocument and a second delete from inside the destructor.
    while (!m_viewList.IsEmpty()) {
        auto* view = static_cast<CView*>(m_viewList.RemoveHead());
        view->m_pDocument = nullptr;
    }
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CDocument, TargetDocument>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // The handlers are virtual, so a call through these member pointers reaches the override of a
    // derived document.
    Registrar::RegisterCommand(registry, kDocumentCmdClose, &CDocument::OnFileClose);
    Registrar::RegisterCommand(registry, kDocumentCmdSave, &CDocument::OnFileSave);
    Registrar::RegisterCommand(registry, kDocumentCmdSaveAs, &CDocument::OnFileSaveAs);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Title, path and views ------------------------------------------------------------

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    // Paths of any length the system takes (Linux allows 4,096 bytes).
    const std::optional<std::string> full = FullPath(lpszPathName != nullptr ? lpszPathName : "");
    // The throw comes before any member changes, so a bad path leaves the old path and title in
    // place. A null path is treated as an empty one.
    if (!full || full->empty())
        AfxThrowFileException(CFileException::badPath);
    m_strPathName = full->c_str();
    m_bEmbedded = FALSE;
    SetTitle(DocumentFileTitle(m_strPathName));
    if (bAddToMRU) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    }
}

BOOL CDocument::IsModified() { return m_bModified; }

void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    // The position moves on before the view is returned and becomes null after the last one, which
    // ends the loops below.
    if (rPosition == nullptr)
        return nullptr;
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

// The list is not searched for duplicates, so a view must be added only once.
void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// With m_bAutoDelete set, removing the last view deletes the document inside this call. The view's
// back pointer is cleared first because nothing here may be touched after OnChangedViewList.
void CDocument::RemoveView(CView* pView)
{
    if (POSITION pos = m_viewList.Find(pView))
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // OnCloseDocument deletes the object here, hence the return straight after it.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

// Works in three passes because several views can share one frame. The first marks each visible
// frame with -1, the second numbers each marked frame once, and the third refreshes each caption
// once. With views A and B in one frame and C in another, the frames get 1 and 2; B is passed over
// in the last pass because the counter is already 2.
void CDocument::UpdateFrameCounts()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        CFrameWnd* frame = DocumentViewFrame(view);
        if (frame != nullptr && DocumentViewVisible(view))
            frame->m_nWindow = -1;
    }
    int frames = 0;
    pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        CFrameWnd* frame = DocumentViewFrame(view);
        if (frame != nullptr && DocumentViewVisible(view) && frame->m_nWindow == -1)
            frame->m_nWindow = ++frames;
    }
    int counter = 1;
    pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        CFrameWnd* frame = DocumentViewFrame(view);
        if (frame == nullptr || !DocumentViewVisible(view) || frame->m_nWindow != counter)
            continue;
        // A lone frame gets 0 in place of 1, and CanCloseFrame relies on this: a number above 0
        // means that the document has more than one visible frame.
        if (frames == 1)
            frame->m_nWindow = 0;
        frame->OnUpdateFrameTitle(TRUE);
        ++counter;
    }
}

// ---- New, open and files ---------------------------------------------------------------------

BOOL CDocument::OnNewDocument()
{
    // The title stays as it was. The empty path makes the first save ask for a name.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and gives it back through ReleaseFile. On failure the result
// is null and the reason is in pError.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto* file = new CMirrorFile;
    if (!file->Open(lpszFileName, nOpenFlags, pError)) {
        delete file;
        return nullptr;
    }
    return file;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    // Close can throw while writing out. The delete has not run by then, so the caller can still
    // release the file with bAbort set, as OnOpenDocument does.
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fileError;
    // The file is opened before DeleteContents, so a file that cannot be opened leaves the present
    // contents alone.
    CFile* file = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fileError);
    if (file == nullptr) {
        ReportSaveLoadException(lpszPathName, &fileError, FALSE, kDocumentOpenFailed);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        // If loading throws, the archive is destroyed before the catch block runs.
        // bNoFlushOnDelete keeps its destructor from working on the file, which the catch block
        // then aborts.
        CArchive archive(file, CArchive::load | CArchive::bNoFlushOnDelete);
        archive.m_pDocument = this;
        CWaitCursor wait;
        // An empty file skips Serialize and opens as an empty document; reading from it would end
        // in an end-of-file error.
        if (file->GetLength() != 0)
            Serialize(archive);
        // The archive object outlives the file deleted on the next line, so it has to let go of
        // the file first.
        archive.Close();
        ReleaseFile(file, FALSE);
    } catch (CException* e) {
        ReleaseFile(file, TRUE);
        DeleteContents();
        // Reporting can itself throw. That second exception is dropped here so that the first is
        // still deleted and the caller gets FALSE.
        try {
            ReportSaveLoadException(lpszPathName, e, FALSE, kDocumentOpenFailed);
        } catch (CException* reportError) {
            reportError->Delete();
        }
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Picks the text in steps: a message supplied by a file exception wins, then a prompt chosen by
// cause, then nIDPDefault. The exception stays with the caller, who deletes it.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    UINT promptId = nIDPDefault;
    UINT helpContext = nIDPDefault;
    CString prompt;
    if (e != nullptr) {
        // A CUserException ends the operation without a message box.
        if (e->IsKindOf(RUNTIME_CLASS(CUserException)))
            return;
        if (auto* archiveError = dynamic_cast<CArchiveException*>(e)) {
            const int cause = archiveError->m_cause;
            if (cause == CArchiveException::endOfFile || cause == CArchiveException::badIndex
                || cause == CArchiveException::badClass || cause == CArchiveException::badSchema)
                promptId = kDocumentInvalidFormat;
        } else if (auto* fileError = dynamic_cast<CFileException*>(e)) {
            // The name is filled in before GetErrorMessage is called, so that the message can
            // mention the file.
            if (fileError->m_strFileName.IsEmpty())
                fileError->m_strFileName = lpszPathName;
            char message[256] = {};
            if (fileError->GetErrorMessage(message, 255, &helpContext)) {
                prompt = message;
            } else {
                switch (fileError->m_cause) {
                case CFileException::fileNotFound:
                case CFileException::badPath:
                    promptId = kDocumentInvalidPath;
                    break;
                case CFileException::accessDenied:
                    promptId = bSaving ? kDocumentAccessWrite : kDocumentAccessRead;
                    break;
                case CFileException::diskFull:
                    promptId = kDocumentDiskFull;
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Only the prompts from the text table take the file title; a message from the exception is
    // shown as it is.
    if (prompt.IsEmpty())
        AfxFormatString1(prompt, promptId, DocumentFileTitle(CString(lpszPathName)));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, helpContext);
}

// ---- Saving ---------------------------------------------------------------------------------

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    const bool prompt = lpszPathName == nullptr || *lpszPathName == '\0';
    CString newName(lpszPathName);
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // Builds a proposal from the title up to the first separator, plus the template's
            // first extension: "Plan: A/B" with ".txt;.text" gives "Plan.txt".
            const int cut = newName.FindOneOf(":/\\");
            if (cut >= 0)
                newName = newName.Left(cut);
            CString extensions;
            if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(extensions, CDocTemplate::filterExt)
                && !extensions.IsEmpty()) {
                const int separator = extensions.Find(';');
                newName += separator >= 0 ? extensions.Left(separator) : extensions;
            }
        }
    }
    if (prompt) {
        CWinApp* app = AfxGetApp();
        if (app == nullptr
            || !app->DoPromptFileName(newName, bReplace ? kDocumentSaveTitle : kDocumentSaveCopyTitle, 0x804, FALSE,
                                      m_pDocTemplate))
            return FALSE;
    }
    // A failed save removes only a file that it made itself: a file the user
    // chose to overwrite is still there when the save goes wrong.
    const bool existedBefore = QFileInfo::exists(QString::fromUtf8(static_cast<const char*>(newName)));
    BOOL saved = FALSE;
    {
        CWaitCursor wait;
        saved = OnSaveDocument(newName);
    }
    if (!saved) {
        // Without the dialog the path was given by the caller, and a failed save leaves that file
        // where it is.
        if (prompt && !existedBefore) {
            try {
                // A file that was never created makes Remove throw; the failed save is reported by
                // the FALSE below either way.
                CFile::Remove(newName);
            } catch (CException* e) {
                e->Delete();
            }
        }
        return FALSE;
    }
    if (bReplace)
        SetPathName(newName, TRUE);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // Bit 1 is the read-only attribute in the Windows API, whose failure value 0xFFFFFFFF has that
    // bit set too. Both cases lead to the dialog instead of a direct save.
    const DWORD attributes = GetFileAttributesA(m_strPathName);
    if ((attributes & 1) == 0)
        return DoSave(m_strPathName, TRUE);
    // The dialog proposes the bare file name; the full path stays unless the
    // user chooses a new one.
    const CString fullPath = m_strPathName;
    const int slash = m_strPathName.ReverseFind('/');
    if (slash >= 0)
        m_strPathName = m_strPathName.Mid(slash + 1);
    if (DoSave(nullptr, TRUE))
        return TRUE;
    // A successful DoSave has already stored the chosen path through SetPathName; only a cancelled
    // or failed one needs the old path back.
    m_strPathName = fullPath;
    return FALSE;
}

// TRUE means that closing may go on, not that anything was saved: an unmodified document and the
// answer No both give it. Cancel and a failed save give FALSE and keep the document open.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name;
    if (!m_strPathName.IsEmpty()) {
        name = DocumentFileTitle(m_strPathName);
    } else {
        name = m_strTitle;
        if (name.IsEmpty())
            name.LoadString(kDocumentUntitled);
    }
    CString prompt;
    AfxFormatString1(prompt, kDocumentSaveChanges, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, kDocumentSaveChanges)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// ---- Closing -------------------------------------------------------------------------------

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another numbered frame still shows the document, so closing this one loses nothing and needs
    // no prompt. With frames 1 and 2 the first closes silently; the last one left, numbered 0,
    // reaches SaveModified.
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CFrameWnd* frame = DocumentViewFrame(GetNextView(pos));
        if (frame != nullptr && frame != pFrame && frame->m_nWindow > 0)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::OnCloseDocument()
{
    // The flag is off while the frames go, otherwise the removal of the last view would enter this
    // method again through OnChangedViewList and delete the document in mid-loop.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        auto* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = DocumentViewFrame(view);
        if (frame == nullptr) {
            // A view outside any frame only leaves the list.
            RemoveView(view);
            continue;
        }
        PreCloseFrame(frame);
        // The loop takes the head of the list anew each time and counts on the destroyed frame's
        // views having left the list.
        frame->DestroyWindow();
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // The restored flag decides: a document without auto-delete stays alive, emptied and without
    // views.
    if (m_bAutoDelete)
        delete this;
}

void CDocument::OnFinalRelease() { OnCloseDocument(); }

void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr, TRUE); }

} // namespace jx
