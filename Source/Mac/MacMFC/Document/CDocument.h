// The base of every document: title, path, modified flag, owning template
// and the views that show it, with the framework's document life (new, open,
// save and save-as, the close prompt, error reports, closing its frames).
#pragma once

#include "CCmdTarget.h"
#include "CPtrList.h"
#include "CString.h"

namespace jx {

class CDocTemplate;
class CException;
class CFile;
class CFileException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    // Detaches the remaining views and leaves the template; never calls
    // DeleteContents.
    ~CDocument() override;

    // The document's own map first, then its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual void SetTitle(LPCTSTR lpszTitle);
    // Stores the absolute path and titles the document with its file title.
    // Throws a bad-path file exception for an unusable path.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    virtual void OnChangedViewList();
    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Every saving document overrides it.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName) { return FALSE; }
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // The close prompt for unsaved changes.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame) {}
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    // Numbers the frames that show the document for their captions.
    virtual void UpdateFrameCounts();
    virtual HACCEL GetDefaultAccelerator() { return nullptr; }
    // Called by the template's idle hook.
    virtual void OnIdle() {}
    virtual void OnFinalRelease();
    virtual void OnFileClose();
    virtual void OnFileSave();
    virtual void OnFileSaveAs();

    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // OnUpdate of every view but the sender, in list order.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // Registers the document commands with the command action registry.
    static void RegisterCommands();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;   // set by the template's AddDocument
    CPtrList m_viewList{10};                  // the views; not owned
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;                // deleted when its last view goes
    BOOL m_bEmbedded = FALSE;
};

} // namespace jx
