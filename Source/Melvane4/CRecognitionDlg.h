// "Begin Recognition": the list of page images a recognition run reads, and
// the recognition options. Files added (a PDF file converted into a TIFF
// file beside it first) give one row per page, kept sorted by row text;
// Move Up and Move Down reorder the rows, Save As writes every listed page
// into one multi-page TIFF file and lists that file instead, and the
// preview tab shows a selected page. Begin Recognition fills the caller's
// list with a header item naming the score part, then the pages in row
// order. Every row's item belongs to the dialog until it is handed on or
// freed, whichever way the dialog ends.
#pragma once

#include "CPreviewWnd.h"
#include "CString.h"
#include "Controls/CDialog.h"
#include "Controls/CListBox.h"
#include "Controls/CStatic.h"

#include <vector>

namespace jx {

class CRecogItem;
class CRecogList;

// The image file that the next Begin Recognition dialog lists when it
// opens: set by the commands that recognize an image just opened or
// scanned, cleared by them afterwards.
CString& PendingRecognitionImagePath();

class CRecognitionDlg : public CDialog {
    DECLARE_DYNAMIC(CRecognitionDlg)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr UINT kTemplateId = 11007;
    static constexpr int kTabsId = 1167;
    static constexpr int kPreviewId = 1088;
    static constexpr int kTextId = 1041;
    static constexpr int kDictionaryId = 2123;
    static constexpr int kLyricsId = 1051;
    static constexpr int kSuppressChordsId = 2145;
    static constexpr int kSuppressLyricsId = 2144;
    static constexpr int kSuppressFingeringsId = 1042;
    static constexpr int kTupletsId = 1043;
    static constexpr int kTripletsId = 2127;
    static constexpr int kPedalsId = 1048;
    static constexpr int kBowingsId = 1049;
    static constexpr int kHymnalFontsId = 1046;
    static constexpr int kOssiasId = 1055;
    static constexpr int kNonstandardId = 1158;
    static constexpr int kPercussionId = 2192;
    static constexpr int kVoicesId = 1138;
    static constexpr int kLinkingId = 1139;
    static constexpr int kFretboardLabelId = 1173;
    static constexpr int kFretboardId = 1140;
    static constexpr int kOcrId = 1141;
    static constexpr int kListId = 1120;
    static constexpr int kAddFilesId = 1024;
    static constexpr int kRemoveFilesId = 1025;
    static constexpr int kMoveUpId = 1026;
    static constexpr int kMoveDownId = 1027;
    static constexpr int kSaveAsId = 1028;
    static constexpr int kGroupId = 1029;
    // The tabs, in order.
    static constexpr int kPreviewTab = 0;
    static constexpr int kOptionsTab = 1;
    // The kind bits of a set of rows.
    static constexpr int kGroupRows = 1;
    static constexpr int kPageRows = 2;

    static constexpr UINT kOptionFretboard = 513;
    static constexpr UINT kOptionText = 515;
    static constexpr UINT kOptionTuplets = 517;
    static constexpr UINT kOptionHymnalFonts = 520;
    static constexpr UINT kOptionPedals = 522;
    static constexpr UINT kOptionBowings = 523;
    static constexpr UINT kOptionLinking = 524;
    static constexpr UINT kOptionVoices = 525;
    static constexpr UINT kOptionOssias = 529;
    static constexpr UINT kOptionTriplets = 533;
    static constexpr UINT kOptionOpenPdfInEditor = 544;
    static constexpr UINT kOptionAskPdfInEditor = 545;
    static constexpr UINT kOptionPercussion = 547;
    static constexpr UINT kOptionSuppressFingerings = 8391;
    static constexpr UINT kOptionImageFolder = 269;

    explicit CRecognitionDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Begin Recognition.
    void OnOK() override;
    void OnCancel() override;

    void OnAddFiles();
    void OnRemoveFiles();
    void OnMoveUp();
    void OnMoveDown();
    void OnSaveAs();
    void OnGroupToScorePart();
    void OnSelChange();
    void OnTabChanged();
    void EnableControls();

    // Adds one row per page of the file, sorted; the number of rows added.
    int AddFile(const CString& path);
    // Exchanges the options with the controls: loading, or storing.
    void LoadOptions();
    void StoreOptions();

    // The row's item, null for none.
    CRecogItem* GetRowItem(int row) const;
    // The kind bits of the rows given, or of all rows.
    int KindBits(const std::vector<int>& rows) const;
    int KindBits() const;
    std::vector<int> SelectedRows() const;

    CListBox m_list;
    CPreviewWnd m_preview;
    CString m_strPreviewText;
    CStatic m_fretboardLabel;
    // The caller's list, filled by Begin Recognition; not owned.
    CRecogList* m_pRecogList = nullptr;
    int m_nInstrument = 0;

private:
    bool SwapRows(int a, int b);
    void FreeRows();
    // The file's rows replaced the list's: true when the pages were written.
    bool SaveListAs(const CString& target, int mode);
    void ShowInstrumentName();
    bool IsCurrentTab(int tab) const;

    bool m_bEnded = false;   // the dialog ended while adding a file
};

} // namespace jx
