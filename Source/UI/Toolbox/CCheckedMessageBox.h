// The program's message box with a "do not show this again" check box: an
// icon, a message, up to three buttons. The box stores nothing; callers
// keep the check box's answer in a numbered option. A box runs as a dialog
// on its own form unless an answerer is installed: tests install one that
// gives a prepared answer, so that nothing waits on a modal box there.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"
#include "WinTypes.h"

#include <functional>

namespace jx {

class CCheckedMessageBox : public CDialog {
    DECLARE_DYNAMIC(CCheckedMessageBox)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 180;
    // Control ids of the form.
    static constexpr int kIconId = 1088;
    static constexpr int kMessageId = 1089;
    static constexpr int kCheckId = 1040;
    static constexpr int kThirdButtonId = 1024;
    // The title id that stands for the application's title.
    static constexpr UINT kApplicationTitle = 0xE000;

    explicit CCheckedMessageBox(CWnd* pParentWnd = nullptr);

    // Answers the prepared box with the result of a button; may set m_nCheck.
    using Answerer = std::function<int(CCheckedMessageBox& box)>;
    // Installs an answerer in place of the real box; null restores it.
    // Answers the one installed before.
    static Answerer SetAnswerer(Answerer answerer);

    // -1, showing nothing, unless a show function prepared the box. The box
    // must be prepared again for another run.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The first button, the second (also Escape; nothing in a box of one
    // button) and the third end the box with their result.
    void OnOK() override;
    void OnCancel() override;
    void OnThirdButton();
    // Shown: a chosen default button takes the default and the focus.
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    // Gone: the box must be set up again by a show function.
    void OnDestroy() override;

    int Show(const CString& caption, const CString& message, const CString& checkText, UINT type, int initialCheck);
    int ShowIds(UINT titleId, UINT textId, UINT checkTextId, UINT type, int initialCheck);
    // Custom button texts: three texts give Yes, No and Cancel, two Yes and
    // No, one a single OK.
    int ShowButtons(UINT titleId, UINT textId, UINT checkTextId, UINT firstId, UINT secondId, UINT thirdId,
                    UINT extraType, int initialCheck, int defaultButton);
    // Yes and No with the given texts and no check box.
    int AskTwoButtons(UINT titleId, const CString& message, UINT firstId, UINT secondId);

    // The button set of the type's low bits; 6 to 15 count as 0 (OK).
    int GetButtonSet() const;
    // The result the button (0, 1 or 2) ends the box with in the set.
    static int ButtonResult(int set, int button);
    // The text the button shows: the custom text, else the set's standard.
    CString GetButtonText(int button) const;
    // How many buttons the set shows.
    int GetButtonCount() const;

    int m_nCheck = 0;
    int m_nDefaultButton = -1;
    bool m_bReady = false;
    bool m_bShowCheck = true;
    CString m_strCaption;
    CString m_strMessage;
    CString m_strCheckText;
    UINT m_nType = 0;
    bool m_bCustomTexts = false;
    CString m_strButtons[3];
    BYTE m_nEnabledButtons = 7;

private:
    void EndWithButton(int button);
    void ResetSetUp();
    void SetCustomButtons(UINT firstId, UINT secondId, UINT thirdId);
};

// A title or text by id; the application title for kApplicationTitle.
CString CheckedMessageText(UINT id);

// Check in/out: the initial state on entry (checked for null), the state on
// return.
int ShowCheckedMessage(UINT titleId, UINT textId, UINT checkTextId, UINT type, int* check, CWnd* parent = nullptr);
int ShowCheckedMessageButtons(UINT titleId, UINT textId, UINT checkTextId, UINT firstId, UINT secondId, UINT thirdId,
                              UINT extraType, int* check, int defaultButton);
int ShowCheckedMessageButtonTexts(UINT titleId, UINT textId, UINT checkTextId, const CString& first,
                                  const CString& second, const CString& third, int* check);

} // namespace jx
