/*
 * Builds the tempo form in Qt and keeps its field, slider, beat list and preview in step with
 * three members. Each change ends in OnTempoEdited, which reads the field back within its limits,
 * moves the slider and repaints the preview; the slider and the beat list get there by writing the
 * field first. The handlers do nothing until OnInitDialog has found the controls and set
 * m_bControlsReady. Signals are connected only after the first values are in place, so filling the
 * form does not set off the handlers.
 */
#include "CTempoDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/CComboBox.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Items/ITempoChange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdint>

namespace jx {

namespace {

// Combo item data: dots x 256 + note value code.
constexpr int kTempoItemData[] = {5, 4, 260, 3};
// Index of "quarter" in the item data above and in the combo's texts; the two lists must keep the
// same order.
constexpr int kTempoQuarterItem = 1;
// Slider positions are tempo / 10, so 3 to 20 covers 30 to 200, the same limits as kMinimumTempo
// and kMaximumTempo.
constexpr int kTempoSliderMinimum = 3;
constexpr int kTempoSliderMaximum = 20;

// Creates the widgets and gives them the control IDs through which the dialog code finds them with
// GetDlgItem and DDX_Control.
class TempoForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTempoDlg", text); };
        widget->setObjectName(QStringLiteral("CTempoDlg"));
        widget->resize(584, 175);
        widget->setWindowTitle(tr("Tempo"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout_2"));

        auto* preview = new JXQtPaintFrame(widget);
        preview->setObjectName(QStringLiteral("paintFrame"));
        preview->setStyleSheet(QStringLiteral("background: rgb(238, 238, 236)"));
        preview->setFrameShape(QFrame::Panel);
        preview->setFrameShadow(QFrame::Sunken);
        grid->addWidget(preview, 0, 4, 5, 1);
        SetControlID(preview, CTempoDlg::kPreviewId, kKindStatic);

        auto* sliderFrame = new QFrame(widget);
        sliderFrame->setObjectName(QStringLiteral("frame_2"));
        sliderFrame->setFrameShape(QFrame::Panel);
        sliderFrame->setFrameShadow(QFrame::Sunken);
        grid->addWidget(sliderFrame, 1, 0, 1, 4);
        auto* row = new QHBoxLayout(sliderFrame);
        row->setObjectName(QStringLiteral("horizontalLayout"));
        auto* inner = new QGridLayout;
        inner->setObjectName(QStringLiteral("gridLayout"));
        inner->setVerticalSpacing(0);
        row->addLayout(inner);
        auto* slider = new QSlider(Qt::Horizontal, sliderFrame);
        slider->setObjectName(QStringLiteral("slider"));
        slider->setRange(kTempoSliderMinimum, kTempoSliderMaximum);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setValue(12);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumWidth(320);
        inner->addWidget(slider, 0, 0, 1, 18);
        SetControlID(slider, CTempoDlg::kSliderId, kKindSlider);
        // One column for each slider position, 20 - 3 + 1 = 18, which is also the slider's column
        // span. Five of them carry a number (30, 50, 100, 150, 200); the others get an empty label
        // that holds the column.
        for (int column = 0; column < 18; ++column) {
            const int step = column + kTempoSliderMinimum;
            const bool named = step == 3 || step == 5 || step == 10 || step == 15 || step == 20;
            auto* label = new QLabel(named ? QString::number(step * 10) : QString(), sliderFrame);
            label->setObjectName(column == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(column + 1));
            label->setAlignment(Qt::AlignHCenter);
            inner->addWidget(label, 1, column);
        }

        auto* tempoLabel = new QLabel(tr("Tempo value"), widget);
        tempoLabel->setObjectName(QStringLiteral("label_19"));
        grid->addWidget(tempoLabel, 2, 0);
        auto* spin = new JXQtSpinBox(widget);
        spin->setObjectName(QStringLiteral("spinBox"));
        spin->setRange(CTempoDlg::kMinimumTempo, CTempoDlg::kMaximumTempo);
        spin->setValue(120);
        grid->addWidget(spin, 2, 2);
        // The spin box and its inner edit have separate IDs: the tempo is read and written through
        // the edit, while the range is set on the spin box.
        SetControlID(spin->GetEdit(), CTempoDlg::kTempoEditId, kKindEdit);
        SetControlID(spin, CTempoDlg::kSpinId, kKindSpin);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setOrientation(Qt::Vertical);
        grid->addWidget(box, 2, 3, 2, 1);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);

        auto* baseLabel = new QLabel(tr("Base note"), widget);
        baseLabel->setObjectName(QStringLiteral("label_20"));
        grid->addWidget(baseLabel, 3, 0);
        auto* combo = new QComboBox(widget);
        combo->setObjectName(QStringLiteral("comboBox"));
        combo->addItems({tr("eighth"), tr("quarter"), tr("dotted quarter"), tr("half")});
        grid->addWidget(combo, 3, 1, 1, 2);
        SetControlID(combo, CTempoDlg::kBaseNoteId, kKindComboBox);

        auto* visibility = new QCheckBox(tr("Metronome Mark Visibility"), widget);
        visibility->setObjectName(QStringLiteral("checkBox"));
        grid->addWidget(visibility, 5, 4);
        SetControlID(visibility, CTempoDlg::kVisibilityId, kKindCheckBox);
    }
};

// The nearest whole tempo to tempo x before / after, an exact half going
// down: 41 dotted quarters are 61 quarters.
int TempoForBeat(int tempo, std::int64_t before, std::int64_t after)
{
    // A duration of zero or less gives no ratio, so the tempo stays as it is; this also keeps the
    // division below from dividing by zero.
    if (after <= 0 || tempo <= 0 || before <= 0)
        return tempo;
    // Adding after - 1 before dividing by 2 * after rounds to the nearest number with halves going
    // down. In eighths, 41 dotted quarters to quarters is (2 * 41 * 3 + 2 - 1) / 4 = 247 / 4 = 61,
    // where the exact value is 61.5.
    return static_cast<int>((2 * tempo * before + after - 1) / (2 * after));
}

CComboBox* TempoCombo(CWnd& dialog)
{
    return dynamic_cast<CComboBox*>(dialog.GetDlgItem(CTempoDlg::kBaseNoteId));
}

} // namespace

IMPLEMENT_DYNAMIC(CTempoDlg, CDialog)

CTempoDlg::CTempoDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The parent is looked up when the factory runs, not when the dialog object is constructed.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TempoForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CTempoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Data exchange can run more than once, but the controls are bound only the first time, while
    // the preview has no widget yet.
    if (m_preview.HandleWidget() == nullptr) {
        DDX_Control(pDX, kPreviewId, m_preview);
        DDX_Control(pDX, kSliderId, m_slider);
        DDX_Control(pDX, kSpinId, m_spin);
    }
}

BOOL CTempoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CComboBox* combo = TempoCombo(*this);
    // The item data is set only when the combo has as many items as kTempoItemData has entries.
    if (combo && combo->GetCount() == 4)
        for (int i = 0; i < 4; ++i)
            combo->SetItemData(i, static_cast<DWORD_PTR>(kTempoItemData[i]));
    m_spin.SetRange32(kMinimumTempo, kMaximumTempo);
    m_spin.SetBuddy(GetDlgItem(kTempoEditId));
    m_slider.SetRange(kTempoSliderMinimum, kTempoSliderMaximum, FALSE);
    // Must be set before SelectBaseNoteItem and OnTempoEdited, since both return early without it.
    m_bControlsReady = GetDlgItem(kVisibilityId) && GetDlgItem(kTempoEditId) && combo;
    if (SelectBaseNoteItem(FALSE)) {
        if (GetDlgItemInt(kTempoEditId) != m_nTempo)
            SetDlgItemInt(kTempoEditId, static_cast<UINT>(m_nTempo));
        UpdatePreview();
    }
    // Reads the field back, so a starting tempo outside 30 to 200 is brought into range and the
    // slider gets its position.
    OnTempoEdited();

    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kTempoEditId)->HandleWidget())) {
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnTempoEdited(); });
        // The field's text as typed, an unfinished number too, reaches the
        // edit the dialog reads; the spin box itself passes on only numbers
        // within its range.
        auto* spin = dynamic_cast<JXQtSpinBox*>(m_spin.HandleWidget());
        // The inner edit itself is left out. The text comparison avoids setting the same text
        // again.
        for (QLineEdit* typed : spin ? spin->findChildren<QLineEdit*>() : QList<QLineEdit*>())
            if (typed != edit)
                QObject::connect(typed, &QLineEdit::textChanged, edit, [edit](const QString& text) {
                    if (edit->text() != text)
                        edit->setText(text);
                });
    }
    if (auto* items = combo ? qobject_cast<QComboBox*>(combo->HandleWidget()) : nullptr)
        QObject::connect(items, &QComboBox::currentIndexChanged, this, [this] { OnBaseNoteChanged(); });
    QObject::connect(&m_slider, &CSliderCtrl::sliderActionTriggered, this,
                     [this](UINT, UINT position, CSliderCtrl*) { OnSliderAction(position); });
    SetSizing(kSizingFixed, kSizingFixed);
    return TRUE;
}

BOOL CTempoDlg::SelectBaseNoteItem(BOOL read)
{
    if (!m_bControlsReady)
        return FALSE;
    CComboBox* combo = TempoCombo(*this);
    if (read) {
        // Undoes the packing: 260 gives note value 260 & 15 = 4 and 260 >> 8 = 1 dot.
        const int data = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
        m_nBaseNote = data & 0x0F;
        m_nDots = data >> 8;
        return TRUE;
    }
    const int wanted = m_nDots * 256 + m_nBaseNote;
    int item = kTempoQuarterItem;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == wanted)
            item = i;
    // Choosing the item from code must not run OnBaseNoteChanged, which would convert the tempo as
    // if the user had changed the beat.
    const QSignalBlocker quiet(combo->HandleWidget());
    combo->SetCurSel(item);
    return TRUE;
}

void CTempoDlg::UpdatePreview()
{
    m_preview.m_nBaseNote = m_nBaseNote;
    m_preview.m_nDots = m_nDots;
    m_preview.m_nTempo = m_nTempo;
    if (m_preview.HandleWidget())
        m_preview.Invalidate();
}

// A half-typed "1" counts as 30 and "999" as 200, while the text in the field is not changed.
int CTempoDlg::ReadTempo()
{
    return std::clamp(GetDlgItemInt(kTempoEditId), kMinimumTempo, kMaximumTempo);
}

void CTempoDlg::OnTempoEdited()
{
    if (!m_bControlsReady)
        return;
    // The field itself is left as typed: an unfinished number stays.
    m_nTempo = ReadTempo();
    if (m_slider.HandleWidget()) {
        // Rounds to the nearest ten, with fives going up: 64 gives position 6 and 65 gives 7.
        const int step = (m_nTempo + 5) / 10;
        if (m_slider.GetPos() != step)
            m_slider.SetPos(step);
        UpdatePreview();
    }
}

void CTempoDlg::OnBaseNoteChanged()
{
    if (!m_bControlsReady)
        return;
    // The old duration has to be taken before SelectBaseNoteItem overwrites the members with the
    // new beat.
    const std::int64_t before = NoteValueDuration(m_nBaseNote, m_nDots);
    SelectBaseNoteItem(TRUE);
    const std::int64_t after = NoteValueDuration(m_nBaseNote, m_nDots);
    // The music keeps its speed: 120 quarters are 80 dotted quarters.
    m_nTempo = TempoForBeat(m_nTempo, before, after);
    // The converted tempo may leave the range: 120 quarters would be 240 eighths, so the field
    // gets 200. The call below then takes that number into m_nTempo, and it runs even when the
    // field's text did not change and no signal came.
    SetDlgItemInt(kTempoEditId, static_cast<UINT>(std::clamp(m_nTempo, kMinimumTempo, kMaximumTempo)));
    OnTempoEdited();
}

// Positions 3 to 20 write 30 to 200, so reading the field back does not alter the number.
void CTempoDlg::OnSliderAction(UINT position)
{
    SetDlgItemInt(kTempoEditId, position * 10);
    OnTempoEdited();
}

void CTempoDlg::OnOK()
{
    if (!m_bControlsReady)
        return;
    // Beat and tempo are read from the controls once more before the dialog closes, so the caller
    // gets what they hold at that moment, with an unfinished number brought into range.
    SelectBaseNoteItem(TRUE);
    m_nTempo = ReadTempo();
    CDialog::OnOK();
}

} // namespace jx
