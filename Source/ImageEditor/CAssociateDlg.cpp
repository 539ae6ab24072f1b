/*
 * Dialog that pairs pages of a score with pages of image files. The left table has one row per
 * record in m_links, and the list on the right has one entry per loaded image page not yet given
 * away. Loading fills the list, and associating copies an entry's image data into the selected
 * row's record and then removes the entry. Rows point straight at the records in m_links, so an
 * association takes effect at once and not only on OK. List entries own their records, which are
 * freed when associated or when OK or Cancel closes the dialog.
 */
#include "CAssociateDlg.h"

#include "AfxMessageBox.h"
#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFileDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"
#include "DibOperations.h"
#include "Options/ProgramOptions.h"
#include "PdfToTiff.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace jx {

namespace {

// String resources used as formats: the first takes a page number, the second a part number
// followed by a page number.
constexpr UINT kAssociatePageText = 24732;
constexpr UINT kAssociatePartPageText = 24731;

// Builds the Qt widgets of the dialog. Each control is reachable in two ways: by its object name,
// which the dialog's constructor uses to connect signals, and by its control ID, which the data
// exchange and the check box calls use. Changing either means changing its users too.
class AssociateForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The translation context is named explicitly, so the texts are looked up under the
        // dialog's name and not under this helper class.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CAssociateDlg", text); };
        widget->setObjectName(QStringLiteral("CAssociateDlg"));
        widget->setWindowTitle(tr("Associate Image Files"));
        widget->resize(932, 518);
        auto* grid = new QGridLayout(widget);

        auto* scoreCaption = new QLabel(tr("Select LNF page to associate:"), widget);
        scoreCaption->setObjectName(QStringLiteral("static0"));
        grid->addWidget(scoreCaption, 0, 0);
        auto* imageCaption = new QLabel(tr("Select image page to associate:"), widget);
        imageCaption->setObjectName(QStringLiteral("static1"));
        grid->addWidget(imageCaption, 0, 2);

        // Starts without rows; OnInitDialog adds one per link.
        auto* table = new QTableWidget(0, 2, widget);
        table->setObjectName(QStringLiteral("tableWidget1"));
        table->setHorizontalHeaderLabels({tr("LNF"), tr("Associated Image")});
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // OnAssociate handles one row at a time and reads only the first selected one.
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        SetControlID(table, CAssociateDlg::kTableId, kKindListCtrl);
        grid->addWidget(table, 1, 0, 4, 1);

        auto* buttons = new QVBoxLayout;
        const struct {
            const char* text;
            const char* name;
            int id;
        } kButtons[] = {{"Load Image ->", "pushButton1", CAssociateDlg::kLoadId},
                        {"Associate", "pushButton2", CAssociateDlg::kAssociateId},
                        {"Disassociate image to LNF", "pushButton3", CAssociateDlg::kDisassociateId}};
        for (const auto& entry : kButtons) {
            auto* button = new QPushButton(tr(entry.text), widget);
            button->setObjectName(QLatin1String(entry.name));
            // Qt makes push buttons in a dialog auto-default, so without this Enter could press
            // one of these instead of OK.
            button->setAutoDefault(false);
            SetControlID(button, entry.id, kKindButton);
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        grid->addLayout(buttons, 1, 1, 4, 1);

        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget1"));
        SetControlID(list, CAssociateDlg::kImageListId, kKindListBox);
        grid->addWidget(list, 1, 2);
        auto* preview = new JXQtPaintFrame(widget);
        preview->setObjectName(QStringLiteral("previewFrame"));
        preview->setFrameShape(QFrame::StyledPanel);
        preview->setMinimumSize(220, 280);
        SetControlID(preview, CAssociateDlg::kPreviewId, kKindStatic);
        grid->addWidget(preview, 1, 3, 3, 1);
        auto* check = new QCheckBox(tr("Preview"), widget);
        check->setObjectName(QStringLiteral("checkBox1"));
        SetControlID(check, CAssociateDlg::kPreviewCheckId, kKindCheckBox);
        grid->addWidget(check, 4, 3);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(2, 2);
        grid->setColumnStretch(3, 2);

        // Spans all four columns below the table, buttons, list and preview.
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 5, 0, 1, 4);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CAssociateDlg, CDialog)

BEGIN_MESSAGE_MAP(CAssociateDlg, CDialog)
    ON_BN_CLICKED(CAssociateDlg::kLoadId, OnLoad)
    ON_BN_CLICKED(CAssociateDlg::kAssociateId, OnAssociate)
    ON_BN_CLICKED(CAssociateDlg::kDisassociateId, OnDisassociate)
    ON_BN_CLICKED(CAssociateDlg::kPreviewCheckId, UpdatePreview)
END_MESSAGE_MAP()

CAssociateDlg::CAssociateDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The factory only describes how to build the window; the lambda runs later, when the widget
    // is wanted, and uses this dialog's members then.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new AssociateForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // These names have to match the object names set in AssociateForm, as a name that is not
        // found is skipped without a message.
        const std::pair<const char*, void (CAssociateDlg::*)()> kClicks[] = {
            {"pushButton1", &CAssociateDlg::OnLoad},
            {"pushButton2", &CAssociateDlg::OnAssociate},
            {"pushButton3", &CAssociateDlg::OnDisassociate},
            {"checkBox1", &CAssociateDlg::UpdatePreview}};
        // Looked up as QAbstractButton, the common base of push buttons and check boxes, so one
        // loop serves both. The handler is copied into the lambda by an explicit capture because a
        // structured binding cannot be captured directly before C++20. With this as context
        // object, the connections end with the dialog.
        for (const auto& [name, handler] : kClicks)
            if (auto* button = widget->findChild<QAbstractButton*>(QLatin1String(name)))
                QObject::connect(button, &QAbstractButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
        // Keeps the preview in step with the list when the user picks another page.
        if (auto* list = widget->findChild<QListWidget*>(QStringLiteral("listWidget1")))
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdatePreview(); });
        return widget;
    });
}

CAssociateDlg::~CAssociateDlg() = default;

void CAssociateDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kTableId, m_table);
    DDX_Control(pDX, kPreviewId, m_preview);
    DDX_Control(pDX, kImageListId, m_imagePages);
}

BOOL CAssociateDlg::OnInitDialog()
{
    // Has to come first: it runs DoDataExchange, which attaches m_table, m_preview and
    // m_imagePages to their controls.
    CDialog::OnInitDialog();
    // Restores the state that OnOK stored.
    CheckDlgButton(kPreviewCheckId, GetProgramOption(kOptionPreview, 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
    int row = 0;
    // GetNext moves pos on by itself, so the loop header advances only the row.
    for (POSITION pos = m_links.GetHeadPosition(); pos != nullptr; ++row) {
        tagImageLink* link = m_links.GetNext(pos);
        CString text;
        // With a single part its number is left out. Stored numbers count from zero, so page 0 of
        // part 1 is shown as part 2, page 1.
        if (m_nParts < 2)
            text.Format(kAssociatePageText, link->nPage + 1);
        else
            text.Format(kAssociatePartPageText, link->nPart + 1, link->nPage + 1);
        if (m_table.InsertItem(row, text) != row)
            break;
        // The row keeps the address of the record in m_links, not a copy; the list must keep its
        // records while the table is in use.
        m_table.SetItemData(row, reinterpret_cast<DWORD_PTR>(link));
        WriteRowImage(row);
    }
    // Selects the first row, so that Associate has a target from the start.
    m_table.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_table.SetFocus();
    return TRUE;
}

void CAssociateDlg::WriteRowImage(int row)
{
    const auto* link = reinterpret_cast<const tagImageLink*>(m_table.GetItemData(row));
    // A link without image pages leaves its second cell as it is.
    if (link != nullptr && link->nPageCount > 0)
        m_table.SetItemText(row, 1, ImageLinkText(*link));
}

bool CAssociateDlg::PreviewChecked() const { return IsDlgButtonChecked(kPreviewCheckId) != BST_UNCHECKED; }

void CAssociateDlg::UpdatePreview()
{
    const int index = m_imagePages.GetCurSel();
    const auto* link =
        index >= 0 ? reinterpret_cast<const tagImageLink*>(m_imagePages.GetItemData(index)) : nullptr;
    // Without a selected page, or with the box unchecked, the preview is given no file. The record
    // can also be null, since FreeImagePages clears the item data.
    if (link != nullptr && link->nPageCount != 0 && PreviewChecked())
        m_preview.ShowImageFile(link->strPath, link->nImagePage);
    else
        m_preview.ShowImageFile(nullptr, 0);
}

// Adds every page of one image file to the list and returns the file's page count, or 0 when it
// cannot be converted or counted.
int CAssociateDlg::AddFile(const CString& chosen)
{
    CString path = chosen;
    const int dot = path.ReverseFind('.');
    if (dot >= 0 && path.Mid(dot + 1).CompareNoCase("pdf") == 0) {
        // The dot is kept and the extension replaced, so "scan.PDF" becomes "scan.tif" in the same
        // folder.
        const CString tiff = path.Left(dot + 1) + "tif";
        if (!ConvertPdfToTiff(path, tiff))
            return 0;
        path = tiff;
    }
    const int count = CountPagesOrWarn(path);
    if (count == 0)
        return 0;
    // Image pages count from 1: a three-page file gives three entries with pages 1, 2 and 3, each
    // carrying the count 3.
    for (int page = 1; page <= count; ++page) {
        auto* link = new tagImageLink{path, page, count, 0, 0};
        const int index = m_imagePages.AddString(ImageLinkText(*link));
        // The entry was not added and so cannot own the record, which is freed here.
        if (index < 0) {
            delete link;
            break;
        }
        m_imagePages.SetItemData(index, reinterpret_cast<DWORD_PTR>(link));
    }
    return count;
}

void CAssociateDlg::OnLoad()
{
    const QStringList files = JXQtFileDialog::GetOpenFileNames(
        JXQtFileDialog::kImageFiles | JXQtFileDialog::kAllFiles, JXQtFileDialog::kImageFiles, QString());
    if (files.isEmpty())
        return;
    // The count before loading is the index the first new page will get, so the selection goes to
    // the new pages rather than to those already listed.
    const int first = m_imagePages.GetCount();
    for (const QString& file : files)
        AddFile(CString(file.toUtf8().constData()));
    m_imagePages.SetCurSel(first);
    UpdatePreview();
}

void CAssociateDlg::OnAssociate()
{
    const int index = m_imagePages.GetCurSel();
    POSITION pos = m_table.GetFirstSelectedItemPosition();
    if (index < 0 || pos == nullptr)
        return;
    const int row = m_table.GetNextSelectedItem(pos);
    auto* image = reinterpret_cast<tagImageLink*>(m_imagePages.GetItemData(index));
    auto* link = reinterpret_cast<tagImageLink*>(m_table.GetItemData(row));
    if (image == nullptr || link == nullptr)
        return;
    // Only the image fields are copied; the record's own score page and part stay as they are.
    link->strPath = image->strPath;
    link->nImagePage = image->nImagePage;
    link->nPageCount = image->nPageCount;
    WriteRowImage(row);
    // Each image page is given once: it leaves the list, and the next one
    // moves up into its place.
    m_imagePages.DeleteString(index);
    // Freed only after its entry has left the list, so a selection signal raised by the removal
    // cannot lead UpdatePreview to a deleted record.
    delete image;
    m_imagePages.SetCurSel(index);
    // Moves the selection one row down while the list stays at the same index, now the next page.
    // Pressing Associate repeatedly thus pairs consecutive score pages with consecutive image
    // pages.
    m_table.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_table.SetItemState(row + 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdatePreview();
}

void CAssociateDlg::OnDisassociate()
{
    for (int row = 0; row < m_table.GetItemCount(); ++row) {
        auto* link = reinterpret_cast<tagImageLink*>(m_table.GetItemData(row));
        if (link != nullptr) {
            link->nImagePage = 0;
            link->strPath.Empty();
        }
        m_table.SetItemText(row, 1, "");
        UpdatePreview();
    }
}

void CAssociateDlg::FreeImagePages()
{
    for (int index = 0; index < m_imagePages.GetCount(); ++index) {
        delete reinterpret_cast<tagImageLink*>(m_imagePages.GetItemData(index));
        // Cleared because the entries themselves remain: a later preview update then finds null
        // instead of a freed record, and a second call deletes nothing twice.
        m_imagePages.SetItemData(index, 0);
    }
}

void CAssociateDlg::OnOK()
{
    FreeImagePages();
    // Read while the check box still exists, before the base class ends the dialog.
    SetProgramOption(kOptionPreview, PreviewChecked() ? 1 : 0);
    CDialog::OnOK();
}

void CAssociateDlg::OnCancel()
{
    // Pages never associated are freed here too, but the preview setting is not stored.
    FreeImagePages();
    CDialog::OnCancel();
}

} // namespace jx
