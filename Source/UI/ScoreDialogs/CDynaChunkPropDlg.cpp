/*
 * Builds a form of two slider rows and keeps each slider, its spin box and the exchanged members
 * in step. The factory set in the constructor creates the widgets; OnInitDialog then applies the
 * caller's configuration, fills the controls and connects the signals last. A moved slider or a
 * changed spin box takes the same path: UpdateData(TRUE) reads the controls into the members,
 * OrderBroken() tests them, the other end is pulled along if needed, and UpdateData(FALSE) writes
 * both rows back. A handler must read before it changes a member and writes, or the write puts old
 * values over the user's input.
 */
#include "CDynaChunkPropDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "TextTable.h"
#include "ValuePairExchange.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace jx {

namespace {

constexpr UINT kIdsNone = 63507;

class DynaChunkPropForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDynaChunkPropDlg", text); };
        widget->setObjectName(QStringLiteral("CDynaChunkPropDlg"));
        widget->resize(711, 244);
        widget->setWindowTitle(tr("Dialog"));
        auto* outer = new QVBoxLayout(widget);
        outer->setObjectName(QStringLiteral("verticalLayout"));

        auto* rows = new QGridLayout;
        rows->setObjectName(QStringLiteral("gridLayout"));
        outer->addLayout(rows);
        // Row 0 is the start, row 1 the end. Slider(), Spin() and OnInitDialog look the widgets up
        // by these object names, so a name changed here must change there too.
        const struct {
            const char* label;
            const char* labelText;
            int labelId;
            const char* slider;
            int sliderId;
            const char* spin;
            int spinId;
            const char* percent;
        } kRows[] = {
            {"slider1Name", "Start", CDynaChunkPropDlg::kStartLabelId, "slider1", CDynaChunkPropDlg::kStartSliderId,
             "spinBoxStart", CDynaChunkPropDlg::kStartSpinId, "labelStart"},
            {"slider2Name", "Ending", CDynaChunkPropDlg::kEndLabelId, "slider2", CDynaChunkPropDlg::kEndSliderId,
             "spinBoxEnd", CDynaChunkPropDlg::kEndSpinId, "labelEnd"},
        };
        for (int r = 0; r < 2; ++r) {
            auto* label = new QLabel(tr(kRows[r].labelText), widget);
            label->setObjectName(QLatin1String(kRows[r].label));
            rows->addWidget(label, r, 0);
            SetControlID(label, kRows[r].labelId, kKindStatic);
            auto* slider = new QSlider(Qt::Horizontal, widget);
            slider->setObjectName(QLatin1String(kRows[r].slider));
            slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            rows->addWidget(slider, r, 1);
            SetControlID(slider, kRows[r].sliderId, kKindSlider);
            auto* spin = new JXQtSpinBox(widget);
            spin->setObjectName(QLatin1String(kRows[r].spin));
            spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
            rows->addWidget(spin, r, 2);
            // The id goes to the edit inside the spin box, so the box itself is not what the id
            // names; Spin() finds it by object name instead.
            SetControlID(spin->GetEdit(), kRows[r].spinId, kKindEdit);
            auto* percent = new QLabel(QStringLiteral("%"), widget);
            percent->setObjectName(QLatin1String(kRows[r].percent));
            // Stays hidden unless m_bShowPercent is set.
            percent->hide();
            rows->addWidget(percent, r, 3);
        }

        auto* noneRow = new QHBoxLayout;
        outer->addLayout(noneRow);
        auto* none = new QCheckBox(tr("None"), widget);
        none->setObjectName(QStringLiteral("none"));
        noneRow->addWidget(none);
        SetControlID(none, CDynaChunkPropDlg::kNoneId, kKindCheckBox);
        noneRow->addStretch();
        auto* backToDefault = new QPushButton(tr("Back to default"), widget);
        backToDefault->setObjectName(QStringLiteral("btnDefault"));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press this one instead of OK.
        backToDefault->setAutoDefault(false);
        noneRow->addWidget(backToDefault);
        SetControlID(backToDefault, CDynaChunkPropDlg::kBackToDefaultId, kKindButton);

        auto* nameRow = new QHBoxLayout;
        outer->addLayout(nameRow);
        auto* uncommon = new QLabel(tr("Uncommon name:"), widget);
        uncommon->setObjectName(QStringLiteral("uncommonLabel"));
        nameRow->addWidget(uncommon);
        SetControlID(uncommon, CDynaChunkPropDlg::kUncommonLabelId, kKindStatic);
        auto* name = new QLineEdit(widget);
        name->setObjectName(QStringLiteral("edit1"));
        nameRow->addWidget(name, 1);
        SetControlID(name, CDynaChunkPropDlg::kNameId, kKindEdit);
        auto* hint = new QLabel(tr("(leave empty for default)"), widget);
        hint->setObjectName(QStringLiteral("uncommonLabel2"));
        outer->addWidget(hint);
        SetControlID(hint, CDynaChunkPropDlg::kNameHintId, kKindStatic);

        // The text is a placeholder that OnInitDialog replaces with m_strApplyToAllText.
        auto* applyToAll = new QCheckBox(tr("Check1"), widget);
        applyToAll->setObjectName(QStringLiteral("check1"));
        outer->addWidget(applyToAll);
        SetControlID(applyToAll, CDynaChunkPropDlg::kApplyToAllId, kKindCheckBox);
        auto* futureRow = new QHBoxLayout;
        outer->addLayout(futureRow);
        auto* future = new QCheckBox(tr("Apply these settings for all future files?"), widget);
        future->setObjectName(QStringLiteral("applyToLib"));
        futureRow->addWidget(future);
        SetControlID(future, CDynaChunkPropDlg::kFutureFilesId, kKindCheckBox);
        futureRow->addStretch();
        auto* reset = new QPushButton(tr("Reset Defaults"), widget);
        reset->setObjectName(QStringLiteral("btnResetDefaults"));
        reset->setAutoDefault(false);
        futureRow->addWidget(reset);
        SetControlID(reset, CDynaChunkPropDlg::kResetDefaultsId, kKindButton);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        outer->addWidget(box);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    }
};

// Null while the dialog has no widget, or when no child has both this name and this type. The
// search covers nested children, so the layout may change as long as the names stay.
template <class Widget>
Widget* DynaChunkChild(const CWnd& dialog, const char* name)
{
    QWidget* widget = dialog.HandleWidget();
    return widget ? widget->findChild<Widget*>(QLatin1String(name)) : nullptr;
}

void DynaChunkShow(CWnd& dialog, int id, bool show)
{
    if (CWnd* control = dialog.GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

IMPLEMENT_DYNAMIC(CDynaChunkPropDlg, CDialog)

CDynaChunkPropDlg::CDynaChunkPropDlg() : CDialog(kTemplateId, nullptr), m_strNoneText(GetTextTableEntry(kIdsNone))
{
    // The owner is looked up when the factory runs, not at construction; without one the dialog
    // gets no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new DynaChunkPropForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

QSlider* CDynaChunkPropDlg::Slider(bool end) const
{
    return DynaChunkChild<QSlider>(*this, end ? "slider2" : "slider1");
}

JXQtSpinBox* CDynaChunkPropDlg::Spin(bool end) const
{
    return DynaChunkChild<JXQtSpinBox>(*this, end ? "spinBoxEnd" : "spinBoxStart");
}

// A row's slider and spin box have a member each, and nothing here makes them agree. Handlers set
// both before they write, or the two controls of a row would show different numbers.
void CDynaChunkPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kStartLabelId, m_strStartLabel);
    DDX_Text(pDX, kEndLabelId, m_strEndLabel);
    DDX_Slider(pDX, kStartSliderId, m_nStart);
    DDX_Slider(pDX, kEndSliderId, m_nEnd);
    DDX_SpinValue(pDX, Spin(false), m_nStartSpin);
    DDX_SpinValue(pDX, Spin(true), m_nEndSpin);
    DDX_Check(pDX, kNoneId, m_nNone);
    DDX_Check(pDX, kApplyToAllId, m_nApplyToAll);
    DDX_Check(pDX, kFutureFilesId, m_nFutureFiles);
    DDX_Text(pDX, kNameId, m_strName);
}

BOOL CDynaChunkPropDlg::OnInitDialog()
{
    // Ranges come before values: a Qt slider or spin box starts with a maximum of 99 and clamps
    // what it is given, so 120 in a range up to 200 would end as 99 if it were written first.
    for (bool end : {false, true})
        SetValuePairRange(Slider(end), Spin(end), m_nMinimum, m_nMaximum);
    // The caller needs to set only m_nStart and m_nEnd; whatever the spin members held is
    // overwritten.
    m_nStartSpin = m_nStart;
    m_nEndSpin = m_nEnd;
    CDialog::OnInitDialog();

    // Must run before the hiding below, so that a hidden row loses its percent sign even with
    // m_bShowPercent set.
    if (m_bShowPercent) {
        DynaChunkChild<QLabel>(*this, "labelStart")->show();
        DynaChunkChild<QLabel>(*this, "labelEnd")->show();
    }
    SetWindowText(m_strTitle);
    SetDlgItemText(kApplyToAllId, m_strApplyToAllText);
    if (m_bHideNone)
        DynaChunkShow(*this, kNoneId, false);
    else
        SetDlgItemText(kNoneId, m_strNoneText);
    // A hidden row keeps its label, which these configurations leave empty.
    if (m_bHideStart) {
        Slider(false)->hide();
        Spin(false)->hide();
        DynaChunkChild<QLabel>(*this, "labelStart")->hide();
    }
    if (m_bHideEnd) {
        Slider(true)->hide();
        Spin(true)->hide();
        DynaChunkChild<QLabel>(*this, "labelEnd")->hide();
    }
    if (!m_bShowName) {
        DynaChunkShow(*this, kNameId, false);
        DynaChunkShow(*this, kUncommonLabelId, false);
        DynaChunkShow(*this, kNameHintId, false);
    }
    DynaChunkShow(*this, kApplyToAllId, m_bShowApplyToAll);
    DynaChunkShow(*this, kFutureFilesId, m_bShowFutureFiles);
    DynaChunkShow(*this, kResetDefaultsId, m_bShowResetDefaults);
    // Fills the None box before ApplyNoneRule(), which reads the box and not the member.
    UpdateData(FALSE);
    if (!m_bHideNone)
        ApplyNoneRule();

    // Connected only now, so that filling the controls above does not run the handlers.
    for (bool end : {false, true}) {
        // The slider control reports the user's moves; its widget's own
        // value signal stays quiet for them.
        if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(end ? kEndSliderId : kStartSliderId)))
            QObject::connect(slider, &CSliderCtrl::sliderActionTriggered, this, [this, end] { OnSliderMoved(end); });
        QObject::connect(Spin(end), &QSpinBox::valueChanged, this, [this, end] { OnSpinChanged(end); });
    }
    if (auto* none = DynaChunkChild<QCheckBox>(*this, "none"))
        QObject::connect(none, &QCheckBox::toggled, this, [this] { ApplyNoneRule(); });
    if (auto* button = DynaChunkChild<QPushButton>(*this, "btnDefault"))
        QObject::connect(button, &QPushButton::clicked, this, [this] { OnBackToDefault(); });
    if (auto* button = DynaChunkChild<QPushButton>(*this, "btnResetDefaults"))
        QObject::connect(button, &QPushButton::clicked, this, [this] { OnResetDefaults(); });
    return TRUE;
}

// Reads the check box, not m_nNone, so it can run straight from the toggled signal with no
// exchange before it.
void CDynaChunkPropDlg::ApplyNoneRule()
{
    // Only the slider: the spin box stays open to typing.
    if (QSlider* slider = Slider(true))
        slider->setEnabled(IsDlgButtonChecked(kNoneId) == 0);
}

// Compares the slider members, so it needs a fresh UpdateData(TRUE). Equal values pass both rules.
// With m_bEndAtLeastStart a start of 80 and an end of 60 is broken; with m_bEndAtMostStart 60 and
// 80 is; with neither flag no pair is.
bool CDynaChunkPropDlg::OrderBroken() const
{
    return (m_bEndAtLeastStart && m_nStart > m_nEnd) || (m_bEndAtMostStart && m_nEnd > m_nStart);
}

// With m_bEndAtLeastStart and the values 40 and 60, dragging the start to 75 reads 75 and 60,
// which is broken, so the end becomes 75 as well. Both spin members then take the slider values
// before everything is written back.
void CDynaChunkPropDlg::OnSliderMoved(bool endMoved)
{
    UpdateData(TRUE);
    // The slider that was not moved follows the one that was.
    if (OrderBroken()) {
        if (endMoved)
            m_nStart = m_nEnd;
        else
            m_nEnd = m_nStart;
    }
    m_nStartSpin = m_nStart;
    m_nEndSpin = m_nEnd;
    UpdateData(FALSE);
}

void CDynaChunkPropDlg::OnSpinChanged(bool endChanged)
{
    JXQtSpinBox* spin = Spin(endChanged);
    QSlider* slider = Slider(endChanged);
    if (!spin || !slider)
        return;
    {
        // The slider has to take the new value before the exchange, because the spin members are
        // refilled from the slider members below. With the slider still at 50, a 90 typed in the
        // box would be read as 50 and written back over the typing.
        const QSignalBlocker quiet(slider);
        slider->setValue(spin->value());
    }
    UpdateData(TRUE);
    if (OrderBroken()) {
        if (endChanged)
            m_nStart = m_nEnd;
        else
            m_nEnd = m_nStart;
    }
    m_nStartSpin = m_nStart;
    m_nEndSpin = m_nEnd;
    UpdateData(FALSE);
}

// Takes the values from the m_nDefault members, which OnResetDefaults may have changed. With a
// default of 40 and a factory value of 20, this button gives 40, but 20 once Reset Defaults has
// been pressed.
void CDynaChunkPropDlg::OnBackToDefault()
{
    // The apply-to-all and future-files boxes keep what the user set.
    UpdateData(TRUE);
    m_nStart = m_nStartSpin = m_nDefaultStart;
    m_nEnd = m_nEndSpin = m_nDefaultEnd;
    if (!m_bHideNone)
        m_nNone = m_bDefaultNone ? 1 : 0;
    UpdateData(FALSE);
    if (!m_bHideNone)
        ApplyNoneRule();
}

// Touches no control: the sliders keep their values until the user presses Back to default.
// m_bResetPressed is how the caller learns of it.
void CDynaChunkPropDlg::OnResetDefaults()
{
    // Only the defaults change; the caller writes them after OK.
    m_nDefaultStart = m_nFactoryStart;
    m_nDefaultEnd = m_nFactoryEnd;
    if (!m_bHideNone)
        m_bDefaultNone = m_bFactoryNone;
    m_bResetPressed = true;
}

void CDynaChunkPropDlg::OnOK()
{
    // A failed exchange leaves the dialog open with nothing trimmed.
    if (!UpdateData(TRUE))
        return;
    m_strName.TrimLeft();
    m_strName.TrimRight();
    // Puts the trimmed name back in its box, since the MFC base OnOK reads the controls once more
    // and would bring the spaces back. A name of blanks alone ends up empty, which the form's hint
    // describes as the default.
    UpdateData(FALSE);
    CDialog::OnOK();
}

} // namespace jx
