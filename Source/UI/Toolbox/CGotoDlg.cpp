/*
 * Lets the user choose a kind of place and a number within that kind's range, keeping a separate
 * number for each kind in m_nValue. The constructor takes over a kind asked for in the
 * application's request word, OnInitDialog shows its range and number, and OnKindChange stores the
 * old kind's number before showing the new one's. OnOK stores the last number, leaving the answer
 * in m_nValue, m_nNewView and the remembered kind. That kind is shared by all instances and
 * outlives each dialog. OnInitDialog reads m_nMin, m_nMax and m_nValue, so they need their values
 * before it runs.
 */
#include "CGotoDlg.h"

#include "CDataExchange.h"
#include "CString.h"
#include "ControlID.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "DocumentRequests.h"
#include "GDI/CDC.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

// The status bar's Go To buttons ask for a kind through these bits of the
// application's request word: 1 part, 2 page, 3 measure.
constexpr std::uint32_t kGotoKindRequestMask = 0x300;
constexpr int kGotoKindRequestShift = 8;

// Returns a reference to the one stored kind, so callers assign through it. It starts as measure.
int& GotoRememberedKind()
{
    static int kind = CGotoDlg::kindMeasure;
    return kind;
}

class GotoForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CGotoDlg", text); };
        widget->setObjectName(QStringLiteral("CGotoDlg"));
        widget->resize(362, 208);
        widget->setWindowTitle(tr("Go To ..."));
        auto* outer = new QGridLayout(widget);
        outer->setObjectName(QStringLiteral("gridLayout_2"));

        auto* group = new QGroupBox(tr("Location"), widget);
        group->setObjectName(QStringLiteral("static0"));
        outer->addWidget(group, 0, 0);
        auto* grid = new QGridLayout(group);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* kinds = new QButtonGroup(widget);
        kinds->setObjectName(QStringLiteral("buttonGroup"));
        const struct {
            const char* name;
            const char* text;
        } kRadios[] = {{"radioButton1", "Score Part"}, {"radioButton2", "Page"}, {"radioButton3", "Measure"}};
        // The ids run on from kFirstKindId in the order of the kinds, and the dialog relies on
        // this: kind = id - kFirstKindId. The button group uses the same ids, so its idClicked
        // signal delivers a control id.
        for (int k = 0; k < 3; ++k) {
            auto* radio = new QRadioButton(tr(kRadios[k].text), group);
            radio->setObjectName(QLatin1String(kRadios[k].name));
            grid->addWidget(radio, k, 0);
            kinds->addButton(radio, CGotoDlg::kFirstKindId + k);
            SetControlID(radio, CGotoDlg::kFirstKindId + k, kKindRadioButton);
        }

        auto* connectorColumn = new QVBoxLayout;
        connectorColumn->setObjectName(QStringLiteral("verticalLayout"));
        connectorColumn->addStretch();
        auto* connector = new JXQtPaintFrame(group);
        connector->setObjectName(QStringLiteral("frame"));
        connector->setMinimumWidth(100);
        connectorColumn->addWidget(connector, 1);
        connectorColumn->addStretch();
        // Spans all three radio rows, so that the connector's top, middle and bottom correspond to
        // the three kinds.
        grid->addLayout(connectorColumn, 0, 1, 3, 1);
        SetControlID(connector, CGotoDlg::kConnectorId, kKindStatic);

        auto* range = new QLabel(QStringLiteral("1 ... 1"), group);
        range->setObjectName(QStringLiteral("label2"));
        grid->addWidget(range, 0, 3);
        SetControlID(range, CGotoDlg::kRangeLabelId, kKindStatic);
        auto* number = new QLabel(tr("number:"), group);
        number->setObjectName(QStringLiteral("label1"));
        grid->addWidget(number, 1, 2);
        SetControlID(number, CGotoDlg::kNumberLabelId, kKindStatic);
        auto* spin = new JXQtSpinBox(group);
        spin->setObjectName(QStringLiteral("scrollBar1"));
        grid->addWidget(spin, 1, 3);
        // The spin box's inner edit has an id of its own: the number is read from the edit, while
        // range and position are set on the spin.
        SetControlID(spin->GetEdit(), CGotoDlg::kNumberEditId, kKindEdit);
        SetControlID(spin, CGotoDlg::kNumberSpinId, kKindSpin);

        auto* newView = new QCheckBox(tr("Open target in new view"), widget);
        newView->setObjectName(QStringLiteral("checkBox1"));
        outer->addWidget(newView, 1, 0);
        SetControlID(newView, CGotoDlg::kNewViewId, kKindCheckBox);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        outer->addWidget(box, 1, 1);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CGotoDlg, CDialog)

CGotoDlg::CGotoDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // A request from the status bar chooses the kind the dialog opens on.
    const std::uint32_t requested = (ApplicationRequests() & kGotoKindRequestMask) >> kGotoKindRequestShift;
    // Requests count from 1 and kinds from 0: bits 0x200 give 2, which is kind 1, page. Zero means
    // no request and keeps the remembered kind. The bits are cleared so that the next dialog does
    // not take the same request again.
    if (requested != 0) {
        GotoRememberedKind() = static_cast<int>(requested) - 1;
        ClearApplicationRequests(kGotoKindRequestMask);
    }
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new GotoForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CGotoDlg::~CGotoDlg() = default;

int CGotoDlg::GetRememberedKind() { return GotoRememberedKind(); }
// Stores the value unchecked; OnInitDialog replaces one outside page to measure.
void CGotoDlg::SetRememberedKind(int kind) { GotoRememberedKind() = kind; }

void CGotoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_connector.HandleWidget() == nullptr)
        DDX_Control(pDX, kConnectorId, m_connector);
}

BOOL CGotoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // On entry 0 disables the check box; StoreNumber later overwrites the same field with whether
    // the box is ticked.
    if (m_nNewView == 0)
        if (CWnd* box = GetDlgItem(kNewViewId))
            box->EnableWindow(FALSE);
    if (CWnd* part = GetDlgItem(kFirstKindId))
        part->ShowWindow(SW_HIDE);
    // The part's button is hidden, so a remembered part opens as a page.
    int& kind = GotoRememberedKind();
    // The variable is a reference, so the correction also changes the remembered kind.
    if (kind < kindPage || kind > kindMeasure)
        kind = kindPage;
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kNumberSpinId)))
        spin->SetBuddy(GetDlgItem(kNumberEditId));
    // Kinds and connector levels share the values 0 to 2, so the kind serves directly as the
    // level.
    m_connector.m_nLevel = kind;
    CheckRadioButton(kFirstKindId, kLastKindId, kFirstKindId + kind);
    ShowRange(kind);
    ShowNumber(kind);

    // With the window's widget as context object, Qt drops the connection when that widget is
    // destroyed.
    if (auto* kinds = m_pWindowWidget->findChild<QButtonGroup*>(QStringLiteral("buttonGroup")))
        QObject::connect(kinds, &QButtonGroup::idClicked, m_pWindowWidget, [this](int id) { OnKindChange(id); });
    // The dialog draws the line to the number label under its controls.
    auto* painter = new LambdaEventFilter(m_pWindowWidget);
    painter->AddHandler(QEvent::Paint, [this](QObject*, QEvent*) {
        PaintKindLine();
        return false;
    });
    m_pWindowWidget->installEventFilter(painter);
    return TRUE;
}

void CGotoDlg::OnKindChange(int id)
{
    if (id < kFirstKindId || id > kLastKindId)
        return;
    CheckRadioButton(kFirstKindId, kLastKindId, id);
    m_connector.m_nLevel = id - kFirstKindId;
    m_connector.Invalidate();
    // Must run while the remembered kind is still the old one, because the edit still holds that
    // kind's number. Going from measure 12 to page stores 12 for measure and then shows the page
    // number.
    StoreNumber(GotoRememberedKind());
    const int kind = id - kFirstKindId;
    GotoRememberedKind() = kind;
    // The range goes first, so that the new number is set against its own kind's limits and not
    // the previous kind's.
    ShowRange(kind);
    ShowNumber(kind);
    if (CWnd* spin = GetDlgItem(kNumberSpinId))
        spin->Invalidate();
    // Repaints the dialog so that PaintKindLine starts from the newly checked button.
    Invalidate();
}

void CGotoDlg::OnOK()
{
    // Gives 0 when no button is checked; the remembered kind then stands.
    const int checked = GetCheckedRadioButton(kFirstKindId, kLastKindId);
    if (checked != 0)
        GotoRememberedKind() = checked - kFirstKindId;
    // Reads the controls before CDialog::OnOK ends the dialog.
    StoreNumber(GotoRememberedKind());
    CDialog::OnOK();
}

// Indexes the arrays without a check, so callers must pass a valid kind; OnInitDialog and
// OnKindChange make sure of that first.
void CGotoDlg::ShowRange(int kind)
{
    CString range;
    range.Format("%d ... %d", m_nMin[kind], m_nMax[kind]);
    SetDlgItemText(kRangeLabelId, range);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kNumberSpinId)))
        spin->SetRange32(m_nMin[kind], m_nMax[kind]);
}

void CGotoDlg::ShowNumber(int kind)
{
    // TRUE marks the value as signed, so a negative number survives the cast to UINT.
    SetDlgItemInt(kNumberEditId, static_cast<UINT>(m_nValue[kind]), TRUE);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kNumberSpinId)))
        spin->SetPos(m_nValue[kind]);
}

// Ignores a kind outside part to measure, which SetRememberedKind could have stored.
void CGotoDlg::StoreNumber(int kind)
{
    if (kind < kindPart || kind > kindMeasure)
        return;
    // In a range of 1 to 20, 35 becomes 20 and 0 becomes 1. std::clamp requires that the upper
    // limit is not below the lower one, so std::max turns a range of 1 to 0 into 1 to 1.
    m_nValue[kind] = std::clamp(GetDlgItemInt(kNumberEditId), m_nMin[kind], std::max(m_nMin[kind], m_nMax[kind]));
    m_nNewView = IsDlgButtonChecked(kNewViewId) == BST_CHECKED ? 1 : 0;
}

// Call this only while the dialog handles a paint event, as Qt allows a QPainter on a widget only
// then. Draws nothing if no kind is checked or the label is absent.
void CGotoDlg::PaintKindLine()
{
    const int checked = GetCheckedRadioButton(kFirstKindId, kLastKindId);
    CWnd* radio = checked != 0 ? GetDlgItem(checked) : nullptr;
    CWnd* label = GetDlgItem(kNumberLabelId);
    if (radio == nullptr || label == nullptr)
        return;
    CRect from;
    CRect to;
    radio->GetWindowRect(&from);
    label->GetWindowRect(&to);
    // Window rectangles are in screen coordinates, but the painter works in the dialog's own.
    ScreenToClient(&from);
    ScreenToClient(&to);
    CDC dc(this, new QPainter(m_pWindowWidget), nullptr);
    dc.MoveTo(from.right, (from.top + from.bottom) / 2);
    dc.LineTo(to.left, (to.top + to.bottom) / 2);
}

} // namespace jx
