/*
 * Lets the user collect image and PDF pages in a list, order and group them, set the recognition
 * options and hand the result to the caller's list. Each row keeps a raw pointer to its item, and
 * the row owns that item until it is removed, grouped or handed over on OK. Handlers that change
 * the rows finish by refreshing the enabled state, which is computed from the rows and the
 * selection. The options are loaded when the dialog opens and stored on both OK and Cancel. Adding
 * a PDF can end the dialog, so code that adds files checks m_bEnded before going on.
 */
#include "CRecognitionDlg.h"
#include "CTiffBeside.h"

#include "AfxMessageBox.h"
#include "CCheckedMessageBox.h"
#include "CDataExchange.h"
#include "CGear.h"
#include "CPartNameDlg.h"
#include "CWinApp.h"
#include "Controls/CComboBox.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFileDialog.h"
#include "DibOperations.h"
#include "Job/RecogItem.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "PdfToTiff.h"
#include "RecognitionDlgForm.h"
#include "WinApi/WinApiWindows.h"

#include "CFileException.h"
#include "IO/FileErrors.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>


#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace jx {

namespace {

constexpr UINT kRecognitionPartPrefix = 24620;
constexpr UINT kRecognitionFirstInstrument = 22001;
constexpr UINT kRecognitionPdfQuestion = 63069;
constexpr UINT kRecognitionPdfDoNotShow = 63070;
constexpr UINT kRecognitionPdfCaption = 63071;
constexpr UINT kRecognitionPdfReminder = 63072;
// The TIFF writer's modes of the two Save As filters.
constexpr int kRecognitionTiffUncompressed = 40;
constexpr int kRecognitionTiffG4 = 262184;

// The check boxes and combo boxes that show an option.
struct RecognitionOption {
    UINT option;
    int control;
    bool combo;
};
// LoadOptions and StoreOptions both walk this table, so an entry here is loaded and stored alike.
// Entries marked true exchange the combo box's selected index, the others a plain 0 or 1.
constexpr RecognitionOption kRecognitionOptions[] = {
    {CRecognitionDlg::kOptionText, CRecognitionDlg::kTextId, false},
    {CRecognitionDlg::kOptionSuppressFingerings, CRecognitionDlg::kSuppressFingeringsId, false},
    {CRecognitionDlg::kOptionTuplets, CRecognitionDlg::kTupletsId, false},
    {CRecognitionDlg::kOptionTriplets, CRecognitionDlg::kTripletsId, false},
    {CRecognitionDlg::kOptionPedals, CRecognitionDlg::kPedalsId, false},
    {CRecognitionDlg::kOptionBowings, CRecognitionDlg::kBowingsId, false},
    {CRecognitionDlg::kOptionHymnalFonts, CRecognitionDlg::kHymnalFontsId, false},
    {CRecognitionDlg::kOptionOssias, CRecognitionDlg::kOssiasId, false},
    {CRecognitionDlg::kOptionPercussion, CRecognitionDlg::kPercussionId, false},
    {CRecognitionDlg::kOptionVoices, CRecognitionDlg::kVoicesId, true},
    {CRecognitionDlg::kOptionLinking, CRecognitionDlg::kLinkingId, true},
};

// Controls shown but never offered here.
constexpr int kRecognitionFixedControls[] = {CRecognitionDlg::kLyricsId, CRecognitionDlg::kSuppressLyricsId,
                                             CRecognitionDlg::kSuppressChordsId, CRecognitionDlg::kNonstandardId,
                                             CRecognitionDlg::kDictionaryId};

// Gives the part after the last slash, so "scans/a.tif" becomes "a.tif"; a path without a slash
// comes back whole.
CString RecognitionFileName(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// GetKeyState sets the high bit of its result while a key is down, which makes the value negative.
bool RecognitionKeysHeld()
{
    return GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0;
}

void EnableRecognitionControl(CWnd& dialog, int id, bool enable)
{
    if (CWnd* control = dialog.GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

// A null item is fine here, since delete ignores it; GetRowItem gives null for a row whose data
// was cleared.
void DeleteRecognitionItem(CRecogItem* item) { delete item; }

} // namespace

// The path lives in a function-local static and is returned by reference, so a caller can set it
// before the dialog opens. OnInitDialog reads it and does not clear it.
CString& PendingRecognitionImagePath()
{
    static CString path;
    return path;
}

IMPLEMENT_DYNAMIC(CRecognitionDlg, CDialog)

BEGIN_MESSAGE_MAP(CRecognitionDlg, CDialog)
    ON_BN_CLICKED(CRecognitionDlg::kAddFilesId, OnAddFiles)
    ON_BN_CLICKED(CRecognitionDlg::kRemoveFilesId, OnRemoveFiles)
    ON_BN_CLICKED(CRecognitionDlg::kMoveUpId, OnMoveUp)
    ON_BN_CLICKED(CRecognitionDlg::kMoveDownId, OnMoveDown)
    ON_BN_CLICKED(CRecognitionDlg::kSaveAsId, OnSaveAs)
    ON_BN_CLICKED(CRecognitionDlg::kGroupId, OnGroupToScorePart)
    ON_LBN_SELCHANGE(CRecognitionDlg::kListId, OnSelChange)
    ON_BN_CLICKED(CRecognitionDlg::kTextId, EnableControls)
    ON_BN_CLICKED(CRecognitionDlg::kTupletsId, EnableControls)
    ON_BN_CLICKED(CRecognitionDlg::kNonstandardId, EnableControls)
END_MESSAGE_MAP()

CRecognitionDlg::CRecognitionDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget =
            new JXQtDialog(MakeRecognitionDlgForm(), owner != nullptr ? owner->HandleWidget() : nullptr, this);
        SetHeightSizing(kSizingFixed);
        // The form's buttons are found by object name and lead to the same handlers as the message
        // map. Renaming a button in the form without changing it here leaves its click
        // unconnected, because a missing child is skipped.
        const std::pair<const char*, void (CRecognitionDlg::*)()> kClicks[] = {
            {"addFilesButton", &CRecognitionDlg::OnAddFiles},
            {"removeFilesButton", &CRecognitionDlg::OnRemoveFiles},
            {"moveUpButton", &CRecognitionDlg::OnMoveUp},
            {"moveDownButton", &CRecognitionDlg::OnMoveDown},
            {"saveAsButton", &CRecognitionDlg::OnSaveAs},
            {"groupToScorePartButton", &CRecognitionDlg::OnGroupToScorePart},
            {"textCheckBox", &CRecognitionDlg::EnableControls},
            {"tupletsCheckBox", &CRecognitionDlg::EnableControls},
            {"nonstandardStaffCheckBox", &CRecognitionDlg::EnableControls}};
        // The lambda copies the member pointer by init-capture, so it stays valid after this local
        // array is gone. The dialog is the context object, which ends the connection when the
        // dialog is destroyed.
        for (const auto& [name, handler] : kClicks)
            if (auto* button = widget->findChild<QAbstractButton*>(QLatin1String(name)))
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, handler = handler] { (this->*handler)(); });
        if (auto* list = widget->findChild<QListWidget*>(QStringLiteral("listWidget")))
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
        if (auto* tabs = widget->findChild<QTabWidget*>(QStringLiteral("tabWidget")))
            QObject::connect(tabs, &QTabWidget::currentChanged, this, [this] { OnTabChanged(); });
        return widget;
    });
}

void CRecognitionDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kPreviewId, m_preview);
    DDX_Control(pDX, kListId, m_list);
    // Text goes to the preview only on the way from data to controls, and after the preview
    // control has been attached above. UpdateData(FALSE) in ShowInstrumentName relies on this to
    // show a new text.
    if (!pDX->m_bSaveAndValidate && m_preview.HandleWidget() != nullptr)
        SetRecognitionPreviewText(m_preview.HandleWidget(), QString::fromUtf8(static_cast<const char*>(m_strPreviewText)));
    DDX_Control(pDX, kFretboardLabelId, m_fretboardLabel);
}

BOOL CRecognitionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bEnded = false;
    // Row order is page order for saving and for recognition, so the list must not sort. With
    // LBS_SORT left on, AddString would place rows by their text.
    m_list.ModifyStyle(0, LBS_SORT);
    LoadOptions();
    EnableControls();
    if (auto* tabs = m_pWindowWidget->findChild<QTabWidget*>(QStringLiteral("tabWidget"))) {
        // Without the blocker, selecting the start tab would emit currentChanged and run
        // OnTabChanged in the middle of the set-up.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(kOptionsTab);
    }
    m_preview.ShowWindow(SW_HIDE);
    if (CWnd* group = GetDlgItem(kGroupId))
        group->ShowWindow(SW_HIDE);
    const CString pending = PendingRecognitionImagePath();
    if (!pending.IsEmpty()) {
        AddFile(pending);
        // AddFile may have ended the dialog by sending a converted PDF to the image editor; then
        // the controls are left alone.
        if (!m_bEnded)
            EnableControls();
    }
    return TRUE;
}

// ---- Options -------------------------------------------------------------------------------------

void CRecognitionDlg::LoadOptions()
{
    for (const RecognitionOption& entry : kRecognitionOptions) {
        const int value = GetProgramOption(entry.option, 0);
        if (entry.combo) {
            if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(entry.control)))
                box->SetCurSel(value);
        } else {
            // Any value but 0 shows as checked, and StoreOptions writes it back as 1.
            CheckDlgButton(entry.control, value != 0 ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    // This option holds a number and not a list index, so it is matched by text: 6 selects the
    // entry that begins with "6". Below 1 the label and the box are disabled.
    const int strings = GetProgramOption(kOptionFretboard, 0);
    if (strings < 1) {
        EnableRecognitionControl(*this, kFretboardLabelId, false);
        EnableRecognitionControl(*this, kFretboardId, false);
    } else if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(kFretboardId))) {
        CString text;
        text.Format("%i", strings);
        box->SelectString(-1, text);
    }
}

void CRecognitionDlg::StoreOptions()
{
    for (const RecognitionOption& entry : kRecognitionOptions) {
        if (entry.combo) {
            if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(entry.control)))
                SetProgramOption(entry.option, box->GetCurSel());
        } else {
            SetProgramOption(entry.option, IsDlgButtonChecked(entry.control) != BST_UNCHECKED ? 1 : 0);
        }
    }
    // A value below 1 left the box disabled in LoadOptions, so the stored option stays untouched.
    // Otherwise the selected text is turned back into a number, "6" into 6, and an empty selection
    // stores nothing.
    if (GetProgramOption(kOptionFretboard, 0) < 1)
        return;
    if (CComboBox* box = static_cast<CComboBox*>(GetDlgItem(kFretboardId)); box != nullptr && box->GetCurSel() >= 0) {
        CString text;
        box->GetLBText(box->GetCurSel(), text);
        SetProgramOption(kOptionFretboard, std::atoi(text));
    }
}

// ---- Rows ----------------------------------------------------------------------------------------

CRecogItem* CRecognitionDlg::GetRowItem(int row) const
{
    // The list's error value must not become a pointer, so it is turned into null. Rows whose data
    // was cleared to 0 give null too, which is why callers test the result.
    const DWORD_PTR data = m_list.GetItemData(row);
    return data == kItemDataError ? nullptr : reinterpret_cast<CRecogItem*>(data);
}

std::vector<int> CRecognitionDlg::SelectedRows() const
{
    // A list box can report an error as a negative count; clamping it to 0 gives an empty vector
    // instead of a huge size. The rows come in ascending order, and callers use front() as the
    // topmost and back() as the lowest.
    const int count = m_list.GetSelCount();
    std::vector<int> rows(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0)
        m_list.GetSelItems(count, rows.data());
    return rows;
}

// Combines the kinds of the given rows: two pages give kPageRows, a page and a group give both
// bits. Comparing the result for equality with one kind therefore rejects a mixture as well as an
// empty set, and rows without an item add nothing.
int CRecognitionDlg::KindBits(const std::vector<int>& rows) const
{
    int bits = 0;
    for (int row : rows)
        if (const CRecogItem* item = GetRowItem(row))
            bits |= item->m_pSubList != nullptr ? kGroupRows : kPageRows;
    return bits;
}

int CRecognitionDlg::KindBits() const
{
    std::vector<int> rows(static_cast<std::size_t>(m_list.GetCount()));
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k] = static_cast<int>(k);
    return KindBits(rows);
}

void CRecognitionDlg::FreeRows()
{
    // The rows themselves stay in the list; only their items go. The data is cleared before the
    // delete, so a list callback can never reach a deleted item through GetRowItem.
    for (int row = 0; row < m_list.GetCount(); ++row) {
        CRecogItem* item = GetRowItem(row);
        m_list.SetItemData(row, 0);
        DeleteRecognitionItem(item);
    }
}

bool CRecognitionDlg::IsCurrentTab(int tab) const
{
    auto* tabs = m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QTabWidget*>(QStringLiteral("tabWidget"))
                                            : nullptr;
    return tabs != nullptr && tabs->currentIndex() == tab;
}

// ---- Adding files --------------------------------------------------------------------------------

int CRecognitionDlg::AddFile(const CString& chosen)
{
    // Returns the number of rows added. It is 0 when conversion or page counting fails, and also
    // when the dialog has ended, which m_bEnded tells apart.
    CString path = chosen;
    const int dot = path.ReverseFind('.');
    if (dot >= 0 && path.Mid(dot + 1).CompareNoCase("pdf") == 0) {
        // Left(dot + 1) keeps the dot: for "song.PDF" the dot is at 4, "song." remains and the
        // target becomes "song.tif" in the same folder.
        const CString tiff = path.Left(dot + 1) + "tif";
        if (!ConvertPdfToTiff(path, tiff))
            return 0;
        // A stored yes skips the question and goes straight to the editor. The question is asked
        // only while the second option is on, which is its default; with both off the pages become
        // rows at once.
        bool openInEditor = GetProgramOption(kOptionOpenPdfInEditor, 0) != 0;
        if (!openInEditor && GetProgramOption(kOptionAskPdfInEditor, 1) != 0) {
            CCheckedMessageBox box(this);
            const int answer = box.Show(CheckedMessageText(kRecognitionPdfCaption),
                                        CheckedMessageText(kRecognitionPdfQuestion),
                                        CheckedMessageText(kRecognitionPdfDoNotShow), MB_YESNO | MB_ICONQUESTION, 0);
            // The check box makes the answer permanent: it is stored and the question is switched
            // off. The reminder follows only when the remembered answer was not yes.
            if (box.m_nCheck != 0) {
                SetProgramOption(kOptionOpenPdfInEditor, answer == IDYES ? 1 : 0);
                SetProgramOption(kOptionAskPdfInEditor, 0);
                if (answer != IDYES)
                    AfxMessageBox(kRecognitionPdfReminder, MB_OK | MB_ICONINFORMATION);
            }
            openInEditor = answer == IDYES;
        }
        if (openInEditor) {
            // The pages go to the image editor first; this run ends here,
            // and its rows go with it.
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(tiff);
            FreeRows();
            // Set before EndDialog so that callers of AddFile stop at once: OnAddFiles skips its
            // remaining files and OnInitDialog skips its last step.
            m_bEnded = true;
            EndDialog(IDCANCEL);
            return 0;
        }
        path = tiff;
    }

    const int count = CountPagesOrWarn(path);
    if (count == 0)
        return 0;
    const CString name = RecognitionFileName(path);
    // Pages count from 1. A file of several pages gets a padded number, so page 3 reads "song.tif
    // p   3"; a single page shows the file name alone.
    for (int page = 1; page <= count; ++page) {
        CString text = name;
        if (count > 1) {
            CString suffix;
            suffix.Format(" p %3d", page);
            text += suffix;
        }
        auto* item = new CRecogItem(path, page);
        const int row = m_list.AddString(text);
        // No row took the item, so it is deleted here. The rows of earlier pages stay, and their
        // number is returned.
        if (row < 0) {
            delete item;
            return page - 1;
        }
        // From here the row owns the item. Whatever deletes the row or clears its data must free
        // the item or pass it on first.
        m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(item));
    }
    return count;
}

void CRecognitionDlg::OnAddFiles()
{
    QString folder;
    // With Shift and Ctrl held the remembered folder is not used and the dialog gets an empty one.
    if (RecognitionKeysHeld())
        MessageBeep(0);
    else if (IPropertiesOwner* options = *GetSettingsApp())
        folder = QString::fromUtf8(static_cast<const char*>(options->GetString(kOptionImageFolder)));
    const QStringList files = JXQtFileDialog::GetOpenFileNames(JXQtFileDialog::kAllFiles | JXQtFileDialog::kImageFiles,
                                                               JXQtFileDialog::kImageFiles, folder);
    if (files.isEmpty())
        return;
    for (const QString& file : files) {
        const CString path(file.toUtf8().constData());
        AddFile(path);
        if (m_bEnded)
            return;
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
    }
    EnableControls();
    if (IPropertiesOwner* options = *GetSettingsApp())
        options->SetString(kOptionImageFolder,
                           CString(QFileInfo(files.front()).absolutePath().toUtf8().constData()));
}

// ---- Remove, move, group -------------------------------------------------------------------------

void CRecognitionDlg::ShowInstrumentName()
{
    MessageBeep(0);
    // Each call shows the next text: with m_nInstrument at 2 it loads text 22003 and leaves the
    // counter at 3.
    m_strPreviewText.LoadString(kRecognitionFirstInstrument + static_cast<UINT>(m_nInstrument));
    ++m_nInstrument;
    UpdateData(FALSE);
}

void CRecognitionDlg::OnRemoveFiles()
{
    if (RecognitionKeysHeld()) {
        ShowInstrumentName();
        return;
    }
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // The list reports its selection while rows go: a row is gone before
    // its item is.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        CRecogItem* item = GetRowItem(*row);
        m_list.DeleteString(*row);
        DeleteRecognitionItem(item);
    }
    // The selection moves to the row that took the first removed row's place, or to the new last
    // row. Removing rows 3 and 4 of five leaves three, and min(3, 2) selects row 2.
    const int count = m_list.GetCount();
    if (count > 0)
        m_list.SetSel(std::min(rows.front(), count - 1), TRUE);
    OnSelChange();
}

bool CRecognitionDlg::SwapRows(int a, int b)
{
    // Callers pass neighbours with a above b, so testing the lower bound of a and the upper bound
    // of b is enough. False means that nothing was changed.
    if (a < 0 || b >= m_list.GetCount())
        return false;
    CString textA, textB;
    m_list.GetText(a, textA);
    m_list.GetText(b, textB);
    // Text and item pointer must travel together, so both are read before the first delete. Each
    // row is deleted and inserted again at its own index, which keeps the other index valid; no
    // item is freed.
    const DWORD_PTR itemA = m_list.GetItemData(a);
    const DWORD_PTR itemB = m_list.GetItemData(b);
    m_list.DeleteString(a);
    m_list.InsertString(a, textB);
    m_list.SetItemData(a, itemB);
    m_list.DeleteString(b);
    m_list.InsertString(b, textA);
    m_list.SetItemData(b, itemA);
    return true;
}

void CRecognitionDlg::OnMoveUp()
{
    // Working from the top lets a block move together: rows 2 and 3 swap with 1 and then 2, ending
    // at 1 and 2. If the topmost is already row 0, the first swap fails and nothing moves. The
    // replaced rows need selecting again.
    for (int row : SelectedRows()) {
        if (!SwapRows(row - 1, row))
            break;
        m_list.SetSel(row - 1, TRUE);
    }
    EnableControls();
}

void CRecognitionDlg::OnMoveDown()
{
    const std::vector<int> rows = SelectedRows();
    // The mirror of OnMoveUp: the lowest row goes first, since a row moved down from the top would
    // change places with a selected neighbour.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!SwapRows(*row, *row + 1))
            break;
        m_list.SetSel(*row + 1, TRUE);
    }
    EnableControls();
}

void CRecognitionDlg::OnGroupToScorePart()
{
    const std::vector<int> rows = SelectedRows();
    // Groups do not nest, so a selection containing a group is refused.
    if (rows.empty() || KindBits(rows) != kPageRows)
        return;
    CString first;
    m_list.GetText(rows.front(), first);
    CPartNameDlg names(this);
    names.m_strName = CPartNameDlg::ProposeName(first);
    // Cancelling the name dialog leaves the list as it was, because nothing has been changed up to
    // here.
    if (names.DoModal() != IDOK)
        return;
    // A sub-list is what marks an item as a group throughout this dialog. The pages are moved into
    // it before their rows are deleted, so the items survive without being copied.
    auto* group = new CRecogItem(names.m_strName, 0, new CRecogList);
    for (int row : rows)
        group->m_pSubList->AddTail(GetRowItem(row));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_list.DeleteString(*row);
    CString text;
    text.LoadString(kRecognitionPartPrefix);
    text += names.m_strName;
    // The first selected index is still right, since no row above it was deleted. Grouping rows 1
    // and 3 of five leaves three rows, and the group goes in as row 1 of four.
    const int row = m_list.InsertString(rows.front(), text);
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(group));
    m_list.SetSel(row, TRUE);
    EnableControls();
}

// ---- Save As -------------------------------------------------------------------------------------

void CRecognitionDlg::OnSaveAs()
{
    unsigned filter = 0;
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        JXQtFileDialog::kTiffUncompressed | JXQtFileDialog::kTiffG4, JXQtFileDialog::kTiffG4, QString(), &filter);
    if (chosen.isEmpty())
        return;
    // Only a dot of the file's own name starts its extension.
    QString base = chosen;
    const qsizetype slash = base.lastIndexOf(u'/');
    const qsizetype dot = base.lastIndexOf(u'.');
    // For "/scans/v1.2/page" the last dot lies before the last slash, so nothing is cut and the
    // name becomes "page.tif"; "/scans/page.png" loses its ".png" first.
    if (dot > slash)
        base.truncate(dot);
    const CString target((base + QStringLiteral(".tif")).toUtf8().constData());
    const int mode = filter == JXQtFileDialog::kTiffUncompressed ? kRecognitionTiffUncompressed
                     : filter == JXQtFileDialog::kTiffG4          ? kRecognitionTiffG4
                                                                  : 0;
    // The rows are given up only after a successful save. They are then replaced by the pages of
    // the new file, so groups do not survive; the ".tif" ending keeps AddFile out of its PDF
    // branch.
    if (!SaveListAs(target, mode))
        return;
    FreeRows();
    m_list.ResetContent();
    AddFile(target);
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(target);
    EnableControls();
}

namespace {

CString SaveFailureReason(int error, const CString& target)
{
    CFileException failure;
    // An error number of 0 means that no system cause is known, so the general cause is reported.
    if (error != 0)
        FillFileException(failure, error, target);
    else
        failure.m_cause = CFileException::genericException;
    char reason[256] = {};
    failure.GetErrorMessage(reason, sizeof reason);
    return reason;
}

void ReportSaveFailure(const CString& target, const CString& reason)
{
    CString message;
    message.Format("The file \"%s\" cannot be saved: %s.", static_cast<const char*>(target),
                   static_cast<const char*>(reason));
    AfxMessageBox(message, MB_OK | MB_ICONSTOP);
}

} // namespace

bool CRecognitionDlg::SaveListAs(const CString& target, int mode)
{
    // The pages go into a file beside the target, which replaces the target
    // only once every page is in it: the target may itself be listed, and a
    // failure must leave both it and the list as they were.
    CTiffBeside temporary;
    if (!temporary.Create(std::string(target))) {
        ReportSaveFailure(target, SaveFailureReason(errno, target));
        return false;
    }
    CString failure;
    int index = 0;
    // A break below leaves only the inner loop; the text in failure is what stops this one.
    for (int row = 0; row < m_list.GetCount() && failure.IsEmpty(); ++row) {
        CRecogItem* item = GetRowItem(row);
        if (item == nullptr)
            continue;
        // Groups are flattened: the heading itself has no image, and its pages are written in its
        // place in list order.
        std::vector<CRecogItem*> pages;
        if (item->m_pSubList != nullptr) {
            for (POSITION pos = item->m_pSubList->GetHeadPosition(); pos != nullptr;)
                pages.push_back(static_cast<CRecogItem*>(item->m_pSubList->CPtrList::GetNext(pos)));
        } else {
            pages.push_back(item);
        }
        for (CRecogItem* page : pages) {
            if (!page->LoadImages(false)) {
                // The text completes the sentence of ReportSaveFailure, as in: cannot be saved:
                // page 3 of "a.tif" cannot be read.
                failure.Format("page %d of \"%s\" cannot be read", page->m_nPage,
                               static_cast<const char*>(page->m_strFileName));
                break;
            }
            // Clearing errno keeps an older error from being reported as this one. It is copied
            // straight after the write, because FreeDIB could change it.
            errno = 0;
            const int written = page->m_loaded.AppendToTiff(temporary.GetPath(), mode, index);
            const int error = errno;
            // Freed before the result is tested, so a failed write does not keep the image, and
            // pages are not all held in memory together.
            page->m_loaded.FreeDIB();
            if (written != kGearOk) {
                failure = SaveFailureReason(error, target);
                break;
            }
            // Counts pages across all rows: a page, a group of two and another page are written
            // with indices 0 to 3.
            ++index;
        }
    }
    if (failure.IsEmpty() && !temporary.Commit())
        failure = SaveFailureReason(errno, target);
    if (!failure.IsEmpty()) {
        ReportSaveFailure(target, failure);
        return false;
    }
    return true;
}

// ---- Preview and enabling ------------------------------------------------------------------------

void CRecognitionDlg::OnSelChange()
{
    // An image is shown only for exactly one selected page while the preview tab is in front. In
    // all other cases the preview is emptied, so no image of an earlier selection remains.
    const std::vector<int> rows = SelectedRows();
    const CRecogItem* item = rows.size() == 1 ? GetRowItem(rows.front()) : nullptr;
    if (IsCurrentTab(kPreviewTab) && item != nullptr && item->m_pSubList == nullptr)
        m_preview.ShowImageFile(item->m_strFileName, item->m_nPage);
    else
        m_preview.ShowImageFile(nullptr, 0);
    EnableControls();
}

void CRecognitionDlg::OnTabChanged()
{
    if (!IsCurrentTab(kPreviewTab)) {
        m_preview.ShowWindow(SW_HIDE);
        return;
    }
    m_preview.ShowWindow(SW_SHOW);
    // OnSelChange loads nothing while another tab is in front, so the image of the selected page
    // is loaded here when the preview tab comes up.
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    const CRecogItem* item = GetRowItem(rows.front());
    if (item != nullptr && item->m_pSubList == nullptr)
        m_preview.ShowImageFile(item->m_strFileName, item->m_nPage);
    else
        m_preview.ShowImageFile(nullptr, 0);
}

void CRecognitionDlg::EnableControls()
{
    // Without a window there are no controls to read or enable.
    if (m_hWnd == nullptr)
        return;
    const std::vector<int> rows = SelectedRows();
    const int count = m_list.GetCount();
    const int kinds = KindBits();
    EnableRecognitionControl(*this, kRemoveFilesId, !rows.empty());
    // Moving up needs a free row above the topmost selected one, moving down a free row below the
    // lowest. SwapRows refuses the same cases.
    EnableRecognitionControl(*this, kMoveUpId, !rows.empty() && rows.front() > 0);
    EnableRecognitionControl(*this, kMoveDownId, !rows.empty() && rows.back() < count - 1);
    EnableRecognitionControl(*this, kSaveAsId, count > 0);
    EnableRecognitionControl(*this, kGroupId, !rows.empty() && KindBits(rows) == kPageRows);
    // Recognition takes either pages alone or groups alone. A mixture has both bits and an empty
    // list has none, so OK is disabled for both.
    EnableRecognitionControl(*this, IDOK, kinds == kPageRows || (count > 0 && kinds == kGroupRows));
    EnableRecognitionControl(*this, kSuppressFingeringsId, IsDlgButtonChecked(kTextId) != BST_UNCHECKED);
    EnableRecognitionControl(*this, kTripletsId, IsDlgButtonChecked(kTupletsId) != BST_UNCHECKED);
    EnableRecognitionControl(*this, kPercussionId, IsDlgButtonChecked(kNonstandardId) != BST_UNCHECKED);
    for (int id : kRecognitionFixedControls)
        EnableRecognitionControl(*this, id, false);
    // The dictionary box is fixed on its last entry; for an empty box the index is -1, which
    // selects nothing.
    if (CComboBox* dictionary = static_cast<CComboBox*>(GetDlgItem(kDictionaryId)))
        dictionary->SetCurSel(dictionary->GetCount() - 1);
}

// ---- Ending --------------------------------------------------------------------------------------

void CRecognitionDlg::OnOK()
{
    const int kinds = KindBits();
    const int count = m_list.GetCount();
    // The same condition as for the OK button is tested again, because the code below relies on
    // it: in the group branch every item's sub-list is used without a null check. A missing result
    // list also keeps the dialog open.
    if (m_pRecogList == nullptr || !(kinds == kPageRows || (count > 0 && kinds == kGroupRows))) {
        EnableControls();
        return;
    }
    if (kinds == kGroupRows) {
        for (int row = 0; row < count; ++row) {
            CRecogItem* group = GetRowItem(row);
            // The result is flat, each heading followed by its pages: groups of two and one pages
            // give five entries.
            m_pRecogList->AddTail(group);
            for (POSITION pos = group->m_pSubList->GetHeadPosition(); pos != nullptr;)
                m_pRecogList->AddTail(group->m_pSubList->CPtrList::GetNext(pos));
            // The pages now belong to the caller's list only.
            group->m_pSubList->CPtrList::RemoveAll();
            m_list.SetItemData(row, 0);
        }
    } else {
        CString first;
        m_list.GetText(0, first);
        // Ungrouped pages get one heading named after the first row, with an empty sub-list, so
        // the result has the same shape as with groups. Three pages give four entries.
        m_pRecogList->AddTail(new CRecogItem(CPartNameDlg::ProposeName(first), 0, new CRecogList));
        for (int row = 0; row < count; ++row) {
            m_pRecogList->AddTail(GetRowItem(row));
            // The caller's list now holds the item; clearing the row's data keeps FreeRows from
            // deleting it.
            m_list.SetItemData(row, 0);
        }
    }
    // All row data is cleared by now, so KindBits finds no items and the OK button goes disabled.
    EnableControls();
    // The options are read from the controls, so this comes before the base class ends the dialog.
    StoreOptions();
    CDialog::OnOK();
}

void CRecognitionDlg::OnCancel()
{
    // The items were not handed to anyone, so they are freed here. The options are stored all the
    // same: Cancel drops the pages but keeps the settings.
    FreeRows();
    StoreOptions();
    CDialog::OnCancel();
}

} // namespace jx
