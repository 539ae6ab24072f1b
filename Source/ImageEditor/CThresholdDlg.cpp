/*
 * Builds and runs a dialog that picks a grey level from 0 to 255 on a slider and shows it as a
 * percentage. A form class creates the Qt widgets and gives them the control numbers through which
 * the dialog class reaches them. The threshold and the check box state live in public members: the
 * caller sets them before the dialog runs, data exchange copies them to the controls at start, and
 * OK or Preview copies them back. Preview also ends the dialog, with its own result code, after
 * storing the window's place so that a following dialog can open there.
 */
#include "CThresholdDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

// Lays out the widgets only. The slider's range, the hidden parts and the handlers are set later
// in OnInitDialog, which finds the slider and the button box by the object names given here, so a
// renamed object loses its wiring.
class ThresholdForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CThresholdDlg", text); };
        widget->setObjectName(QStringLiteral("CThresholdDlg"));
        widget->setWindowTitle(tr("Thresholding"));
        widget->setFixedSize(450, 300);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout_2"));

        auto* description = new QLabel(
            tr("This image was scanned and saved as a gray image and need to be converted to black and white."), widget);
        description->setObjectName(QStringLiteral("descriptionLabel"));
        description->setAlignment(Qt::AlignCenter);
        description->setWordWrap(true);
        SetControlID(description, CThresholdDlg::kDescriptionId, kKindStatic);
        grid->addWidget(description, 0, 0, 1, 3);
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0, 1, 3);

        auto* prompt = new QLabel(tr("Please select threshold level:"), widget);
        prompt->setObjectName(QStringLiteral("label"));
        prompt->setAlignment(Qt::AlignCenter);
        grid->addWidget(prompt, 2, 0, 1, 3);

        auto* sliderLayout = new QVBoxLayout;
        sliderLayout->setObjectName(QStringLiteral("verticalLayout"));
        sliderLayout->setContentsMargins(0, 10, 0, 10);
        auto* slider = new QSlider(Qt::Horizontal, widget);
        slider->setObjectName(QStringLiteral("slider"));
        SetControlID(slider, CThresholdDlg::kSliderId, kKindSlider);
        sliderLayout->addWidget(slider);
        grid->addLayout(sliderLayout, 3, 0, 1, 3);

        auto* lightest = new QLabel(tr("Lightest"), widget);
        lightest->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(lightest, 5, 0);
        auto* percent = new QLabel(tr("0%"), widget);
        percent->setObjectName(QStringLiteral("percentLabel"));
        percent->setAlignment(Qt::AlignCenter);
        SetControlID(percent, CThresholdDlg::kPercentId, kKindStatic);
        grid->addWidget(percent, 5, 1);
        auto* darkest = new QLabel(tr("Darkest"), widget);
        darkest->setObjectName(QStringLiteral("label_4"));
        darkest->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(darkest, 5, 2);
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0, 1, 3);

        auto* all = new QCheckBox(tr("Apply to all pages"), widget);
        all->setObjectName(QStringLiteral("applyToAllCheckBox"));
        SetControlID(all, CThresholdDlg::kApplyToAllId, kKindCheckBox);
        grid->addWidget(all, 7, 0, 1, 3);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        // The Preview button gets no control number, unlike OK and Cancel, so OnInitDialog
        // connects its click to OnPreview itself.
        box->button(QDialogButtonBox::Apply)->setText(tr("Preview"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 8, 0, 1, 3);
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CThresholdDlg, CDialog)

CThresholdDlg::CThresholdDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // Equal left and right edges mean that no place has been stored yet, which OnInitDialog tests
    // before it moves the window.
    windowRect.SetRectEmpty();
    // The form is built when the factory is called, not here, so the owner is worked out from the
    // parent at that time.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new ThresholdForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CString CThresholdDlg::PercentText(int level)
{
    CString text;
    // The cast drops the fraction: 127 gives 49.8 and shows 49%, 128 gives 50.2 and shows 50%.
    text.Format("%d%%", static_cast<int>(level * 100.0 / 255));
    return text;
}

void CThresholdDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Slider(pDX, kSliderId, threshold);
    DDX_Check(pDX, kApplyToAllId, applyToAll);
}

BOOL CThresholdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (windowRect.right != windowRect.left)
        MoveWindow(&windowRect);
    if (!showDescription)
        if (CWnd* description = GetDlgItem(kDescriptionId))
            description->ShowWindow(SW_HIDE);
    // Hiding leaves the check box in place, so DoDataExchange still carries applyToAll through it
    // and the member keeps the value the caller set.
    if (!showApplyToAll)
        if (CWnd* all = GetDlgItem(kApplyToAllId))
            all->ShowWindow(SW_HIDE);
    auto* slider = m_pWindowWidget->findChild<QSlider*>(QStringLiteral("slider"));
    if (slider != nullptr) {
        // The range has to be set before UpdateData below fills in the threshold. A QSlider starts
        // with a range of 0 to 99 and would cut a level of 180 down to 99.
        slider->setRange(0, 255);
        // Fired before the slider moves: the position it is moving to.
        QObject::connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider](int action) {
            const bool dragging = action == QAbstractSlider::SliderMove;
            OnHScroll(dragging ? SB_THUMBTRACK : SB_LINEDOWN, static_cast<UINT>(slider->sliderPosition()), nullptr);
        });
    }
    if (auto* preview = m_pWindowWidget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        QObject::connect(preview->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
                         [this] { OnPreview(); });
    UpdateData(FALSE);
    // A value set from code does not emit actionTriggered, so the label is filled here for the
    // first time.
    ShowPercent(threshold);
    return TRUE;
}

void CThresholdDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    auto* slider = m_pWindowWidget != nullptr ? m_pWindowWidget->findChild<QSlider*>(QStringLiteral("slider")) : nullptr;
    if (slider == nullptr)
        return;
    // Only the two thumb codes bring a position in nPos. For other codes the slider is asked for
    // the position it is moving to.
    const bool thumb = nSBCode == SB_THUMBPOSITION || nSBCode == SB_THUMBTRACK;
    ShowPercent(thumb ? static_cast<int>(nPos) : slider->sliderPosition());
}

void CThresholdDlg::OnPreview()
{
    // The controls are read into the members first, because the caller takes the threshold from
    // the object after the dialog has ended. If the exchange fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    // The rectangle is taken while the window is still up, before EndDialog.
    GetWindowRect(&windowRect);
    EndDialog(kPreviewResult);
}

void CThresholdDlg::ShowPercent(int level) { SetDlgItemText(kPercentId, PercentText(level)); }

int RunThresholdDialog(int initialLevel)
{
    CThresholdDlg dialog;
    dialog.showApplyToAll = FALSE;
    dialog.threshold = initialLevel;
    // Preview also writes the slider's level into threshold, so the member counts only when the
    // result is IDOK.
    return dialog.DoModal() == IDOK ? dialog.threshold : initialLevel;
}

} // namespace jx
