// Asked when the TIFF file a PDF conversion would write exists already:
// convert again (the file is deleted) or use that file. Keeping the file is
// the default, so that Enter never deletes the user's own TIFF; the delete
// choice names the file it deletes.
#pragma once

#include "CString.h"
#include "Controls/CDialog.h"

namespace jx {

class CPdfToTiffFileExistDlg : public CDialog {
    DECLARE_DYNAMIC(CPdfToTiffFileExistDlg)

public:
    static constexpr UINT kTemplateId = 302;
    static constexpr int kPathId = 1185;
    static constexpr int kDeleteId = 1179;   // first button of the choice
    static constexpr int kUseId = 1180;
    enum Choice { kDeleteAndConvert = 0, kUseFile = 1 };

    explicit CPdfToTiffFileExistDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString path;                      // the existing TIFF file
    int choice = kUseFile;             // the checked button's index
};

} // namespace jx
