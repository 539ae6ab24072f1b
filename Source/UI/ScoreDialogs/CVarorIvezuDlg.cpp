/*
 * Builds a form of unify options, some of them depending on a check box above, and keeps the
 * dialog's members in step with it. The constructor's factory creates the widgets and connects the
 * clicks; OnInitDialog fills the form and sets the first enabling. A click on a box with
 * dependents reads the whole form into m_options, and UpdateEnabling works from those members
 * rather than from the widgets. The do-not-launch flag stays outside the data exchange and has its
 * own path in and out. Members therefore change at a click, before OK is pressed.
 */
#include "CVarorIvezuDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtUI.h"
#include "SymbolPropertyForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace jx {

IMPLEMENT_DYNAMIC(CVarorIvezuDlg, CDialog)

namespace {

constexpr int kUnifyIndent = 20;

class VarorIvezuForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CVarorIvezuDlg", 493, 655, "Raziv Ozara");
        auto* column = new QVBoxLayout(widget);
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setSpacing(15);
        // Options that belong to a box stand indented under it.
        const auto indented = [&](const char* outer, const char* inner) {
            auto* row = new QHBoxLayout;
            row->setObjectName(QString::fromLatin1(outer));
            row->addSpacing(kUnifyIndent);
            auto* options = new QVBoxLayout;
            options->setObjectName(QString::fromLatin1(inner));
            row->addLayout(options);
            // The row joins the column while still empty, so its place is fixed by when this
            // helper is called; the caller fills the returned layout afterwards.
            column->addLayout(row);
            return options;
        };
        // Only the leading button gets a control ID, and its kind marks it as standing for the
        // whole group. The second button is reached through the QButtonGroup alone.
        const auto radioPair = [&](QVBoxLayout* into, const char* group, const char* firstName, const char* first,
                                   const char* secondName, const char* second, int id) {
            auto* buttons = new QButtonGroup(widget);
            buttons->setObjectName(QString::fromLatin1(group));
            auto* leading = new JXQtRadioButtonG(form.Tr(first), widget);
            leading->setObjectName(QString::fromLatin1(firstName));
            SetControlID(leading, id, kKindGroupRadioButton);
            auto* other = new QRadioButton(form.Tr(second), widget);
            other->setObjectName(QString::fromLatin1(secondName));
            // The group ids number the choices from 0, so for the key basis 0 is the topmost staff
            // line and 1 the first measure. Swapping the buttons would change the meaning of
            // stored values.
            buttons->addButton(leading, 0);
            buttons->addButton(other, 1);
            into->addWidget(leading);
            into->addWidget(other);
        };

        column->addWidget(form.Check(widget, "unifyKeySignaturesCheckBox", "Unify Key Signatures",
                                     CVarorIvezuDlg::kUnifyKeysId));
        // The indented call is an argument and so runs before the pair is built, which puts the
        // row directly under the check box added just before.
        radioPair(indented("horizontalLayout", "verticalLayout_2"), "buttonGroup", "topMostStaffLineRadioButton",
                  "Based on Topmost Staffline", "firstMeasureRadioButton", "Based on First Measure",
                  CVarorIvezuDlg::kKeyBasisId);
        column->addWidget(form.Check(widget, "unifyTimeSignaturesCheckBox", "Unify Time Signatures",
                                     CVarorIvezuDlg::kUnifyTimesId));
        column->addWidget(
            form.Check(widget, "unifyClefSignsCheckBox", "Unify Clef Signs", CVarorIvezuDlg::kUnifyClefsId));
        indented("horizontalLayout_3", "verticalLayout_4")
            ->addWidget(form.Check(widget, "parseForChangesCheckBox", "Parse for changes",
                                   CVarorIvezuDlg::kParseForChangesId));
        column->addWidget(form.Check(widget, "unifySystemCheckBox", "Unify System, Staff and Line Spacing",
                                     CVarorIvezuDlg::kUnifySpacingId));
        radioPair(indented("horizontalLayout_2", "verticalLayout_3"), "buttonGroup_2", "activeSystemRadioButton",
                  "Based on active System", "firstSystemRadioButton", "Based on 1st System",
                  CVarorIvezuDlg::kSpacingBasisId);
        auto* buttons = new QHBoxLayout;
        buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
        buttons->addWidget(form.OkCancel(widget));
        column->addLayout(buttons);
        column->addWidget(form.Check(widget, "doNotLaunchCheckBox", "Do not launch Raziv Ozara after Recognition",
                                     CVarorIvezuDlg::kDoNotLaunchId));
        QLabel* note = form.Label(widget, "label",
                                  "Note: Uncheck Unify Key Signatures if this is an orchestral score with "
                                  "transposed instruments");
        note->setWordWrap(true);
        column->addWidget(note);
    }
};

} // namespace

CVarorIvezuDlg::CVarorIvezuDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The tags repeat the kinds given to the widgets in the form: a radio group for both bases, a
    // check box for the parse option. They are set here, ahead of the binding in DoDataExchange.
    m_keyBasis.m_nKindTag = kKindGroupRadioButton;
    m_spacingBasis.m_nKindTag = kKindGroupRadioButton;
    m_parseForChanges.m_nKindTag = kKindCheckBox;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new VarorIvezuForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // These three boxes each have an option to enable or disable. The time signature box has
        // none, so its state is simply picked up by the next reading of the form. The names must
        // match those in SetupForm, since a box that is not found is passed over silently. Qt
        // emits clicked for user clicks but not for setChecked, so filling the form does not come
        // back here.
        for (const char* name : {"unifyKeySignaturesCheckBox", "unifyClefSignsCheckBox", "unifySystemCheckBox"})
            if (auto* box = widget->findChild<QCheckBox*>(QString::fromLatin1(name)))
                QObject::connect(box, &QCheckBox::clicked, this, [this] { OnOptionClicked(); });
        if (auto* box = widget->findChild<QCheckBox*>(QStringLiteral("doNotLaunchCheckBox")))
            QObject::connect(box, &QCheckBox::clicked, this, [this] { OnDoNotLaunchClicked(); });
        return widget;
    });
}

BOOL CVarorIvezuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // DoDataExchange does not carry this flag, so it is written to its box by hand.
    CheckDlgButton(kDoNotLaunchId, m_bDoNotLaunch ? BST_CHECKED : BST_UNCHECKED);
    // Needs the base call above, which runs the exchange and so binds the three wrappers that are
    // enabled or disabled here.
    UpdateEnabling();
    SetSizing(kSizingFixed, kSizingFixed);
    return TRUE;
}

void CVarorIvezuDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kUnifyKeysId, m_options.unifyKeys);
    DDX_Check(pDX, kUnifyTimesId, m_options.unifyTimes);
    DDX_Check(pDX, kUnifyClefsId, m_options.unifyClefs);
    DDX_Check(pDX, kUnifySpacingId, m_options.unifySpacing);
    // As in MFC, a radio group is exchanged as the zero-based index of the chosen button: 0 is the
    // active system, 1 the first.
    DDX_Radio(pDX, kSpacingBasisId, m_options.spacingBasis);
    DDX_Radio(pDX, kKeyBasisId, m_options.keyBasis);
    DDX_Check(pDX, kParseForChangesId, m_options.parseForChanges);
    // The values above go by ID and do not need the wrappers; these serve UpdateEnabling and are
    // bound on the first pass only.
    if (m_keyBasis.GetSafeHwnd() == nullptr) {
        DDX_Control(pDX, kKeyBasisId, m_keyBasis);
        DDX_Control(pDX, kSpacingBasisId, m_spacingBasis);
        DDX_Control(pDX, kParseForChangesId, m_parseForChanges);
    }
}

void CVarorIvezuDlg::OnOptionClicked()
{
    // Reads every option back, not just the clicked one; UpdateEnabling would otherwise decide
    // from the old values.
    UpdateData(TRUE);
    UpdateEnabling();
}

void CVarorIvezuDlg::OnDoNotLaunchClicked()
{
    m_bDoNotLaunch = IsDlgButtonChecked(kDoNotLaunchId) == BST_CHECKED ? 1 : 0;
}

void CVarorIvezuDlg::UpdateEnabling()
{
    // Only the enabling changes, not the dependent value: with unifyClefs 0, parseForChanges may
    // still be 1, so it means something only together with its box.
    m_keyBasis.EnableWindow(m_options.unifyKeys != 0);
    m_parseForChanges.EnableWindow(m_options.unifyClefs != 0);
    m_spacingBasis.EnableWindow(m_options.unifySpacing != 0);
}

} // namespace jx
