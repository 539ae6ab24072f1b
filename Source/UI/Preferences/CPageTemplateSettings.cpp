/*
 * Edits a page template in place: the change handlers write straight into m_template, and the
 * remaining controls and the preview are then brought in line with it. Lengths are held as whole
 * page units and shown with one decimal in inches or centimetres, the spin boxes counting in
 * tenths. A write to a control from code would set off its change handler, so two guard flags and
 * signal blockers keep such writes from passing as user input. Margins can also be dragged: a move
 * without the button picks the lines under the pointer, a press captures the mouse, and further
 * moves shift those lines.
 */
#include "CPageTemplateSettings.h"

#include "CDataExchange.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/LambdaEventFilter.h"
#include "JXQtEvent.h"
#include "Options/ProgramOptions.h"
#include "PageTemplateSettingsForm.h"
#include "Tables/PageFormatOptions.h"
#include "TextTable.h"
#include "WinApi/WinApiCursors.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace jx {

namespace {

constexpr int kMarginsUnitInch = 9144;
constexpr int kMarginsUnitCentimetre = 3600;
constexpr UINT kMarginsTextInches = 52000;
constexpr UINT kMarginsTextCm = 52001;
// The labels that receive the unit text in OnInitDialog; the run skips 1091, which is kPreviewId.
constexpr int kMarginsUnitLabels[] = {1088, 1089, 1090, 1092, 1093, 1094};
// Types 0 to 2 get a fixed size in ApplyPaperSize; this one leaves width and height open for the
// user to type.
constexpr int kMarginsPaperCustom = 3;

// A length in page units from a real number, truncated toward zero; what
// has no integer form (too large, not a number) is held at the limits or 0.
std::int32_t MarginsToPageUnits(double value)
{
    // Converting a NaN or an out-of-range double to an integer is undefined, and std::clamp lets a
    // NaN through, so both steps come before the cast. Infinity gives 0 too, not a limit.
    if (!std::isfinite(value))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, lowest, highest)));
}

// The spin box position in tenths of the displayed unit. Adding 0.5 before the truncation rounds
// values from zero up to the nearest tenth: 77724 in inches is 8.5 * 10 + 0.5 = 85.5, so 85.
int MarginsSpinPosition(std::int32_t value, int unit)
{
    return MarginsToPageUnits(static_cast<double>(value) / unit * 10 + 0.5);
}

} // namespace

IMPLEMENT_DYNAMIC(CPageTemplateSettings, CDialog)

CPageTemplateSettings::CPageTemplateSettings(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The factory keeps this and looks up the owner window when it is called, not when the dialog
    // object is constructed.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(MakePageTemplateSettingsForm(), owner != nullptr ? owner->HandleWidget() : nullptr,
                              this);
    });
}

CPageTemplateSettings::~CPageTemplateSettings() = default;

int CPageTemplateSettings::GetUnit()
{
    // Option value 0 means inches, any other value centimetres. It is read afresh on each call,
    // while the unit labels are filled once in OnInitDialog.
    return GetProgramOption(kPageFormatOptionDisplayUnits, 0) == 0 ? kMarginsUnitInch : kMarginsUnitCentimetre;
}

void CPageTemplateSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Each UpdateData call comes through here, so the preview is attached only while it has no
    // widget yet.
    if (m_preview.HandleWidget() == nullptr)
        DDX_Control(pDX, kPreviewId, m_preview);
    DDX_Text(pDX, kNameId, m_strName);
}

BOOL CPageTemplateSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* dialog = m_pWindowWidget;
    // The pointer's moves over the preview reach the dialog, which drags the
    // margin lines.
    FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease, kSetCursorEventType});
    // Without tracking, Qt sends moves only while a button is held, and OnMouseMove needs the
    // plain ones to find the line under the pointer.
    dialog->setMouseTracking(true);
    auto* passMoves = new LambdaEventFilter(dialog);
    // An ignored mouse event travels on to the parent widget, and returning false lets the child
    // still see it first.
    passMoves->AddHandler(QEvent::MouseMove, [](QObject*, QEvent* event) {
        event->ignore();
        return false;
    });
    for (QWidget* child : {static_cast<QWidget*>(dialog->findChild<QGroupBox*>(QStringLiteral("groupBox"))),
                           m_preview.HandleWidget()})
        if (child != nullptr) {
            child->setMouseTracking(true);
            child->installEventFilter(passMoves);
        }

    const CString unitText = GetTextTableEntry(GetUnit() == kMarginsUnitInch ? kMarginsTextInches : kMarginsTextCm);
    for (int id : kMarginsUnitLabels)
        SetDlgItemText(id, unitText);

    // Relies on the six field ids being consecutive, 1152 to 1157, with their spin boxes at 1168
    // to 1173. The signals are live before RefreshControls first fills the controls, so that fill
    // already depends on the guards.
    for (int id = kWidthId; id <= kBottomId; ++id)
        if (auto* edit = dynamic_cast<QLineEdit*>(GetDlgItem(id)->HandleWidget())) {
            QObject::connect(edit, &QLineEdit::textChanged, dialog, [this, id] { OnEditChange(id); });
            if (auto* spin = dynamic_cast<QSpinBox*>(GetDlgItem(id + kSpinOffset)->HandleWidget())) {
                edit->installEventFilter(new JXQtStepSpinFilter(spin, edit));
                QObject::connect(spin, &QSpinBox::valueChanged, dialog,
                                 [this, id] { OnSpinChange(id + kSpinOffset); });
            }
        }
    if (auto* type = dynamic_cast<QComboBox*>(GetDlgItem(kTypeId)->HandleWidget()))
        QObject::connect(type, &QComboBox::currentIndexChanged, dialog, [this] { OnTypeChange(); });
    if (auto* orientation = dynamic_cast<QComboBox*>(GetDlgItem(kOrientationId)->HandleWidget()))
        QObject::connect(orientation, &QComboBox::currentIndexChanged, dialog, [this] { OnOrientationChange(); });

    UpdatePreview();
    RefreshControls();
    return TRUE;
}

void CPageTemplateSettings::OnOK()
{
    // Sizes and margins are in m_template by now, written as they were changed; the name is copied
    // only here.
    GetDlgItemText(kNameId, m_strName);
    m_template.m_strName = m_strName;
    CDialog::OnOK();
}

void CPageTemplateSettings::ApplyPaperSize()
{
    // The sizes in page units: type 0 is 8.5 by 11 inches (77724 / 9144 = 8.5), type 1 is 21 by
    // 29.7 cm (75600 / 3600 = 21), type 2 is 8.5 by 14 inches.
    switch (m_template.m_nPaperKind) {
    case 0: m_template.m_nWidth = 77724; m_template.m_nHeight = 100584; break;
    case 1: m_template.m_nWidth = 75600; m_template.m_nHeight = 106920; break;
    case 2: m_template.m_nWidth = 77724; m_template.m_nHeight = 128016; break;
    default: break;
    }
    // Both sides are copied before either field is overwritten. Sorting them instead of swapping
    // makes a repeated call harmless: type 1 with orientation 1 gives 106920 by 75600 however
    // often it runs.
    const std::int32_t shorter = std::min(m_template.m_nWidth, m_template.m_nHeight);
    const std::int32_t longer = std::max(m_template.m_nWidth, m_template.m_nHeight);
    const bool landscape = m_template.m_nOrientation == 1;
    m_template.m_nWidth = landscape ? longer : shorter;
    m_template.m_nHeight = landscape ? shorter : longer;
}

// Maps a field's control id to the member it edits, so handlers and refresh share one path; an id
// outside the six gives null.
std::int32_t* CPageTemplateSettings::TemplateField(int id)
{
    switch (id) {
    case kWidthId: return &m_template.m_nWidth;
    case kHeightId: return &m_template.m_nHeight;
    case kLeftId: return &m_template.m_nLeftMargin;
    case kRightId: return &m_template.m_nRightMargin;
    case kTopId: return &m_template.m_nTopMargin;
    case kBottomId: return &m_template.m_nBottomMargin;
    default: return nullptr;
    }
}

void CPageTemplateSettings::SetSpin(int spinId, std::int32_t value)
{
    CWnd* window = GetDlgItem(spinId);
    auto* spin = window != nullptr ? dynamic_cast<QSpinBox*>(window->HandleWidget()) : nullptr;
    if (spin == nullptr)
        return;
    // Blocked so that a value coming from the edit field does not return through OnSpinChange and
    // rewrite the text being typed. QSpinBox holds the value within its range, but the template
    // field keeps the full number.
    JXQtSignalBlocker blocker{spin};
    spin->setValue(MarginsSpinPosition(value, GetUnit()));
}

void CPageTemplateSettings::SetValue(int id, std::int32_t value)
{
    CString text;
    text.Format("%.1f", static_cast<double>(value) / GetUnit());
    // The text is rounded, so OnEditChange must not read it back: 77724 in centimetres shows as
    // 21.6, which would be stored as about 77760.
    m_bEditGuard = true;
    SetDlgItemText(id, text);
    m_bEditGuard = false;
    SetSpin(id + kSpinOffset, value);
}

std::int32_t CPageTemplateSettings::ReadValue(int id)
{
    CString text;
    GetDlgItemText(id, text);
    // The leading number of the text, as the C library reads it; none is 0.
    const double number = std::strtod(static_cast<const char*>(text), nullptr);
    // In inches "8.5" gives 8.5 * 9144 = 77724; an empty field gives 0.
    return MarginsToPageUnits(number * GetUnit());
}

void CPageTemplateSettings::UpdatePreview()
{
    // The rectangle carries four margin widths, not corners: right and bottom are distances from
    // the paper's right and bottom edges.
    m_preview.SetPage(CSize(m_template.m_nWidth, m_template.m_nHeight),
                      CRect(m_template.m_nLeftMargin, m_template.m_nTopMargin, m_template.m_nRightMargin,
                            m_template.m_nBottomMargin),
                      TRUE);
}

void CPageTemplateSettings::RefreshControls()
{
    const bool inches = GetUnit() == kMarginsUnitInch;
    for (int id = kWidthId; id <= kBottomId; ++id) {
        CWnd* window = GetDlgItem(id + kSpinOffset);
        auto* spin = window != nullptr ? dynamic_cast<QSpinBox*>(window->HandleWidget()) : nullptr;
        if (spin == nullptr)
            continue;
        // A new range can move the current value and emit valueChanged, hence the blocker. Ranges
        // are set before the values below, which would otherwise be clamped to the old ones.
        JXQtSignalBlocker blocker{spin};
        const bool size = id == kWidthId || id == kHeightId;
        // In tenths: paper sides run from 4 to 16 inches or 10 to 40 cm, margins from 0 to the
        // same upper limit.
        spin->setRange(size ? (inches ? 40 : 100) : 0, inches ? 160 : 400);
    }
    for (int id : {kWidthId, kHeightId, kLeftId, kRightId, kTopId, kBottomId})
        SetValue(id, *TemplateField(id));
    // Setting an index emits the change signal. Unguarded, OnTypeChange would call back into this
    // method, and the -1 shown for an unlisted type would replace the stored one.
    m_bComboGuard = true;
    if (auto* type = dynamic_cast<QComboBox*>(GetDlgItem(kTypeId)->HandleWidget()))
        type->setCurrentIndex(m_template.m_nPaperKind >= 0 && m_template.m_nPaperKind < type->count()
                                  ? m_template.m_nPaperKind
                                  : -1);
    if (auto* orientation = dynamic_cast<QComboBox*>(GetDlgItem(kOrientationId)->HandleWidget()))
        orientation->setCurrentIndex(m_template.m_nOrientation >= 0 && m_template.m_nOrientation < orientation->count()
                                         ? m_template.m_nOrientation
                                         : -1);
    m_bComboGuard = false;
    m_strName = m_template.m_strName;
    m_strName.TrimLeft();
    m_strName.TrimRight();
    UpdateData(FALSE);
    // Fixed paper types own their width and height, so the fields and their spin boxes are open
    // only for the custom type.
    const BOOL custom = m_template.m_nPaperKind == kMarginsPaperCustom;
    for (int id : {kWidthId, kHeightId, kWidthId + kSpinOffset, kHeightId + kSpinOffset})
        if (CWnd* window = GetDlgItem(id))
            window->EnableWindow(custom);
}

// Shared end of both combo handlers. The size has to be worked out first, since the fields and the
// preview are filled from it.
void CPageTemplateSettings::AfterPaperChange()
{
    ApplyPaperSize();
    SetValue(kWidthId, m_template.m_nWidth);
    SetValue(kHeightId, m_template.m_nHeight);
    UpdatePreview();
    RefreshControls();
}

void CPageTemplateSettings::OnTypeChange()
{
    if (m_bComboGuard)
        return;
    if (auto* type = dynamic_cast<QComboBox*>(GetDlgItem(kTypeId)->HandleWidget()))
        m_template.m_nPaperKind = type->currentIndex();
    AfterPaperChange();
}

void CPageTemplateSettings::OnOrientationChange()
{
    if (m_bComboGuard)
        return;
    if (auto* orientation = dynamic_cast<QComboBox*>(GetDlgItem(kOrientationId)->HandleWidget()))
        m_template.m_nOrientation = orientation->currentIndex();
    AfterPaperChange();
}

// Runs on each keystroke: typing 8.5 in inches stores 73152 after "8" and 77724 after "8.5". The
// text itself is left alone so that typing is not disturbed.
void CPageTemplateSettings::OnEditChange(int id)
{
    std::int32_t* field = TemplateField(id);
    if (m_bEditGuard || field == nullptr)
        return;
    *field = ReadValue(id);
    SetSpin(id + kSpinOffset, *field);
    UpdatePreview();
}

void CPageTemplateSettings::OnSpinChange(int spinId)
{
    const int id = spinId - kSpinOffset;
    std::int32_t* field = TemplateField(id);
    CWnd* window = GetDlgItem(spinId);
    auto* spin = window != nullptr ? dynamic_cast<QSpinBox*>(window->HandleWidget()) : nullptr;
    if (field != nullptr && spin != nullptr && spin->value() >= spin->minimum() && spin->value() <= spin->maximum()) {
        CString text;
        // The stored value is read back from this text, so field and template agree: position 85
        // becomes "8.5" and then 77724 in inches. The guard stops OnEditChange from answering.
        text.Format("%.1f", spin->value() / 10.0);
        m_bEditGuard = true;
        SetDlgItemText(id, text);
        m_bEditGuard = false;
        *field = ReadValue(id);
    }
    UpdatePreview();
}

bool CPageTemplateSettings::PreviewPoint(CPoint dialogPoint, CPoint& previewPoint)
{
    if (m_preview.HandleWidget() == nullptr)
        return false;
    previewPoint = dialogPoint;
    // The dialog and the preview have different client origins, so the point goes by way of the
    // screen. It is converted even when the result lies outside and false is returned.
    ClientToScreen(&previewPoint);
    m_preview.ScreenToClient(&previewPoint);
    CRect client;
    m_preview.GetClientRect(&client);
    return client.PtInRect(previewPoint) != FALSE;
}

std::uint32_t CPageTemplateSettings::DragStateAt(CPoint page) const
{
    // Widened to 64 bits so that the sums and differences below cannot overflow.
    const long long w = m_template.m_nWidth, h = m_template.m_nHeight;
    const long long l = m_template.m_nLeftMargin, r = m_template.m_nRightMargin;
    const long long t = m_template.m_nTopMargin, b = m_template.m_nBottomMargin;
    // The grab zone reaches an eighth of the paper's width either side.
    const long long d = w >> 3;
    const auto within = [](long long v, long long from, long long to) { return v >= from && v < to; };
    // A vertical line can be grabbed only between the top and bottom lines, widened by the grab
    // distance; the horizontal lines follow the same rule with left and right.
    const bool acrossLines = within(page.y, t - d, h - b + d);
    const bool alongLines = within(page.x, l - d, w - r + d);
    std::uint32_t state = 0;
    // Each axis yields at most one line, left before right and top before bottom, while a corner
    // yields two. With a width of 77724, d is 9715, so a left margin of 9144 is caught from x =
    // -571 up to 18858.
    if (acrossLines && within(page.x, l - d, l + d))
        state |= dragLeft;
    else if (acrossLines && within(page.x, w - r - d, w - r + d))
        state |= dragRight;
    if (alongLines && within(page.y, t - d, t + d))
        state |= dragTop;
    else if (alongLines && within(page.y, h - b - d, h - b + d))
        state |= dragBottom;
    return state;
}

void CPageTemplateSettings::OnMouseMove(UINT flags, CPoint point)
{
    CPoint local;
    if (!PreviewPoint(point, local)) {
        // Leaving the preview with the button down keeps the state, so the drag goes on when the
        // pointer returns; without the button it is dropped.
        if ((flags & MK_LBUTTON) == 0)
            m_nDragState = 0;
        CDialog::OnMouseMove(flags, point);
        return;
    }
    const CPoint page = m_preview.ClientToPage(local);
    const long long w = m_template.m_nWidth, h = m_template.m_nHeight;
    if ((flags & MK_LBUTTON) == 0) {
        // The lines are chosen only while the button is up; during a drag the choice stays fixed
        // even if the pointer nears another line.
        m_nDragState = DragStateAt(page);
        return;
    }
    // The two axes are handled separately, so a corner drag moves both of its lines.
    if ((m_nDragState & dragTop) != 0) {
        m_template.m_nTopMargin = page.y;
        SetValue(kTopId, m_template.m_nTopMargin);
    } else if ((m_nDragState & dragBottom) != 0) {
        // Measured from the far edge: on a page 100584 high, a pointer at y = 91440 gives a bottom
        // margin of 9144.
        m_template.m_nBottomMargin = MarginsToPageUnits(static_cast<double>(h - page.y));
        SetValue(kBottomId, m_template.m_nBottomMargin);
    }
    if ((m_nDragState & dragLeft) != 0) {
        m_template.m_nLeftMargin = page.x;
        SetValue(kLeftId, m_template.m_nLeftMargin);
    } else if ((m_nDragState & dragRight) != 0) {
        m_template.m_nRightMargin = MarginsToPageUnits(static_cast<double>(w - page.x));
        SetValue(kRightId, m_template.m_nRightMargin);
    }
    UpdatePreview();
}

void CPageTemplateSettings::OnLButtonDown(UINT flags, CPoint point)
{
    CPoint local;
    // Captures only when the last move found a line, so that the release still arrives if the
    // pointer has left the window.
    if (m_nDragState != 0 && PreviewPoint(point, local))
        SetCapture();
    CDialog::OnLButtonDown(flags, point);
}

void CPageTemplateSettings::OnLButtonUp(UINT flags, CPoint point)
{
    CPoint local;
    if (m_nDragState != 0 && GetCapture() == this) {
        ReleaseCapture();
        // Released inside the preview, the pointer may still be over the line, so the state stays
        // until the next move; outside, no line can be under it.
        if (!PreviewPoint(point, local)) {
            m_nDragState = 0;
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        }
    }
    CDialog::OnLButtonUp(flags, point);
}

BOOL CPageTemplateSettings::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // DragStateAt sets at most one bit per axis, so these eight cases cover every nonzero state.
    UINT cursor = 0;
    switch (m_nDragState) {
    case dragBottom:
    case dragTop: cursor = IDC_SIZENS; break;
    case dragRight:
    case dragLeft: cursor = IDC_SIZEWE; break;
    case dragBottom | dragRight:
    case dragTop | dragLeft: cursor = IDC_SIZENWSE; break;
    case dragTop | dragRight:
    case dragLeft | dragBottom: cursor = IDC_SIZENESW; break;
    default: break;
    }
    if (cursor != 0) {
        SetCursor(LoadCursorA(nullptr, cursor));
        return TRUE;
    }
    CDialog::OnSetCursor(window, hitTest, message);
    // Set after the base class call so that the arrow wins when no line is under the pointer.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

} // namespace jx
