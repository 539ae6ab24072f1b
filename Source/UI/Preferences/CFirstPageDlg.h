// "Header": the first page's title, composer and part name, whether each is
// shown, and the fonts and colours of the title and the composer. The
// caller sets the members, runs the dialog and reads them back after IDOK.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CFirstPageDlg : public CDialog {
    DECLARE_DYNAMIC(CFirstPageDlg)

public:
    static constexpr UINT kTemplateId = 170;
    static constexpr int kTitleEditId = 1152;
    static constexpr int kComposerEditId = 1153;
    static constexpr int kPartNameEditId = 1154;
    static constexpr int kShowTitleId = 1040;
    static constexpr int kShowComposerId = 1041;
    static constexpr int kShowPartNameId = 1042;
    // Each edit's check box has the edit's id less this.
    static constexpr int kEditToCheckOffset = 112;
    static constexpr int kTitleFontId = 2012;
    static constexpr int kTitleColorId = 2013;
    static constexpr int kComposerFontId = 2016;
    static constexpr int kComposerColorId = 2017;
    // Screen fonts with effects, TrueType fonts only.
    static constexpr DWORD kFontDialogFlags = 262401;

    explicit CFirstPageDlg(CWnd* parent);
    ~CFirstPageDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // A field that now holds exactly one character ticks its box: typing
    // into an empty field shows its item; editing never hides it.
    void OnTextEdited(int editId);
    // The font dialog on the font and its colour; both change only on IDOK.
    static bool ChooseFont(LOGFONT& font, COLORREF& colour);
    static bool ChooseColor(COLORREF& colour);

    CString m_strTitle;
    CString m_strComposer;
    CString m_strPartName;
    int m_bShowTitle = 0;
    int m_bShowComposer = 0;
    int m_bShowPartName = 1;
    LOGFONT m_titleFont{};
    LOGFONT m_composerFont{};
    COLORREF m_titleColor = 0;
    COLORREF m_composerColor = 0;
};

} // namespace jx
