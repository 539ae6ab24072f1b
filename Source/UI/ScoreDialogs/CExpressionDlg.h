// "Expression": the text of an expression mark, typed or picked from the
// musical terms of one of four languages, with the definition of the term
// shown below. The language chosen last stays for the next opening.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"
#include "ExpressionTable.h"

namespace jx {

class CExpressionDlg : public CDialog {
    DECLARE_DYNAMIC(CExpressionDlg)

public:
    static constexpr UINT kTemplateId = 349;
    static constexpr int kTextId = 2036;
    static constexpr int kItalianId = 1179;
    static constexpr int kGermanId = 1180;
    static constexpr int kFrenchId = 1181;
    static constexpr int kEnglishId = 1182;
    static constexpr int kDefinitionId = 2092;

    explicit CExpressionDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnLanguage();
    void OnTextChanged();

    // Shared by every opening within the run.
    static int s_nLanguage;

    CString m_strText;
    CString m_strDefinition;
    ExpressionList m_table;

private:
    void FillTerms();
};

} // namespace jx
