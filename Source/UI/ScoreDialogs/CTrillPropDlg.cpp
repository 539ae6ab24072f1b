/*
 * Builds and runs a dialog for a trill's level, with a slider and a spin box that show the same
 * value and a group of example note counts. A change in either control reads the controls into the
 * members, makes the spin value equal to the level, calls SetExamples and writes everything back.
 * The slider leads: a change in the spin box is passed to it first. A program option holds the
 * default level, which the dialog can load, reset or, on OK, replace.
 */
#include "CTrillPropDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Items/CTrillChunk.h"
#include "Options/ProgramOptions.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace jx {

IMPLEMENT_DYNAMIC(CTrillPropDlg, CDialog)

namespace {

// Lays out the widgets. The object names have to match the findChild calls in the CTrillPropDlg
// constructor, where a name that isn't found just leaves its signal unconnected, and the control
// ids have to match DoDataExchange.
class TrillPropForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        using Dlg = CTrillPropDlg;
        const SymbolFormBuilder form(widget, "CTrillPropDlg", 555, 381, "Trill Properties");
        widget->setMinimumWidth(555);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        grid->addWidget(form.Label(widget, "staticText", "Permutation Level", Dlg::kLevelLabelId), 0, 0);
        grid->setColumnStretch(1, 1);
        auto* spin = new JXQtSpinBox(widget);
        spin->setObjectName(QStringLiteral("spinBox"));
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setRange(Dlg::kMinimumLevel, Dlg::kMaximumLevel);
        // The id goes on the inner edit, not on the spin box, so DDX_Text exchanges the edit's
        // text and SpinBox() climbs from the edit back to its parent.
        SetControlID(spin->GetEdit(), Dlg::kSpinEditId, kKindEdit);
        grid->addWidget(spin, 0, 2);

        auto* slider = new QSlider(Qt::Horizontal, widget);
        slider->setObjectName(QStringLiteral("slider1"));
        slider->setRange(Dlg::kMinimumLevel, Dlg::kMaximumLevel);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        SetControlID(slider, Dlg::kSliderId, kKindSlider);
        grid->addWidget(slider, 1, 0, 1, 3);

        // The note values the levels give, under the slider.
        auto* ticks = new QHBoxLayout;
        // The stretch factors add up to 16, so the label for the 16th gets about a quarter of the
        // width and the one for the 4th about a sixteenth.
        static constexpr struct {
            const char* name;
            const char* text;
            int stretch;
        } kTicks[] = {{"static8", "4th", 1},   {"static9", "8th", 1},   {"static10", "16th", 4},
                      {"static11", "32nd", 4}, {"static12", "64th", 4}, {"static13", "128th", 2}};
        for (const auto& tick : kTicks)
            ticks->addWidget(form.Label(widget, tick.name, tick.text), tick.stretch);
        grid->addLayout(ticks, 2, 0, 1, 3);

        auto* examples = new QGroupBox(form.Tr("Examples:"), widget);
        examples->setObjectName(QStringLiteral("static0"));
        auto* inner = new QGridLayout(examples);
        // The ids run on from kFirstExampleId in the order of ExampleCounts, whole note to 16th.
        // DoDataExchange counts through them the same way and replaces the 00.
        const auto count = [&](const char* name, int index) {
            QLabel* label = form.Label(examples, name, "00", Dlg::kFirstExampleId + index);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return label;
        };
        inner->addWidget(form.Label(examples, "static1", "Whole note"), 0, 0);
        inner->addWidget(count("example1", 0), 0, 2);
        inner->addWidget(form.Label(examples, "static3", "Half note"), 1, 0);
        inner->addWidget(count("example2", 1), 1, 2);
        inner->addWidget(form.Label(examples, "static2", "Quarter note"), 2, 0);
        inner->addWidget(form.Label(examples, "static6", "will create"), 2, 1);
        inner->addWidget(count("example3", 2), 2, 2);
        inner->addWidget(form.Label(examples, "static7", "subnotes."), 2, 3);
        inner->addWidget(form.Label(examples, "static4", "Eighth note"), 3, 0);
        inner->addWidget(count("example4", 3), 3, 2);
        inner->addWidget(form.Label(examples, "static5", "16th"), 4, 0);
        inner->addWidget(count("example5", 4), 4, 2);
        inner->setColumnStretch(4, 1);
        grid->addWidget(examples, 3, 0, 1, 3);

        grid->addWidget(form.Button(widget, "btnDefault", "Back to default", Dlg::kBackToDefaultId), 4, 1);
        grid->addWidget(form.Check(widget, "check2", "Apply this settings to all trills", Dlg::kApplyToAllId), 5, 0,
                        1, 3);
        grid->addWidget(
            form.Check(widget, "applyToLib", "Apply these settings for all future files?", Dlg::kFutureFilesId), 6, 0,
            1, 2);
        grid->addWidget(form.Button(widget, "btnResetDefaults", "Reset Defaults", Dlg::kResetDefaultsId), 6, 2);
        QDialogButtonBox* buttons = form.OkCancel(widget);
        buttons->setCenterButtons(true);
        grid->addWidget(buttons, 7, 0, 1, 3);
    }
};

// Rounds level / divisor up and doubles it, so the count is even, and at least 2 from level 1 on.
// Level 5 with divisor 4 gives (5 + 3) / 4 = 2, doubled to 4.
int TrillEvenCount(int level, int divisor)
{
    return (level + divisor - 1) / divisor * 2;
}

} // namespace

CTrillPropDlg::CTrillPropDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new TrillPropForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        if (auto* spin = widget->findChild<JXQtSpinBox*>(QStringLiteral("spinBox")))
            QObject::connect(spin, &QSpinBox::valueChanged, this, [this] { OnSpinChanged(); });
        if (auto* slider = widget->findChild<QSlider*>(QStringLiteral("slider1")))
            QObject::connect(slider, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
        if (auto* button = widget->findChild<QPushButton*>(QStringLiteral("btnDefault")))
            QObject::connect(button, &QPushButton::clicked, this, [this] { OnBackToDefault(); });
        if (auto* button = widget->findChild<QPushButton*>(QStringLiteral("btnResetDefaults")))
            QObject::connect(button, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
        return widget;
    });
}

// Level 3 gives 12, 6, 4, 2 and 2: the first two are plain multiples, the others are rounded up to
// an even count.
std::array<int, CTrillPropDlg::kExampleCount> CTrillPropDlg::ExampleCounts(int level)
{
    return {4 * level, 2 * level, TrillEvenCount(level, 2), TrillEvenCount(level, 4), TrillEvenCount(level, 8)};
}

// SetExamples comes before the base call, whose data exchange writes the counts to the labels. The
// slider's range comes after it, because that exchange is what attaches m_slider.
BOOL CTrillPropDlg::OnInitDialog()
{
    SetExamples();
    CDialog::OnInitDialog();
    m_slider.SetRange(kMinimumLevel, kMaximumLevel);
    // A slider action reaches the dialog as its scroll message would.
    QObject::connect(&m_slider, &CSliderCtrl::sliderActionTriggered, this, [this] { OnSliderMoved(); });
    return TRUE;
}

void CTrillPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The slider is attached in the first exchange only; later calls of UpdateData come through
    // here again.
    if (m_slider.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kSliderId, m_slider);
    DDX_Slider(pDX, kSliderId, m_nLevel);
    DDX_Text(pDX, kSpinEditId, m_nSpin);
    // The edit is written quietly: the spin box follows it here.
    if (QSpinBox* spin = SpinBox(); spin && !pDX->m_bSaveAndValidate) {
        // Without the blocker setValue would emit valueChanged, and OnSpinChanged would start
        // another exchange inside this one.
        JXQtSignalBlocker blocker{spin};
        spin->setValue(m_nSpin);
    }
    for (int i = 0; i < kExampleCount; ++i)
        DDX_Text(pDX, kFirstExampleId + i, m_nExamples[static_cast<std::size_t>(i)]);
    DDX_Check(pDX, kFutureFilesId, m_bFutureFiles);
    DDX_Check(pDX, kApplyToAllId, m_bApplyToAll);
}

void CTrillPropDlg::OnSliderMoved()
{
    UpdateData(TRUE);
    m_nSpin = m_nLevel;
    SetExamples();
    UpdateData(FALSE);
}

QSpinBox* CTrillPropDlg::SpinBox()
{
    // The spin box holds the edit that carries its control id.
    CWnd* edit = GetDlgItem(kSpinEditId);
    return edit && edit->HandleWidget() ? qobject_cast<QSpinBox*>(edit->HandleWidget()->parentWidget()) : nullptr;
}

void CTrillPropDlg::OnSpinChanged()
{
    // The slider has to move first: OnSliderMoved takes the level from it and would otherwise put
    // the old value back into the spin box.
    if (QSpinBox* spin = SpinBox())
        m_slider.SetPos(spin->value());
    OnSliderMoved();
}

void CTrillPropDlg::OnBackToDefault()
{
    // Reads the controls first so that the check boxes keep their state when UpdateData(FALSE)
    // writes the members back.
    UpdateData(TRUE);
    m_nLevel = GetProgramOption(CTrillChunkData::kOptionDefaultTrillValue, CTrillChunkData::kDefaultValue) & kLevelMask;
    m_nSpin = m_nLevel;
    SetExamples();
    UpdateData(FALSE);
}

// Takes effect at once, so Cancel does not undo it. The level on show stays as it is until
// OnBackToDefault reads the option.
void CTrillPropDlg::OnResetDefaults()
{
    SetProgramOption(CTrillChunkData::kOptionDefaultTrillValue, CTrillChunkData::kDefaultValue);
}

void CTrillPropDlg::OnOK()
{
    // When the exchange fails the dialog stays open and the option is not touched.
    if (!UpdateData(TRUE))
        return;
    if (m_bFutureFiles)
        SetProgramOption(CTrillChunkData::kOptionDefaultTrillValue, m_nLevel & kLevelMask);
    EndDialog(IDOK);
}

} // namespace jx
