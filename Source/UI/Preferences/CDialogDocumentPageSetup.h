// "Document Page Setup": edits one part's page-format list (the layout mode,
// the paper type and orientation and the four default formats picked from
// the user's page templates) and manages those templates. It works on its
// own copy of the list: the caller fills m_formats and the part count, and
// after IDOK or kApplyResult reads the mode, paper, orientation, defaults
// and the all-parts flag back.
#pragma once

#include "Controls/CDialog.h"
#include "PageTemplatesFile.h"
#include "Tables/CPageFormat.h"

class QComboBox;

namespace jx {

class CDialogDocumentPageSetup : public CDialog {
    DECLARE_DYNAMIC(CDialogDocumentPageSetup)

public:
    static constexpr UINT kTemplateId = 336;
    static constexpr INT_PTR kApplyResult = 20900;
    static constexpr INT_PTR kFitToPageResult = 10;

    static constexpr int kModeComboId = 2038;
    static constexpr int kTypeComboId = 2036;
    static constexpr int kOrientationComboId = 2055;
    static constexpr int kFrontComboId = 2069;
    static constexpr int kLeftComboId = 2070;
    static constexpr int kRightComboId = 2073;
    static constexpr int kCenterComboId = 2049;
    static constexpr int kFrontLabelId = 2067;
    static constexpr int kLeftLabelId = 2071;
    static constexpr int kRightLabelId = 2072;
    static constexpr int kCenterLabelId = 2068;
    static constexpr int kMarginsGroupId = 2063;
    static constexpr int kTypesGroupId = 2064;
    static constexpr int kOrientationGroupId = 2074;
    static constexpr int kLayoutGroupId = 2066;
    static constexpr int kAvailableGroupId = 2065;
    static constexpr int kListId = 2056;
    static constexpr int kAddId = 2060;
    static constexpr int kEditId = 2061;
    static constexpr int kRemoveId = 2062;
    static constexpr int kAllPartsId = 1158;

    explicit CDialogDocumentPageSetup(CWnd* parent);
    ~CDialogDocumentPageSetup() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // 2 when the list holds formats of recognized pages, else 1.
    int HasRecognizedPages() const;
    // Centres the recognized pages on the paper of their first page's
    // orientation without showing anything; the caller has created the
    // window. Always 1.
    int AutoCenterOnPage();

    // The handlers of the controls, also reached by the tests.
    void OnModeChange();
    void OnTypeChange();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnApply();
    void OnFitToPage();
    void OnFormatScore();
    void UpdateEditRemove();

    const CPageTemplates& GetTemplates() const { return m_templates; }

    CPageFormatList m_formats;
    int m_nPartCount = 1;
    int m_nAllParts = 0;

private:
    QComboBox* Combo(int id);
    CString SelectedText(int id);
    void SelectText(int id, const CString& text);
    void SetVisibility();
    void RefreshTemplateLists();
    const CPageFormat* FindTemplate(const CString& text) const;
    // The template the page margins dialog edits: its result after IDOK.
    bool EditTemplate(CPageFormat& format);
    // Copies the choices into the list and saves the templates.
    void StoreChoices();
    void SelectPaperOf(const CPageFormat& format);

    CPageTemplates m_templates;
};

} // namespace jx
