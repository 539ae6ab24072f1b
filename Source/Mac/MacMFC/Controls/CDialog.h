// The dialog base. A dialog object is made by the code that needs it; its
// Qt widget (a JXQtDialog with the generated form) is made only when the
// dialog runs, by the form factory the subclass registered in its
// constructor, and is destroyed again at the end of a modal run.
//
// QObject comes first so that the form's signals can be connected to the
// dialog's handlers.
#pragma once

#include <QObject>

#include <functional>

#include "CWnd.h"

namespace jx {

class CFont;
class JXQtDialog;

class CDialog : public QObject, public CWnd {
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()

public:
    // Builds the dialog's widget; receives the dialog's form key.
    using UIFactory = std::function<JXQtDialog*(UINT nFormKey)>;

    // Sizing modes per axis, applied after OnInitDialog.
    enum Sizing { kSizingFree = 0, kSizingFixed = 1, kSizingMinimum = 2, kSizingMaximum = 3 };

    // No template and no parent: DoModal shows nothing.
    CDialog();
    // A dialog built without template id.
    explicit CDialog(CWnd* pParentWnd);
    CDialog(UINT nIDTemplate, CWnd* pParentWnd);
    // Destroys a remaining widget and unregisters the form factory.
    ~CDialog() override;

    // ---- Virtual operations, in table order ------------------------------

    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Modeless: builds the widget and initialises it without showing it.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit = nullptr)
    {
        return FALSE;
    }
    virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) { return FALSE; }
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont) {}
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PreInitDialog() {}
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    virtual LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    virtual LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);

    // ---- Window operations the dialog replaces ----------------------------

    // Own map first; then, for commands and updates of ids 0x8000 to 0xEFFF,
    // the parent window and the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Closing the window cancels the dialog.
    void OnClose() override;

    // ---- Operations -------------------------------------------------------

    // Registers the factory under a fresh form key, which becomes the help id.
    void SetUIFactory(const UIFactory& factory);
    // Hides the dialog and ends its modal loop with the result.
    void EndDialog(int nResult);
    void SetWidthSizing(int nMode);
    void SetHeightSizing(int nMode);
    void SetSizing(int nWidthMode, int nHeightMode);
    // Dialog units are pixels: the rectangle stays as it is.
    BOOL MapDialogRect(LPRECT lpRect) const;

    // ---- Fields -----------------------------------------------------------

    UINT m_nIDHelp = 0;                           // template id, then the form key (0: no factory)
    LPCTSTR m_lpszTemplateName = nullptr;         // the template id as a resource name
    HGLOBAL m_hDialogTemplate = nullptr;          // always null here
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;  // always null here
    int m_nResult = IDCANCEL;                     // the modal result
    int m_nWidthSizing = kSizingFree;
    int m_nHeightSizing = kSizingFree;

private:
    // Makes the factory's widget the window's own handle; FALSE when there is
    // no factory or it made nothing.
    BOOL AdoptFormWidget();
    void ApplySizing();
    void SetTemplateControlID(QWidget* widget);
};

} // namespace jx
