// Document templates: one kind of document tied to its frame and view
// classes and to the text-table entry that describes its file type.
// CMultiDocTemplate keeps any number of documents, each in its own MDI child
// frame.
#pragma once

#include "CCmdTarget.h"
#include "CPtrList.h"
#include "CString.h"

namespace jx {

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    // Fields of the document strings, separated by "\n".
    enum DocStringIndex {
        windowTitle,
        docName,          // base of default titles
        fileNewName,
        filterName,       // shown in file dialogs
        filterExt,        // ".ext" entries joined by ";"
        regFileTypeId,
        regFileTypeName,
    };

    // How well a path suits the template.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    ~CDocTemplate() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Loads the document strings from the text table when they are empty.
    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    // FALSE and empty when the field does not exist.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Puts the frame into the main window's MDI area and runs its initial
    // update.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual void OnIdle();

    // FALSE for templates registered during static initialisation, which the
    // document manager then leaves alive.
    BOOL m_bAutoDelete;
    UINT m_nIDResource;                 // text-table id of the strings, LoadFrame id
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

protected:
    // During static initialisation the template waits in the pending list;
    // afterwards it loads its strings at once.
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    // The template's document open under this path, or null.
    CDocument* FindOpenDocument(LPCTSTR lpszPathName);
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)

public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                      const CRuntimeClass* pViewClass);
    // Empties the list; the documents are not deleted.
    ~CMultiDocTemplate() override;

    void LoadTemplate() override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The document name and the next untitled number, else "untitled".
    void SetDefaultTitle(CDocument* pDocument) override;

    HMENU m_hMenuShared = nullptr;      // never set
    HACCEL m_hAccelTable = nullptr;     // never set
    CPtrList m_docList{10};             // not owned
    int m_nUntitledCount = 0;           // never goes back
};

} // namespace jx
