// Delete mode: a click deletes the item under the pointer, or the part of
// it that the current palette tool names (its accidental, an articulation,
// the fermata, dots); with no tool the item itself goes.
#include "CScoreContext.h"

#include "AfxMessageBox.h"
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "SelectedChunkWalk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <map>

namespace jx {

namespace {

// Deletes what a click in delete mode points at. DeleteByGroup asks the hit item whether it
// accepts the current tool, then DeleteOwnerByGroup tries its cases by item tag and tool and
// passes the rest to DeleteSpanPartByGroup. A true result means the click is used up; on false the
// item may go whole, together with its twin. With no box under the pointer, the click can instead
// clear a measure's repeat sign or a column's multi-rest. Branches that remove an item also clear
// m_pHitBox, so the box isn't used after its owner has gone.
constexpr UINT kIdsDeleteBarline = 44049;
constexpr UINT kIdsDeleteFermata = 44161;
constexpr UINT kIdsDeleteRepeatLast = 44087;
constexpr UINT kIdsDeleteMultiRest = 44089;
constexpr UINT kIdsDeleteSelectedArticulations = 44199;
constexpr UINT kIdsInsertAccidentalStep = 44046;
constexpr UINT kIdsRemovingEndBarline = 54055;
// Message box: OK and Cancel with the information icon; Cancel's answer.
constexpr UINT kBoxOkCancelInformation = 65;
constexpr int kBoxCancel = 2;
// Box flags: a barline at a system's end; a box of an item deleted whole.
constexpr std::int32_t kBoxSystemEnd = 0x4 | 0x8;
// Two bits, 0x200 and 0x400; the tests compare the masked flags with zero, so either one is
// enough.
constexpr std::int32_t kBoxWhole = 0x600;

bool AnyArticulationToolSelected(const CPaletteManager& palette)
{
    // Walks every tool number between the two ends, so tools without an articulation type are
    // skipped by the zero test.
    for (int tool = articulationToolStaccato; tool <= articulationToolUpBow; ++tool)
        if (CStemArticulations::ArticulationTypeForTool(tool) != 0 && palette.IsToolSelected(tool))
            return true;
    return false;
}

// The tools whose family deletes the clicked symbol whole.
bool WholeDeletionTool(const CPaletteManager& palette)
{
    // Each pair is the first and last tool of a range; equal ends name a single tool. The list
    // matters only after DeleteOwnerByGroup has returned false, and tool 0 is tested by the
    // caller, not here.
    static constexpr int kRanges[][2] = {
        {16508, 16515}, {16558, 16558}, {16554, 16555}, {16518, 16528}, {16552, 16552}, {16532, 16533},
        {16551, 16551}, {16536, 16545}, {16577, 16577}, {16436, 16436}, {16504, 16507}, {16546, 16547},
        {16462, 16467}, {16470, 16472}, {16559, 16560}, {16474, 16481}, {16497, 16497}, {16482, 16496},
        {16447, 16455}, {16578, 16578}, {16498, 16503}, {16561, 16561}, {16440, 16440}, {16556, 16556},
        {16529, 16529}, {16534, 16535}, {16562, 16562}};
    for (const auto& range : kRanges)
        if (palette.AnySelected(range[0], range[1]))
            return true;
    return false;
}

// Call this after the item has been deleted, since HasContent must no longer find it. A null event
// is accepted.
void DeleteEventIfEmpty(CEditTransaction& transaction, CVerticalEventChunk* event)
{
    if (event && !event->HasContent())
        event->Delete(transaction, nullptr);
}

} // namespace

void CScoreContext::DeleteStem(CStemChunk* stem)
{
    if (!stem)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    // The event and the measure are read before the deletion, while the stem still leads to them.
    CVerticalEventChunk* event = stem->GetVerticalEvent();
    CMeasure* measure = stem->GetMeasure();
    transaction.Begin(kIdsDeleteNote);
    stem->Delete(transaction, nullptr);
    DeleteEventIfEmpty(transaction, event);
    // Voices are normalized once the stem and its empty event are gone, and still inside the step,
    // so the whole change forms one step.
    if (measure)
        measure->NormalizeVoicesHere(transaction);
    AfterMeasureChange(measure);
    transaction.End();
}

void CScoreContext::DeleteBarline(CChunkBox* box)
{
    ResyncIfStale();
    // A null box or an owner of another class ends the call before anything is asked or changed.
    auto* barline = box ? dynamic_cast<CBarlineChunk*>(box->GetOwner()) : nullptr;
    if (!barline)
        return;
    // The question comes before the step is opened, so Cancel leaves no trace in the transaction.
    if ((box->partFlags & kBoxSystemEnd) != 0) {
        CString text;
        text.LoadString(kIdsRemovingEndBarline);
        if (AfxMessageBox(text, kBoxOkCancelInformation, 0) == kBoxCancel)
            return;
    }
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsDeleteBarline);
    // The line's columns keep the widths they are shown with.
    if (m_pLine)
        m_pLine->FreezeSystemWidths(transaction);
    CSystem* left = barline->GetLeft();
    CSystem* right = barline->GetRight();
    // Read after the widths are frozen and before the merge, so the left column can be set back to
    // it below.
    const std::int32_t leftWidth = left ? left->GetWidth() : 0;
    bool joined = false;
    if ((box->partFlags & 0x8) != 0 && left && right) {
        // A column that only changes key or time hands its signatures on:
        // each side sets its own again before the two become one.
        std::map<std::uint32_t, int> kinds;
        // Counts the right column's items by tag; a tag that isn't in the map reads as 0 through
        // the index operator.
        right->CountItemKinds(kinds);
        bool key = false;
        // Stops at the first measure that owns a key signature, or at the first null measure,
        // which marks the end of the column.
        for (std::size_t s = 0; !key && right->GetMeasure(s); ++s)
            key = right->GetMeasure(s)->OwnsKeySignature();
        const bool time = right->TimeSignatureStartsHere();
        // One event in the right column is enough to rule the join out, as is a column that
        // changes neither key nor time.
        if (kinds[CVerticalEventChunk::kTag] == 0 && (key || time)) {
            for (CSystem* column : {left, right}) {
                if (key)
                    column->ReapplyKeySignatures(transaction);
                if (time)
                    column->ReapplyTimeSignature(transaction);
            }
            joined = true;
        }
    }
    barline->MergeColumns(transaction, joined);
    // A joined column keeps the left one's old width: 200 merged with 60 is set back to 200.
    // Reading left without a null test relies on joined, which is set only when both neighbours
    // exist.
    if (joined && left->GetEndBarline() && left->GetEndBarline()->GetLeft())
        left->Resize(&transaction, leftWidth);
    transaction.End();
}

// The order of the cases carries meaning: the first that matches decides, and the later ones count
// on the earlier tests having failed. The box and its owner must not be null, which DeleteByGroup
// checks.
bool CScoreContext::DeleteOwnerByGroup(CChunkBox* box, int tool)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    CChunk* owner = box->GetOwner();
    CEditTransaction& transaction = *m_pTransaction;
    const std::uint32_t tag = owner->GetTag();
    // Tool 0 counts as both a note tool and a rest tool, so a click without a tool deletes either.
    // The accidental group doesn't include it.
    const bool noteGroup = tool == 0 || palette.AnySelected(toolNoteBreve, toolNote128th);
    const bool restGroup = tool == 0 || palette.AnySelected(toolRestBreve, toolRest128th);
    const bool accidentalTool = palette.AnySelected(toolSharp, 16420);

    if (accidentalTool && tag == CNoteChunk::kTag) {
        transaction.Begin(kIdsInsertAccidentalStep);
        // Only the accidental goes and the note stays; the measure is then spaced again, as the
        // note's width may differ.
        static_cast<CNoteChunk*>(owner)->SetAccidental(transaction, 0);
        AutoSpace(MeasureOfNote(*static_cast<CNoteChunk*>(owner)));
        transaction.End();
        m_pHitBox = nullptr;
        return true;
    }
    if (accidentalTool && tag == CTrillChunk::kTag) {
        static_cast<CTrillChunk*>(owner)->SetAccidental(transaction, 0);
        m_pHitBox = nullptr;
        return true;
    }
    // Returning true matters: false would let DeleteByGroup go on to whole deletion.
    if (accidentalTool)
        return true;   // nothing else of the item goes with an accidental tool
    if (noteGroup && tag == CStemChunk::kTag) {
        // Without a tool, a box carrying a whole-deletion bit is handed to the owner with the box
        // itself. Every other stem click goes through DeleteStem, which also clears the empty
        // event and normalizes the voices.
        if ((box->partFlags & kBoxWhole) != 0 && tool == 0)
            owner->Delete(transaction, box);
        else
            DeleteStem(static_cast<CStemChunk*>(owner));
        m_pHitBox = nullptr;
        return true;
    }
    if (restGroup && tag == CRestChunk::kTag) {
        if ((box->partFlags & kBoxWhole) != 0 && tool == 0) {
            owner->Delete(transaction, box);
        } else {
            // The same order as in DeleteStem: read the event and measure, delete the rest, drop
            // the event if it is empty, then normalize.
            auto* rest = static_cast<CRestChunk*>(owner);
            CVerticalEventChunk* event = rest->GetVerticalEvent();
            CMeasure* measure = rest->GetMeasure();
            transaction.Begin(kIdsDeleteRest);
            rest->Delete(transaction, nullptr);
            DeleteEventIfEmpty(transaction, event);
            if (measure)
                measure->NormalizeVoicesHere(transaction);
            AfterMeasureChange(measure);
            transaction.End();
        }
        m_pHitBox = nullptr;
        return true;
    }
    if (noteGroup && (tag == CTabulatureStemChunk::kTag || tag == CTabulatureNoteChunk::kTag)) {
        // A tablature chord goes with its event when it was the event's last.
        auto* chord = tag == CTabulatureStemChunk::kTag ? static_cast<CDurationChunk*>(owner) : nullptr;
        // For a single tablature note chord is null, so event and measure are null too; the event
        // check then does nothing, and the note is deleted through its box.
        CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
        CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
        transaction.Begin(kIdsDeleteNote);
        owner->Delete(transaction, chord ? nullptr : box);
        DeleteEventIfEmpty(transaction, event);
        AfterMeasureChange(measure);
        transaction.End();
        m_pHitBox = nullptr;
        return true;
    }
    // Tablature notes get here only when neither tool 0 nor a note tool applied above.
    if (IsClusterToolActive() && tag == CTabulatureNoteChunk::kTag) {
        owner->Delete(transaction, box);
        m_pHitBox = nullptr;
        return true;
    }
    if (IsClusterToolActive() && tag == CNoteChunk::kTag) {
        auto* note = static_cast<CNoteChunk*>(owner);
        // The chord is fetched before the note is deleted, because its remaining notes are counted
        // afterwards.
        CStemChunk* stem = note->GetChord();
        transaction.Begin(kIdsDeleteNotehead);
        CMeasure* measure = stem ? stem->GetMeasure() : nullptr;
        note->Delete(transaction, nullptr);
        // The last notehead takes its chord along: from three notes to two the measure is only
        // respaced, from one to none DeleteStem runs as a nested step inside this one.
        if (stem && stem->GetNoteCount() == 0)
            DeleteStem(stem);
        else
            AutoSpace(measure);
        transaction.End();
        m_pHitBox = nullptr;
        return true;
    }
    if (tag == CStemChunk::kTag && AnyArticulationToolSelected(palette)) {
        auto* stem = static_cast<CStemChunk*>(owner);
        // The changes are made to a copy; ChangeArticulations applies it to the stem below.
        CStemArticulations changed = stem->GetArticulations();
        const int entry = CStemArticulations::ByteForTool(tool);
        // A negative entry means the tool has no slot, and the copy stays as it was.
        if (entry >= 0)
            changed.Set(entry, 0);
        transaction.Begin(kIdsDeleteArticulation);
        // For a selected stem the edited copy isn't used: each selected chord in the part gets an
        // empty set, whichever articulation tool is current.
        if (stem->IsSelected()) {
            // Every selected chord loses all its marks.
            transaction.Begin(kIdsDeleteSelectedArticulations);
            ForEachSelectedChunk(m_pPart, CStemChunk::kTag, [&](CChunk* chord) {
                CStemChunk::ChangeArticulations(*static_cast<CStemChunk*>(chord), transaction, CStemArticulations());
            });
            transaction.End();
        } else {
            CStemChunk::ChangeArticulations(*stem, transaction, changed);
        }
        transaction.End();
        return true;
    }
    // The click is used up even when the owner has no duration, so a fermata tool can't fall
    // through to whole deletion.
    if (palette.IsToolActive(16439)) {
        if (auto* chunk = dynamic_cast<CDurationChunk*>(owner)) {
            transaction.Begin(kIdsDeleteFermata);
            chunk->SetFermata(transaction, 0);
            transaction.End();
        }
        return true;
    }
    if (palette.IsToolActive(toolDot) || palette.IsToolActive(toolDoubleDot)) {
        // Negative counts are passed for removal, -1 for the dot tool and -2 for the double dot;
        // with both active the single dot wins. The cast may hand SetDots a null.
        SetDots(dynamic_cast<CDurationChunk*>(owner), palette.IsToolActive(toolDot) ? -1 : -2);
        return true;
    }
    if (tag == CBarlineChunk::kTag && (tool == 0 || palette.AnySelected(16456, 16461))) {
        DeleteBarline(box);
        // The hit box is dropped even when the user answered Cancel.
        m_pHitBox = nullptr;
        ResyncIfStale();
        return true;
    }
    return DeleteSpanPartByGroup(box);
}

void CScoreContext::DeleteByGroup(const TBandPoint& record)
{
    ResyncIfStale();
    if (IsPrintPreview() || !m_pTransaction)
        return;
    CPaletteManager& palette = CPaletteManager::Instance();
    const int tool = palette.GetCurrentTool();
    CChunk* owner = m_pHitBox ? m_pHitBox->GetOwner() : nullptr;
    bool handled = false;
    // An item that refuses the tool is left alone, and since m_pHitBox stays set, the measure
    // branch below is skipped as well.
    if (owner && owner->AcceptsTool(m_pHitBox, palette.GetMode() & 0x30BF58, tool, 0)) {
        handled = DeleteOwnerByGroup(m_pHitBox, tool);
        // Reached when no special case took the click: whole deletion needs either no tool or one
        // from the item families.
        if (!handled && (tool == 0 || WholeDeletionTool(palette))) {
            DeleteWholeWithTwin(m_pHitBox);
            m_pHitBox = nullptr;
            RelayoutAndSync();
            handled = true;
        }
    }
    // Only a click that hit no box gets here. Clearing m_pHitBox after a deletion doesn't open
    // this branch, because handled is then true.
    if (!handled && !m_pHitBox && m_pStrip) {
        std::int32_t position = 0;
        CMeasure* measure = MeasureAt(record.pageX, position, false);
        // Only the low 16 bits of the step word are compared with the strip's bottom step.
        const int step = StepWordAt(record.deviceY) & 0xFFFF;
        const int bottom = m_pStrip->GetBottomStep();
        const int lines = measure ? measure->GetVisibleLineCount() : 0;
        // Accepts steps from bottom to bottom + 2 * lines - 1: with bottom 0 and five lines, 0 to
        // 9. With no measure, lines is 0 and no step passes.
        const bool onStaff = step > bottom - 1 && step < bottom + 2 * lines;
        if (measure && onStaff && (tool == 0 || palette.IsToolActive(16473)) && measure->IsRepeatLast()) {
            m_pTransaction->Begin(kIdsDeleteRepeatLast);
            measure->SetRepeatLast(*m_pTransaction, false);
            m_pTransaction->End();
            handled = true;
        }
        CSystem* system = measure ? measure->GetSystem() : nullptr;
        // The repeat sign has precedence: if it was just removed, a multi-rest on the same column
        // needs another click.
        if (!handled && onStaff && system && (tool == 0 || palette.IsToolActive(toolMultiRest)) &&
            system->GetMultiRestCount() > 0) {
            m_pTransaction->Begin(kIdsDeleteMultiRest);
            system->SetMultiRest(*m_pTransaction, 0);
            m_pTransaction->End();
        }
    }
    RelayoutAndSync();
}

} // namespace jx
