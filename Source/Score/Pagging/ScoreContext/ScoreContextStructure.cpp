// The controller's structure commands: parts, staves, ossias, systems and
// empty pages inserted or removed at the cursor, the part's bracketing and
// the staff-gap handles of the vertical ruler. Each change is one step;
// afterwards the cursor is put where the user expects it.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "Items/COssiaChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CNewPartLayout.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CBracketTable.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsStructureInsertSystem = 44001;
constexpr UINT kIdsStructureInsertStaffAbove = 44005;
constexpr UINT kIdsStructureInsertStaffBelow = 44006;
constexpr UINT kIdsStructureInsertPart = 44120;
constexpr UINT kIdsStructureDeletePart = 44124;
constexpr UINT kIdsStructureChangePosition = 44134;
constexpr UINT kIdsStructureInsertOssiaAbove = 44137;
constexpr UINT kIdsStructureInsertOssiaBelow = 44138;
constexpr UINT kIdsStructureAddEmptyPages = 44165;
// The staff insertion of the commands asks for no ossia range.
constexpr std::int32_t kStructureNoOssiaX = 0x7FFFFFFF;
// Brace and grand-staff bits of a staff's bracket flags.
constexpr std::uint32_t kStructureBraceBits = 0x70;
constexpr std::uint32_t kStructureGrandStaffBits = 0x700;

// Every measure of the part's first staff, system after system, puts its
// voices in order.
void NormalizeFirstStaffVoices(CEditTransaction& transaction, CPart& part)
{
    // The condition tests the pointer first, so a part without a system manager ends the loop
    // before its first pass. A system whose slot 0 holds no measure is passed over. The calls
    // record into the step the caller has open, so this must run between Begin and End.
    CSystemManager* manager = part.GetSystemManager();
    for (std::size_t k = 0; manager && k < manager->GetSystemCount(); ++k)
        if (CMeasure* measure = manager->GetSystem(k)->GetMeasure(0))
            measure->NormalizeVoicesHere(transaction);
}

} // namespace

// ---- Parts -----------------------------------------------------------------------------------------

void CScoreContext::PutCursorOnPart(int partIndex)
{
    // Only the indices move here; m_pPart, m_pLine and the other pointers keep their old values,
    // so InsertPart and RemovePart call SyncCursor afterwards. A negative answer for the first
    // page becomes page 0.
    m_nPart = partIndex;
    m_nPage = m_pLayout ? std::max(m_pLayout->GetFirstPageOfPart(partIndex), 0) : 0;
    m_nLine = 0;
    m_nStrip = 0;
    m_nLayoutStamp = 0;
}

// Asks for the new part's settings first and opens the step only once the dialog is accepted, so
// cancelling records nothing. The index is the place the new part takes: the cursor's own part
// number puts it above, one more puts it below.
void CScoreContext::InsertPart(int index)
{
    ResyncIfStale();
    CNewPartLayout settings;
    CPageFormatList formats;
    if (m_pScore && m_pLayout && m_pDialogs->RunNewPart(settings, formats)) {
        CEditTransaction& transaction = *m_pTransaction;
        transaction.Begin(kIdsStructureInsertPart);
        // The part count itself is a valid place and means appending. With 3 parts and the cursor
        // on part 2, inserting below asks for 3 and gets 3; an index of 7 would be cut to 3 as
        // well.
        const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(m_pScore->GetPartCount())));
        if (CPart* part = m_pScore->InsertPart(transaction, at))
            part->ApplyNewPartLayout(transaction, settings, formats, m_pLayout->PagesOf(*part));
        transaction.End();
        // The layout has to know the new order of parts before the cursor moves, because
        // PutCursorOnPart asks it for the first page of the part by number.
        m_pLayout->RelayoutAll();
        PutCursorOnPart(static_cast<int>(at));
    }
    // Cancelled or not, the view shows the current line afresh.
    m_nLayoutStamp = 0;
    SyncCursor();
    ScrollToCurrentLine();
}

void CScoreContext::InsertPartAbove() { InsertPart(m_nPart); }

void CScoreContext::InsertPartBelow() { InsertPart(m_nPart + 1); }

bool CScoreContext::CanInsertPart() const { return m_pDialogs->CanInsertPart(); }

// Deletes the cursor's part and puts the cursor on the part before it. A score's last remaining
// part is kept, and a part the score does not list leaves everything as it was.
void CScoreContext::RemovePart()
{
    ResyncIfStale();
    if (!m_pScore || !m_pLayout || m_pScore->GetPartCount() <= 1)
        return;
    // The number comes from the part pointer and not from m_nPart, so it is the part's actual
    // place in the score that gets deleted.
    const int index = m_pScore->IndexOfPart(m_pPart);
    if (index < 0)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsStructureDeletePart);
    const bool removed = m_pScore->DeletePart(transaction, static_cast<std::size_t>(index));
    // The step is closed before the result is looked at, so a refused deletion cannot leave it
    // open. In that case the layout and the cursor stay untouched.
    transaction.End();
    if (!removed)
        return;
    m_pLayout->RelayoutAll();
    // Removing part 2 leaves the cursor on part 1; removing part 0 gives -1, which is raised to 0,
    // the part that moved up into its place.
    PutCursorOnPart(std::max(index - 1, 0));
    SyncCursor();
    ResyncIfStale();
    ScrollToCurrentLine();
}

// ---- Staves ----------------------------------------------------------------------------------------

void CScoreContext::InsertStaff(bool below)
{
    // The resync comes before the checks because it can replace the line, strip and part pointers
    // that they test and that the step then uses.
    ResyncIfStale();
    if (!m_pLine || !m_pStrip || !m_pPart)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(below ? kIdsStructureInsertStaffBelow : kIdsStructureInsertStaffAbove);
    m_pLine->InsertStaff(transaction, *m_pStrip, below, ossiaNone, kStructureNoOssiaX);
    // Shares the step with the insertion, so a single undo takes back the new staff and the
    // reordered voices together.
    NormalizeFirstStaffVoices(transaction, *m_pPart);
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::InsertStaffAbove() { InsertStaff(false); }

void CScoreContext::InsertStaffBelow() { InsertStaff(true); }

// At least one regular strip has to stay in the cursor's line, so a line with a single one
// refuses. The method is not const because it may first have to bring the cursor up to date.
bool CScoreContext::CanRemoveStaff()
{
    ResyncIfStale();
    return m_pLine && m_pLine->CountRegularStrips() > 1;
}

// Tells whether a staff may be added above (offset -1) or below (offset 1) the cursor's strip.
// With fewer than two regular staves there is room on either side. From two on, the only thing
// left to insert is the neighbouring staff, and only where this line does not show it.
bool CScoreContext::CanInsertStaffNextTo(int offset)
{
    ResyncIfStale();
    CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr;
    if (!manager || !m_pLine || !m_pStrip)
        return false;
    if (manager->GetRegularStaffCount() < 2)
        return true;
    const int number = m_pStrip->GetStaffNumber();
    // Staff 0 can look only downwards and staff 1 only upwards. So staff 0 with offset 1 goes on
    // to ask for staff 1, and staff 1 with offset -1 for staff 0; staff 0 upwards, or staff 1
    // downwards, ends here.
    if (offset < 0 ? number == 0 : number >= 1)
        return false;
    const CStaff* neighbour = manager->GetRegularStaff(number + offset);
    // The neighbour exists in the part but may be absent from this line. If the line already has
    // its strip, there is nothing to insert.
    return neighbour && !m_pLine->HasStripOfStaff(neighbour);
}

bool CScoreContext::CanInsertStaffAbove() { return CanInsertStaffNextTo(-1); }

bool CScoreContext::CanInsertStaffBelow() { return CanInsertStaffNextTo(1); }

// ---- Ossias ----------------------------------------------------------------------------------------

bool CScoreContext::CanRemoveOssia()
{
    ResyncIfStale();
    return m_pStrip && m_pStrip->IsOssiaStrip();
}

// Finds the measure under the pointer, adds an ossia staff beside the strip hit, and then fills
// that staff's measure in the same column. The hit test has to come first, since it decides which
// strip and measure are meant.
void CScoreContext::InsertOssia(CPoint viewPoint, bool above)
{
    const TBandPoint record = PointRecord(viewPoint);
    ChangePageAt(record);
    HitTest(record, false, 0);
    CMeasure* clicked = nullptr;
    std::int32_t offset = 0;
    if (!m_pStrip || !m_pStrip->XToMeasure(record.pageX, clicked, &offset, false) || !clicked)
        return;
    ResyncIfStale();
    // The resync just above can change the cursor's pointers, so the line and strip are tested
    // again although the strip was already used for the hit.
    if (!m_pLine || !m_pStrip)
        return;
    CSystem* system = clicked->GetSystem();
    // Beside a strip that is itself an ossia, the new staff takes over that ossia's kind, whatever
    // side was asked for. Only beside a regular strip does the side choose the kind. The side
    // still decides the step name and where the staff goes.
    const int kind = m_pStrip->IsOssiaStrip() ? m_pStrip->GetStaff()->GetOssiaKind() : above ? ossiaAbove : ossiaBelow;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(above ? kIdsStructureInsertOssiaAbove : kIdsStructureInsertOssiaBelow);
    // The last argument is measured from the strip's left edge: a click at page x 500 on a strip
    // that starts at 120 passes 380.
    CStaff* staff = m_pLine->InsertStaff(transaction, *m_pStrip, !above, kind, record.pageX - m_pStrip->GetLeft());
    // The new staff's index serves as the slot in the clicked system, which gives the measure of
    // the same column on the new staff. If the staff was not created or the measure has no system,
    // no ossia is filled in.
    CMeasure* measure = staff && system ? system->GetMeasure(static_cast<std::size_t>(staff->GetIndex())) : nullptr;
    if (measure) {
        CreateOssia(transaction, *measure, 0, *measure, 0x8000);
        if (!measure->IsShown())
            measure->SetVisible(transaction, true);
    }
    transaction.End();
    RelayoutAndSync();
}

// ---- Systems and pages --------------------------------------------------------------------------

CSystem* CScoreContext::InsertSystemNextTo(bool below)
{
    // Creates a system beside the cursor's line and returns it, or null when there is no line,
    // page or part to work from or the creation fails. All the later adjustments need the created
    // system and belong to the same step.
    ResyncIfStale();
    // A line can hold several systems, so inserting below starts from its last one; otherwise the
    // new system would land in the middle of the line.
    CSystem* current = m_pLine ? (below ? m_pLine->GetLastSystem() : m_pLine->GetSystem()) : nullptr;
    CSystemManager* manager = current ? current->GetSystemManager() : nullptr;
    if (!manager || !m_pPage || !m_pPart)
        return nullptr;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsStructureInsertSystem);
    // From a current system with index 4, inserting below asks for place 5, after it, and
    // inserting above for place 4, in front of it.
    const std::size_t index = static_cast<std::size_t>(current->GetIndex()) + (below ? 1 : 0);
    CSystem* created = manager->CreateSystem(transaction, index, true);
    if (created) {
        current->CopyLayoutTo(*created, transaction, true, false);
        // A time signature stays at the start of the music.
        if (!below && current->TimeSignatureStartsHere() && !created->TimeSignatureStartsHere()) {
            // The three values are copied out before the signature is deleted, because the
            // reference must not be read after that. They are then given to the signature inserted
            // in the new system.
            CTimeSignatureChunk& signature = *current->GetTimeSignature();
            const std::int32_t numerator = signature.GetNumerator();
            const std::int32_t denominator = signature.GetDenominator();
            const bool courtesy = signature.GetShowCourtesy();
            signature.Delete(transaction, nullptr);
            if (CTimeSignatureChunk* moved = CTimeSignatureChunk::Insert(transaction, *created, transaction.NextId()))
                moved->ChangeValues(transaction, numerator, denominator, courtesy);
        }
        // A new first column starts the piece: its clefs and keys come to it.
        if (created->GetIndex() == 0) {
            // One map serves every slot of the new column, so what the key signatures record in it
            // is shared between the staves.
            CPasteAssociationsMap associations;
            for (std::size_t slot = 0; slot < created->GetSlotCount(); ++slot)
                if (CMeasure* measure = created->GetMeasure(slot)) {
                    measure->TakeLeadingClef(transaction);
                    measure->TakeFollowingKeySignature(transaction, associations);
                }
        }
        // The new system is given the printable width of the cursor's page. The lower bound of 1
        // keeps a page without printable room from asking for a zero or negative width.
        transaction.ExecuteOrApply(std::make_unique<COpSystemResize>(
            *m_pScore, *created, std::max(1, m_pPage->GetPrintableWidth())));
        NormalizeFirstStaffVoices(transaction, *m_pPart);
    }
    // Reached with or without a created system, so the step opened above is closed on both paths.
    transaction.End();
    return created;
}

void CScoreContext::InsertSystemAbove() { InsertSystemNextTo(false); }

void CScoreContext::InsertSystemBelow() { InsertSystemNextTo(true); }

bool CScoreContext::CanAddEmptyPages() const { return m_pDialogs->CanAddEmptyPages(); }

void CScoreContext::AddEmptyPages()
{
    ResyncIfStale();
    if (!m_pPage || !m_pLine || !m_pPart || !m_pLayout)
        return;
    // The dialog starts from the cursor's surroundings: on a page of 6 lines, with 4 systems in
    // the current line, it opens with 6 and 4. The same two variables then go on to the part.
    int lines = static_cast<int>(m_pPage->GetLines().size());
    int systems = static_cast<int>(m_pLine->GetSystems().size());
    if (!m_pDialogs->RunAddEmptyPages(lines, systems))
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsStructureAddEmptyPages);
    m_pPart->AddEmptyPages(transaction, m_pLayout->PagesOf(*m_pPart), lines, systems);
    transaction.End();
    RelayoutAndSync();
}

// ---- Bracketing -------------------------------------------------------------------------------------

void CScoreContext::SetBracketing(UINT command)
{
    ResyncIfStale();
    // The range test relies on the three bracket commands being neighbours, with none first and
    // grand staff last. Anything outside is ignored.
    if (!m_pPart || command < kCmdBracketNone || command > kCmdBracketGrandStaff)
        return;
    // The bracketing dialog's operations over every staff of the part, run
    // without the dialog: no brace or grand staff, or one over them all.
    CBracketTable table(*m_pPart);
    const std::vector<int> rows = table.AllRows();
    // Clearing comes first for all three commands. Without it an earlier brace would stay when a
    // grand staff is chosen, and the other way round. For the none command it is the whole job.
    table.ApplyGroup(CBracketTable::groupClearBrackets, rows, false);
    if (command != kCmdBracketNone)
        table.ApplyGroup(command == kCmdBracketBrace ? CBracketTable::groupBrace : CBracketTable::groupGrandStaff,
                         rows, true);
    table.Apply(*m_pTransaction);
    RelayoutAndSync();
}

void CScoreContext::EditBracketing()
{
    ResyncIfStale();
    if (!m_pPart || !m_pTransaction)
        return;
    // The dialog edits the table in place; a cancelled table is dropped.
    CBracketTable table(*m_pPart);
    if (!m_pDialogs->RunBracketDialog(table))
        return;
    // The table lives on the stack, so returning after a cancelled dialog discards its edits; only
    // this call carries them into the score.
    table.Apply(*m_pTransaction);
    RelayoutAndSync();
}

bool CScoreContext::IsBracketingChecked(UINT command)
{
    ResyncIfStale();
    // The check mark follows the cursor's strip alone, not the whole part. Without a strip the
    // flags count as 0, which checks the none command.
    const std::uint32_t flags = m_pStrip ? static_cast<std::uint32_t>(m_pStrip->GetFlags()) : 0;
    switch (command) {
    case kCmdBracketNone:
        // Each command tests its own mask, so the answers need not exclude each other: flags of
        // 0x110 check both brace and grand staff, while 0x8 lies outside both masks and checks
        // none.
        return (flags & (kStructureBraceBits | kStructureGrandStaffBits)) == 0;
    case kCmdBracketBrace:
        return (flags & kStructureBraceBits) != 0;
    case kCmdBracketGrandStaff:
        return (flags & kStructureGrandStaffBits) != 0;
    default:
        return false;
    }
}

// ---- The vertical ruler's staff gaps ---------------------------------------------------------------------

void CScoreContext::MoveStaffGap(int index, std::int32_t newTop)
{
    // Turns a dragged strip top into gap values. The index counts the strips of the cursor's line
    // from 0, and one out of range is ignored before a step is opened.
    ResyncIfStale();
    if (!m_pLine || index < 0 || index >= static_cast<int>(m_pLine->GetStrips().size()))
        return;
    const auto& strips = m_pLine->GetStrips();
    CMeasureStrip& strip = *strips[static_cast<std::size_t>(index)];
    // The pointer is only borrowed from the line's list, which owns the strips. It is null for the
    // first strip, which has no neighbour to share its gap with.
    CMeasureStrip* above = index > 0 ? strips[static_cast<std::size_t>(index) - 1].get() : nullptr;
    // This is the gap above that would put the strip at newTop. A strip at 300 with a gap of 20,
    // dragged to 340, gives 60. If the strip above has 20 below it, the room is 80 and each side
    // gets 40. Dragging up to 200 gives -80, then -60, which is raised to 0.
    std::int32_t gap = newTop - m_pLine->GetStripTop(&strip) + strip.GetGapAbove();
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsStructureChangePosition);
    if (above) {
        // The room between the two staves is shared equally.
        gap = std::max(gap + above->GetGapBelow(), 0) / 2;
        strip.SetGapAbove(transaction, gap);
        above->SetGapBelow(transaction, gap);
    } else {
        // The first strip keeps the whole gap for itself, again never below 0.
        strip.SetGapAbove(transaction, std::max(gap, 0));
    }
    // Written only when it is not 0 already, so a parameter that needs no change adds nothing to
    // the step.
    if (m_pScore && m_pScore->GetParam(0) != 0)
        m_pScore->SetParam(transaction, 0, 0);
    transaction.End();
}

} // namespace jx
