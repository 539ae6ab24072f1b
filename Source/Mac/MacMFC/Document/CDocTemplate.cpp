// Document templates: the document strings, matching a path, and making a
// document with its frame and view.
#include "Document/CDocTemplate.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "AfxPath.h"
#include "AfxState.h"
#include "CFrameWnd.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "Document/CCreateContext.h"
#include "Document/CDocManager.h"
#include "Document/CDocument.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace jx {

namespace {

constexpr UINT kTemplateCreateFailed = 61700;
constexpr UINT kTemplateUntitled = 61443;
constexpr DWORD kTemplateFrameStyle = 0xCF8000;

} // namespace

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_bAutoDelete(TRUE),
      m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{
    // The template may itself be a static object, so m_bAutoDelete is cleared to keep the
    // manager's destructor from deleting it. The list and the manager are created on demand
    // because any template's constructor may be the first to run. No strings are loaded in this
    // branch.
    if (CDocManager::bStaticInit) {
        m_bAutoDelete = FALSE;
        if (CDocManager::pStaticList == nullptr)
            CDocManager::pStaticList = new CPtrList;
        if (CDocManager::pStaticDocManager == nullptr)
            CDocManager::pStaticDocManager = new CDocManager;
        CDocManager::pStaticList->AddTail(this);
    } else {
        // Not virtual yet: the base loading is what every template does.
        CDocTemplate::LoadTemplate();
    }
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocTemplate::LoadTemplate()
{
    // Loads only while the strings are empty, so repeated calls are harmless, and a call that got
    // no text leaves the next one free to try again.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// The base class only sets the back pointer; CMultiDocTemplate extends this and RemoveDocument to
// keep its list in step.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // The strings are one text split at newlines, and the index picks the field, counted from 0.
    return AfxExtractSubString(rString, m_strDocStrings, index, '\n');
}

CDocument* CDocTemplate::FindOpenDocument(LPCTSTR lpszPathName)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* document = GetNextDoc(pos);
        if (AfxComparePath(document->GetPathName(), lpszPathName))
            return document;
    }
    return nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    // An open document wins over any match by extension. For the other two results rpDocMatch is
    // left null.
    rpDocMatch = FindOpenDocument(lpszPathName);
    if (rpDocMatch != nullptr)
        return yesAlreadyOpen;
    CString extensions;
    if (GetDocString(extensions, filterExt) && !extensions.IsEmpty()) {
        const CString path(lpszPathName);
        const int dot = path.ReverseFind('.');
        // The dot stays in the extension, so "draft.TXT" gives ".TXT" and matches a filter of
        // ".txt". A path without a dot gives an empty extension, which cannot match because the
        // filter is not empty here.
        const CString extension = dot >= 0 ? path.Mid(dot) : CString();
        if (extension.CompareNoCase(extensions) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    auto* document = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
    if (document == nullptr)
        return nullptr;
    // A virtual call: for a CMultiDocTemplate the document enters the list here, before it has a
    // frame or any content.
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pLastView = nullptr;
    context.m_pCurrentFrame = pOther;
    if (m_pFrameClass == nullptr)
        return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (frame == nullptr)
        return nullptr;
    // The context is a local variable, so the frame and its view can use it only while LoadFrame
    // runs.
    if (!frame->LoadFrame(m_nIDResource, kTemplateFrameStyle, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    QMdiArea* area = main != nullptr ? main->GetMdiArea() : nullptr;
    auto* subWindow = qobject_cast<QMdiSubWindow*>(pFrame->HandleWidget());
    if (area != nullptr && subWindow != nullptr) {
        // The area places a window it takes; one that placed itself goes back.
        const auto* child = dynamic_cast<const CMDIChildWnd*>(pFrame);
        const bool placed = child != nullptr && child->m_bPlacesItself;
        // Read before addSubWindow, since the area may move and resize the window as it takes it
        // in.
        const QRect place = subWindow->geometry();
        area->addSubWindow(subWindow, Qt::WindowFlags());
        // In tabbed view the area sizes its windows itself, so neither the old geometry nor a size
        // of the window's own is applied.
        if (area->viewMode() != QMdiArea::TabbedView) {
            if (placed)
                subWindow->setGeometry(place);
            else
                subWindow->adjustSize();
        }
    }
    // Runs for frames outside an MDI area too. A frame that belongs in the area is already there,
    // so its first update happens in its final parent.
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
    if (QWidget* widget = pFrame->HandleWidget())
        widget->setWindowIcon(QIcon(":/icons/sub_window/JX64_logo.png"));
    // Last, so that the arrangement takes in the window just added.
    if (main != nullptr)
        main->ArrangeSubWindows();
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL /*bEndSession*/)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        // GetNextDoc has already moved pos on, so OnCloseDocument may lead to RemoveDocument for
        // this document without breaking the walk.
        CDocument* document = GetNextDoc(pos);
        document->OnCloseDocument();
    }
}

void CDocTemplate::OnIdle()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
        GetNextDoc(pos)->OnIdle();
}

// ---- Multi-document template ---------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // The base constructor follows the same condition, so any strings it loaded are kept and this
    // call does nothing more. During static initialisation both skip the loading.
    if (!CDocManager::bStaticInit)
        CMultiDocTemplate::LoadTemplate();
}

// Empties the list of pointers only; the documents are not deleted.
CMultiDocTemplate::~CMultiDocTemplate() { m_docList.RemoveAll(); }

void CMultiDocTemplate::LoadTemplate() { CDocTemplate::LoadTemplate(); }

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // A document that is not in the list is let through; only its back pointer has been cleared.
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* document = CreateNewDocument();
    if (document == nullptr) {
        AfxMessageBox(kTemplateCreateFailed, MB_OK);
        return nullptr;
    }
    const BOOL autoDelete = document->m_bAutoDelete;
    // Held off so that a frame failing during creation cannot delete the document with it; the
    // failure branch below deletes it, and a second delete would be fatal. The old value returns
    // as soon as the frame call is over.
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        AfxMessageBox(kTemplateCreateFailed, MB_OK);
        delete document;
        return nullptr;
    }
    if (lpszPathName != nullptr) {
        CWaitCursor wait;
        if (!document->OnOpenDocument(lpszPathName)) {
            // The document now has a frame and its own m_bAutoDelete again, so only the frame is
            // destroyed here and the document is left to that teardown.
            frame->DestroyWindow();
            return nullptr;
        }
        // The path is set only after loading has succeeded, so a failed open never gives the
        // document this name.
        document->SetPathName(lpszPathName, TRUE);
    } else {
        // The title comes before OnNewDocument, so the document already has one while it sets
        // itself up.
        SetDefaultTitle(document);
        if (!bMakeVisible)
            document->m_bEmbedded = TRUE;
        if (!document->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Counted only on success, so a failed attempt does not use up a number.
        ++m_nUntitledCount;
    }
    // Shown last, when the content is in place, so the views' first update has a loaded or new
    // document to draw from.
    InitialUpdateFrame(frame, document, bMakeVisible);
    return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (GetDocString(title, docName) && !title.IsEmpty()) {
        CString number;
        // With the name "Sheet" and two untitled documents counted so far, the title is "Sheet3".
        // The fallback title below carries no number, so several documents can share it.
        number.Format("%d", m_nUntitledCount + 1);
        title += number;
    } else {
        title.LoadString(kTemplateUntitled);
    }
    pDocument->SetTitle(title);
}

} // namespace jx
