/*
 * Runs the staff properties dialog: a Qt form built in code, tied by control ids to data members
 * through DDX exchange. A caller fills the members with SetValues before the dialog opens and
 * reads them back with GetValues once it closes. In between, most handlers follow one cycle: read
 * the controls into the members, adjust the members and the enabled states, then write the members
 * back. Those write-backs run under the shared m_bReloading flag, so that the signals they cause
 * do not start the handlers again. The percussion map and the custom tuning bypass the exchange
 * and are edited as copies in dialogs of their own.
 */
#include "CStaffPropDlg.h"

#include "CCheckedMessageBox.h"
#include "CCustTabDlg.h"
#include "CDataExchange.h"
#include "CDrumSetDlg.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Options/ProgramOptions.h"
#include "ScoreDialogValues.h"
#include "SymbolPropertyForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

#include <algorithm>

namespace jx {

IMPLEMENT_DYNAMIC(CStaffPropDlg, CDialog)

namespace {

constexpr UINT kStaffPropHideWarning = 52037;
constexpr UINT kStaffPropDoNotShowAgain = 124;

// Builds the widgets in a four-column grid. The ids given here are how DDX and GetDlgItem later
// reach a control, so an id used in the dialog must be attached to a widget here.
class StaffPropForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const SymbolFormBuilder form(widget, "CStaffPropDlg", 370, 427, "Staff properties");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->addWidget(form.Label(widget, "static0", "Part name:"), 0, 0, 1, 2);
        grid->addWidget(form.Label(widget, "partname", "Static", CStaffPropDlg::kPartNameId), 0, 3);
        grid->addWidget(form.Check(widget, "check1", "Visibility", CStaffPropDlg::kVisibilityId), 1, 0, 1, 2);
        // A button group is exclusive by default, so checking one radio button unchecks the other.
        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroup"));
        const auto radio = [&](const char* name, const char* text, int id, int row) {
            auto* button = new QRadioButton(form.Tr(text), widget);
            button->setObjectName(QString::fromLatin1(name));
            SetControlID(button, id, kKindRadioButton);
            group->addButton(button);
            grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), row, 0);
            grid->addWidget(button, row, 1);
        };
        radio("radio1", "Hide Staff", CStaffPropDlg::kHideId, 2);
        radio("radio2", "Show Staff", CStaffPropDlg::kShowId, 3);
        grid->addWidget(form.Check(widget, "check4", "Apply staff type", CStaffPropDlg::kApplyStaffTypeId), 4, 0, 1,
                        2);
        // Items are added in the order of kStaffTypes, so the combo index is also the row in that
        // table. Sorting or filtering the list would break every lookup made with m_nStaffType.
        QComboBox* types = form.Combo(widget, "combo2", CStaffPropDlg::kStaffTypeId, {});
        for (const TStaffType& type : kStaffTypes)
            types->addItem(form.Tr(type.caption));
        grid->addWidget(types, 5, 2, 1, 2);
        grid->addWidget(form.Button(widget, "button1", "Percussion Map...", CStaffPropDlg::kPercussionMapId), 6, 2, 1,
                        2);
        grid->addWidget(form.Button(widget, "button5", "Custom TAB Setup...", CStaffPropDlg::kCustomTabId), 7, 2, 1,
                        2);
        grid->addWidget(
            form.Check(widget, "convertfingerings", "Convert fingerings", CStaffPropDlg::kConvertFingeringsId), 8, 2,
            1, 2);
        grid->addWidget(
            form.Check(widget, "check2", "Apply current line spacing", CStaffPropDlg::kLineSpacingId), 9, 0, 1, 3);
        grid->addWidget(form.Button(widget, "openSpacing", "Open Line/Staff Spacing", CStaffPropDlg::kOpenSpacingId),
                        10, 2, 1, 2);
        grid->addWidget(form.Check(widget, "check3", "Set number of measures", CStaffPropDlg::kSetMeasuresId), 11, 0,
                        1, 3);
        // The spin box and its inner edit get separate ids: the number is exchanged and validated
        // through the edit, while range and position are set through the spin box.
        auto* spin = new JXQtSpinBox(widget);
        spin->setObjectName(QStringLiteral("spin1"));
        SetControlID(spin->GetEdit(), CStaffPropDlg::kMeasuresEditId, kKindEdit);
        SetControlID(spin, CStaffPropDlg::kMeasuresSpinId, kKindSpin);
        grid->addWidget(spin, 11, 3);
        grid->addWidget(form.Label(widget, "static1", "Apply to:"), 12, 0, 1, 2);
        // The index in this list becomes m_nApplyTo, which is compared with the staffScope
        // constants, so the order of the texts must match their values.
        grid->addWidget(form.Combo(widget, "applyto", CStaffPropDlg::kApplyToId,
                                   {"All parts in all systems", "Entire part", "System+",
                                    "Current staffline or system"}),
                        12, 2, 1, 2);
        QDialogButtonBox* buttons = form.OkCancel(widget);
        buttons->setCenterButtons(true);
        grid->addWidget(buttons, 13, 0, 1, 4);
    }
};

// Handlers run for what the user does, not for the dialog's own reloads.
class StaffPropReload {
public:
    // The earlier value is kept and restored instead of a plain false, so that a guard nested in
    // another leaves the flag set until the outer one ends.
    explicit StaffPropReload(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~StaffPropReload() { m_flag = m_previous; }
    StaffPropReload(const StaffPropReload&) = delete;
    StaffPropReload& operator=(const StaffPropReload&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

CStaffPropDlg::CStaffPropDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    for (CButton* box : {&m_lineSpacing, &m_visibility, &m_applyStaffType, &m_convertFingerings})
        box->m_nKindTag = kKindCheckBox;
    m_show.m_nKindTag = kKindRadioButton;
    m_hide.m_nKindTag = kKindRadioButton;
    // The owner is looked up when the factory runs, not when the dialog object is constructed.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new StaffPropForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// Serves both directions and also attaches the control members, which happens only on the first
// pass. That pass is recognised by m_lineSpacing having no window yet; the answer is stored in
// bind at the top because m_lineSpacing is itself attached halfway through.
void CStaffPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The edit is the spin box's own: it is reached through the dialog.
    const bool bind = m_lineSpacing.GetSafeHwnd() == nullptr;
    DDX_Text(pDX, kMeasuresEditId, m_nMeasures);
    // The range check has to follow the exchange of the same edit directly, since it tests the
    // number just read and refers to the control last exchanged.
    DDV_MinMaxInt(pDX, m_nMeasures, kMinMeasures, kMaxMeasures);
    // The edit is written quietly: the spin box follows it here.
    if (!pDX->m_bSaveAndValidate && m_measuresSpin.GetSafeHwnd() != nullptr)
        m_measuresSpin.SetPos(m_nMeasures);
    if (bind)
        DDX_Control(pDX, kLineSpacingId, m_lineSpacing);
    DDX_CBIndex(pDX, kApplyToId, m_nApplyTo);
    DDX_Check(pDX, kVisibilityId, m_bVisibility);
    DDX_Check(pDX, kLineSpacingId, m_bApplyLineSpacing);
    DDX_Check(pDX, kSetMeasuresId, m_bSetMeasures);
    // One button is enough to read, as the two are opposites. This must come before the SetCheck
    // calls below, which would otherwise overwrite the user's choice with the old member.
    if (pDX->m_bSaveAndValidate)
        m_bShow = IsDlgButtonChecked(kShowId) == BST_CHECKED ? 1 : 0;
    // The radio members must be attached here, before SetCheck is called on them further down.
    if (bind) {
        DDX_Control(pDX, kShowId, m_show);
        DDX_Control(pDX, kHideId, m_hide);
        DDX_Control(pDX, kMeasuresSpinId, m_measuresSpin);
    }
    DDX_Text(pDX, kPartNameId, m_strPartName);
    if (bind) {
        DDX_Control(pDX, kVisibilityId, m_visibility);
        DDX_Control(pDX, kApplyStaffTypeId, m_applyStaffType);
    }
    // The two radio buttons always show the member, whichever way it went.
    m_show.SetCheck(m_bShow ? BST_CHECKED : BST_UNCHECKED);
    m_hide.SetCheck(m_bShow ? BST_UNCHECKED : BST_CHECKED);
    DDX_Check(pDX, kApplyStaffTypeId, m_bApplyStaffType);
    if (bind)
        DDX_Control(pDX, kStaffTypeId, m_staffTypes);
    DDX_CBIndex(pDX, kStaffTypeId, m_nStaffType);
    if (bind) {
        DDX_Control(pDX, kPercussionMapId, m_percussionButton);
        DDX_Control(pDX, kCustomTabId, m_customTabButton);
        DDX_Control(pDX, kConvertFingeringsId, m_convertFingerings);
    }
    DDX_Check(pDX, kConvertFingeringsId, m_bConvertFingerings);
}

// Fills and enables the controls first and connects the signals last, so that the initial values
// cannot run any handler.
BOOL CStaffPropDlg::OnInitDialog()
{
    {
        const StaffPropReload quiet(m_bReloading);
        CDialog::OnInitDialog();
        m_measuresSpin.SetRange(kMinMeasures, kMaxMeasures);
        m_measuresSpin.SetBuddy(GetDlgItem(kMeasuresEditId));
        // A count outside the limits is shown at the nearer one; m_nMeasures itself changes only
        // when the edit is next read.
        m_measuresSpin.SetPos(std::clamp(m_nMeasures, kMinMeasures, kMaxMeasures));
        // It only shows whether the dialog was opened to change the type.
        m_applyStaffType.EnableWindow(FALSE);
    }
    // Remembers the kind of staff the dialog was opened with, because m_nStaffType changes with
    // the combo. An index outside the table counts as not tablature.
    m_bWasTablature = m_nStaffType >= 0 && m_nStaffType < kStaffTypeCount &&
                      kStaffTypes[static_cast<std::size_t>(m_nStaffType)].kind == staffKindTablature;
    UpdateControls();

    // The toggled signal also fires when code changes the check state, hence the test of
    // m_bReloading. The id must belong to a widget of the form, since the result of GetDlgItem is
    // used directly.
    const auto connectToggled = [this](int id, void (CStaffPropDlg::*handler)()) {
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(box, &QAbstractButton::toggled, this, [this, handler] {
                if (!m_bReloading)
                    (this->*handler)();
            });
    };
    // No reload test is needed here: clicked is not emitted when code merely sets the check state.
    const auto connectClicked = [this](int id, void (CStaffPropDlg::*handler)()) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    // Like toggled, currentIndexChanged fires for changes made by code too, so writing the members
    // back would otherwise look like a choice by the user.
    const auto connectCombo = [this](int id, void (CStaffPropDlg::*handler)()) {
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, handler] {
                if (!m_bReloading)
                    (this->*handler)();
            });
    };
    for (int id : {kVisibilityId, kLineSpacingId, kSetMeasuresId})
        connectToggled(id, &CStaffPropDlg::OnOptionToggled);
    connectToggled(kApplyStaffTypeId, &CStaffPropDlg::OnApplyStaffType);
    connectCombo(kApplyToId, &CStaffPropDlg::OnApplyToChanged);
    connectCombo(kStaffTypeId, &CStaffPropDlg::OnStaffTypeChanged);
    connectClicked(kHideId, &CStaffPropDlg::OnHideStaff);
    connectClicked(kShowId, &CStaffPropDlg::OnShowStaff);
    connectClicked(kPercussionMapId, &CStaffPropDlg::OnPercussionMap);
    connectClicked(kCustomTabId, &CStaffPropDlg::OnCustomTabSetup);
    connectClicked(kOpenSpacingId, &CStaffPropDlg::OnOpenSpacing);
    return TRUE;
}

// Writes the members to the controls without running the toggle and combo handlers. Any change a
// handler makes to a member must come before this call to be seen.
void CStaffPropDlg::Reload()
{
    const StaffPropReload quiet(m_bReloading);
    UpdateData(FALSE);
}

// Prefers the live combo selection and falls back to the member while the combo is not attached.
// No selection (-1) or an index past the table gives row 0, so the result can index kStaffTypes
// without a further check.
int CStaffPropDlg::SelectedRow() const
{
    const int row = m_staffTypes.GetSafeHwnd() != nullptr ? m_staffTypes.GetCurSel() : m_nStaffType;
    return row >= 0 && row < kStaffTypeCount ? row : 0;
}

// Derives the enabled states from the members, except for the staff type, which comes from the
// combo. Callers read the controls first, and reload afterwards because m_bShow may change here.
void CStaffPropDlg::UpdateControls()
{
    const TStaffType& row = kStaffTypes[static_cast<std::size_t>(SelectedRow())];
    m_lineSpacing.EnableWindow(m_bLineAvailable != 0);
    // With visibility checked and all parts chosen, Hide is disabled, Show stays enabled and
    // m_bShow becomes 1 below.
    m_hide.EnableWindow(m_bVisibility && m_nApplyTo != staffScopeAllParts);
    m_show.EnableWindow(m_bVisibility != 0);
    GetDlgItem(kMeasuresEditId)->EnableWindow(m_bSetMeasures != 0);
    m_measuresSpin.EnableWindow(m_bSetMeasures != 0);
    m_staffTypes.EnableWindow(m_bApplyStaffType != 0);
    // Fingerings can be converted only from tablature to tablature: opened on a tablature staff
    // with another tablature row picked, the box is enabled; opened on any other kind, it stays
    // disabled.
    m_convertFingerings.EnableWindow(m_bApplyStaffType && m_bWasTablature && row.kind == staffKindTablature);
    m_percussionButton.EnableWindow(row.kind == staffKindPercussion);
    // A negative line count marks the rows that take their strings from the custom setup.
    m_customTabButton.EnableWindow(row.lines < 0 && m_bApplyStaffType);
    // Hiding is not offered for every staff at once.
    if (m_nApplyTo == staffScopeAllParts && m_bVisibility)
        m_bShow = 1;
}

void CStaffPropDlg::OnOptionToggled()
{
    UpdateData(TRUE);
    UpdateControls();
    Reload();
}

void CStaffPropDlg::OnApplyToChanged()
{
    // Only a choice by the user gets here, since reloads are filtered out. From now on
    // OnStaffTypeChanged leaves the scope alone.
    m_bApplyToChosen = 1;
    UpdateData(TRUE);
    // Set even when the visibility box is unchecked, a case UpdateControls does not cover.
    if (m_nApplyTo == staffScopeAllParts)
        m_bShow = 1;
    Reload();
    UpdateControls();
    Reload();
}

void CStaffPropDlg::OnStaffTypeChanged()
{
    // A staff type goes to the whole part unless the user picked a scope.
    if (m_bApplyToChosen)
        return;
    UpdateData(TRUE);
    // Must follow UpdateData(TRUE), which would replace it with the scope still shown in the
    // combo.
    m_nApplyTo = staffScopeEntirePart;
    Reload();
    UpdateControls();
    Reload();
}

// Ends by treating the toggle like a change of type, so checking or unchecking the box also moves
// the scope to the entire part, unless the user has picked one.
void CStaffPropDlg::OnApplyStaffType()
{
    UpdateData(TRUE);
    UpdateControls();
    Reload();
    OnStaffTypeChanged();
}

// Only the buttons change here; m_bShow follows at the next UpdateData(TRUE), which reads the Show
// button.
void CStaffPropDlg::OnHideStaff()
{
    m_hide.SetCheck(BST_CHECKED);
    m_show.SetCheck(BST_UNCHECKED);
}

void CStaffPropDlg::OnShowStaff()
{
    m_show.SetCheck(BST_CHECKED);
    m_hide.SetCheck(BST_UNCHECKED);
}

// Edits a copy of the map, so cancelling leaves m_percussionMap as it was. OK marks the map as
// edited even if nothing in it differs.
void CStaffPropDlg::OnPercussionMap()
{
    const int row = SelectedRow();
    if (kStaffTypes[static_cast<std::size_t>(row)].kind != staffKindPercussion)
        return;
    CDrumSetDlg dialog(nullptr);
    dialog.m_percussionMap = m_percussionMap;
    dialog.m_nLines = VisibleLinesOfStaffType(row);
    if (dialog.DoModal() != IDOK)
        return;
    m_percussionMap = dialog.m_percussionMap;
    m_bMapEdited = 1;
}

void CStaffPropDlg::OnCustomTabSetup()
{
    if (kStaffTypes[static_cast<std::size_t>(SelectedRow())].kind != staffKindTablature)
        return;
    CCustTabDlg dialog(this);
    dialog.m_tuning.m_nStrings = m_customTab.count;
    // The two arrays have their own size limits, so the copy stops at the smaller one. It covers
    // all slots up to there, not just the strings in use.
    for (int i = 0; i < kCustomTabMaxStrings && i < kCustomTuningMaxStrings; ++i)
        dialog.m_tuning.m_notes[i] = m_customTab.pitches[static_cast<std::size_t>(i)];
    if (dialog.DoModal() != IDOK)
        return;
    m_customTab.count = dialog.m_tuning.m_nStrings;
    for (int i = 0; i < kCustomTabMaxStrings && i < kCustomTuningMaxStrings; ++i)
        m_customTab.pitches[static_cast<std::size_t>(i)] = dialog.m_tuning.m_notes[i];
}

void CStaffPropDlg::OnOpenSpacing()
{
    // Closes with a result of its own, by which the caller of DoModal can tell this from OK and
    // Cancel. The checks and the warning in OnOK are not run.
    EndDialog(kStaffPropertiesOpenSpacing);
}

// The dialog stays open if the exchange fails or the user does not confirm hiding the staff. The
// warning appears only when visibility is being applied, Hide is chosen and the option is not 0.
void CStaffPropDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_bVisibility && !m_bShow && GetProgramOption(kPrefWarnOnHiding, 1) != 0) {
        CCheckedMessageBox box(this);
        const int answer = box.ShowIds(CCheckedMessageBox::kApplicationTitle, kStaffPropHideWarning,
                                       kStaffPropDoNotShowAgain, MB_YESNO | MB_ICONINFORMATION, 0);
        // The box's answer counts whatever the button.
        if (box.m_nCheck != 0)
            SetProgramOption(kPrefWarnOnHiding, 0);
        if (answer != IDYES)
            return;
    }
    CDialog::OnOK();
}

// Returns the table row of the chosen type. The index is clamped, so -1 gives the first row and
// one past the end gives the last.
void CStaffPropDlg::GetStaffType(int& lines, std::int32_t& topLine, std::int32_t& lineLayout, int& kind) const
{
    const TStaffType& row = kStaffTypes.at(static_cast<std::size_t>(std::clamp(m_nStaffType, 0, kStaffTypeCount - 1)));
    lines = row.lines;
    topLine = row.topLine;
    lineLayout = row.lineLayout;
    kind = row.kind;
}

// Finds the table row for these values; without a match it returns false and keeps the current
// type. Only the member is set, so call it before the dialog opens, and after SetValues, which
// overwrites m_nStaffType.
bool CStaffPropDlg::SelectStaffType(int lines, std::int32_t topLine, std::int32_t lineLayout, int kind)
{
    const int row = FindStaffType(lines, topLine, lineLayout, kind);
    if (row < 0)
        return false;
    m_nStaffType = row;
    return true;
}

// Call before DoModal: OnInitDialog loads the controls from these members and derives
// m_bWasTablature from the staff type.
void CStaffPropDlg::SetValues(const TStaffPropDialog& values)
{
    m_strPartName = values.partName;
    m_bVisibility = values.visibility;
    m_bShow = values.show;
    m_bApplyStaffType = values.applyStaffType;
    m_nStaffType = values.staffType;
    m_bConvertFingerings = values.convertFingerings;
    m_bApplyLineSpacing = values.applyLineSpacing;
    m_bSetMeasures = values.setMeasures;
    m_nMeasures = values.measures;
    m_nApplyTo = values.applyTo;
    m_percussionMap = values.percussionMap;
    m_bMapEdited = values.mapEdited;
    m_customTab = values.customTab;
    m_bLineAvailable = values.lineAvailable ? 1 : 0;
}

// Reports the members, not the controls, so it gives the state as of the last exchange and also
// works after the window is gone.
TStaffPropDialog CStaffPropDlg::GetValues() const
{
    TStaffPropDialog values;
    values.partName = m_strPartName;
    values.visibility = m_bVisibility != 0;
    values.show = m_bShow != 0;
    values.applyStaffType = m_bApplyStaffType != 0;
    values.staffType = m_nStaffType;
    values.convertFingerings = m_bConvertFingerings != 0;
    values.applyLineSpacing = m_bApplyLineSpacing != 0;
    values.setMeasures = m_bSetMeasures != 0;
    values.measures = m_nMeasures;
    values.applyTo = m_nApplyTo;
    values.percussionMap = m_percussionMap;
    values.mapEdited = m_bMapEdited != 0;
    values.customTab = m_customTab;
    values.lineAvailable = m_bLineAvailable != 0;
    return values;
}

} // namespace jx
