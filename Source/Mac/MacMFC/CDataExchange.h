// Data exchange between a dialog's members and its Qt widgets, found by
// control id and kind, with the validation routines. Saving reads widgets
// into members, loading writes members into widgets (with the widgets'
// signals blocked). A failing routine shows its message, gives the control
// the focus and throws a CUserException, which UpdateData turns into FALSE.
#pragma once

#include "WinTypes.h"

namespace jx {

class CString;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // When saving, focuses the last exchanged control; then throws a
    // CUserException.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;        // TRUE: widgets to members
    CWnd* m_pDlgWnd;                // the dialog
    int m_idLastControl = 0;        // control last exchanged
    BOOL m_bEditLastControl = FALSE;
};

// Text of an edit, label, push button or group box. The number forms refuse
// text that is not a number with a message and fail the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// 0 unchecked, 1 checked, 2 partially checked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A radio button's state, or the index of a group's checked button.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// Binds the control object to the dialog's widget of that id and the
// control's kind.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Validation; acts only when saving.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Shows the message with both bounds formatted into its placeholders %1 and
// %2, then fails the exchange.
[[noreturn]] void FailMinMax(CDataExchange* pDX, long minVal, long maxVal, LPCTSTR lpszFormat, UINT nIDPrompt);

} // namespace jx
