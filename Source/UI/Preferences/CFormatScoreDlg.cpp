/*
 * Shows a window with five formatting actions and moves its values between Qt widgets and the
 * dialog's members through MFC-style data exchange. The form gives its widgets numeric control
 * ids, and the exchange and the enabling code find the controls by those ids. The members are the
 * shared state: a handler reads the controls into them first, then changes them, writes them back
 * or enables controls from them. OnInitDialog runs its base first, because that exchange attaches
 * the two spin members it goes on to set up. The optimal scale is not worked out here but taken
 * from a member.
 */
#include "CFormatScoreDlg.h"

#include "CDataExchange.h"
#include "Commands/JXQtActionManager.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

namespace {

using FormatIds = CFormatScoreDlg;

// Lays out the widgets and tags them with ids. It connects no signals; the dialog does that in
// OnInitDialog, once the controls can be looked up.
class FormatScoreForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The translation context is this literal and not a class name taken by Qt, so a
        // translation filed under another context is not found and the English text shows.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CFormatScoreDlg", text); };
        widget->setObjectName(QStringLiteral("CFormatScoreDlg"));
        widget->setWindowTitle(tr("Format Score"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // A box spans columns 0 to 3 and leaves column 4 of its row free; in row 4 the measures
        // spin box takes that place.
        const auto check = [&](const char* name, int id, const char* text, int row) {
            auto* box = new QCheckBox(tr(text), widget);
            box->setObjectName(QLatin1String(name));
            grid->addWidget(box, row, 0, 1, 4);
            SetControlID(box, id, kKindCheckBox);
        };
        const auto label = [&](const char* name, int id, const char* text, int row, int column) {
            auto* item = new QLabel(tr(text), widget);
            item->setObjectName(QLatin1String(name));
            grid->addWidget(item, row, column);
            SetControlID(item, id, kKindStatic);
        };
        // One widget answers to two ids: the spin id serves the range and position, the edit id
        // the text that DoDataExchange moves and the enabling of the field.
        const auto spin = [&](const char* name, int spinId, int editId, int row, int column) {
            auto* box = new JXQtSpinBox(widget);
            box->setObjectName(QLatin1String(name));
            grid->addWidget(box, row, column);
            SetControlID(box, spinId, kKindSpin);
            SetControlID(box->GetEdit(), editId, kKindEdit);
        };
        // The edit goes in column 2, between its label in column 0 and its unit in column 4.
        const auto edit = [&](const char* name, int id, int row) {
            auto* line = new QLineEdit(widget);
            line->setObjectName(QLatin1String(name));
            grid->addWidget(line, row, 2);
            SetControlID(line, id, kKindEdit);
        };

        check("checkBoxScaleScore", FormatIds::kScaleScoreId, "Scale entire score", 2);
        auto* optimal = new QPushButton(tr("Find Optimal"), widget);
        optimal->setObjectName(QStringLiteral("btnFingOptimal"));
        grid->addWidget(optimal, 3, 1);
        SetControlID(optimal, FormatIds::kFindOptimalId, kKindButton);
        spin("spinBoxScale", FormatIds::kScaleSpinId, FormatIds::kScaleEditId, 3, 3);
        label("labelPercent", FormatIds::kPercentLabelId, "%", 3, 4);
        check("checkBoxNumOfMeasures", FormatIds::kSetMeasuresId, "Set num of measures per system to", 4);
        spin("spinBoxMeasures", FormatIds::kMeasuresSpinId, FormatIds::kMeasuresEditId, 4, 4);
        check("checkBoxSetupIndents", FormatIds::kSetupIndentsId, "Setup indents", 5);
        label("labelIndent", FormatIds::kIndentLabelId, "Indent of first system:", 6, 0);
        edit("lineEditIndent", FormatIds::kIndentEditId, 6);
        // "inches" is only the text the label is built with. The first exchange towards the
        // controls replaces it, and the three other unit labels, with m_strUnit.
        label("labelUnitIndent", FormatIds::kUnitLabelIds[0], "inches", 6, 4);
        check("checkBoxSetupSpacing", FormatIds::kSetupSpacingId, "Setup spacing", 7);
        label("labelOverStaff", FormatIds::kOverStaffLabelId, "Over staff:", 8, 0);
        edit("lineEditOverStaff", FormatIds::kOverStaffEditId, 8);
        label("labelUnitOverStaff", FormatIds::kUnitLabelIds[1], "inches", 8, 4);
        label("labelBelowStaff", FormatIds::kBelowStaffLabelId, "Below staff:", 9, 0);
        edit("lineEditBelowStaff", FormatIds::kBelowStaffEditId, 9);
        label("labelUnitBelowStaff", FormatIds::kUnitLabelIds[2], "inches", 9, 4);
        label("labelBetweenSystems", FormatIds::kBetweenSystemsLabelId, "Between systems:", 10, 0);
        edit("lineEditBetweenSystems", FormatIds::kBetweenSystemsEditId, 10);
        label("labelUnitBetweenSystems", FormatIds::kUnitLabelIds[3], "inches", 10, 4);

        auto* row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("horizontalLayout"));
        row->addStretch();
        auto* pageSetup = new QPushButton(tr("Open Page Setup"), widget);
        pageSetup->setObjectName(QStringLiteral("btnOpenPageSetup"));
        SetControlID(pageSetup, FormatIds::kOpenPageSetupId, kKindButton);
        row->addWidget(pageSetup);
        auto* fit = new QPushButton(tr("Fit to page"), widget);
        // This button gets no control id, so OnInitDialog finds it by this object name. Changing
        // the name here alone would leave the button without its handler.
        fit->setObjectName(QStringLiteral("btnFitToPage"));
        row->addWidget(fit);
        row->addStretch();
        grid->addLayout(row, 12, 0, 1, 5);
        check("checkBoxApplyPunctuation", FormatIds::kPunctuationId, "Apply punctuation", 14);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(box, 15, 0, 1, 5);
        // OK and Cancel are known to the dialog by the standard ids; no click handler is connected
        // for them here.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CFormatScoreDlg, CDialog)

CFormatScoreDlg::CFormatScoreDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The owner is looked up when the factory runs, not when the dialog object is constructed.
    // Without an owner the window gets a null parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new FormatScoreForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CFormatScoreDlg::~CFormatScoreDlg() = default;

// Serves both directions: UpdateData(TRUE) copies controls to members, UpdateData(FALSE) members
// to controls. A FALSE pass therefore overwrites anything typed since the last TRUE pass.
void CFormatScoreDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kMeasuresEditId, m_nMeasuresPerSystem);
    DDX_Check(pDX, kSetMeasuresId, m_bSetMeasures);
    DDX_Check(pDX, kPunctuationId, m_bApplyPunctuation);
    DDX_Check(pDX, kSetupIndentsId, m_bSetupIndents);
    DDX_Check(pDX, kSetupSpacingId, m_bSetupSpacing);
    DDX_Check(pDX, kScaleScoreId, m_bScaleScore);
    // The unit is only shown, never read back.
    if (!pDX->m_bSaveAndValidate)
        for (int id : kUnitLabelIds)
            DDX_Text(pDX, id, m_strUnit);
    // Distances cross as they stand, with no conversion. The unit text is just a label, so whoever
    // changes m_strUnit must also convert these four numbers.
    DDX_Text(pDX, kBetweenSystemsEditId, m_dBetweenSystems);
    DDX_Text(pDX, kBelowStaffEditId, m_dBelowStaff);
    DDX_Text(pDX, kOverStaffEditId, m_dOverStaff);
    DDX_Text(pDX, kIndentEditId, m_dIndent);
    DDX_Text(pDX, kScaleEditId, m_nScalePercent);
    // This function runs again at each UpdateData, but a spin member may be attached only once,
    // hence the test for an existing window.
    if (m_measuresSpin.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kMeasuresSpinId, m_measuresSpin);
    if (m_scaleSpin.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kScaleSpinId, m_scaleSpin);
}

BOOL CFormatScoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Both ends belong to the range: 1 to 10 measures in a system, and below 10 to 300 percent for
    // the scale.
    m_measuresSpin.SetRange32(1, kMaxMeasuresPerSystem);
    m_scaleSpin.SetRange32(10, 300);
    UpdateEnableStates();
    m_measuresSpin.SetBuddy(GetDlgItem(kMeasuresEditId));
    m_scaleSpin.SetBuddy(GetDlgItem(kScaleEditId));
    // The numbers were written before the spin boxes had their ranges.
    m_measuresSpin.SetPos(m_nMeasuresPerSystem);
    m_scaleSpin.SetPos(m_nScalePercent);

    // Connected after the members have been written to the boxes, so the initial ticks do not call
    // OnActionToggled. The window widget is the context object, so the connections end with it.
    for (int id : {kSetMeasuresId, kPunctuationId, kSetupIndentsId, kSetupSpacingId, kScaleScoreId})
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(box, &QCheckBox::toggled, m_pWindowWidget, [this] { OnActionToggled(); });
    if (auto* optimal = qobject_cast<QPushButton*>(GetDlgItem(kFindOptimalId)->HandleWidget()))
        QObject::connect(optimal, &QPushButton::clicked, m_pWindowWidget, [this] { OnFindOptimal(); });
    if (auto* pageSetup = qobject_cast<QPushButton*>(GetDlgItem(kOpenPageSetupId)->HandleWidget()))
        QObject::connect(pageSetup, &QPushButton::clicked, m_pWindowWidget, [this] { OnOpenPageSetup(); });
    if (auto* fit = m_pWindowWidget->findChild<QPushButton*>(QStringLiteral("btnFitToPage")))
        QObject::connect(fit, &QPushButton::clicked, m_pWindowWidget, [this] { OnFitToPage(); });
    SetSizing(kSizingFixed, kSizingFixed);
    return TRUE;
}

void CFormatScoreDlg::OnActionToggled()
{
    // UpdateEnableStates looks at the members and not at the boxes, so the new tick has to be read
    // first.
    UpdateData(TRUE);
    UpdateEnableStates();
}

void CFormatScoreDlg::UpdateEnableStates()
{
    // Takes the ids that depend on one box and that box's member; an id without a control is
    // skipped. Punctuation has no dependent controls and so no call below.
    const auto enable = [this](std::initializer_list<int> ids, int on) {
        for (int id : ids)
            if (CWnd* item = GetDlgItem(id))
                item->EnableWindow(on != 0);
    };
    enable({kMeasuresEditId, kMeasuresSpinId}, m_bSetMeasures);
    enable({kIndentEditId, kIndentLabelId, kUnitLabelIds[0]}, m_bSetupIndents);
    enable({kOverStaffEditId, kBelowStaffEditId, kBetweenSystemsEditId, kOverStaffLabelId, kBelowStaffLabelId,
            kBetweenSystemsLabelId, kUnitLabelIds[1], kUnitLabelIds[2], kUnitLabelIds[3]},
           m_bSetupSpacing);
    enable({kScaleEditId, kScaleSpinId, kFindOptimalId, kPercentLabelId}, m_bScaleScore);
}

void CFormatScoreDlg::OnFindOptimal()
{
    // A field that does not read keeps what the user typed.
    if (!UpdateData(TRUE))
        return;
    // With an optimal percent of 85 the member becomes 85, and the FALSE pass puts it in the
    // field. The other fields are rewritten with the values just read, so they keep the user's
    // entries.
    m_nScalePercent = m_nOptimalScalePercent;
    UpdateData(FALSE);
    // The spin box is set as well, so that the next arrow step starts from the new percent.
    m_scaleSpin.SetPos(m_nScalePercent);
}

void CFormatScoreDlg::OnFitToPage()
{
    // Ticked before OnFindOptimal, whose first step reads the boxes: m_bScaleScore then becomes 1
    // and the write back keeps the tick. If a field does not read, the tick stays but the percent
    // is not replaced.
    CheckDlgButton(kScaleScoreId, BST_CHECKED);
    OnFindOptimal();
    // Enables the scale controls from the member that OnFindOptimal has just read, without relying
    // on the toggled signal.
    UpdateEnableStates();
}

void CFormatScoreDlg::OnOpenPageSetup()
{
    // Posted: the page setup opens once this dialog's loop has ended.
    JXQtActionManager::Instance()->PostCommand(kPageSetupCommand);
    // Ends the dialog without a TRUE pass, so entries made since the last one do not reach the
    // members.
    EndDialog(IDCANCEL);
}

} // namespace jx
