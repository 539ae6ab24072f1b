/*
 * Runs the scanner dialog: a low-resolution preview with an optional crop, then final pages
 * gathered in m_pages until the run ends. OnPreview scans, and ProcessPreview measures the skew
 * angle and estimates a resolution, both of which the final scan can use. SetScanParameters passes
 * the settings and the crop to the device manager and comes before each Scan. Retries and further
 * scans are posted as tasks, so the handler that asks for one returns first. The preview is kept
 * as acquired and as straightened, and the deskew box decides which is shown.
 */
#include "CScanDlg.h"

#include "AfxMessageBox.h"
#include "CCmdTarget.h"
#include "CDataExchange.h"
#include "CScanSelectSourceDlg.h"
#include "CScannerDeviceManager.h"
#include "Controls/ControlStyles.h"
#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "JXQtScanDlg.h"
#include "JXQtTaskEvent.h"
#include "Options/ProgramOptions.h"
#include "ScanDlgGeometry.h"
#include "StaffSpaceAnalysis.h"
#include "TextTable.h"
#include "WinApi/WinApiCursors.h"
#include "base/Logging.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

// One prompt shared by all dialogs; while it is empty, AskResolution uses a message box.
CScanDlg::ResolutionPrompt& ScanResolutionPromptSlot()
{
    static CScanDlg::ResolutionPrompt prompt;
    return prompt;
}

QString ScanText(const char* text) { return QCoreApplication::translate("CScanDlg", text); }

// The four controls that wait for a ready scanner.
constexpr int kScanReadyControls[] = {CScanDlg::kPreviewId, CScanDlg::kFinalScanId, CScanDlg::kResetId, IDCANCEL};

CString ScanDpiText(int dpi) { return CString(QString::asprintf("%u dpi", static_cast<unsigned>(dpi))); }

// The sign is always written except for zero: -25 gives "-25 %", 10 gives "+10 %" and 0 gives a
// bare "0".
CString ScanBrightnessText(int brightness)
{
    return CString(brightness == 0 ? QStringLiteral("0") : QString::asprintf("%+d %%", brightness));
}

// Read from the options at each call, so SaveOptions starts from the stored bits and not from
// those seen when the dialog opened.
int ScanFlags() { return GetProgramOption(CScanDlg::kOptionFlags, 0x196); }

// At 8 the preview and the final pages are turned into one-bit pages after the scan; other depths
// skip that step.
int ScanDepth() { return GetProgramOption(CScanDlg::kOptionDepth, 8); }

// A page of the library made 8-bit grey, then, at 8 bits, one bit at its own
// threshold: the preview's form, with the ink as clear bits.
void ScanPrescanToPreview(ImageBuffer* page)
{
    // The threshold is computed on the grey page, so this has to come first. At other depths the
    // page stays as it is here, and ProcessPreview analyses it only if it has one bit per pixel.
    ImageToGrey(page);
    if (ScanDepth() != 8)
        return;
    CWaitCursor wait;
    ImageToBilevel(page, ImageComputeThreshold(page));
    ImageInvert(page);
}

} // namespace

void CScanDlg::SetResolutionPrompt(ResolutionPrompt prompt) { ScanResolutionPromptSlot() = std::move(prompt); }

IMPLEMENT_DYNAMIC(CScanDlg, CDialog)

BEGIN_MESSAGE_MAP(CScanDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CScanDlg::CScanDlg(CWnd* pParentWnd, CScannerDeviceManager* manager)
    : CDialog(kTemplateId, pParentWnd),
      m_manager(manager != nullptr ? manager : &CScannerDeviceManager::Instance()),
      m_self(this, [](CScanDlg*) {})
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtScanDlg(owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // Object names of the form's buttons with their handlers. A name the form does not have is
        // passed over, and its handler is then not reached by a click.
        const std::pair<const char*, void (CScanDlg::*)()> kClicks[] = {
            {"pushButton2", &CScanDlg::OnPreview},      {"pushButton1", &CScanDlg::OnFinalScan},
            {"pushButton3", &CScanDlg::OnReset},        {"selectScanner", &CScanDlg::OnSelectScanner},
            {"checkBox1", &CScanDlg::OnDeskew},         {"checkBox4", &CScanDlg::OnInvert},
            {"checkBox3", &CScanDlg::OnCropping},       {"checkBox6", &CScanDlg::OnAutoResolution}};
        for (const auto& [name, handler] : kClicks)
            if (auto* button = widget->findChild<QAbstractButton*>(QLatin1String(name)))
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, handler = handler] { (this->*handler)(); });
        // Status lines of a scan come from its worker; the default connection
        // brings them to this dialog's thread.
        if (CScannerSignals* scanner = m_manager->GetSignals()) {
            QObject::connect(scanner, &CScannerSignals::status, this,
                             [this](const CString& text) { OnScannerStatus(text); });
            QObject::connect(scanner, &CScannerSignals::ready, this, [this] { OnScannerReady(); });
            QObject::connect(scanner, &CScannerSignals::unready, this, [this] { OnScannerUnready(); });
            QObject::connect(scanner, &CScannerSignals::deviceChanged, this,
                             [this](const CString& id) { OnDeviceChanged(id); });
            QObject::connect(scanner, &CScannerSignals::deviceRequested, this,
                             [this](CScannerSignals::Request request) { OnDeviceRequested(request); });
            QObject::connect(scanner, &CScannerSignals::deviceAnswered, this,
                             [this](CScannerSignals::Request request) { OnDeviceAnswered(request); });
        }
        return widget;
    });
}

CScanDlg::~CScanDlg()
{
    // Cut before the device is released, so that no signal raised by the release reaches a dialog
    // that is going away.
    if (CScannerSignals* scanner = m_manager->GetSignals())
        QObject::disconnect(scanner, nullptr, this, nullptr);
    m_manager->ReleaseDevice();
}

// Only the two sliders and the deskew and automatic resolution boxes are exchanged.
// UpdateData(TRUE) overwrites their members from the controls, so a member changed in code must be
// written out with UpdateData(FALSE) before the next read. The other boxes are read directly with
// IsDlgButtonChecked.
void CScanDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kPreviewFrameId, m_preview);
    DDX_Control(pDX, kResolutionBarId, m_resolutionBar);
    DDX_Control(pDX, kBrightnessBarId, m_brightnessBar);
    DDX_Scroll(pDX, kResolutionBarId, m_nSliderResolution);
    DDX_Scroll(pDX, kBrightnessBarId, m_nBrightness);
    DDX_Check(pDX, kDeskewId, m_nDeskew);
    DDX_Check(pDX, kAutoResolutionId, m_nAutoResolution);
}

BOOL CScanDlg::OnInitDialog()
{
    // 1. The remembered settings.
    m_nStoredResolution = std::clamp(GetProgramOption(kOptionResolution, 300), kScanResolutionMin, kScanResolutionMax);
    // Three values are kept apart: m_nStoredResolution is the manual choice that is remembered,
    // m_nSliderResolution the one a final scan uses, and m_nResolution the one shown in the label.
    m_nResolution = m_nSliderResolution = m_nStoredResolution;
    m_nBrightness = std::clamp(GetProgramOption(kOptionBrightness, -25), kScanBrightnessMin, kScanBrightnessMax);
    const int flags = ScanFlags();
    m_nDeskew = (flags & kFlagDeskew) != 0 ? 1 : 0;
    m_nAutoResolution = (flags & kFlagAutoResolution) != 0 ? 1 : 0;
    m_nMultiPage = (flags & kFlagMultiPage) != 0 ? 1 : 0;
    m_nPagesToScan = 1;
    // 2. Nothing scanned yet.
    m_acquiredPreview.reset();
    m_processedPreview.reset();
    m_shownPreview.reset();
    m_dSkewAngle = 0.0;
    m_pages.clear();

    // 3. The base, the mouse over the dialog and its preview, the status dots.
    CDialog::OnInitDialog();
    // These three boxes are not part of the data exchange and so are set by hand.
    CheckDlgButton(kAutoPreviewId, (flags & kFlagAutoPreview) != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCroppingId, (flags & kFlagCropping) != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kInvertId, (flags & kFlagInvert) != 0 ? BST_CHECKED : BST_UNCHECKED);
    QWidget* form = HandleWidget();
    // Without tracking Qt reports mouse moves only while a button is held, and the cursor could
    // not follow the crop's edges.
    form->setMouseTracking(true);
    if (QWidget* frame = m_preview.HandleWidget())
        frame->setMouseTracking(true);
    FilterQtEvents({QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease, kSetCursorEventType,
                    QEvent::Show});
    m_resolutionBar.ConnectSignals();
    m_brightnessBar.ConnectSignals();
    for (CScrollBar* bar : {&m_resolutionBar, &m_brightnessBar})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](UINT code, UINT position, CScrollBar* which) { OnHScroll(code, position, which); });
    // Drives the moving dots of the status line for as long as the dialog is open.
    SetTimer(kStatusTimer, kStatusPeriod);

    // 4. The values shown.
    ShowResolution();
    ShowBrightness();
    m_brightnessBar.SetScrollRange(kScanBrightnessMin, kScanBrightnessMax);
    m_brightnessBar.SetScrollPos(m_nBrightness);
    CheckDlgButton(kDeskewId, m_nDeskew != 0 ? BST_CHECKED : BST_UNCHECKED);

    // 5. Where the preview is; no crop; the cursors.
    OnFormResized();
    // An empty crop means no crop: GetFinalRegion then leaves the region at its defaults.
    m_rcCrop.SetRectEmpty();
    m_cursorCross = LoadCursorA(nullptr, IDC_CROSS);
    m_cursorWestEast = LoadCursorA(nullptr, IDC_SIZEWE);
    m_cursorNorthSouth = LoadCursorA(nullptr, IDC_SIZENS);
    m_cursorNwSe = LoadCursorA(nullptr, IDC_SIZENWSE);
    m_cursorNeSw = LoadCursorA(nullptr, IDC_SIZENESW);
    m_cursorCrop = m_cursorCross;

    // 6. Deskew, no cropping without a preview, the resolution.
    OnDeskew();
    // ProcessPreview switches the box on once there is a picture to crop.
    GetDlgItem(kCroppingId)->EnableWindow(FALSE);
    m_bFirstShowPending = 1;
    m_resolutionBar.SetScrollRange(kScanResolutionMin, kScanResolutionMax);
    m_resolutionBar.SetScrollPos(m_nSliderResolution);
    OnAutoResolution();

    // 7. The scan buttons wait for the scanner's ready.
    EnableScanButtons(FALSE);
    // 8. The remembered scanner, else the user's choice.
    if (!SelectDevice())
        OnSelectScanner();
    return TRUE;
}

// ---- Device ---------------------------------------------------------------------------------

bool CScanDlg::SelectDevice()
{
    OnScannerStatus(CString(ScanText("Selecting device...")));
    // The device is the remembered one, not an argument, so a new choice has to be stored before
    // this runs.
    const TScannerDevice device = CScannerDeviceManager::LoadSelectedDevice();
    auto* label = HandleWidget()->findChild<QLabel*>(QStringLiteral("labelDevice"));
    if (!device.id.IsEmpty() && m_manager->SelectDevice(device.id)) {
        // The device-changed reaction has shown the listed name; a device the
        // list does not hold yet shows its remembered one.
        if (label->text().isEmpty())
            OnDeviceChanged(device.id);
        // OnDeviceChanged returns early for a device without a listed name, so the label can still
        // be empty here.
        if (label->text().isEmpty())
            label->setText(QString(device.name));
        return true;
    }
    label->clear();
    return false;
}

void CScanDlg::OnSelectScanner()
{
    // The chooser reports only whether a choice was made; SelectDevice then reads the chosen
    // device back from the stored selection. Cancelling leaves the current device alone.
    if (SelectScannerSourceWith(this, m_manager))
        SelectDevice();
}

void CScanDlg::OnScannerStatus(const CString& text)
{
    VLOG(2) << "Status: " << static_cast<const char*>(text);
    SetStatus(text);
}

void CScanDlg::OnScannerReady()
{
    // The scanner's signals are connected to the dialog and not to its window, so one may arrive
    // while there is no window.
    if (HandleWidget() == nullptr)
        return;
    EnableScanButtons(TRUE);
    // Posted and not called, so that the scan does not run inside the handler of the scanner's own
    // signal.
    if (IsDlgButtonChecked(kAutoPreviewId) != BST_UNCHECKED)
        PostPreview();
}

void CScanDlg::OnScannerUnready()
{
    if (HandleWidget() != nullptr)
        EnableScanButtons(FALSE);
}

void CScanDlg::OnDeviceChanged(const CString& id)
{
    if (HandleWidget() == nullptr)
        return;
    CString name;
    for (const TScannerDevice& device : m_manager->GetDeviceList())
        if (device.id == id)
            name = device.name;
    VLOG(3) << "Device is changed. New device: [" << static_cast<const char*>(id) << "]["
            << static_cast<const char*>(name) << "]";
    // A device missing from the list leaves the label as it was; SelectDevice relies on this to
    // fill in the remembered name.
    if (name.IsEmpty())
        return;
    auto* label = HandleWidget()->findChild<QLabel*>(QStringLiteral("labelDevice"));
    label->setToolTip(QString(name));
    // Before the first layout the label is no wider than its minimum.
    const int width = std::max(label->width(), label->minimumWidth());
    // The text is cut to the label's width with an ellipsis; the tool tip keeps the full name.
    label->setText(label->fontMetrics().elidedText(QString(name), Qt::ElideRight, width));
}

void CScanDlg::OnDeviceRequested(int request)
{
    VLOG(3) << "Device requested [" << request << "]";
    // The scanner cannot be changed while a request to the device is open; OnDeviceAnswered gives
    // the button back.
    if (HandleWidget() != nullptr)
        GetDlgItem(kSelectScannerId)->EnableWindow(FALSE);
}

void CScanDlg::OnDeviceAnswered(int request)
{
    VLOG(3) << "Device answered [" << request << "]";
    if (HandleWidget() != nullptr)
        GetDlgItem(kSelectScannerId)->EnableWindow(TRUE);
}

// ---- Window -----------------------------------------------------------------------------------

void CScanDlg::OnShowWindow(BOOL show, UINT status)
{
    // The pending mark is cleared only when a Preview is really posted. With the box unticked it
    // stays set, and a later show with the box ticked still starts one.
    if (show && m_bFirstShowPending != 0 && IsDlgButtonChecked(kAutoPreviewId) != BST_UNCHECKED) {
        m_bFirstShowPending = 0;
        PostPreview();
    }
    CDialog::OnShowWindow(show, status);
}

void CScanDlg::RecordPreviewRect()
{
    if (m_preview.HandleWidget() == nullptr || HandleWidget() == nullptr)
        return;
    // Kept in the dialog's client coordinates, the same ones in which the mouse handlers get their
    // points.
    m_preview.GetWindowRect(&m_rcPreview);
    ScreenToClient(&m_rcPreview);
}

void CScanDlg::OnFormResized()
{
    if (m_preview.HandleWidget() == nullptr || HandleWidget() == nullptr)
        return;
    RecordPreviewRect();
    // The preview is drawn anew at the new size: the crop, in its pixels,
    // follows, so that the area scanned stays the area shown.
    const CSize before = m_preview.GetPreviewSize();
    // ShowImage can change the preview's size, which is why the old size is read before this and
    // the new one after it.
    if (m_shownPreview != nullptr && m_shownPreview->GetImage() != nullptr)
        m_preview.ShowImage(m_shownPreview->GetImage(), true);
    else
        m_preview.ShowImage(nullptr, false);
    const CSize after = m_preview.GetPreviewSize();
    // Without a crop or a change of size there is nothing to convert, and the selection stays as
    // drawn.
    if (!m_rcCrop.IsRectEmpty() && (after.cx != before.cx || after.cy != before.cy)) {
        m_rcCrop = ScanCropRescaled(m_rcCrop, before, after);
        m_preview.SetSelection(m_rcCrop);
    }
}

void CScanDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (HandleWidget() == nullptr)
        return;
    if (nIDEvent == kStatusTimer) {
        auto* status = HandleWidget()->findChild<QLabel*>(QStringLiteral("labelStatus"));
        // The label's own text is the state of the animation: each tick reads it, moves the dots
        // on and writes it back.
        status->setText(QString(AnimateEllipsis(CString(status->text()), 6)));
    } else if (nIDEvent == kConnectTimer && m_manager->IsTransferReady()) {
        // Stopped before the call, because OnPreview scans and may put up a message box; a timer
        // still running could start a second Preview meanwhile.
        KillTimer(kConnectTimer);
        OnPreview();
    }
}

void CScanDlg::SetStatus(const CString& text)
{
    if (HandleWidget() != nullptr)
        SetDlgItemText(kStatusId, text);
}

void CScanDlg::EnableScanButtons(BOOL enable)
{
    for (int id : kScanReadyControls)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

void CScanDlg::ShowResolution() { SetDlgItemText(kResolutionLabelId, ScanDpiText(m_nResolution)); }

void CScanDlg::ShowBrightness() { SetDlgItemText(kBrightnessLabelId, ScanBrightnessText(m_nBrightness)); }

void CScanDlg::PostPreview()
{
    // A Preview asked for again before the first ran is the same Preview.
    if (m_bPreviewPosted != 0)
        return;
    // Set until the task runs, so that a ready signal and the first show of the window together
    // give one scan and not two.
    m_bPreviewPosted = 1;
    // m_self has an empty deleter and owns nothing. It goes away with the dialog, so a task that
    // runs later finds lock() empty and does nothing.
    const std::weak_ptr<CScanDlg> weak = m_self;
    PostTask([weak] {
        if (std::shared_ptr<CScanDlg> dialog = weak.lock()) {
            // Cleared before the call, so that a request made while OnPreview runs posts a new
            // task.
            dialog->m_bPreviewPosted = 0;
            if (dialog->HandleWidget() != nullptr)
                dialog->OnPreview();
        }
    });
}

// Runs the handler from the event loop, after the current one has returned. Unlike PostPreview it
// does not merge requests: two calls run the handler twice. The window is tested when the task
// runs, not when it is posted.
void CScanDlg::PostCommandToSelf(void (CScanDlg::*handler)())
{
    const std::weak_ptr<CScanDlg> weak = m_self;
    PostTask([weak, handler] {
        if (std::shared_ptr<CScanDlg> dialog = weak.lock(); dialog != nullptr && dialog->HandleWidget() != nullptr)
            (dialog.get()->*handler)();
    });
}

// ---- Settings ---------------------------------------------------------------------------------

void CScanDlg::SetScanParameters(bool prescan)
{
    // Starts from the manager's present settings, so fields not set below keep their values. That
    // includes colorMode when the depth is 1.
    TScanSettings settings = m_manager->GetScanSettings();
    const int depth = ScanDepth();
    if (depth > 1)
        settings.colorMode = 1;
    settings.bitDepth = depth;
    settings.brightness = static_cast<float>(std::clamp(m_nBrightness, kScanBrightnessMin, kScanBrightnessMax));
    settings.contrast = 0.0f;
    // A preview has a fixed resolution, so moving the slider changes only the final scan.
    const int resolution = prescan ? kPrescanResolution : m_nSliderResolution;
    settings.xResolution = settings.yResolution = static_cast<float>(resolution);
    settings.brightnessMin = kScanBrightnessMin;
    settings.brightnessMax = kScanBrightnessMax;
    // A preview keeps the default region and ignores the crop, since a new crop has to be chosen
    // from the whole picture.
    ScanRegion region;
    if (!prescan)
        GetFinalRegion(region.left, region.top, region.right, region.bottom);
    settings.left = region.left;
    settings.top = region.top;
    settings.right = region.right;
    settings.bottom = region.bottom;
    m_manager->SetScanSettings(settings);
    m_manager->ApplyScanSettings();
}

void CScanDlg::GetFinalRegion(double& left, double& top, double& right, double& bottom) const
{
    ScanRegion region;
    // The crop counts only while a preview exists. It is in reduced preview pixels, so the
    // conversion to inches needs both the reduction and the resolution the preview was delivered
    // at.
    if (m_bPreviewExists != 0 && !m_rcCrop.IsRectEmpty()) {
        const CSize size = const_cast<CPreviewWnd&>(m_preview).GetPreviewSize();
        region = ScanCropToInches(m_rcCrop, const_cast<CPreviewWnd&>(m_preview).GetReduction(), size.cx, size.cy,
                                  m_dPrescanDpi);
    }
    left = region.left;
    top = region.top;
    right = region.right;
    bottom = region.bottom;
}

void CScanDlg::SaveOptions()
{
    // The manual resolution is saved and not the slider's, so that an estimate chosen
    // automatically does not replace the user's own value.
    SetProgramOption(kOptionResolution, m_nStoredResolution);
    SetProgramOption(kOptionBrightness, m_nBrightness);
    // Only the bits written below are cleared; all others, kFlagMultiPage among them, pass through
    // unchanged.
    int flags = ScanFlags() & ~(kFlagDeskew | kFlagAutoPreview | kFlagCropping | kFlagInvert | kFlagAutoResolution);
    if (m_nDeskew != 0)
        flags |= kFlagDeskew;
    if (IsDlgButtonChecked(kAutoPreviewId) != BST_UNCHECKED)
        flags |= kFlagAutoPreview;
    if (IsDlgButtonChecked(kCroppingId) != BST_UNCHECKED)
        flags |= kFlagCropping;
    if (IsDlgButtonChecked(kInvertId) != BST_UNCHECKED)
        flags |= kFlagInvert;
    if (m_nAutoResolution != 0)
        flags |= kFlagAutoResolution;
    SetProgramOption(kOptionFlags, flags);
}

// ---- Preview --------------------------------------------------------------------------------

void CScanDlg::ClearPreview()
{
    // The shown preview shares its image with one of the other two, so all three pointers must go
    // before the image is released.
    m_acquiredPreview.reset();
    m_processedPreview.reset();
    m_shownPreview.reset();
    m_dSkewAngle = 0.0;
    m_preview.ShowImage(nullptr, false);
}

void CScanDlg::OnPreview()
{
    VLOG(6) << "Starting scan preview";
    // With a ready device the scan runs right here. Otherwise the code below shows the start-up
    // messages and applies the settings; if that makes the device ready, kConnectTimer calls this
    // method again and it takes this branch.
    if (m_manager->IsTransferReady()) {
        SetScanParameters(true);
        VLOG(6) << "Acquire image";
        ++m_nPreviewCount;
        auto image = std::make_shared<CImage>(m_manager->Scan());
        // The previous preview is still in place here, as m_acquiredPreview is replaced only after
        // a successful scan.
        if (image->GetImage() == nullptr) {
            LOG(INFO) << "Image acquisition failed";
            EnableScanButtons(TRUE);
            return;
        }
        // The resolution the device reports is preferred to the requested one, because the crop is
        // converted to inches with it.
        m_dPrescanDpi = m_manager->GetResolution() > 0.0f ? m_manager->GetResolution() : kPrescanResolution;
        m_acquiredPreview = std::move(image);
        ScanPrescanToPreview(m_acquiredPreview->GetImage());
        VLOG(6) << "Image acquisition successfull";
        EnableScanButtons(TRUE);
        ProcessPreview();
        return;
    }
    VLOG(6) << "Transfer is not ready";
    UpdateData(TRUE);
    ClearPreview();
    VLOG(4) << "Initializing scanner ...";
    SetStatus(CString(ScanText("Initializing scanner ...")));
    VLOG(4) << " Prescanning image ...";
    SetStatus(CString(ScanText(" Prescanning image ...")));
    EnableScanButtons(FALSE);
    SetScanParameters(true);
    // Asked a second time because applying the settings may have made the device ready.
    if (m_manager->IsTransferReady()) {
        SetTimer(kConnectTimer, kConnectPeriod);
        return;
    }
    m_shownPreview.reset();
    LOG(INFO) << "Device is not selected";
    // A user who cancelled knows why there is no picture, so only the other case gets a message.
    if (m_manager->WasCancelled())
        LOG(INFO) << "Transfer was cancelled";
    else {
        AfxMessageBox(kTextNotReady, MB_ICONINFORMATION);
        LOG(INFO) << "Transfer was not cancelled";
    }
    EnableScanButtons(TRUE);
}

void CScanDlg::ProcessPreview()
{
    // The straightened preview starts as the same image and stays so when the page cannot be
    // copied or is not one-bit. The work below is done on a copy, so that unticking deskew can
    // bring back the page as scanned.
    m_processedPreview = m_acquiredPreview;
    const ImageBuffer* acquired = m_acquiredPreview->GetImage();
    ImageBuffer* copy = ImageAlloc();
    if (copy != nullptr && ImageCopy(copy, acquired) == kImageOk && ImageGetBitCount(copy) == 1) {
        // Kept because the branch below may switch the automatic choice off, and the slider must
        // then be set back.
        const int wasAutomatic = m_nAutoResolution;
        int staffSpace = 0;
        m_dSkewAngle = AnalyseStaffSpaceAndSkew(copy, true, &staffSpace);
        const int estimate = EstimateScanResolution(copy);
        // An estimate equal to the page's own vertical resolution switches the automatic choice
        // off and locks its box; a different one is kept for OnAutoResolution.
        if (estimate != ImageGetYDpi(copy)) {
            m_nEstimatedResolution = estimate;
            GetDlgItem(kAutoResolutionId)->EnableWindow(TRUE);
        } else {
            GetDlgItem(kAutoResolutionId)->EnableWindow(FALSE);
            m_nAutoResolution = 0;
        }
        // Writes the new state to the box first, since OnAutoResolution begins by reading the
        // controls and would otherwise bring back the old tick.
        UpdateData(FALSE);
        // Switched off here, the slider comes back with the manual value.
        if (m_nAutoResolution != 0 || wasAutomatic != m_nAutoResolution)
            OnAutoResolution();
        if (m_dSkewAngle != 0.0)
            RotateImage(copy, m_dSkewAngle, false);
        // The CImage takes the copy over; the pointer is cleared so that ImageFree below does not
        // release the pixels still in use.
        m_processedPreview = std::make_shared<CImage>(copy);
        copy = nullptr;
    }
    ImageFree(copy);
    ChooseShownPreview();
    RecordPreviewRect();
    m_preview.SetInverted(IsDlgButtonChecked(kInvertId) != BST_UNCHECKED);
    m_preview.ShowImage(m_shownPreview->GetImage(), true);
    // Must be set before OnCropping at the end, which looks for the content only when a preview
    // exists.
    m_bPreviewExists = 1;
    if (m_bMouseOverPreview != 0)
        ::jx::SetCursor(m_cursorCross, HandleWidget());
    m_rcCrop.SetRectEmpty();
    GetDlgItem(kCroppingId)->EnableWindow(TRUE);
    OnCropping();
}

// The shown preview is always one of the two kept images, so switching needs neither a scan nor a
// new rotation.
void CScanDlg::ChooseShownPreview() { m_shownPreview = m_nDeskew != 0 ? m_processedPreview : m_acquiredPreview; }

// ---- Toggles and sliders ----------------------------------------------------------------------

void CScanDlg::OnDeskew()
{
    // The box is the source of the setting, so code that changes it must set the box first and
    // then call this, as OnReset does.
    m_nDeskew = IsDlgButtonChecked(kDeskewId) != BST_UNCHECKED ? 1 : 0;
    if (m_bPreviewExists != 0) {
        ChooseShownPreview();
        m_preview.ShowImage(m_shownPreview->GetImage(), true);
        // ShowImage has just replaced the picture, so the selection is set again; the crop itself
        // is kept as it was.
        m_preview.SetSelection(m_rcCrop.IsRectEmpty() ? CRect() : m_rcCrop);
    }
    HandleWidget()->update();
}

void CScanDlg::OnInvert()
{
    // Inverts the display only; the pixels of a final page are inverted in FinishScan.
    if (m_bPreviewExists != 0)
        m_preview.SetInverted(IsDlgButtonChecked(kInvertId) != BST_UNCHECKED);
    HandleWidget()->update();
}

void CScanDlg::OnCropping()
{
    // Any crop drawn by hand is dropped. With the box ticked the content's bounds take its place;
    // when none are found the crop stays empty.
    m_rcCrop.SetRectEmpty();
    if (m_bPreviewExists != 0 && IsDlgButtonChecked(kCroppingId) != BST_UNCHECKED) {
        CRect bounds;
        if (m_preview.FindContentBounds(bounds))
            m_rcCrop = bounds;
    }
    HandleWidget()->update();
    m_preview.SetSelection(m_rcCrop);
}

void CScanDlg::OnAutoResolution()
{
    UpdateData(TRUE);
    // An estimate of 0 or less counts as none. With 300 stored and 400 estimated, ticking the box
    // gives 400 and unticking it gives 300 again, because the stored value is not touched.
    m_nSliderResolution = m_nAutoResolution != 0 && m_nEstimatedResolution > 0 ? m_nEstimatedResolution
                                                                               : m_nStoredResolution;
    m_nResolution = m_nSliderResolution;
    ShowResolution();
    UpdateData(FALSE);
    // The slider and its label can be used only while the resolution is chosen by hand.
    const BOOL manual = m_nAutoResolution == 0 ? TRUE : FALSE;
    GetDlgItem(kResolutionBarId)->EnableWindow(manual);
    GetDlgItem(kResolutionLabelId)->EnableWindow(manual);
}

void CScanDlg::OnReset()
{
    m_nSliderResolution = m_nResolution = 300;
    ShowResolution();
    m_nBrightness = -25;
    ShowBrightness();
    // The box is set before the handler is called, because the handler takes its state from the
    // box.
    CheckDlgButton(kDeskewId, BST_CHECKED);
    OnDeskew();
    CheckDlgButton(kCroppingId, BST_CHECKED);
    OnCropping();
    m_nMultiPage = 1;
    // Written out before OnAutoResolution, whose first step reads the controls and would undo the
    // values set above.
    UpdateData(FALSE);
    OnAutoResolution();
}

void CScanDlg::OnHScroll(UINT code, UINT /*position*/, CScrollBar* bar)
{
    if (bar == &m_resolutionBar) {
        // The step depends on the scroll code, the current value and the bar's position. The
        // result is set back on the bar, so that bar and member agree.
        m_nSliderResolution = ScanResolutionStep(code, m_nSliderResolution, m_resolutionBar.GetScrollPos());
        m_resolutionBar.SetScrollPos(m_nSliderResolution);
        // m_nStoredResolution is left alone here; FinishScan takes the slider's value over once a
        // page has come in.
        m_nResolution = m_nSliderResolution;
        ShowResolution();
    } else if (bar == &m_brightnessBar) {
        m_nBrightness = ScanBrightnessStep(code, m_nBrightness, m_brightnessBar.GetScrollPos());
        m_brightnessBar.SetScrollPos(m_nBrightness);
        ShowBrightness();
    }
}

// ---- Crop rectangle with the mouse ------------------------------------------------------------

CRect CScanDlg::BitmapWindow() const
{
    // The preview window in bitmap pixels: the picture is centred in it.
    const CSize size = const_cast<CPreviewWnd&>(m_preview).GetPreviewSize();
    // A frame 400 wide around a picture 300 wide leaves 50 on each side, so the window runs from
    // -50 to 350 in bitmap pixels.
    const int left = (m_rcPreview.Width() - size.cx) / 2;
    const int top = (m_rcPreview.Height() - size.cy) / 2;
    return CRect(-left, -top, m_rcPreview.Width() - left, m_rcPreview.Height() - top);
}

CPoint CScanDlg::ToBitmap(CPoint point) const
{
    // A point outside the frame is moved to its edge, so a drag may leave the preview. The result
    // can still lie in the margin around the picture: with the frame at 20 and a margin of 50, x =
    // 100 gives 30 and x = 40 gives -30.
    point.x = std::clamp(point.x, m_rcPreview.left, m_rcPreview.right);
    point.y = std::clamp(point.y, m_rcPreview.top, m_rcPreview.bottom);
    const CRect window = BitmapWindow();
    return CPoint(point.x - m_rcPreview.left + window.left, point.y - m_rcPreview.top + window.top);
}

void CScanDlg::TrackCrop(CPoint point, bool normalise)
{
    const CPoint at = ToBitmap(point);
    // No edge means a new rectangle that began as a single point, so its right and bottom edges
    // follow the mouse.
    const int edges = m_nDragEdges != 0 ? m_nDragEdges : kScanEdgeRight | kScanEdgeBottom;
    if ((edges & kScanEdgeLeft) != 0)
        m_rcCrop.left = at.x;
    if ((edges & kScanEdgeTop) != 0)
        m_rcCrop.top = at.y;
    if ((edges & kScanEdgeRight) != 0)
        m_rcCrop.right = at.x;
    if ((edges & kScanEdgeBottom) != 0)
        m_rcCrop.bottom = at.y;
    // While dragging, m_rcCrop may be turned over and only this copy is put in order, so the mouse
    // keeps hold of the same edge. A drag from x = 100 to 60 keeps left 100 and right 60, and 60
    // to 100 is shown. The release stores the ordered form.
    CRect shown = m_rcCrop;
    shown.NormalizeRect();
    if (normalise)
        m_rcCrop = shown;
    m_preview.SetSelection(shown);
}

void CScanDlg::OnMouseMove(UINT flags, CPoint point)
{
    // Noted even without a preview, because ProcessPreview sets the cross cursor at once when the
    // mouse is already over the picture.
    m_bMouseOverPreview = m_rcPreview.PtInRect(point) ? 1 : 0;
    if (m_bPreviewExists == 0)
        return;
    if ((flags & MK_LBUTTON) != 0 && m_bDragging != 0) {
        TrackCrop(point, false);
        return;
    }
    // The cursor is only chosen here; OnSetCursor puts it on the window.
    const int edges = ScanCropHitTest(m_rcCrop, ToBitmap(point), BitmapWindow());
    const UINT id = ScanCropCursor(edges);
    m_cursorCrop = id == IDC_SIZEWE     ? m_cursorWestEast
                   : id == IDC_SIZENS   ? m_cursorNorthSouth
                   : id == IDC_SIZENWSE ? m_cursorNwSe
                   : id == IDC_SIZENESW ? m_cursorNeSw
                                        : m_cursorCross;
}

void CScanDlg::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    if (m_bPreviewExists == 0 || !m_rcPreview.PtInRect(point) || m_bDragging != 0)
        return;
    const CPoint at = ToBitmap(point);
    m_nDragEdges = ScanCropHitTest(m_rcCrop, at, BitmapWindow());
    // A press away from the crop's edges starts a new rectangle and gives up the old one. Released
    // at the same point it stays empty, which means no crop.
    if (m_nDragEdges == 0)
        m_rcCrop = CRect(at, at);
    m_bDragging = 1;
}

void CScanDlg::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    if (m_bDragging == 0)
        return;
    // Tracked before the marks are cleared, since TrackCrop still needs m_nDragEdges to know which
    // edges move.
    TrackCrop(point, true);
    m_bDragging = 0;
    m_nDragEdges = 0;
}

BOOL CScanDlg::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/)
{
    QWidget* form = HandleWidget();
    if (form == nullptr)
        return FALSE;
    const QPoint at = form->mapFromGlobal(QCursor::pos());
    // The crop cursor is used only over an existing preview; elsewhere the arrow returns.
    const bool over = m_bPreviewExists != 0 && m_rcPreview.PtInRect(CPoint(at.x(), at.y()));
    ::jx::SetCursor(over ? m_cursorCrop : LoadCursorA(nullptr, IDC_ARROW), form);
    return TRUE;
}

// ---- Final scan -----------------------------------------------------------------------------

bool CScanDlg::AskResolution(int estimate)
{
    CString message;
    message.Format(kTextResolutionPrompt, estimate);
    // A prompt set through SetResolutionPrompt replaces the message box; true from either one
    // means scanning the page again.
    if (const ResolutionPrompt& prompt = ScanResolutionPromptSlot())
        return prompt(message, kTextScanningTitle, kTextReset, kTextIgnore);
    return AfxMessageBox(message, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CScanDlg::OnFinalScan()
{
    UpdateData(TRUE);
    VLOG(6) << "Starting scan...";
    if (m_nPagesToScan < 1 || m_nPagesToScan > kMaxPages) {
        LOG(INFO) << "Invalid page number";
        return;
    }
    VLOG(4) << "Initializing scanner ...";
    SetStatus(CString(ScanText("Initializing scanner ...")));
    // This method runs again for each further page and each retry. The mark keeps those calls from
    // clearing the pages already gathered.
    if (m_bRunInProgress == 0) {
        // A run of pages starts here and only grows until it ends.
        m_pages.clear();
        m_nTargetPages = std::min(m_nPagesToScan, kMaxPages);
        m_bRunInProgress = 1;
    }
    // Applied before the readiness test, since FinishScan scans with whatever settings were
    // applied last.
    SetScanParameters(false);
    if (m_manager->IsTransferReady()) {
        FinishScan();
        return;
    }
    EnableScanButtons(FALSE);
    const int count = static_cast<int>(m_pages.size());
    // The wish is cut to what kMaxPages still allows. With 2 pages held and 3 wanted the target is
    // 5, or kMaxPages if that is smaller.
    m_nTargetPages = std::min(count + m_nPagesToScan, kMaxPages);
    m_nPagesToScan = m_nTargetPages - count;
    const QString scanning = m_nTargetPages < 2
                                 ? ScanText(" Scanning image ...")
                                 : ScanText(" Scanning image (page %1 of %2) ...").arg(count + 1).arg(m_nTargetPages);
    VLOG(4) << scanning.toStdString();
    SetStatus(CString(scanning));
    SetScanParameters(false);
    GetDlgItem(kCroppingId)->EnableWindow(m_bPreviewExists != 0 ? TRUE : FALSE);
    if (AfxMessageBox(kTextNotReady, MB_RETRYCANCEL | MB_ICONINFORMATION) == IDRETRY) {
        EnableScanButtons(TRUE);
        // Posted, so that repeated retries do not nest inside one another; the run goes on with
        // its pages.
        PostCommandToSelf(&CScanDlg::OnFinalScan);
        return;
    }
    // Giving up ends the whole run: pages scanned earlier in it are dropped as well, and the
    // dialog is cancelled.
    EndRun();
    m_pages.clear();
    EnableScanButtons(TRUE);
    PostCommandToSelf(&CScanDlg::OnCancel);
}

// Ends the run but leaves m_pages alone; callers that give the pages up clear them themselves.
void CScanDlg::EndRun() { m_bRunInProgress = 0; }

void CScanDlg::FinishScan()
{
    VLOG(6) << "Acquire Image";
    CImage page = m_manager->Scan();
    ImageBuffer* image = page.GetImage();
    // The resolution as delivered: conversions keep only whole dots per inch.
    const LONG xDelivered = image != nullptr ? ImageGetInfo(image)->biXPelsPerMeter : 0;
    const LONG yDelivered = image != nullptr ? ImageGetInfo(image)->biYPelsPerMeter : 0;
    if (image != nullptr) {
        ConvertImageToGrey(&image);
        CWaitCursor wait;
        if (ScanDepth() == 8)
            ConvertDIBToBilevel(&image, ImageComputeThreshold(image));
        // A manual resolution is remembered only after a page has been delivered with it.
        if (m_nAutoResolution == 0)
            m_nStoredResolution = m_nSliderResolution;

        // A page far from the resolution its staves want may be scanned
        // again; the page at the wrong resolution is dropped then.
        const int estimate = EstimateScanResolution(image);
        const int resolution = ImageGetYDpi(image);
        // A page that needs no question sets the count of repeats back to 0; the count is part of
        // the test for the next page.
        if (!ScanResolutionNeedsPrompt(estimate, resolution, m_nResolutionResets)) {
            m_nResolutionResets = 0;
        } else if (AskResolution(estimate)) {
            m_nSliderResolution = m_nResolution = std::clamp(estimate, kScanResolutionMin, kScanResolutionMax);
            ++m_nResolutionResets;
            // OnFinalScan starts by reading the slider, so the new resolution has to be on it
            // before the posted call runs. The run stays open and keeps its earlier pages.
            UpdateData(FALSE);
            ShowResolution();
            PostCommandToSelf(&CScanDlg::OnFinalScan);
            return;
        }
    }
    GetDlgItem(kCroppingId)->EnableWindow(m_bPreviewExists != 0 ? TRUE : FALSE);

    if (image == nullptr) {
        // A failed page never enters the list.
        if (!m_manager->WasCancelled()
            && AfxMessageBox(kTextNotReady, MB_RETRYCANCEL | MB_ICONINFORMATION) == IDRETRY) {
            // A retry leaves the run open, so pages scanned before the failure are kept.
            EnableScanButtons(TRUE);
            PostCommandToSelf(&CScanDlg::OnFinalScan);
            return;
        }
        EndRun();
        m_pages.clear();
        EnableScanButtons(TRUE);
        PostCommandToSelf(&CScanDlg::OnCancel);
        return;
    }

    m_preview.ShowImage(nullptr, false);
    // The picture belonged to the page just taken, so the mouse and the crop have no effect until
    // the next preview.
    m_bPreviewExists = 0;
    if (m_nDeskew != 0) {
        VLOG(4) << " Deskewing page image ...";
        SetStatus(CString(ScanText(" Deskewing page image ...")));
        // The angle is the one measured on the preview, not on this page; while it is 0 the page
        // is not rotated.
        if (m_dSkewAngle != 0.0)
            RotateImage(image, m_dSkewAngle, false);
    }
    if (IsDlgButtonChecked(kInvertId) != BST_UNCHECKED)
        ImageInvert(image);
    // The page's resolution as true pixels per metre of its whole dpi.
    const auto exact = [](LONG pelsPerMeter) {
        // A value that comes to 299.72 dots per inch is rounded to 300 first, and 300 / 0.0254
        // then gives 11811 pixels per metre.
        const long dpi = std::lround(ExactPixelsPerMetre(pelsPerMeter) * 0.0254);
        return static_cast<int>(std::lround(DpiToPixelsPerMetre(static_cast<double>(dpi))));
    };
    ImageSetXPelsPerMeter(image, exact(xDelivered));
    ImageSetYPelsPerMeter(image, exact(yDelivered));
    // Counts down only in single-page mode; with several pages the user ends the run in the box
    // below.
    if (m_nMultiPage == 0)
        --m_nPagesToScan;
    UpdateData(FALSE);
    // The page gives the image up before m_pages takes it, so that it has one owner.
    page.Detach();
    m_pages.emplace_back(image);

    if (static_cast<int>(m_pages.size()) >= m_nTargetPages && m_nMultiPage == 0) {
        EndRun();
        EnableScanButtons(TRUE);
        FinishDialog();
        return;
    }
    QMessageBox box(QMessageBox::Warning, ScanText("Scan"),
                    ScanText("Place next page into scanner.\nNumber of pages scanned: %1").arg(m_pages.size()),
                    QMessageBox::NoButton, HandleWidget());
    box.setObjectName(QStringLiteral("scanNextPageBox"));
    QPushButton* next = box.addButton(ScanText("Next Page"), QMessageBox::AcceptRole);
    QPushButton* finish = box.addButton(ScanText("Finish"), QMessageBox::YesRole);
    box.addButton(ScanText("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(next);
    box.exec();
    if (box.clickedButton() == next) {
        // The run stays open, so the next final scan adds to m_pages. Without automatic preview
        // the user starts it with the button.
        if (IsDlgButtonChecked(kAutoPreviewId) != BST_UNCHECKED)
            OnPreview();
        else
            EnableScanButtons(TRUE);
        return;
    }
    EndRun();
    EnableScanButtons(TRUE);
    SetStatus(CString());
    // Any answer but Finish, closing the box included, drops the pages of this run, while the
    // dialog stays open for another.
    if (box.clickedButton() == finish)
        FinishDialog();
    else
        m_pages.clear();
}

void CScanDlg::FinishDialog()
{
    if (m_bPreviewExists != 0)
        ClearPreview();
    // The options are read from the dialog's boxes, so they are saved before the dialog ends.
    SaveOptions();
    EndDialog(IDOK);
}

void CScanDlg::OnCancel()
{
    if (HandleWidget() != nullptr)
        ClearPreview();
    // The list is emptied, so a cancelled dialog hands no pages on; the options are not saved on
    // this way out.
    m_pages.clear();
    EndRun();
    EndDialog(IDCANCEL);
}

// ---- Scanner choice ---------------------------------------------------------------------------

bool SelectScannerSourceWith(CWnd* parent, CScannerDeviceManager* manager)
{
    // The depth goes back to 8 before the chooser opens, and stays so even when the user cancels
    // it.
    SetProgramOption(CScanDlg::kOptionDepth, 8);
    CScanSelectSourceDlg dialog(parent, manager);
    return dialog.DoModal() == IDOK;
}

bool SelectScannerSource(CWnd* parent) { return SelectScannerSourceWith(parent, nullptr); }

bool IsScannerInterfaceAvailable() { return CScannerDeviceManager::Instance().HasDeviceManager() != FALSE; }

} // namespace jx
