/*
 * Lets the user pick one of five play lengths with a slider and carries the choice as a position
 * from 0 to 4. SetPlayLength and GetPlayLength translate between lengths and positions through one
 * table, while DoDataExchange moves the position and the two check boxes between members and
 * controls. The two buttons work on the stored program option: one reads it into the slider, the
 * other overwrites it. The check boxes are only carried; acting on them is left to the caller.
 */
#include "CArpeggioPropDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Items/CArpeggioChunk.h"
#include "Options/ProgramOptions.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace jx {

IMPLEMENT_DYNAMIC(CArpeggioPropDlg, CDialog)

namespace {

// Indexed by slider position, so it needs kLastPosition + 1 entries, and the middle one has to
// stay at kArpeggioMiddlePosition.
constexpr int kArpeggioPlayLengths[] = {0, 32, 64, 96, 128};
constexpr int kArpeggioMiddlePosition = 2;

class ArpeggioPropForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CArpeggioPropDlg", 444, 202, "Arpeggio properties");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* slider = new QSlider(Qt::Horizontal, widget);
        slider->setObjectName(QStringLiteral("slider1"));
        slider->setTickPosition(QSlider::TicksBelow);
        SetControlID(slider, CArpeggioPropDlg::kSliderId, kKindSlider);
        grid->addWidget(slider, 0, 0);

        auto* labels = new QHBoxLayout;
        labels->setObjectName(QStringLiteral("horizontalLayout"));
        QLabel* none = form.Label(widget, "static0", "Don't play\narpeggio");
        QLabel* half = form.Label(widget, "static2", "Half duration\narpeggio");
        QLabel* full = form.Label(widget, "static1", "Full duration\narpeggio");
        half->setAlignment(Qt::AlignCenter);
        full->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels->addWidget(none, 0, Qt::AlignLeft | Qt::AlignTop);
        labels->addWidget(half, 1, Qt::AlignHCenter | Qt::AlignVCenter);
        labels->addWidget(full, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addLayout(labels, 1, 0);

        grid->addWidget(form.Button(widget, "btnDefault", "Back to default", CArpeggioPropDlg::kBackToDefaultId), 2, 1);
        grid->addWidget(
            form.Check(widget, "check1", "Apply these settings to all arpeggios", CArpeggioPropDlg::kApplyToAllId), 3, 0);
        grid->addWidget(form.Check(widget, "applyToLib", "Apply these settings for all future files?",
                                   CArpeggioPropDlg::kApplyToFutureId),
                        4, 0);
        grid->addWidget(form.Button(widget, "btnResetDefaults", "Reset Defaults", CArpeggioPropDlg::kResetDefaultsId),
                        4, 1);
        grid->addWidget(form.OkCancel(widget), 5, 0, 1, 2);
    }
};

} // namespace

CArpeggioPropDlg::CArpeggioPropDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new ArpeggioPropForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // The buttons are found by object name; a name that differs from the one in SetupForm
        // leaves the button without a handler and gives no error.
        if (auto* button = widget->findChild<QPushButton*>(QStringLiteral("btnDefault")))
            QObject::connect(button, &QPushButton::clicked, this, [this] { OnBackToDefault(); });
        if (auto* button = widget->findChild<QPushButton*>(QStringLiteral("btnResetDefaults")))
            QObject::connect(button, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
        return widget;
    });
}

// A length of 96 gives position 3; one that is not in the table, such as 50, gives 2, which
// GetPlayLength then reads back as 64.
int CArpeggioPropDlg::PositionOfPlayLength(int playLength)
{
    for (int position = 0; position <= kLastPosition; ++position)
        if (kArpeggioPlayLengths[position] == playLength)
            return position;
    return kArpeggioMiddlePosition;
}

int CArpeggioPropDlg::PlayLengthOfPosition(int position)
{
    // Positions out of range, negative ones included, give the last entry, 128.
    return position >= 0 && position < kLastPosition ? kArpeggioPlayLengths[position]
                                                     : kArpeggioPlayLengths[kLastPosition];
}

BOOL CArpeggioPropDlg::OnInitDialog()
{
    // The base call comes first: it runs the exchange that attaches m_slider, which SetRange
    // needs.
    CDialog::OnInitDialog();
    m_slider.SetRange(0, kLastPosition);
    // The range came after the first exchange, which a slider of the
    // form's range may have clamped.
    m_slider.SetPos(m_nPosition);
    return TRUE;
}

void CArpeggioPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange runs again for each load or save, but the control is attached only the first
    // time.
    if (m_slider.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kSliderId, m_slider);
    DDX_Slider(pDX, kSliderId, m_nPosition);
    DDX_Check(pDX, kApplyToAllId, m_bApplyToAll);
    DDX_Check(pDX, kApplyToFutureId, m_bApplyToFuture);
}

void CArpeggioPropDlg::OnBackToDefault()
{
    // The option goes through the same table, so a stored length without a position of its own
    // puts the slider in the middle.
    m_nPosition = PositionOfPlayLength(
        GetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, CArpeggioChunk::kDefaultPlayback));
    UpdateData(FALSE);
}

void CArpeggioPropDlg::OnResetDefaults()
{
    // This takes effect without OK and leaves the slider where it is; "Back to default" then moves
    // it to the value written here.
    SetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, CArpeggioChunk::kDefaultPlayback);
}

} // namespace jx
