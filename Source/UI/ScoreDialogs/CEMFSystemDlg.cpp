/*
 * Edits the staves of a score in a list: which ones are shown, their names, abbreviations and
 * voice programs, either for the current system (Active) or for the part as a whole (Super).
 * Rebuild reads the controller's part and line into three row lists and per-staff vectors,
 * FillList turns them into list rows with one state byte apiece, and RefreshRows and RefreshRules
 * derive texts, ticks and enabled controls. Keep that order, since later steps index what earlier
 * ones size. A click opens an in-place editor, and CommitEditor stores its value in the rows and
 * raises the flags that enable Apply.
 */
#include "CEMFSystemDlg.h"

#include "CCheckedMessageBox.h"
#include "CDataExchange.h"
#include "CPageLine.h"
#include "CScoreContext.h"
#include "Commands/JXQtActionManager.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "IScoreContextView.h"
#include "JXQtEMFSystemDlg.h"
#include "Controls/LambdaEventFilter.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CScoreVoiceTable.h"
#include "Tables/InstrumentNameSets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

namespace jx {

IMPLEMENT_DYNAMIC(CEMFSystemDlg, CEMFPrevNextDialog)

namespace {

// Owner-drawn list settings of the staff list.
constexpr UINT kSystemListStyle = 65557;
constexpr int kSystemListBackground = 15;
constexpr UINT kIdsAddPartTitle = 52049;
constexpr UINT kIdsAddPartText = 52050;
constexpr UINT kIdsDoNotShowInformation = 124;
constexpr UINT kIdsChangeScoreVoices = 44091;

// One record per controlling system ("Active", "Super"): 0 visibility
// editable, 1 voice boxes editable, 2 names editable, 3 columns 2 to 5
// drawn enabled, 4 columns 6 and 7, 5 Insert Above, 6 Insert Below, 7
// Remove, 9 "Visibility" box, 10 "Part names" box, 11 "Voices" box.
constexpr bool kSystemRules[2][13] = {
    {true, true, false, true, true, false, false, false, false, true, false, true, false},
    {false, false, true, true, true, true, true, true, false, false, true, true, false},
};

// The header labels whose left edges are the list's tab stops.
constexpr const char* kSystemHeaderStops[] = {"labelPartName", "labelAbbr", "labelVoice1",
                                              "labelVoice2",   "labelVoice3", "labelVoice4"};

// A one-shot request: the next dialog constructed takes it over and clears it.
bool g_addPartRequest = false;

} // namespace

// Has to be called before the dialog is constructed, because the constructor reads the request and
// nothing looks at it later.
void CEMFSystemDlg::SetAddPartRequest(bool addPart) { g_addPartRequest = addPart; }

CEMFSystemDlg::CEMFSystemDlg(CWnd* parent) : CEMFPrevNextDialog(kTemplateId, parent)
{
    m_bAddPart = g_addPartRequest;
    // Cleared at once, so that a dialog opened later without a request starts with the Active
    // system again.
    g_addPartRequest = false;
    // The factory captures this and runs when the window is made, so the owner is looked up at
    // that moment and not in the constructor.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new JXQtEMFSystemDlg(GetNavWidget()),
                              owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// UpdateData(TRUE) runs this from the controls to the members and UpdateData(FALSE) the other way.
// A member changed in code is therefore lost at the next UpdateData(TRUE) unless it was written to
// its control first.
void CEMFSystemDlg::DoDataExchange(CDataExchange* dx)
{
    CEMFPrevNextDialog::DoDataExchange(dx);
    DDX_Text(dx, kAbbrEditorId, m_strAbbreviation);
    DDV_MaxChars(dx, m_strAbbreviation, kAbbreviationLimit);
    DDX_CBIndex(dx, kApplyToId, m_nApplyTo);
    DDX_CBIndex(dx, kControllingId, m_nControlling);
    DDX_Text(dx, kDummyEditId, m_nHiddenNumber);
    // A number outside 1 to 5000 fails the whole exchange, and OpenCellEditor and OnApplyToNew
    // give up when UpdateData(TRUE) fails.
    DDV_MinMaxInt(dx, m_nHiddenNumber, 1, 5000);
    DDX_CBIndex(dx, kDummyComboId, m_nHiddenCombo);
    DDX_Check(dx, kApplyVisibilityId, m_bApplyVisibility);
    DDX_Check(dx, kApplyNamesId, m_bApplyNames);
    DDX_Check(dx, kApplyVoicesId, m_bApplyVoices);
    // The four voice boxes must keep consecutive ids, as the voice index is added to the first
    // one; OnVoiceCheck subtracts it again.
    for (int v = 0; v < 4; ++v)
        DDX_Check(dx, kVoiceCheckId + v, m_voiceChecks[static_cast<std::size_t>(v)]);
}

// Gives null both when no control has the id and when its widget is not a combo box.
QComboBox* CEMFSystemDlg::Combo(int id)
{
    CWnd* control = GetDlgItem(id);
    return control != nullptr ? qobject_cast<QComboBox*>(control->HandleWidget()) : nullptr;
}

// Does nothing when the form has no such control or the control has no widget yet, so the refresh
// methods need no tests of their own.
void CEMFSystemDlg::SetWidgetEnabled(int id, bool enabled)
{
    if (CWnd* control = GetDlgItem(id); control != nullptr && control->HandleWidget() != nullptr)
        control->HandleWidget()->setEnabled(enabled);
}

// The blocker keeps the box's change signals from going out, so a refresh made by the dialog is
// not taken for user input.
void CEMFSystemDlg::SetChecked(int id, bool checked)
{
    CWnd* control = GetDlgItem(id);
    if (auto* box = control != nullptr ? qobject_cast<QCheckBox*>(control->HandleWidget()) : nullptr) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
}

// A missing box reads as unchecked.
bool CEMFSystemDlg::IsChecked(int id)
{
    CWnd* control = GetDlgItem(id);
    auto* box = control != nullptr ? qobject_cast<QCheckBox*>(control->HandleWidget()) : nullptr;
    return box != nullptr && box->isChecked();
}

// The list and its scroll bar are attached before anything is sent to them, signals are connected
// next, and the rows are loaded last because filling them needs the program names and tab stops.
BOOL CEMFSystemDlg::OnInitDialog()
{
    const BOOL result = CEMFPrevNextDialog::OnInitDialog();
    m_list.SubclassDlgItem(kListId, this);
    m_rowBar.SubclassDlgItem(CScrollListBox::kScrollBarId, this);
    m_rowBar.ConnectSignals();
    QObject::connect(&m_rowBar, &CScrollBar::scrollActionTriggered, this,
                     [this](UINT code, UINT position, CScrollBar* bar) { OnVScroll(code, position, bar); });
    FilterQtEvents({QEvent::MouseButtonPress});
    if (auto* list = qobject_cast<QListWidget*>(m_list.HandleWidget())) {
        // Only the user's toggles arrive: the list blocks the model's
        // signals while it changes a box itself.
        QObject::connect(list->model(), &QAbstractItemModel::dataChanged, this,
                         [this](const QModelIndex& first, const QModelIndex&, const QList<int>& roles) {
                             // The model also reports changes of text and other roles; only a
                             // change that names the check state counts as a toggle. Row 3 is
                             // passed on as kRowToggleBase + 3, and OnRowToggled subtracts the
                             // base again.
                             if (roles.contains(Qt::CheckStateRole))
                                 OnRowToggled(first.row() + CCheckScrollListBox::kRowToggleBase);
                         });
    }
    const struct {
        int id;
        void (CEMFSystemDlg::*handler)();
    } buttons[] = {{kInsertAboveId, &CEMFSystemDlg::OnInsertAbove}, {kInsertBelowId, &CEMFSystemDlg::OnInsertBelow},
                   {kRemoveId, &CEMFSystemDlg::OnRemove},           {kApplyToNewId, &CEMFSystemDlg::OnApplyToNew},
                   {kApplyId, &CEMFSystemDlg::OnApplyButton},       {kAddPartId, &CEMFSystemDlg::OnAddPart},
                   {kInstrumentTemplatesId, &CEMFSystemDlg::OnInstrumentTemplates},
                   {kFormatScoreId, &CEMFSystemDlg::OnFormatScore}};
    // A button that the form lacks is skipped without an error.
    for (const auto& button : buttons)
        if (CWnd* control = GetDlgItem(button.id))
            if (auto* push = qobject_cast<QPushButton*>(control->HandleWidget()))
                QObject::connect(push, &QPushButton::clicked, this, [this, handler = button.handler] { (this->*handler)(); });
    // Relies on the ids running without a gap from the first voice box to the "Voices" apply box,
    // with the voice boxes below kApplyVisibilityId. The clicked signal is sent for user clicks
    // and not for setChecked, so refreshes do not come back here.
    for (int id = kVoiceCheckId; id <= kApplyVoicesId; ++id)
        if (CWnd* control = GetDlgItem(id))
            if (auto* box = qobject_cast<QCheckBox*>(control->HandleWidget()))
                QObject::connect(box, &QCheckBox::clicked, this, [this, id] {
                    if (id < kApplyVisibilityId)
                        OnVoiceCheck(id);
                    else
                        OnApplyCheck(id);
                });
    // The activated signal reports a choice by the user and is not sent by setCurrentIndex, which
    // is why OnAddPart has to refresh the rows itself.
    if (QComboBox* controlling = Combo(kControllingId))
        QObject::connect(controlling, &QComboBox::activated, this, [this] { OnControllingChanged(); });
    if (QComboBox* scope = Combo(kApplyToId))
        QObject::connect(scope, &QComboBox::activated, this, [this] { OnApplyToChanged(); });
    for (QComboBox* combo : {Combo(kControllingId), Combo(kApplyToId)}) {
        auto* filter = new LambdaEventFilter(combo);
        // An open cell editor is committed as soon as a combo box gets the focus, before its value
        // can change. Returning false lets the combo box handle the event as usual.
        filter->AddHandler(QEvent::FocusIn, [this](QObject*, QEvent*) {
            OnComboFocus();
            return false;
        });
        combo->installEventFilter(filter);
    }

    // The list and its program names.
    CScoreContext* controller = GetController();
    CScore* score = controller != nullptr ? controller->GetScore() : nullptr;
    // Without a score the General MIDI names serve as the fallback.
    const int nameSet = score != nullptr ? score->GetVoiceTable().GetInstrumentNameSet() : kNameSetGeneralMidi;
    // The position in this vector is the program number. RowText looks names up by it, and the
    // voice editor's list is filled in the same order.
    m_programNames.clear();
    for (int program = 0; program < kMidiNameCount; ++program)
        m_programNames.push_back(GetMidiProgramName(program, nameSet));
    // These stops are provisional; ReadTabStops replaces them once the header has its real layout.
    m_list.SetTabStops(static_cast<int>(m_tabStops.size()), m_tabStops.data());
    m_list.SetListStyle(kSystemListStyle);
    m_list.SetBackgroundColorIndex(kSystemListBackground);
    m_list.SetColumnGap(0);
    if (QWidget* header = m_pWindowWidget->findChild<QWidget*>(QStringLiteral("widgetList"))) {
        // The columns follow the header once the form is laid out, and
        // again whenever it is resized.
        PostDeferred(&CEMFSystemDlg::ReadTabStops, header);
        // The header owns the filter as its parent, so the filter goes away together with the
        // header it captures.
        auto* filter = new LambdaEventFilter(header);
        filter->AddHandler(QEvent::Resize, [this, header](QObject*, QEvent*) {
            ReadTabStops(header);
            return false;
        });
        header->installEventFilter(filter);
    }

    // Comes before Rebuild, which reads the controller's part and line; LoadCurrent keeps the same
    // order.
    if (controller != nullptr)
        controller->SyncCursor();
    Rebuild(true);
    // Both selections must be set before FillList, because RowText picks its row list by
    // m_nControlling. UpdateData(FALSE) then shows them in the combo boxes.
    m_nApplyTo = kScopeAll;
    m_nControlling = m_bAddPart ? kSuper : kActive;
    UpdateData(FALSE);
    FillList();
    RefreshRows();
    // The dialog starts with nothing to apply. The flags are cleared after the first refresh and
    // shown by RefreshApplyBoxes, which leaves Apply and OK disabled until something is changed or
    // ticked.
    m_bApplyVisibility = m_bApplyNames = m_bApplyVoices = 0;
    RefreshRules();
    RefreshApplyBoxes();
    return result;
}

// Measures the columns from the header labels, so the list follows the form's layout at any size.
// It runs once after the first layout and again on each resize of the header.
void CEMFSystemDlg::ReadTabStops(QWidget* header)
{
    QWidget* list = m_list.HandleWidget();
    if (header == nullptr || list == nullptr)
        return;
    // Both positions are mapped to the header and subtracted, which gives the label's offset from
    // the list's left edge: a label at 50 and a list at 10 make a stop of 40. A label that is not
    // found keeps its former stop.
    for (std::size_t i = 0; i < std::size(kSystemHeaderStops); ++i)
        if (auto* label = header->findChild<QWidget*>(QLatin1String(kSystemHeaderStops[i])))
            m_tabStops[i] = label->mapTo(header, QPoint(0, 0)).x() - list->mapTo(header, QPoint(0, 0)).x();
    // The seventh stop has no label; the list's width closes the column of the fourth voice.
    m_tabStops[6] = list->width();
    m_list.SetTabStops(static_cast<int>(m_tabStops.size()), m_tabStops.data());
}

// ---- Rows -----------------------------------------------------------------------------------------

void CEMFSystemDlg::Rebuild(bool withPartRows)
{
    CScoreContext* controller = GetController();
    CPart* part = controller != nullptr ? controller->GetPart() : nullptr;
    // Without a part the former rows and vectors stay untouched.
    if (part == nullptr)
        return;
    // With false, the part's rows and the edits made in them survive as long as the controller is
    // still on the same part.
    if (withPartRows || m_partRows.GetPart() != part)
        m_partRows.BuildFromPart(*part);
    const CPageLine* line = controller->GetLine();
    // With no current line there are no system rows, so below no staff counts as shown in the
    // system.
    if (line != nullptr)
        m_systemRows.BuildFromSystem(*line);
    else
        m_systemRows.Clear();
    // The merged rows start as a copy of the part's rows, one per staff number, and take over the
    // measure of each staff that the system shows. If system row 0 holds staff 2, its measure goes
    // to merged row 2.
    m_mergedRows.Assign(m_partRows, 0, m_partRows.GetCount() - 1);
    for (int r = 0; r < m_systemRows.GetCount(); ++r) {
        const int number = m_systemRows.GetRow(r).GetStaffNumber();
        if (number >= 0 && number < m_mergedRows.GetCount())
            m_mergedRows.Row(number).SetMeasure(m_systemRows.GetRow(r).measure);
    }
    // The vectors sized here are indexed by staff number within the part, not by list row;
    // m_nFirstRow is the difference between the two.
    const auto staves = static_cast<std::size_t>(m_partRows.GetCount());
    m_superVisible.assign(staves, 0);
    m_systemVisible.assign(staves, 0);
    m_indexMap.assign(staves, -1);
    m_voicesUsedInLine.assign(staves, {});
    m_voicesUsedInPart.assign(staves, {});
    // The voice choices outlive a reload while the number of staves is the same. A different
    // number resets them to keeping all four voices.
    if (m_keepVoices.size() != staves)
        m_keepVoices.assign(staves, {1, 1, 1, 1});
    for (std::size_t i = 0; i < staves; ++i) {
        m_superVisible[i] = m_partRows.IsStaffVisible(static_cast<int>(i)) ? 1 : 0;
        m_indexMap[i] = static_cast<int>(i);
        const CStaff* staff = m_partRows.GetStaff(static_cast<int>(i));
        // One measure that uses a voice is enough to mark it for the whole part, and RowText
        // leaves the program of an unmarked voice blank.
        for (std::size_t k = 0; staff != nullptr && k < staff->GetMeasureCount(); ++k)
            if (const CMeasure* measure = staff->GetMeasure(k))
                for (int v = 0; v < 4; ++v)
                    if (measure->VoiceUsed(v))
                        m_voicesUsedInPart[i][static_cast<std::size_t>(v)] = 1;
    }
    // Saved before the system's rows are added below, so it holds the visibility as the part's
    // rows give it.
    m_savedVisible = m_superVisible;
    for (int r = 0; r < m_systemRows.GetCount(); ++r) {
        const int number = m_systemRows.GetRow(r).GetStaffNumber();
        if (number < 0 || number >= static_cast<int>(staves))
            continue;
        // A staff shown in the system also counts as visible in the super system, even where the
        // part's rows said otherwise.
        m_superVisible[static_cast<std::size_t>(number)] = 1;
        m_systemVisible[static_cast<std::size_t>(number)] = 1;
    }
    // The voices used in the line: every shown measure of the staff in
    // the line's systems.
    if (line != nullptr)
        for (const TLineSystem& record : line->GetSystems())
            for (std::size_t i = 0; i < staves; ++i) {
                const CStaff* staff = m_partRows.GetStaff(static_cast<int>(i));
                // Measures in a system are found by the staff's own index, which need not equal
                // its row number i. A missing staff gives -1 and is passed over.
                const int slot = staff != nullptr ? staff->GetIndex() : -1;
                const CMeasure* measure = slot >= 0 ? record.system->GetMeasure(static_cast<std::size_t>(slot)) : nullptr;
                for (int v = 0; measure != nullptr && v < 4; ++v)
                    if (measure->VoiceUsed(v))
                        m_voicesUsedInLine[i][static_cast<std::size_t>(v)] = 1;
            }
    // The rows are freshly read, so nothing is modified or hidden yet. The apply flags are left as
    // they are.
    m_bModified = 0;
    m_bHidden = false;
}

// Super shows the part's rows and the voices used anywhere in the part; Active shows the merged
// rows and the voices used in the line. The staff must be a valid row number, as it indexes
// without a test.
CString CEMFSystemDlg::RowText(int staff) const
{
    const CSystemRowList& rows = m_nControlling == kSuper ? m_partRows : m_mergedRows;
    const CSystemRow& row = rows.GetRow(staff);
    const auto& used = m_nControlling == kSuper ? m_voicesUsedInPart : m_voicesUsedInLine;
    CString voices[4];
    for (int v = 0; v < 4; ++v) {
        const int program = row.programs[static_cast<std::size_t>(v)];
        // A voice that is not used, or a program without a name, leaves its column empty.
        if (used[static_cast<std::size_t>(staff)][static_cast<std::size_t>(v)] != 0 && program >= 0 &&
            program < static_cast<int>(m_programNames.size()))
            voices[v] = m_programNames[static_cast<std::size_t>(program)];
    }
    CString text;
    // The leading tab puts the name at the first tab stop. A flute staff using only its first
    // voice gives "\tFlute\tFl.\tFlute\t\t\t"; empty columns keep their tabs so that later ones
    // stay in place.
    text.Format("\t%s\t%s\t%s\t%s\t%s\t%s", static_cast<const char*>(row.name),
                static_cast<const char*>(row.abbreviation), static_cast<const char*>(voices[0]),
                static_cast<const char*>(voices[1]), static_cast<const char*>(voices[2]),
                static_cast<const char*>(voices[3]));
    return text;
}

// Has the same six tabs as RowText, so the columns line up, but the four voice columns stay empty
// for staves of other parts.
CString CEMFSystemDlg::OtherRowText(const CStaff& staff) const
{
    CString text;
    text.Format("\t%s\t%s\t\t\t\t", static_cast<const char*>(staff.GetName()),
                static_cast<const char*>(staff.GetShortName()));
    return text;
}

// Rows of other parts give an empty text, since RowText can only be indexed with staves of the
// current part.
CString CEMFSystemDlg::GetCellText(int row)
{
    return RowIsCurrentPart(row) ? RowText(row - m_nFirstRow) : CString();
}

// Lists the staves of the whole score in part order, though only the current part's rows can be
// edited. Must follow Rebuild, from whose part rows it takes the current part's staves.
void CEMFSystemDlg::FillList()
{
    m_list.ResetContent();
    m_nFirstRow = 0;
    m_nPartRows = m_partRows.GetCount();
    CScoreContext* controller = GetController();
    CScore* score = controller != nullptr ? controller->GetScore() : nullptr;
    CPart* current = m_partRows.GetPart();
    std::vector<bool> other;
    for (std::size_t p = 0; score != nullptr && p < score->GetPartCount(); ++p) {
        CPart* part = score->GetPart(p);
        if (part == current) {
            // The current part's rows are contiguous from here. If two staves come before a part
            // of three, m_nFirstRow is 2 and the part takes rows 2 to 4.
            m_nFirstRow = m_list.GetCount();
            for (int s = 0; s < m_nPartRows; ++s) {
                m_list.AddString(RowText(s));
                other.push_back(false);
            }
            continue;
        }
        const CSystemManager* manager = part->GetSystemManager();
        // Other parts contribute their regular staves; a part without a system manager adds no
        // rows.
        for (int s = 0; manager != nullptr && s < manager->GetRegularStaffCount(); ++s) {
            m_list.AddString(OtherRowText(*manager->GetRegularStaff(s)));
            other.push_back(true);
        }
    }
    m_nTotalRows = m_list.GetCount();
    // One state byte per row of the score, however many staves it has.
    m_rowStates.assign(static_cast<std::size_t>(m_nTotalRows), 0);
    for (int r = 0; r < m_nTotalRows; ++r)
        if (other[static_cast<std::size_t>(r)]) {
            m_rowStates[static_cast<std::size_t>(r)] = kRowOtherPart;
            m_list.SetRowEnabled(r, FALSE);
        }
    // The range has to be set before it is read back, because the first row is clamped to it.
    m_list.SetRowScrollRange();
    int lowest = 0;
    int highest = 0;
    m_rowBar.GetScrollRange(&lowest, &highest);
    // Scrolls the current part to the top as far as the range allows: with a range of 0 to 6, a
    // part starting at row 8 gives position 6. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp does not allow.
    m_nRowScroll = std::clamp(m_nFirstRow, lowest, std::max(lowest, highest));
    m_rowBar.SetScrollPos(m_nRowScroll);
    m_list.SetTopIndex(m_nRowScroll);
}

// A row out of range gives 0, so the -1 of an empty selection may be passed in.
std::uint8_t CEMFSystemDlg::GetRowState(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rowStates.size()) ? m_rowStates[static_cast<std::size_t>(row)] : 0;
}

// Brings the list in line with the controlling system: visibility bits first, then texts, then the
// rules, whose ticks are drawn from those bits. Needs the rows and state bytes that FillList made.
void CEMFSystemDlg::RefreshRows()
{
    const bool super = m_nControlling == kSuper;
    const std::vector<char>& visible = super ? m_superVisible : m_systemVisible;
    // The request records which system controls.
    m_bAddPart = super;
    for (int r = 0; r < m_nTotalRows; ++r) {
        std::uint8_t& state = m_rowStates[static_cast<std::size_t>(r)];
        state = static_cast<std::uint8_t>(state & ~kRowVisible);
        const bool inPart = RowIsCurrentPart(r);
        // Rows of other parts carry the visible bit too, but RefreshCheckStates leaves their boxes
        // unticked.
        if (!inPart || visible[static_cast<std::size_t>(r - m_nFirstRow)] != 0)
            state |= kRowVisible;
    }
    // The scroll position and the selection are noted before the texts are replaced and restored
    // afterwards, so the view does not jump.
    const int top = m_list.GetTopIndex();
    const int selected = m_list.GetCurSel();
    const CSystemRowList& rows = CurrentRows();
    for (int s = 0; s < m_nPartRows; ++s) {
        m_list.ReplaceString(m_nFirstRow + s, RowText(s));
        // An ossia row is disabled, and OpenCellEditor and the insert buttons refuse a disabled
        // row.
        m_list.SetRowEnabled(m_nFirstRow + s, rows.GetRow(s).ossia == 0);
    }
    m_list.SetTopIndex(top);
    if (selected >= 0)
        m_list.SetCurSel(selected);
    RefreshRules();
    RefreshApplyBoxes();
    RefreshButtons();
}

// Works out what may be edited from the controlling system and the scope, then updates the ticks,
// columns and voice boxes to match. The apply boxes are separate: call RefreshApplyBoxes
// afterwards.
void CEMFSystemDlg::RefreshRules()
{
    const bool super = m_nControlling == kSuper;
    // Copied, because the scope changes single flags below and the table has to stay constant.
    std::copy(std::begin(kSystemRules[super ? 1 : 0]), std::end(kSystemRules[super ? 1 : 0]), m_rules.flags);
    // Names are locked for the Active system by default and become editable in the three scopes
    // listed here. With kScopeSuperSystem, an Active dialog therefore has editable names but, by
    // the next test, fixed visibility.
    if (!super && (m_nApplyTo == kScopePart || m_nApplyTo == kScopeSuperSystem || m_nApplyTo == kScopeAll))
        m_rules.flags[2] = true;
    if (m_nApplyTo == kScopeSuperSystem)
        m_rules.flags[0] = false;
    m_bVisibilityEditable = m_rules.flags[0];
    m_bNamesEditable = m_rules.flags[2];
    for (int s = 0; s < m_nPartRows; ++s) {
        std::uint8_t& state = m_rowStates[static_cast<std::size_t>(m_nFirstRow + s)];
        // The fixed bit blocks the row's check box in RefreshCheckStates and makes OnRowToggled
        // put back a change, so it must be set before the ticks are refreshed.
        state = m_bVisibilityEditable ? static_cast<std::uint8_t>(state & ~kRowFixedVisibility)
                                      : static_cast<std::uint8_t>(state | kRowFixedVisibility);
    }
    RefreshCheckStates();
    RefreshInsertRemove();
    // Columns are counted here from the name as 0, while OpenCellEditor counts its hit columns
    // from the name as 1. The voices are thus 2 to 5 here and 3 to 6 there.
    m_list.SetColumnEnabled(0, m_bNamesEditable);
    m_list.SetColumnEnabled(1, m_bNamesEditable);
    for (int column = 2; column <= 5; ++column)
        m_list.SetColumnEnabled(column, m_rules.flags[3]);
    for (int column = 6; column <= 7; ++column)
        m_list.SetColumnEnabled(column, m_rules.flags[4]);
    if (super)
        for (int v = 0; v < 4; ++v)
            SetChecked(kVoiceCheckId + v, false);
    else
        RefreshVoiceChecks();
}

// Shows the three apply flags and clears any that the rules do not permit, so that a disabled box
// cannot keep Apply enabled.
void CEMFSystemDlg::RefreshApplyBoxes()
{
    SetWidgetEnabled(kApplyVisibilityId, m_bVisibilityEditable);
    SetWidgetEnabled(kApplyNamesId, m_bNamesEditable);
    SetWidgetEnabled(kApplyVoicesId, m_rules.flags[11]);
    if (!(m_rules.flags[9] && m_bVisibilityEditable))
        m_bApplyVisibility = 0;
    if (!m_bNamesEditable)
        m_bApplyNames = 0;
    if (!m_rules.flags[11])
        m_bApplyVoices = 0;
    SetChecked(kApplyVisibilityId, m_bApplyVisibility != 0);
    SetChecked(kApplyNamesId, m_bApplyNames != 0);
    SetChecked(kApplyVoicesId, m_bApplyVoices != 0);
    RefreshButtons();
}

void CEMFSystemDlg::RefreshButtons()
{
    // While a cell is edited, its value is not yet in the rows and m_bModified does not count it,
    // so OK stays enabled regardless. Both apply buttons wait until the editor is closed.
    if (m_nEditorId != 0) {
        SetWidgetEnabled(kApplyId, false);
        SetWidgetEnabled(kApplyToNewId, false);
        SetWidgetEnabled(IDOK, true);
        return;
    }
    // A ticked apply box counts as pending even when no cell was edited.
    const bool pending = m_bApplyVisibility != 0 || m_bApplyNames != 0 || m_bApplyVoices != 0 || m_bModified != 0;
    SetWidgetEnabled(kApplyId, pending);
    SetWidgetEnabled(IDOK, pending);
    // Applying to a new document is offered for the part and all scopes and only while the Active
    // system controls.
    SetWidgetEnabled(kApplyToNewId, pending && (m_nApplyTo == kScopePart || m_nApplyTo == kScopeAll) &&
                                        m_nControlling != kSuper);
    CScoreContext* controller = GetController();
    SetWidgetEnabled(kInstrumentTemplatesId,
                     controller != nullptr && controller->GetDialogFactory().CanEditInstrumentTemplates());
}

// Turns the selected list row into a staff number of the current part: row 4 with m_nFirstRow 2 is
// staff 2. No selection, or a row of another part, gives -1.
int CEMFSystemDlg::SelectedStaff() const
{
    const int row = m_list.GetCurSel();
    return RowIsCurrentPart(row) ? row - m_nFirstRow : -1;
}

void CEMFSystemDlg::RefreshInsertRemove()
{
    const int row = m_list.GetCurSel();
    const bool selectable = RowIsCurrentPart(row) && m_list.IsRowEnabled(row) != 0;
    const bool canInsert = selectable && m_nEditorId == 0 && m_partRows.CanInsertStaff();
    SetWidgetEnabled(kInsertAboveId, canInsert && m_rules.flags[5]);
    SetWidgetEnabled(kInsertBelowId, canInsert && m_rules.flags[6]);
    const int staff = SelectedStaff();
    // Remove needs another visible staff besides the selected one, so the last visible staff
    // cannot be taken away. With visibility {1, 0, 0} and staff 0 selected it is disabled; with
    // {1, 0, 1} it may be enabled.
    bool otherVisible = false;
    for (int s = 0; s < static_cast<int>(m_superVisible.size()); ++s)
        otherVisible = otherVisible || (s != staff && m_superVisible[static_cast<std::size_t>(s)] != 0);
    SetWidgetEnabled(kRemoveId, m_partRows.CanRemoveStaff() && m_rules.flags[7] && otherVisible);
}

// Draws the boxes from the state bytes, which are the master copy, then refreshes the controls
// that depend on visibility or the selection. Either the other-part bit or the fixed bit locks a
// box.
void CEMFSystemDlg::RefreshCheckStates()
{
    for (int r = 0; r < m_nTotalRows; ++r) {
        const std::uint8_t state = m_rowStates[static_cast<std::size_t>(r)];
        m_list.SetCheck(r, RowIsCurrentPart(r) && (state & kRowVisible) != 0);
        m_list.EnableCheck(r, (state & (kRowOtherPart | kRowFixedVisibility)) == 0);
    }
    RefreshButtons();
    RefreshInsertRemove();
    RefreshVoiceChecks();
}

void CEMFSystemDlg::RefreshVoiceChecks()
{
    const int row = m_list.GetCurSel();
    const int staff = SelectedStaff();
    // The boxes work on the selected staff and need it visible, with visibility editable and
    // voices allowed by the rules. Without a selected staff they are disabled and unticked.
    const bool enable = staff >= 0 && (GetRowState(row) & kRowVisible) != 0 && m_nApplyTo != kScopeSuperSystem &&
                        m_rules.flags[1] && m_bVisibilityEditable;
    for (int v = 0; v < 4; ++v) {
        SetWidgetEnabled(kVoiceCheckId + v, enable);
        const bool kept = staff >= 0 && m_keepVoices[static_cast<std::size_t>(staff)][static_cast<std::size_t>(v)] != 0;
        // Super shows all four boxes unticked, but the choices in m_keepVoices remain and reappear
        // when Active controls again.
        SetChecked(kVoiceCheckId + v, m_nControlling != kSuper && kept);
    }
}

// ---- Handlers -------------------------------------------------------------------------------------

void CEMFSystemDlg::OnRowToggled(int id)
{
    // The id is the row plus a fixed base, as sent by the connection made in OnInitDialog.
    const int row = id - CCheckScrollListBox::kRowToggleBase;
    if (!RowIsCurrentPart(row))
        return;
    CommitEditor();
    const int staff = row - m_nFirstRow;
    const bool checked = m_list.IsChecked(row);
    std::uint8_t& state = m_rowStates[static_cast<std::size_t>(row)];
    if ((state & (kRowOtherPart | kRowFixedVisibility)) != 0) {
        // Not the user's to change here: the box shows the staff again.
        m_list.SetCheck(row, (state & kRowVisible) != 0);
        return;
    }
    const bool wasVisible = (state & kRowVisible) != 0;
    state = checked ? static_cast<std::uint8_t>(state | kRowVisible) : static_cast<std::uint8_t>(state & ~kRowVisible);
    const auto s = static_cast<std::size_t>(staff);
    if (!checked && wasVisible) {
        // Clears the presence of this staff in the system's rows, so that they agree with
        // m_systemVisible.
        for (int r = 0; r < m_systemRows.GetCount(); ++r)
            if (m_systemRows.GetRow(r).GetStaffNumber() == staff)
                m_systemRows.ClearPresent(r);
        m_systemVisible[s] = 0;
        m_bHidden = true;
        // Hiding a staff in this system does not hide it in the super system, as long as the index
        // map still ties it to a staff of the part.
        m_superVisible[s] = m_indexMap[s] >= 0 ? 1 : 0;
    } else if (checked) {
        // A staff the system did not show has no row there yet, so one is inserted when none is
        // found.
        const int found = m_systemRows.FindOrInsert(staff);
        if (found >= 0)
            m_systemRows.SetPresent(found);
        m_systemVisible[s] = 1;
        m_superVisible[s] = 1;
    }
    m_list.SetCurSel(row);
    m_list.ReplaceString(row, RowText(staff));
    // Redraws the boxes and voice checks from the new state. The toggle sets neither m_bModified
    // nor an apply flag, so by itself it does not enable Apply.
    RefreshRules();
    RefreshButtons();
}

void CEMFSystemDlg::OnVoiceCheck(int id)
{
    const int voice = id - kVoiceCheckId;
    const bool checked = IsChecked(id);
    m_voiceChecks[static_cast<std::size_t>(voice)] = checked ? 1 : 0;
    if (!checked)
        m_bHidden = true;
    // The choice is stored per staff, so selecting another row shows that staff's own boxes.
    // Without a selected staff there is nothing to store it for.
    if (const int staff = SelectedStaff(); staff >= 0)
        m_keepVoices[static_cast<std::size_t>(staff)][static_cast<std::size_t>(voice)] = checked ? 1 : 0;
    // Comes after the choice is stored: closing an editor redraws the voice boxes from
    // m_keepVoices and would otherwise bring back the old tick.
    CommitEditor();
}

void CEMFSystemDlg::OnApplyCheck(int id)
{
    const int value = IsChecked(id) ? 1 : 0;
    if (id == kApplyVisibilityId) {
        m_bApplyVisibility = value;
    } else if (id == kApplyNamesId) {
        // "Part names" takes "Voices" along in both directions, whereas "Voices" can be ticked or
        // cleared alone.
        SetChecked(kApplyVoicesId, value != 0);
        m_bApplyNames = value;
        m_bApplyVoices = value;
    } else {
        m_bApplyVoices = value;
    }
    RefreshButtons();
    // Comes last, so the flags raised by a committed edit win over the box just clicked.
    CommitEditor();
}

void CEMFSystemDlg::OnControllingChanged()
{
    // A pending voice or name edit is compared with the rows of the system it was opened on, so it
    // is stored before UpdateData reads the new choice.
    CommitEditor();
    UpdateData(TRUE);
    RefreshRows();
}

void CEMFSystemDlg::OnApplyToChanged()
{
    CommitEditor();
    UpdateData(TRUE);
    // The scope changes what may be edited but not the row texts, so the rows need not be rebuilt
    // as they are for a new controlling system.
    RefreshRules();
    RefreshApplyBoxes();
}

void CEMFSystemDlg::OnComboFocus() { CommitEditor(); }

void CEMFSystemDlg::OnAddPart()
{
    if (m_nControlling != kSuper) {
        m_nControlling = kSuper;
        // Setting the index sends no activated signal, so the member is set by hand above and the
        // rows are refreshed below.
        if (QComboBox* combo = Combo(kControllingId))
            combo->setCurrentIndex(kSuper);
        RefreshRows();
    }
}

void CEMFSystemDlg::OnSetFocus(CWnd* oldWnd)
{
    CEMFPrevNextDialog::OnSetFocus(oldWnd);
    // Posted, so that the focus change is finished before a message box opens. The argument is
    // there because PostDeferred calls members that take a pointer; the handler ignores it.
    PostDeferred(&CEMFSystemDlg::ShowAddPartHint, this);
}

void CEMFSystemDlg::ShowAddPartHint(CEMFSystemDlg* /*self*/)
{
    // RefreshRows keeps m_bAddPart equal to whether Super controls, so the hint belongs to that
    // mode. The option defaults to 1 and is set to 0 once the user ticks the box in the message.
    if (GetProgramOption(kOptionAddPartHint, 1) == 0 || !m_bAddPart)
        return;
    int dontShow = 0;
    ShowCheckedMessage(kIdsAddPartTitle, kIdsAddPartText, kIdsDoNotShowInformation, MB_ICONINFORMATION, &dontShow, this);
    if (dontShow != 0)
        SetProgramOption(kOptionAddPartHint, 0);
}

void CEMFSystemDlg::OnInstrumentTemplates()
{
    CScoreContext* controller = GetController();
    CScore* score = controller != nullptr ? controller->GetScore() : nullptr;
    CEditTransaction* transaction = controller != nullptr ? controller->GetTransaction() : nullptr;
    if (score == nullptr || transaction == nullptr)
        return;
    // The sub-dialog works on a copy, so cancelling it leaves the score's table as it was.
    CScoreVoiceTable table = score->GetVoiceTable();
    if (!controller->GetDialogFactory().RunInstrumentTemplates(table))
        return;
    transaction->Begin(kIdsChangeScoreVoices);
    transaction->Execute(std::make_unique<COpScoreVoicesChange>(*score, table));
    transaction->End();
    // Reads the rows again from the part, which drops cell edits that have not been applied.
    LoadCurrent();
}

void CEMFSystemDlg::OnFormatScore()
{
    JXQtActionManager::Instance()->PostCommand(kFormatScoreCommand);
    // Ends the dialog directly, not through OnCancel, which would merely close an open editor and
    // leave the dialog standing.
    EndDialog(IDCANCEL);
}

void CEMFSystemDlg::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    // The position is meaningful for the dialog's own row bar; for another source -1 is passed. A
    // negative result leaves the remembered row alone, which CloseEditor uses to put the bar back.
    const int row = m_list.ScrollRows(code, bar == &m_rowBar ? static_cast<int>(position) : -1);
    if (row >= 0)
        m_nRowScroll = row;
}

// Reloads everything for the controller's position. FillList must run between the other two,
// because it sets m_nFirstRow and sizes the state bytes that RefreshRows writes to.
void CEMFSystemDlg::LoadCurrent()
{
    CScoreContext* controller = GetController();
    if (controller != nullptr)
        controller->SyncCursor();
    Rebuild(true);
    FillList();
    RefreshRows();
}

bool CEMFSystemDlg::CanLeave(bool /*flag*/)
{
    // Committed before the prompt, so that an edit still in its editor counts as a pending change.
    CommitEditor();
    return AskApplyChanges();
}

// Applies without leaving the dialog; the result code matters only to OnOK, so it is dropped here.
void CEMFSystemDlg::ApplyChanges()
{
    int result = 0;
    Apply(false, result);
}

void CEMFSystemDlg::OnApplyButton()
{
    int result = 0;
    Apply(false, result);
}

void CEMFSystemDlg::OnOK()
{
    int result = IDOK;
    // A false return keeps the dialog open. Apply may also change the result to
    // kResultNewDocument, which sends the changes the way of OnApplyToNew and closes with that
    // code instead of IDOK.
    if (!Apply(true, result))
        return;
    if (result == kResultNewDocument) {
        OnApplyToNew();
        return;
    }
    EndDialog(IDOK);
}

void CEMFSystemDlg::OnApplyToNew()
{
    // Input that fails validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    ReadApplyFlags();
    // Names are included for a new document whatever the box says; this must follow
    // ReadApplyFlags, which would overwrite it.
    m_bApplyNames = 1;
    EndDialog(kResultNewDocument);
}

void CEMFSystemDlg::OnCancel()
{
    // With an editor open, the first cancel closes just the editor and drops its value, since
    // CloseEditor stores nothing. A second one cancels the dialog.
    if (m_nEditorId != 0) {
        CloseEditor();
        RefreshCheckStates();
        return;
    }
    CEMFPrevNextDialog::OnCancel();
}

// The opposite of RefreshApplyBoxes: takes the flags from the boxes as they stand on the form.
void CEMFSystemDlg::ReadApplyFlags()
{
    m_bApplyVisibility = IsChecked(kApplyVisibilityId) ? 1 : 0;
    m_bApplyNames = IsChecked(kApplyNamesId) ? 1 : 0;
    m_bApplyVoices = IsChecked(kApplyVoicesId) ? 1 : 0;
}

// ---- In-place editors -----------------------------------------------------------------------------

void CEMFSystemDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The mouse point is in the dialog's client coordinates, so the list's screen rectangle is
    // converted to them before the test.
    CRect listRect;
    m_list.GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    if (m_nEditorId == kNameEditorId) {
        // A click into the open name editor (its list) stays with it.
        CWnd* editor = GetDlgItem(kNameEditorId);
        CRect editorRect;
        if (editor != nullptr) {
            editor->GetWindowRect(&editorRect);
            ScreenToClient(&editorRect);
            if (editorRect.PtInRect(point)) {
                CEMFPrevNextDialog::OnLButtonDown(flags, point);
                return;
            }
        }
    }
    if (listRect.PtInRect(point)) {
        // The former edit is stored before the click is evaluated, because closing its editor
        // selects the edited row again.
        CommitEditor();
        // ItemFromPoint expects the list's own coordinates, so the point goes by way of the
        // screen.
        CPoint inList = point;
        ClientToScreen(&inList);
        m_list.ScreenToClient(&inList);
        BOOL outside = TRUE;
        const int row = m_list.ItemFromPoint(inList, outside);
        if (!outside && row >= 0) {
            if (m_list.GetCurSel() != row)
                m_list.SetCurSel(row);
            // The voice boxes and the insert and remove buttons depend on the selected row, so
            // they are refreshed even if the cell turns out not to be editable.
            RefreshCheckStates();
            // Column -1 asks for the column under the mouse cursor.
            OpenCellEditor(row, -1);
        }
    }
    CEMFPrevNextDialog::OnLButtonDown(flags, point);
}

void CEMFSystemDlg::OpenCellEditor(int row, int column)
{
    // Brings the controls into the members first, so that the UpdateData(FALSE) below does not
    // undo a choice the user has made on the form.
    if (!UpdateData(TRUE))
        return;
    if (m_list.GetCurSel() != row)
        m_list.SetCurSel(row);
    CRect cell;
    int hit = column;
    HitTestColumn(&m_list, m_tabStops.data(), hit, cell, column < 0);
    if (!RowIsCurrentPart(row) || m_list.IsRowEnabled(row) == 0)
        return;
    // A staff hidden in the current system cannot be edited while Active controls; under Super a
    // hidden staff can.
    if (m_nControlling == kActive && (GetRowState(row) & kRowVisible) == 0)
        return;
    const int staff = row - m_nFirstRow;
    const CSystemRow& current = CurrentRows().GetRow(staff);
    int editor = 0;
    if (hit == 1 && m_bNamesEditable) {
        QComboBox* names = Combo(kNameEditorId);
        if (names == nullptr)
            return;
        QStringList entries;
        // Names from the part come first and are merged without regard to case, so "Flute" and
        // "flute" share an entry. Names from the voice table are skipped on an exact match only.
        const auto add = [&entries](const CString& name) {
            const QString text = QString::fromUtf8(static_cast<const char*>(name));
            if (!text.isEmpty() && !entries.contains(text, Qt::CaseInsensitive))
                entries.push_back(text);
        };
        for (int s = 0; s < m_nPartRows; ++s)
            add(CurrentRows().GetRow(s).name);
        if (CScoreContext* controller = GetController(); controller != nullptr && controller->GetScore() != nullptr) {
            const CScoreVoiceTable& table = controller->GetScore()->GetVoiceTable();
            for (int e = 0; e < table.GetCount(); ++e) {
                const QString text = QString::fromUtf8(static_cast<const char*>(table.GetEntry(e).GetName()));
                if (!text.isEmpty() && !entries.contains(text))
                    entries.push_back(text);
            }
        }
        // Refilling the box changes its index and text; the blocker keeps listeners from hearing
        // about it.
        const QSignalBlocker blocker(names);
        names->clear();
        names->addItems(entries);
        names->setEditText(QString::fromUtf8(static_cast<const char*>(current.name)));
        editor = kNameEditorId;
    } else if (hit == 2 && m_bNamesEditable) {
        // The abbreviation reaches its edit box through the UpdateData(FALSE) below, while the two
        // combo boxes are filled directly.
        m_strAbbreviation = current.abbreviation;
        editor = kAbbrEditorId;
    } else if (hit >= 3 && hit <= 6 && m_rules.flags[3]) {
        const auto& used = m_nControlling == kSuper ? m_voicesUsedInPart : m_voicesUsedInLine;
        // An unused voice has an empty cell and gets no editor. Hit columns 3 to 6 stand for
        // voices 0 to 3.
        if (used[static_cast<std::size_t>(staff)][static_cast<std::size_t>(hit - 3)] == 0)
            return;
        QComboBox* voices = Combo(kVoiceEditorId);
        if (voices == nullptr)
            return;
        const QSignalBlocker blocker(voices);
        voices->clear();
        for (const CString& name : m_programNames)
            voices->addItem(QString::fromUtf8(static_cast<const char*>(name)));
        // Works because the entries are in program order, so the index is the program number;
        // CommitEditor reads it back the same way.
        voices->setCurrentIndex(current.programs[static_cast<std::size_t>(hit - 3)]);
        editor = kVoiceEditorId;
    }
    UpdateData(FALSE);
    if (editor == 0)
        return;
    // Recorded only once an editor is certain to open, and needed by CommitEditor to find the
    // staff and voice again.
    m_nEditColumn = hit;
    m_nEditRow = row;
    // HitTestColumn gives the cell in the dialog's coordinates, but the editor is placed in the
    // list's.
    CRect inList = cell;
    ClientToScreen(&inList);
    m_list.ScreenToClient(&inList);
    m_list.SetEditorRect(inList);
    ShowCellEditor(&m_list, editor, inList);
}

void CEMFSystemDlg::ShowCellEditor(CListBox* list, int id, CRect rect)
{
    // Set before the refresh below, which disables the apply and insert buttons when it sees an
    // open editor.
    m_nEditorId = id;
    CEMFPrevNextDialog::ShowCellEditor(list, id, rect);
    SetWidgetEnabled(kApplyId, false);
    SetWidgetEnabled(kApplyToNewId, false);
    SetWidgetEnabled(IDOK, true);
    // Cancel has to be available, as it is the way to close the editor without storing its value.
    SetWidgetEnabled(IDCANCEL, true);
    RefreshCheckStates();
}

// Takes the editor away without storing anything; CommitEditor stores the value first and then
// calls this.
void CEMFSystemDlg::CloseEditor()
{
    const int id = m_nEditorId;
    const int row = m_nEditRow;
    // Cleared before the editor is taken down, so a commit set off by that finds no editor and
    // returns at once, and the refreshes below see the dialog as no longer editing.
    m_nEditorId = 0;
    m_nEditRow = -1;
    m_nEditColumn = -1;
    if (id == 0)
        return;
    // Selecting the row may scroll the list, so the top row is noted here and restored after it.
    const int top = m_list.GetTopIndex();
    EndCellEdit(&m_list, id, row);
    m_list.EnableWindow(TRUE);
    // The row gets back the enabled state that RefreshRows gives it: enabled unless it is an
    // ossia.
    if (RowIsCurrentPart(row))
        m_list.SetRowEnabled(row, CurrentRows().GetRow(row - m_nFirstRow).ossia == 0);
    m_list.SetCurSel(row);
    m_list.SetTopIndex(top);
    m_rowBar.SetScrollPos(m_nRowScroll);
    RefreshButtons();
    RefreshInsertRemove();
    RefreshCheckStates();
}

// Stores the open editor's value and closes it. True means that an editor was open, not that a
// value changed; with no editor it returns false and does nothing, so handlers may call it freely.
bool CEMFSystemDlg::CommitEditor()
{
    if (m_nEditorId == 0)
        return false;
    const int staff = m_nEditRow - m_nFirstRow;
    // An edit row outside the current part has nowhere to be stored, so the editor is just closed.
    if (staff < 0 || staff >= m_nPartRows) {
        CloseEditor();
        return true;
    }
    // Edits reach both the part's rows and the merged rows, whichever
    // system controls.
    const auto both = [this](const std::function<void(CSystemRowList&)>& edit) {
        edit(m_partRows);
        edit(m_mergedRows);
    };
    if (m_nEditorId == kVoiceEditorId) {
        QComboBox* voices = Combo(kVoiceEditorId);
        const int voice = m_nEditColumn - 3;
        const int program = voices != nullptr ? voices->currentIndex() : -1;
        // Column 4 gives voice 1. Picking the program already set changes nothing and raises no
        // flag, and an empty choice (-1) is ignored.
        if (program >= 0 && voice >= 0 && voice < 4 && program != CurrentRows().GetVoiceProgram(staff, voice)) {
            both([&](CSystemRowList& rows) { rows.SetVoiceProgram(staff, voice, program); });
            m_bModified = 1;
            m_bApplyVoices = 1;
        }
    } else if (m_nEditorId == kAbbrEditorId) {
        // When validation fails, the editor stays open with its text and nothing is stored.
        if (!UpdateData(TRUE))
            return true;
        CString text = m_strAbbreviation;
        text.TrimLeft();
        text.TrimRight();
        // Any commit of this cell marks the names as changed, even if the trimmed text is the same
        // as before.
        if (m_nEditColumn == 2) {
            both([&](CSystemRowList& rows) { rows.SetAbbreviation(staff, text); });
            m_bModified = 1;
            m_bApplyNames = 1;
        }
    } else if (m_nEditorId == kNameEditorId && m_nEditColumn == 1) {
        QComboBox* names = Combo(kNameEditorId);
        const QString text = names != nullptr ? names->currentText().trimmed() : QString();
        const CString name(text.toUtf8().constData());
        int source = -1;
        int entry = -1;
        // The search ignores case. A name from the list may stand for another staff of the part or
        // a voice table entry, and these are tried in that order; a name not in the list is taken
        // as free text below.
        if (names != nullptr && names->findText(text, Qt::MatchFixedString) >= 0) {
            // The first staff of that name wins: with rows "Violin", "Viola", "Cello", entering
            // "violin" for row 2 gives source 0, and the whole row 0 is copied.
            for (int s = 0; s < m_nPartRows && source < 0; ++s)
                if (CurrentRows().GetRow(s).name.CompareNoCase(name) == 0)
                    source = s;
            const bool itself = source == staff;
            // When the staff finds itself, there is nothing to copy, so the voice table is tried
            // for a template of that name.
            if (source < 0 || itself) {
                source = -1;
                CScoreContext* controller = GetController();
                const CScoreVoiceTable* table =
                    controller != nullptr && controller->GetScore() != nullptr ? &controller->GetScore()->GetVoiceTable()
                                                                               : nullptr;
                for (int e = 0; table != nullptr && e < table->GetCount() && entry < 0; ++e)
                    if (table->GetEntry(e).GetName().CompareNoCase(name) == 0)
                        entry = e;
                if (entry >= 0)
                    both([&](CSystemRowList& rows) { rows.SetFromTemplate(staff, entry, *table); });
                else if (itself)
                    entry = staff;   // its own name again: the row stays as it is
            } else {
                both([&](CSystemRowList& rows) { rows.CopyRow(staff, source); });
            }
        }
        // Neither a staff nor a template matched, so the text becomes the new name and the
        // programs are not touched here.
        if (source < 0 && entry < 0) {
            // A long name is cut to one character below the limit and given a full stop, so the
            // result just fits. With a limit of 10, "Contrabassoon" would become "Contrabas."; a
            // shorter name serves as its own abbreviation.
            const CString abbreviation =
                text.size() > kAbbreviationLimit ? CString((text.left(kAbbreviationLimit - 1) + ".").toUtf8().constData())
                                                 : name;
            both([&](CSystemRowList& rows) { rows.SetNames(staff, abbreviation, name); });
        }
        // A name commit raises both flags, even when the text stays the same.
        m_bModified = 1;
        m_bApplyNames = 1;
        m_bApplyVoices = 1;
    }
    // The editor must be closed before the buttons are refreshed, because RefreshButtons keeps
    // Apply disabled while one is open.
    CloseEditor();
    RefreshApplyBoxes();
    RefreshInsertRemove();
    RefreshButtons();
    return true;
}

} // namespace jx
