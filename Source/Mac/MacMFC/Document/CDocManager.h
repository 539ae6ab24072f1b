// The application's document templates: asks all of them to save or close
// their documents, counts open documents and runs the save-file prompt.
#pragma once

#include "CObject.h"
#include "CPtrList.h"
#include "CString.h"

#include <QString>

namespace jx {

class CDocTemplate;
class CDocument;

class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)

public:
    CDocManager();
    // Deletes the templates whose m_bAutoDelete is set.
    ~CDocManager() override;

    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // Null moves the templates of the pending list in and ends static
    // initialisation.
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // Opening by path is the application class's work.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName) { return nullptr; }
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int GetOpenDocumentCount();
    // Always a save dialog; FALSE with an empty name when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    // The Qt filter string of one template, or of all when it is null.
    static QString BuildFilterString(const CPtrList& templates, const CDocTemplate* pTemplate);
    virtual BOOL OnDDECommand(LPTSTR lpszCommand) { return FALSE; }
    virtual void OnFileNew() {}
    virtual void OnFileOpen() {}

    CPtrList m_templateList{10};

    // Templates constructed during static initialisation wait here until the
    // application adopts them.
    static CPtrList* pStaticList;
    static CDocManager* pStaticDocManager;
    static BOOL bStaticInit;            // TRUE when the program starts
};

} // namespace jx
