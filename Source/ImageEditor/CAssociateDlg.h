// "Associate Image Files": links the pages of a score to the page images
// they were recognized from. The table lists the score's pages with their
// images; image files loaded into the list on the right give one item per
// page, and Associate hands the selected image page to the selected score
// page. Disassociate clears every link. The caller fills the links and the
// part count before the run and, after OK, writes back every entry whose
// page count is above 0.
#pragma once

#include "CImgList.h"
#include "CPreviewWnd.h"
#include "Controls/CDialog.h"
#include "Controls/CListBox.h"
#include "Controls/CListCtrl.h"

namespace jx {

class CAssociateDlg : public CDialog {
    DECLARE_DYNAMIC(CAssociateDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 207;
    static constexpr int kTableId = 1121;
    static constexpr int kImageListId = 1120;
    static constexpr int kPreviewId = 1119;
    static constexpr int kPreviewCheckId = 1040;
    static constexpr int kLoadId = 1024;
    static constexpr int kAssociateId = 1025;
    static constexpr int kDisassociateId = 1026;
    // The Preview box's state.
    static constexpr UINT kOptionPreview = 96;

    explicit CAssociateDlg(CWnd* pParentWnd = nullptr);
    ~CAssociateDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void OnLoad();
    void OnAssociate();
    void OnDisassociate();
    void UpdatePreview();
    // Adds one item per page of the file (a PDF file converted first); the
    // number of pages added.
    int AddFile(const CString& path);

    CListCtrl m_table;
    CPreviewWnd m_preview;
    CListBox m_imagePages;
    CImgList m_links;
    int m_nParts = 0;

private:
    void FreeImagePages();
    void WriteRowImage(int row);
    bool PreviewChecked() const;
};

} // namespace jx
