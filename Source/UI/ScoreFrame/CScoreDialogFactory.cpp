/*
 * Runs modal dialogs for the score view and translates between the caller's values and the
 * dialog's fields. The value dialogs are filled from the caller's arguments, shown, and read back
 * after confirmation, so a cancel leaves those values as they were. The commands that work on the
 * document find it by casting the owner window to the score view, and do nothing when that yields
 * no document. The MIDI entries go one step further, from a score item to its MIDI partner, and
 * hand that to the MIDI event dialog.
 */
#include "CScoreDialogFactory.h"

#include "CCheckedMessageBox.h"
#include "CExpressionDlg.h"
#include "CGotoDlg.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPianoRoll.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "CMidiView.h"
#include "CPalCustomRestDlg.h"
#include "CTextStylesCommand.h"
#include "CSelectAutoDrumPtrn.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Items/CChunk.h"
#include "TextTable.h"
#include "TransposeCommand.h"

namespace jx {

namespace {

// The first two are text table entries for the tuplet offer; the other four are the commands that
// CanRunViewDialog and RunViewDialog compare against.
constexpr UINT kDialogsAutoTupletsTitle = 25130;
constexpr UINT kDialogsStopAutoTuplets = 25131;
constexpr UINT kDialogsTransposeCommand = 32851;
constexpr UINT kDialogsDocumentPreferences = 35024;
constexpr UINT kDialogsTextStyles = 33212;
constexpr UINT kDialogsAutomaticDrumTrack = 33174;

// The cast gives null for a null owner as well as for a window of another type, so callers need
// just one null test on the result.
CMelvane4Doc* DialogsViewDocument(CWnd* owner)
{
    auto* view = dynamic_cast<CMelvane4View*>(owner);
    return view != nullptr ? view->GetDocument() : nullptr;
}

} // namespace

bool CScoreDialogFactory::RunGoTo(TGoToRequest& request)
{
    CGotoDlg dialog(m_pOwner);
    dialog.m_nValue[CGotoDlg::kindPart] = request.part;
    dialog.m_nValue[CGotoDlg::kindPage] = request.page;
    // The system number travels in the dialog's measure slot. It is the one slot given a lower
    // bound here, so its range is firstSystem to lastSystem.
    dialog.m_nValue[CGotoDlg::kindMeasure] = request.system;
    dialog.m_nMax[CGotoDlg::kindPart] = request.partCount;
    dialog.m_nMax[CGotoDlg::kindPage] = request.pageCount;
    dialog.m_nMax[CGotoDlg::kindMeasure] = request.lastSystem;
    dialog.m_nMin[CGotoDlg::kindMeasure] = request.firstSystem;
    if (dialog.DoModal() != IDOK)
        return false;
    // The kind has to be read first, because it selects which of the three values is returned as
    // the target.
    request.kind = CGotoDlg::GetRememberedKind();
    request.value = dialog.m_nValue[request.kind];
    request.newWindow = dialog.m_nNewView != 0;
    return true;
}

bool CScoreDialogFactory::RunAutoTupletOffer(const CString& message, bool& stopAsking)
{
    CCheckedMessageBox box;
    const int answer = box.Show(GetTextTableEntry(kDialogsAutoTupletsTitle), message,
                                GetTextTableEntry(kDialogsStopAutoTuplets), MB_YESNO | MB_ICONQUESTION, 0);
    // The box is read whatever the answer was, so No with the box ticked still stops further
    // offers.
    stopAsking = box.m_nCheck != 0;
    return answer == IDYES;
}

bool CScoreDialogFactory::RunMultiRest(int& count)
{
    CPalCustomRestDlg dialog;
    dialog.m_nCount = count;
    if (dialog.DoModal() != IDOK)
        return false;
    count = dialog.m_nCount;
    return true;
}

bool CScoreDialogFactory::RunExpression(CString& text)
{
    CExpressionDlg dialog(m_pOwner);
    dialog.m_strText = text;
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.m_strText;
    return true;
}

// Preferences and text styles need the view's document. Transpose and the drum track work on the
// context given to RunViewDialog, so they do not depend on the owner. Any other command is
// refused.
bool CScoreDialogFactory::CanRunViewDialog(UINT command) const
{
    if (command == kDialogsDocumentPreferences || command == kDialogsTextStyles)
        return DialogsViewDocument(m_pOwner) != nullptr;
    return command == kDialogsTransposeCommand || command == kDialogsAutomaticDrumTrack;
}

void CScoreDialogFactory::RunViewDialog(UINT command, CScoreContext& context)
{
    if (command == kDialogsTransposeCommand)
        RunTransposeCommand(context);
    if (command == kDialogsAutomaticDrumTrack)
        context.EditDrumTrack();
    if (command == kDialogsDocumentPreferences)
        if (CMelvane4Doc* document = DialogsViewDocument(m_pOwner)) {
            // Whatever the answer, the score shows the options it now has.
            document->ShowPreferences(m_pOwner, true, -1);
            document->ApplyOptionsToScore();
        }
    if (command == kDialogsTextStyles)
        RunEditorTextStyles(0, false);
}

// Answers -1 when the document, its score or its transaction is absent, otherwise the result of
// the style command. The tests must stay ahead of the last line, which dereferences both pointers.
int CScoreDialogFactory::RunEditorTextStyles(int style, bool lock)
{
    CMelvane4Doc* document = DialogsViewDocument(m_pOwner);
    if (document == nullptr || document->GetScore() == nullptr || document->GetTransaction() == nullptr)
        return -1;
    return CTextStylesCommand(*document->GetScore(), *document->GetTransaction()).Run(style, lock);
}

void CScoreDialogFactory::RunMidiEventDialog(CChunk& item, CEditTransaction& transaction)
{
    CMelvane4Doc* document = DialogsViewDocument(m_pOwner);
    // A partner of another type, or none, casts to null, and then no dialog opens and the
    // transaction is not used.
    auto* event = dynamic_cast<CMidiTrackEvent*>(item.GetMidiPartner());
    if (document != nullptr && event != nullptr)
        CMidiView::EditMidiEvent(document->GetMidi(), event, m_pOwner, &transaction, true);
}

// Finds or inserts a program change at a place in the score and opens its event dialog. True means
// the dialog was run, not that the user confirmed it; false means there was no MIDI document or
// track, or no event could be had.
bool CScoreDialogFactory::RunProgramChangeAt(CStaff& staff, CMeasure* measure, double fraction)
{
    CMelvane4Doc* document = DialogsViewDocument(m_pOwner);
    CMidi* midi = document != nullptr ? document->GetMidi() : nullptr;
    CMidiTrack* track = dynamic_cast<CMidiTrack*>(staff.GetMidiPartner());
    if (midi == nullptr || track == nullptr)
        return false;
    std::int64_t tick = 0;
    // The fraction is of the MIDI system's length, counted from its start: 0.25 in a system
    // starting at 1920 with length 960 gives 240 + 1920 = 2160. Without a measure, a MIDI column
    // or a system the tick stays 0.
    if (auto* column = measure != nullptr ? dynamic_cast<CMidiMeasure*>(measure->GetMidiPartner()) : nullptr)
        if (const CMidiSystem* system = column->GetSystem())
            tick = static_cast<std::int64_t>(fraction * static_cast<double>(system->GetLength())) + system->GetStart();
    // Starts empty and may be filled by the search below. If that fails, a transaction it opened
    // is cancelled; otherwise it goes on to the event dialog.
    CEditTransaction* transaction = nullptr;
    int inserted = 0;
    CMidiProgramChange* program = CMidiPianoRoll::FindOrInsertProgramChange(midi, track, 0, transaction,
                                                                            static_cast<int>(tick), inserted);
    if (program == nullptr) {
        if (transaction != nullptr)
            transaction->Cancel();
        return false;
    }
    CMidiView::EditMidiEvent(midi, program, m_pOwner, transaction, true);
    return true;
}

// Each way out fills different values: Modify hands over handOver alone, New fills nothing, and OK
// fills the patterns and the part. Every other result, a dialog that failed to open included,
// counts as cancelled.
int CScoreDialogFactory::RunDrumTrackDialog(TDrumTrackDialog& values)
{
    CSelectAutoDrumPtrn dialog(values.score, m_pOwner);
    dialog.m_drumTrack = values.patterns;
    const INT_PTR result = dialog.DoModal();
    if (result == CSelectAutoDrumPtrn::kModifyId) {
        values.handOver = dialog.m_handOver;
        return dialogResultEditDrumPattern;
    }
    if (result == CSelectAutoDrumPtrn::kNewPatternId)
        return dialogResultNewDrumPattern;
    if (result != IDOK)
        return dialogResultCancel;
    values.patterns = dialog.m_drumTrack;
    CPart* part = dialog.GetChosenPart();
    // The part is returned as its index in the score, or -1 when none was chosen or there is no
    // score to look it up in.
    values.part = part && values.score ? values.score->IndexOfPart(part) : -1;
    return dialogResultOk;
}

} // namespace jx
