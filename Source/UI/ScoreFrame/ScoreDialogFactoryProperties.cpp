// The property dialogs of notes and rests, of the span and value items and
// of metronome marks, filled from the controller's values and read back.
#include "CScoreDialogFactory.h"

#include "CDynaChunkPropDlg.h"
#include "CStemPropDlg.h"
#include "CTempoDlg.h"

namespace jx {

// Copies the values into the dialog, runs it, and copies them back only after IDOK, so any other
// answer leaves the caller's values as they were. The factory values and the range go in but are
// not read back.
int CScoreDialogFactory::RunDynaChunkDialog(TDynaChunkDialog& values)
{
    CDynaChunkPropDlg dialog;
    // A single value stands in the end row; the start row keeps an empty label.
    const bool single = values.endLabel.IsEmpty();
    dialog.m_strTitle = values.title;
    dialog.m_strApplyToAllText = values.applyToAllText;
    // With no text given, the dialog keeps the wording it was built with.
    if (!values.backToDefaultText.IsEmpty())
        dialog.m_strNoneText = values.backToDefaultText;
    dialog.m_nMinimum = values.minimum;
    dialog.m_nMaximum = values.maximum;
    dialog.m_bHideStart = single;
    dialog.m_bHideNone = !values.hasFlag;
    dialog.m_bShowName = values.hasText;
    dialog.m_bShowPercent = values.percent;
    dialog.m_strName = values.text;
    dialog.m_nNone = values.flag ? 1 : 0;
    dialog.m_bDefaultNone = values.defaultFlag ? TRUE : FALSE;
    dialog.m_bFactoryNone = values.factoryFlag ? TRUE : FALSE;
    dialog.m_nApplyToAll = values.applyToAll ? 1 : 0;
    // In single mode the start value travels through the end row: with an empty end label and a
    // start of 64, m_nEnd opens at 64.
    if (single) {
        dialog.m_strEndLabel = values.startLabel;
        dialog.m_nEnd = values.start;
        dialog.m_nDefaultEnd = values.defaultStart;
        dialog.m_nFactoryEnd = values.factoryStart;
    } else {
        dialog.m_strStartLabel = values.startLabel;
        dialog.m_strEndLabel = values.endLabel;
        dialog.m_nStart = values.start;
        dialog.m_nEnd = values.end;
        dialog.m_nDefaultStart = values.defaultStart;
        dialog.m_nDefaultEnd = values.defaultEnd;
        dialog.m_nFactoryStart = values.factoryStart;
        dialog.m_nFactoryEnd = values.factoryEnd;
        // Exactly one of the two order rules is set, and only here, because a single value has
        // nothing to be compared with.
        dialog.m_bEndAtLeastStart = values.rising;
        dialog.m_bEndAtMostStart = !values.rising;
    }
    if (dialog.DoModal() != IDOK)
        return dialogResultCancel;
    // Must mirror the mapping above: if the end row was changed from 64 to 70, start becomes 70,
    // while end and defaultEnd stay untouched.
    if (single) {
        values.start = dialog.m_nEnd;
        values.defaultStart = dialog.m_nDefaultEnd;
    } else {
        values.start = dialog.m_nStart;
        values.end = dialog.m_nEnd;
        values.defaultStart = dialog.m_nDefaultStart;
        values.defaultEnd = dialog.m_nDefaultEnd;
    }
    values.flag = dialog.m_nNone != 0;
    values.defaultFlag = dialog.m_bDefaultNone != FALSE;
    values.text = dialog.m_strName;
    values.applyToAll = dialog.m_nApplyToAll != 0;
    // This and resetDefaults are results only; what the caller had in them is not shown in the
    // dialog.
    values.setAsDefault = dialog.m_nFutureFiles != 0;
    values.resetDefaults = dialog.m_bResetPressed;
    return dialogResultOk;
}

// The three references change together or, on IDCANCEL, not at all.
bool CScoreDialogFactory::RunTempoMark(int& beatNote, int& dots, int& tempo)
{
    CTempoDlg dialog(m_pOwner);
    dialog.m_nBaseNote = beatNote;
    dialog.m_nDots = dots;
    dialog.m_nTempo = tempo;
    if (dialog.DoModal() == IDCANCEL)
        return false;
    beatNote = dialog.m_nBaseNote;
    dots = dialog.m_nDots;
    tempo = dialog.m_nTempo;
    return true;
}

// The whole record is handed over and taken back as one, so a field added to TStemDialog needs no
// extra line here.
int CScoreDialogFactory::RunStemDialog(TStemDialog& values)
{
    CStemPropDlg dialog;
    dialog.m_values = values;
    if (dialog.DoModal() == IDCANCEL)
        return dialogResultCancel;
    values = dialog.m_values;
    return dialogResultOk;
}

} // namespace jx
