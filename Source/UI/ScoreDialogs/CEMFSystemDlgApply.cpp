// The System Manager's edits reaching the score: names, templates and
// programs, the voices dropped, staff visibility by scope, the staves
// inserted and removed, and the edits applied to a new document's part.
#include "CEMFSystemDlg.h"

#include "AfxMessageBox.h"
#include "CCheckedMessageBox.h"
#include "CMeasureWidthSnapshot.h"
#include "CPageLine.h"
#include "CScoreContext.h"
#include "DocumentRequests.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScorePageLayout.h"
#include "Tables/CMidiInstrument.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsAtLeastOneStaff = 167;
constexpr UINT kIdsDataLossQuestion = 47;
constexpr UINT kIdsDoNotShowDialog = 30;
constexpr UINT kIdsOkNew = 24608;
constexpr UINT kIdsOk = 24604;
constexpr UINT kIdsCancel = 24603;
constexpr UINT kIdsSystemManagerChanges = 44113;
constexpr UINT kIdsDeleteStaff = 44004;
// The layout values a new document's part starts from.
constexpr std::int32_t kNewSystemSpacing = 914;
// Goes into measure parameters 0 and 1 alike when ApplyToDocument resets a new part's layout.
constexpr std::int32_t kNewStaffDistance = 2743;
// Has two uses: every measure of a new document's part gets it, and so do the measures of a staff
// that stops being tablature.
constexpr std::int32_t kNewLineDistance = 457;
// Compared with the whole row name in ApplyNamesAndVoices. An exact match makes the staff
// percussion, and any other name turns a percussion or tablature staff back into a standard one.
const CString kDrumName("Drum");

// The staff's measures in the scope: the line's systems, the line's and
// every following system, or the whole part.
std::vector<CMeasure*> SystemScopeMeasures(const CStaff& staff, int scope, const std::vector<CSystem*>& line)
{
    std::vector<CMeasure*> measures;
    const int slot = staff.GetIndex();
    // A negative index means the staff has no slot in the systems, so it has no measures in any
    // scope.
    if (slot < 0)
        return measures;
    const auto at = static_cast<std::size_t>(slot);
    if (scope == CEMFSystemDlg::kScopeSystem) {
        for (CSystem* system : line)
            if (CMeasure* measure = system->GetMeasure(at))
                measures.push_back(measure);
    } else if (scope == CEMFSystemDlg::kScopeSystemPlus) {
        // Only the line's first system is needed, because GetNextSystem leads through the rest of
        // the line and on to the end. An empty line yields no measures.
        for (CSystem* system = line.empty() ? nullptr : line.front(); system != nullptr; system = system->GetNextSystem())
            if (CMeasure* measure = system->GetMeasure(at))
                measures.push_back(measure);
    } else {
        // Part, super system and all scopes end here. The measures come from the staff itself and
        // the line is not read, so these scopes also work for a part that is not on the current
        // line.
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k)
            if (CMeasure* measure = staff.GetMeasure(k))
                measures.push_back(measure);
    }
    return measures;
}

// The staff with the ossia staves directly above and below it, top to bottom.
std::vector<CStaff*> SystemStaffWithOssias(CStaff& staff)
{
    std::vector<CStaff*> staves;
    CSystemManager* manager = staff.GetSystemManager();
    const int index = staff.GetIndex();
    if (manager == nullptr || index < 0)
        return {&staff};
    // Climbs only over staves marked ossiaAbove, so an ossiaBelow that belongs to the previous
    // staff ends the walk. With an ossiaAbove at 3, the staff at 4 and an ossiaBelow at 5, first
    // becomes 3 and last becomes 5.
    int first = index;
    while (first > 0 && manager->GetStaff(first - 1)->GetOssiaKind() == ossiaAbove)
        --first;
    int last = index;
    while (last + 1 < static_cast<int>(manager->GetStaffCount()) && manager->GetStaff(last + 1)->GetOssiaKind() == ossiaBelow)
        ++last;
    for (int s = first; s <= last; ++s)
        staves.push_back(manager->GetStaff(s));
    return staves;
}

void SystemShowStaff(CEditTransaction& transaction, CStaff& staff, int scope, const std::vector<CSystem*>& line)
{
    // Measures already shown are skipped, so the transaction gets no needless changes. Ossia
    // staves are not touched here.
    for (CMeasure* measure : SystemScopeMeasures(staff, scope, line))
        if (!measure->IsShown())
            measure->SetVisible(transaction, true);
}

// Bottom ossias, then top ossias, then the staff: each its own deletion.
void SystemDeleteStaff(CEditTransaction& transaction, CStaff& staff)
{
    // The pointers are gathered before the first deletion, since deleting a staff shifts the
    // indexes the ossia search relies on. For A1, A2, S, B1, B2 from top to bottom, the order
    // becomes B2, B1, A2, A1, S. The caller must have opened the transaction step.
    std::vector<CStaff*> staves = SystemStaffWithOssias(staff);
    std::vector<CStaff*> order;
    const auto self = std::find(staves.begin(), staves.end(), &staff);
    order.insert(order.end(), std::make_reverse_iterator(staves.end()), std::make_reverse_iterator(self + 1));
    order.insert(order.end(), std::make_reverse_iterator(self), staves.rend());
    order.push_back(&staff);
    for (CStaff* each : order)
        each->Delete(transaction);
}

// Flattens the line's records into plain system pointers, in line order. A null line gives an
// empty list, which leaves the two system scopes with nothing to change.
std::vector<CSystem*> SystemLineSystems(const CPageLine* line)
{
    std::vector<CSystem*> systems;
    if (line != nullptr)
        for (const TLineSystem& record : line->GetSystems())
            systems.push_back(record.system);
    return systems;
}

} // namespace

// An index outside m_systemVisible counts as hidden, so the vector must cover every regular staff
// before ApplyVisibility relies on it.
bool CEMFSystemDlg::IsStaffShown(int staff) const
{
    return staff >= 0 && staff < static_cast<int>(m_systemVisible.size()) &&
           m_systemVisible[static_cast<std::size_t>(staff)] != 0;
}

void CEMFSystemDlg::ApplyNamesAndVoices(CEditTransaction& transaction, CPart& part)
{
    CSystemManager* manager = part.GetSystemManager();
    if (manager == nullptr)
        return;
    // Row i is paired with regular staff i, and the smaller count guards against a list and a part
    // that differ in length.
    const int staves = std::min(manager->GetRegularStaffCount(), m_partRows.GetCount());
    for (int i = 0; i < staves; ++i) {
        CStaff* staff = manager->GetRegularStaff(i);
        const CSystemRow& row = m_partRows.GetRow(i);
        if (m_bApplyNames != 0) {
            staff->SetTemplate(transaction, row.templateIndex);
            for (int v = 0; v < CStaff::kVoiceCount; ++v)
                staff->VoiceInstrument(v).m_nTransposition = CMidiInstrument::kTranspositionAsStaff;
            if (row.name == kDrumName) {
                if (!staff->IsPercussion())
                    staff->ConvertToPercussion(transaction);
            } else if (staff->IsTablature() || staff->IsPercussion()) {
                // Read before the conversion, because afterwards the staff no longer tells what it
                // was. Only former tablature staves get their measures' line distance reset;
                // former percussion staves keep theirs.
                const bool tablature = staff->IsTablature();
                staff->ConvertToStandard(transaction);
                for (std::size_t k = 0; tablature && k < staff->GetMeasureCount(); ++k)
                    if (CMeasure* measure = staff->GetMeasure(k))
                        measure->SetParam(&transaction, 2, kNewLineDistance);
            }
            staff->SetNames(transaction, row.name, row.abbreviation);
        }
        // This flag covers the programs only. Dropping voices depends on the visibility flag,
        // which Apply and ApplyToDocument test before they call ApplyKeptVoices.
        if (m_bApplyVoices != 0)
            for (int v = 0; v < CStaff::kVoiceCount; ++v)
                staff->SetVoiceInstrument(transaction, v, row.programs[static_cast<std::size_t>(v)]);
    }
}

// A zero entry marks a voice to drop. Voices 1, 1, 0, 1 for a single staff are enough for true,
// while an empty table gives false.
bool CEMFSystemDlg::AnyVoiceRemoved() const
{
    return std::any_of(m_keepVoices.begin(), m_keepVoices.end(), [](const std::array<char, 4>& voices) {
        return std::find(voices.begin(), voices.end(), 0) != voices.end();
    });
}

// Must run before ApplyVisibility. m_keepVoices is indexed by regular staff number, and once staff
// 0 is deleted the former staff 1 would be matched with the entry of staff 0.
void CEMFSystemDlg::ApplyKeptVoices(CEditTransaction& transaction, CPart& part, int scope)
{
    CSystemManager* manager = part.GetSystemManager();
    if (manager == nullptr || !AnyVoiceRemoved())
        return;
    const std::vector<CSystem*> line = SystemLineSystems(GetController() != nullptr ? GetController()->GetLine() : nullptr);
    const int staves = std::min(manager->GetRegularStaffCount(), static_cast<int>(m_keepVoices.size()));
    for (int i = 0; i < staves; ++i) {
        CStaff* staff = manager->GetRegularStaff(i);
        for (int v = 0; v < 4; ++v)
            if (m_keepVoices[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)] == 0)
                for (CMeasure* measure : SystemScopeMeasures(*staff, scope, line))
                    measure->DeleteVoice(transaction, v);
    }
}

void CEMFSystemDlg::ApplyVisibility(CEditTransaction& transaction, CPart& part, int scope)
{
    CSystemManager* manager = part.GetSystemManager();
    if (manager == nullptr)
        return;
    const std::vector<CSystem*> line = SystemLineSystems(GetController() != nullptr ? GetController()->GetLine() : nullptr);
    // Pointers first: deleting staves moves the others.
    std::vector<std::pair<CStaff*, bool>> staves;
    // Visibility is looked up here as well, while the staff numbers still agree with
    // m_systemVisible.
    for (int i = 0; i < manager->GetRegularStaffCount(); ++i)
        staves.emplace_back(manager->GetRegularStaff(i), IsStaffShown(i));
    for (const auto& [staff, visible] : staves) {
        if (visible) {
            SystemShowStaff(transaction, *staff, scope, line);
            continue;
        }
        // Only the scope for everything removes hidden staves from the part. The narrower scopes
        // keep the staff and empty its measures, since other systems may still use it.
        if (scope == kScopeAll) {
            SystemDeleteStaff(transaction, *staff);
            continue;
        }
        // Spanners belong to the staff as a whole, so they are deleted only when all its measures
        // are emptied, not for a single system or the systems from here on.
        if (scope == kScopePart)
            staff->DeleteSpanners(transaction);
        // Ossias follow their staff when it is hidden: their measures in the scope are emptied
        // too.
        for (CStaff* each : SystemStaffWithOssias(*staff))
            for (CMeasure* measure : SystemScopeMeasures(*each, scope, line))
                measure->DeleteContents(transaction, true);
    }
}

bool CEMFSystemDlg::Apply(bool ask, int& result)
{
    result = IDOK;
    // An open cell editor is committed first and ends the call, so the user has to apply again to
    // change the score.
    if (CommitEditor())
        return false;
    if (!UpdateData(TRUE))
        return false;
    ReadApplyFlags();
    if (m_bApplyVisibility != 0) {
        // Looks only at the current part's rows. With m_nFirstRow 3 and m_nPartRows 2, rows 3 and
        // 4 are tested, and a checked row of another part does not count.
        bool anyChecked = false;
        for (int s = 0; s < m_nPartRows; ++s)
            anyChecked = anyChecked || (GetRowState(m_nFirstRow + s) & kRowVisible) != 0;
        if (!anyChecked) {
            AfxMessageBox(kIdsAtLeastOneStaff, MB_ICONSTOP);
            return false;
        }
    }
    if (ask && m_bApplyVisibility != 0 && m_bHidden && GetProgramOption(kOptionWarnDataLoss, 1) != 0) {
        int dontAsk = 0;
        const int answer = ShowCheckedMessageButtons(CCheckedMessageBox::kApplicationTitle, kIdsDataLossQuestion,
                                                     kIdsDoNotShowDialog, kIdsOkNew, kIdsOk, kIdsCancel,
                                                     MB_ICONQUESTION, &dontAsk, 0);
        // Stored before the answer is examined, so the choice not to be asked again holds even
        // when the user cancels.
        if (dontAsk != 0)
            SetProgramOption(kOptionWarnDataLoss, 0);
        // Leaves this score unchanged; the caller learns from result that the edits are meant for
        // a new document.
        if (answer == IDYES) {
            result = kResultNewDocument;
            return true;
        }
        // Anything but yes or no is a cancel: the check states are refreshed and nothing is
        // applied.
        if (answer != IDNO) {
            RefreshCheckStates();
            return false;
        }
    }
    CScoreContext* controller = GetController();
    CEditTransaction* transaction = controller != nullptr ? controller->GetTransaction() : nullptr;
    CPart* part = m_partRows.GetPart();
    if (transaction == nullptr || part == nullptr)
        return true;
    {
        // No view draws the part while its staves change.
        const CApplicationBusy busy;
        // Builds the inverse of m_indexMap, with -1 where no entry points. For 1, -1, 0 the result
        // is 2, 0, -1. If two entries share a target, the later one wins.
        m_reverseMap.assign(m_indexMap.size(), -1);
        for (std::size_t i = 0; i < m_indexMap.size(); ++i)
            if (m_indexMap[i] >= 0 && m_indexMap[i] < static_cast<int>(m_reverseMap.size()))
                m_reverseMap[static_cast<std::size_t>(m_indexMap[i])] = static_cast<int>(i);
        transaction->Begin(kIdsSystemManagerChanges);
        ApplyNamesAndVoices(*transaction, *part);
        // Voices go first, while staff numbers still match the table. With the super system scope,
        // neither voices nor visibility change, and only names and programs are applied.
        if (m_bApplyVisibility != 0 && m_nApplyTo != kScopeSuperSystem) {
            ApplyKeptVoices(*transaction, *part, m_nApplyTo);
            ApplyVisibility(*transaction, *part, m_nApplyTo);
        }
        transaction->End();
    }
    // Runs after the step is closed and the busy guard has gone out of scope, so layout and
    // drawing see the finished staves. LoadCurrent then reloads the dialog, whose rows may no
    // longer match the part.
    controller->RelayoutAndSync();
    RefreshView();
    LoadCurrent();
    ReadApplyFlags();
    RefreshButtons();
    UpdateNavButtons(true);
    return true;
}

// The rows, kept voices and visibility come from this dialog and are matched by regular staff
// number, so the given part must have its staves in the same order as the part being edited.
void CEMFSystemDlg::ApplyToDocument(CEditTransaction& transaction, CPart& part, IScorePartPages& pages)
{
    CScore* score = part.GetScore();
    CSystemManager* manager = part.GetSystemManager();
    if (score == nullptr || manager == nullptr)
        return;
    // The layout is brought up to date before the widths are captured from it.
    score->UpdateLayout(pages);
    transaction.Begin(kIdsSystemManagerChanges);
    // Captured before the first edit and applied after the last one, inside the same step, so that
    // undoing the step covers the widths too.
    CMeasureWidthSnapshot widths(nullptr, &part, pages);
    widths.Capture(true);
    if (m_bApplyVisibility != 0) {
        // The part scope takes measures from the staff itself. A system scope would walk the line
        // of the dialog's controller instead of this part's systems.
        ApplyKeptVoices(transaction, part, kScopePart);
        score->UpdateLayout(pages, &part);
    }
    ApplyNamesAndVoices(transaction, part);
    if (m_bApplyVisibility != 0) {
        // Here hidden staves are deleted, not emptied. The loop below therefore sees only the
        // slots that remain.
        ApplyVisibility(transaction, part, kScopeAll);
        for (std::size_t k = 0; k < manager->GetSystemCount(); ++k) {
            CSystem* system = manager->GetSystem(k);
            system->SetFavSysParam(transaction, 0, kNewSystemSpacing);
            for (std::size_t s = 0; s < system->GetSlotCount(); ++s)
                if (CMeasure* measure = system->GetMeasure(s)) {
                    measure->SetParam(&transaction, 0, kNewStaffDistance);
                    measure->SetParam(&transaction, 1, kNewStaffDistance);
                    measure->SetParam(&transaction, 2, kNewLineDistance);
                }
        }
    }
    widths.Apply(transaction);
    transaction.End();
    score->UpdateLayout(pages);
}

// ---- Staves inserted and removed -----------------------------------------------------------------

void CEMFSystemDlg::OnInsertAbove() { InsertStaff(false); }

void CEMFSystemDlg::OnInsertBelow() { InsertStaff(true); }

void CEMFSystemDlg::InsertStaff(bool below)
{
    const int row = m_list.GetCurSel();
    if (row < 0)
        return;
    // Pending edits are applied before the staff list changes, and the row read above is then
    // selected again.
    ApplyChanges();
    m_list.SetCurSel(row);
    CScoreContext* controller = GetController();
    CEditTransaction* transaction = controller != nullptr ? controller->GetTransaction() : nullptr;
    CPart* part = m_partRows.GetPart();
    if (!m_partRows.CanInsertStaff() || !RowIsCurrentPart(row) || transaction == nullptr || part == nullptr)
        return;
    const CStaff* staff = m_partRows.GetStaff(row - m_nFirstRow);
    // The index counts ossia staves too, unlike the row number. For a staff at index 2, inserting
    // above uses position 2 with staff 1 as the model, and inserting below uses position 3 with
    // staff 2 itself. At position 0 there is no model.
    const int index = staff->GetIndex() + (below ? 1 : 0);
    const CStaff* model = index > 0 ? part->GetSystemManager()->GetStaff(index - 1) : nullptr;
    CStaff* inserted = part->InsertStaff(*transaction, static_cast<std::size_t>(index), ossiaNone, model);
    controller->RelayoutAndSync();
    RefreshView();
    LoadCurrent();
    if (inserted == nullptr)
        return;
    // Switches the dialog back to the active system's rows and updates the controls before the new
    // row is looked up.
    m_nControlling = kActive;
    UpdateData(FALSE);
    RefreshRows();
    // Computed after LoadCurrent and RefreshRows, because the insertion changes the rows.
    const int newRow = m_nFirstRow + inserted->GetNumber();
    m_list.SetCheck(newRow, true);
    // The handlers are called directly after the boxes are set, so the dialog's state follows as
    // it would after a click. The new staff ends up checked with the visibility box on, ready for
    // the next Apply.
    OnRowToggled(newRow + CCheckScrollListBox::kRowToggleBase);
    SetChecked(kApplyVisibilityId, true);
    OnApplyCheck(kApplyVisibilityId);
    SetWidgetEnabled(IDOK, true);
}

void CEMFSystemDlg::OnRemove()
{
    const int row = m_list.GetCurSel();
    if (row < 0)
        return;
    ApplyChanges();
    m_list.SetCurSel(row);
    CScoreContext* controller = GetController();
    CEditTransaction* transaction = controller != nullptr ? controller->GetTransaction() : nullptr;
    // Tested after ApplyChanges, so the decision rests on the rows as they stand then.
    if (!RowIsCurrentPart(row) || transaction == nullptr || !m_partRows.CanRemoveStaff())
        return;
    CStaff* staff = m_partRows.GetStaff(row - m_nFirstRow);
    // One step encloses all the deletions, so a single undo brings back the staff together with
    // its ossias.
    transaction->Begin(kIdsDeleteStaff);
    SystemDeleteStaff(*transaction, *staff);
    transaction->End();
    controller->RelayoutAndSync();
    RefreshView();
    LoadCurrent();
    SetWidgetEnabled(IDOK, true);
}

} // namespace jx
