/*
 * Shows one page image's file details, size and resolution beside a preview, and converts the
 * measures between pixels, inches and millimetres. The caller hands over the page with SetImage
 * and the path with SetInfo before the dialog runs; ImageInfoForm then builds the widgets and
 * gives them the control ids through which DoDataExchange and FillValues write. OnInitDialog
 * restores the unit from the program options, a click on a unit button reads the choice back and
 * refills the values, and OnOK stores it. The page and the presenter are borrowed pointers and
 * must stay alive while the dialog uses them.
 */
#include "CImageInfoDlg.h"

#include "CDataExchange.h"
#include "CGear.h"
#include "DibOperations.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtUI.h"
#include "GDI/ImageBuffer.h"
#include "Options/ProgramOptions.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace jx {

namespace {

// Room for a portrait page at a tenth of its 300-dpi size.
constexpr int kInfoPreviewWidth = 300;
constexpr int kInfoPreviewHeight = 370;

// Text ids of the unit labels. Pixels and inches both show their resolution in dots per inch, so
// three units need three size texts but two resolution texts.
constexpr UINT kInfoTextPixels = 24712;
constexpr UINT kInfoTextDpi = 24713;
constexpr UINT kInfoTextInches = 24714;
constexpr UINT kInfoTextMillimetres = 24715;
constexpr UINT kInfoTextDpmm = 24716;

// Builds the widgets in code instead of from a template. The control ids set here must match those
// used by the data exchange and FillValues, and OnInitDialog finds the button group by its object
// name.
class ImageInfoForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CImageInfoDlg", text); };
        widget->setObjectName(QStringLiteral("CImageInfoDlg"));
        widget->setWindowTitle(tr("Image Info"));
        auto* outer = new QHBoxLayout(widget);

        auto* preview = new JXQtPaintFrame(widget);
        preview->setObjectName(QStringLiteral("framePreview"));
        preview->setFrameShape(QFrame::StyledPanel);
        preview->setFixedSize(kInfoPreviewWidth, kInfoPreviewHeight);
        SetControlID(preview, CImageInfoDlg::kPreviewId, kKindStatic);
        outer->addWidget(preview, 0, Qt::AlignTop);

        auto* side = new QVBoxLayout;
        outer->addLayout(side);
        auto* grid = new QGridLayout;
        side->addLayout(grid);
        struct Row {
            const char* caption;
            const char* name;
            int id;
            const char* unitName;
            int unitId;
        };
        // One entry per grid row. A null unitName marks a row without a unit label, and its unitId
        // is then not used.
        static constexpr Row kRows[] = {
            {"Title:", "labelTitle", CImageInfoDlg::kTitleId, nullptr, 0},
            {"Page:", "labelPage", CImageInfoDlg::kPageId, nullptr, 0},
            {"Type:", "labelType", CImageInfoDlg::kTypeId, nullptr, 0},
            {"Folder:", "labelFolder", CImageInfoDlg::kFolderId, nullptr, 0},
            {"Bits Per Pixel:", "labelBitsPerPixel", CImageInfoDlg::kBitsPerPixelId, nullptr, 0},
            {"Width:", "labelWidth", CImageInfoDlg::kWidthId, "labelWidthUnit", CImageInfoDlg::kWidthUnitId},
            {"Height:", "labelHeight", CImageInfoDlg::kHeightId, "labelHeightUnit", CImageInfoDlg::kHeightUnitId},
            {"Horizontal Resolution:", "labelHorizontalResolution", CImageInfoDlg::kXResolutionId,
             "labelHorizontalResolutionUnit", CImageInfoDlg::kXResolutionUnitId},
            {"Vertical Resolution:", "labelVerticalResolution", CImageInfoDlg::kYResolutionId,
             "labelVerticalResolutionUnit", CImageInfoDlg::kYResolutionUnitId},
        };
        int row = 0;
        for (const Row& entry : kRows) {
            grid->addWidget(new QLabel(tr(entry.caption), widget), row, 0);
            auto* value = new QLabel(widget);
            value->setObjectName(QLatin1String(entry.name));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            SetControlID(value, entry.id, kKindStatic);
            // Long folders wrap instead of widening the dialog.
            if (entry.id == CImageInfoDlg::kFolderId) {
                value->setWordWrap(true);
                value->setMaximumWidth(260);
            }
            // Without a unit the value spans columns 1 and 2; with one, as for the width, it stays
            // in column 1 and leaves column 2 to the unit label.
            grid->addWidget(value, row, 1, 1, entry.unitName != nullptr ? 1 : 2);
            if (entry.unitName != nullptr) {
                auto* unit = new QLabel(widget);
                unit->setObjectName(QLatin1String(entry.unitName));
                SetControlID(unit, entry.unitId, kKindStatic);
                grid->addWidget(unit, row, 2);
            }
            ++row;
        }

        auto* unitBox = new QGroupBox(tr("Unit"), widget);
        unitBox->setObjectName(QStringLiteral("groupBoxUnit"));
        auto* unitLayout = new QHBoxLayout(unitBox);
        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroup"));
        auto* pixel = new JXQtRadioButtonG(tr("Pixel"), unitBox);
        pixel->setObjectName(QStringLiteral("radioButtonPixel"));
        // Only the first radio button gets a control id; DDX_Radio addresses the whole group
        // through it.
        SetControlID(pixel, CImageInfoDlg::kUnitId, kKindGroupRadioButton);
        auto* inch = new QRadioButton(tr("Inch"), unitBox);
        inch->setObjectName(QStringLiteral("radioButtonInch"));
        auto* millimetre = new QRadioButton(tr("Milimeter"), unitBox);
        millimetre->setObjectName(QStringLiteral("radioButtonMilimeter"));
        int value = CImageInfoDlg::kPixels;
        // The ids count up from kPixels, so the order of this list must follow the Unit enum:
        // Pixel 0, Inch 1, Milimeter 2. The cast gives the braced list a single element type,
        // without which it would not compile.
        for (QRadioButton* button : {static_cast<QRadioButton*>(pixel), inch, millimetre}) {
            group->addButton(button, value++);
            unitLayout->addWidget(button);
        }
        side->addWidget(unitBox);
        side->addStretch();

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        side->addWidget(box);
        QMetaObject::connectSlotsByName(widget);
    }
};

CString InfoText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString InfoNumber(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// Dots per inch of a resolution in pixels per metre.
long long InfoDotsPerInch(double pelsPerMeter)
{
    // An inch is 0.0254 m, and the added half rounds to the nearest whole number: 11811 pixels per
    // metre give 299.9994, then 300.4994, then 300, where plain truncation would show 299.
    return static_cast<long long>(std::trunc(pelsPerMeter * 0.0254 + 0.5));
}

} // namespace

IMPLEMENT_DYNAMIC(CImageInfoDlg, CDialog)

CImageInfoDlg::CImageInfoDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        // Without an owner window the dialog is created with no parent widget.
        return new JXQtDialog(new ImageInfoForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CImageInfoDlg::SetImage(const ImageBuffer* image)
{
    m_pImage = image;
    // OnInitDialog and FillValues prefer the presenter, so one left over here would hide the page
    // just set.
    m_pGear = nullptr;
}

// Splits the path at its last slash and its last dot: "/scans/may/page.one.tif" becomes the folder
// "/scans/may", the title "page.one" and the type "TIF". A bare file name leaves the folder empty.
void CImageInfoDlg::SetInfo(const CString& path, int page)
{
    const int slash = path.ReverseFind('/');
    if (slash > 0) {
        m_strTitle = path.Mid(slash + 1);
        m_strFolder = path.Left(slash);
    } else {
        m_strFolder = "";
        m_strTitle = path;
    }
    const int dot = m_strTitle.ReverseFind('.');
    // A dot in first place does not count as the start of an extension, so ".tif" stays the title
    // and the type is empty.
    if (dot > 0) {
        m_strType = m_strTitle.Mid(dot + 1);
        m_strType.MakeUpper();
        m_strTitle = m_strTitle.Left(dot);
    } else {
        m_strType = "";
    }
    m_nPage = page;
}

void CImageInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange runs again on each click of a unit button, so the preview is bound only while
    // it has no widget yet.
    if (m_preview.HandleWidget() == nullptr)
        DDX_Control(pDX, kPreviewId, m_preview);
    DDX_Text(pDX, kTitleId, m_strTitle);
    DDX_Text(pDX, kPageId, m_nPage);
    DDX_Text(pDX, kTypeId, m_strType);
    DDX_Text(pDX, kFolderId, m_strFolder);
    DDX_Radio(pDX, kUnitId, m_nUnit);
}

BOOL CImageInfoDlg::OnInitDialog()
{
    // The base call comes first because its data exchange binds m_preview to a widget, which must
    // exist before an image is shown in it.
    CDialog::OnInitDialog();
    // The presenter's page wins over one given directly. With neither, the dialog opens without
    // measures and the unit buttons are not connected.
    if (m_pGear != nullptr)
        m_preview.ShowImage(*m_pGear);
    else if (m_pImage != nullptr)
        m_preview.ShowImage(m_pImage, false);
    else
        return TRUE;
    m_nUnit = GetProgramOption(kOptionUnit, kPixels);
    // A stored value outside 0 to 2 has no radio button, so it falls back to pixels.
    if (m_nUnit < kPixels || m_nUnit > kMillimetres)
        m_nUnit = kPixels;
    // The unit was loaded after the base class's exchange, so a second one is needed to check the
    // right button.
    UpdateData(FALSE);
    FillValues();
    // idClicked is emitted for user clicks but not when code checks a button, so UpdateData(FALSE)
    // does not come back into OnUnitChanged.
    if (auto* group = m_pWindowWidget->findChild<QButtonGroup*>(QStringLiteral("buttonGroup")))
        QObject::connect(group, &QButtonGroup::idClicked, this, [this](int) { OnUnitChanged(); });
    return TRUE;
}

void CImageInfoDlg::OnUnitChanged()
{
    // Must run before FillValues, which reads the unit from m_nUnit.
    UpdateData(TRUE);
    FillValues();
}

void CImageInfoDlg::FillValues()
{
    // The measures come from the bitmap header of the presenter, or else of the page given
    // directly. Without a header the labels keep what they show.
    const BITMAPINFOHEADER* header = m_pGear != nullptr ? m_pGear->GetDIBHeader()
                                     : m_pImage != nullptr && m_pImage->info != nullptr ? ImageGetInfo(m_pImage)
                                                                                        : nullptr;
    if (header == nullptr)
        return;
    const long long w = header->biWidth;
    // A negative height marks a bitmap stored top-down; the size shown is its magnitude. Widening
    // before the negation avoids overflow for the smallest 32-bit value.
    const long long h = header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight;
    // A page without a resolution has no size in inches or millimetres: it
    // shows 0 there rather than a division by zero.
    const double rx = ExactPixelsPerMetre(header->biXPelsPerMeter);
    const double ry = ExactPixelsPerMetre(header->biYPelsPerMeter);
    const long long dx = InfoDotsPerInch(rx);
    const long long dy = InfoDotsPerInch(ry);

    SetDlgItemText(kBitsPerPixelId, InfoNumber(m_nBitsPerPixel != 0 ? m_nBitsPerPixel : header->biBitCount));
    CString width, height, xResolution = InfoNumber(dx), yResolution = InfoNumber(dy);
    UINT sizeUnit = kInfoTextPixels;
    UINT resolutionUnit = kInfoTextDpi;
    switch (m_nUnit) {
    case kInches:
        // Divides by the rounded dots per inch: 2480 pixels at 300 give 8.27, shown as 8.3. The
        // resolution stays in dots per inch for this unit.
        width.Format("%.1f", dx > 0 ? static_cast<double>(w) / dx : 0.0);
        height.Format("%.1f", dy > 0 ? static_cast<double>(h) / dy : 0.0);
        sizeUnit = kInfoTextInches;
        break;
    case kMillimetres:
        // Pixels over pixels per metre give metres, times 1000 millimetres, rounded by the added
        // half: 2480 pixels at 11811 give 209.97 and show 210.
        width = InfoNumber(rx > 0 ? static_cast<long long>(std::trunc(static_cast<double>(w) / rx * 1000 + 0.5)) : 0);
        height = InfoNumber(ry > 0 ? static_cast<long long>(std::trunc(static_cast<double>(h) / ry * 1000 + 0.5)) : 0);
        // Pixels per metre to pixels per millimetre, rounded in integers: (11811 + 500) / 1000 is
        // 12.
        xResolution = InfoNumber((static_cast<long long>(rx) + 500) / 1000);
        yResolution = InfoNumber((static_cast<long long>(ry) + 500) / 1000);
        sizeUnit = kInfoTextMillimetres;
        resolutionUnit = kInfoTextDpmm;
        break;
    default:
        width = InfoNumber(w);
        height = InfoNumber(h);
        break;
    }
    SetDlgItemText(kWidthId, width);
    SetDlgItemText(kHeightId, height);
    SetDlgItemText(kXResolutionId, xResolution);
    SetDlgItemText(kYResolutionId, yResolution);
    const CString sizeText = InfoText(sizeUnit);
    const CString resolutionText = InfoText(resolutionUnit);
    SetDlgItemText(kWidthUnitId, sizeText);
    SetDlgItemText(kHeightUnitId, sizeText);
    SetDlgItemText(kXResolutionUnitId, resolutionText);
    SetDlgItemText(kYResolutionUnitId, resolutionText);
}

void CImageInfoDlg::OnOK()
{
    // m_nUnit is already current, because OnUnitChanged reads it on each click. Closing the dialog
    // in another way leaves the stored unit as it was.
    SetProgramOption(kOptionUnit, m_nUnit);
    CDialog::OnOK();
}

} // namespace jx
