// The score view's property dialogs of signatures, endings, arpeggios,
// barlines, tuplets and trills: each filled from the controller's values and
// answering with its result; the values change only when it was confirmed.
#include "CScoreDialogFactory.h"

#include "CAltEndRepDlg.h"
#include "CArpeggioPropDlg.h"
#include "CBarlinePropertiesDlg.h"
#include "CKeySignaturePropertiesDlg.h"
#include "CTimeSignaturePropertiesDlg.h"
#include "CTrillPropDlg.h"
#include "CTupletPropertiesDlg.h"

namespace jx {

namespace {

// A dialog that could not be shown (-1) counts as cancelled.
int SymbolDialogResult(INT_PTR result)
{
    // Other results, such as IDOK or the id of a further button, pass through unchanged, so the
    // caller can tell the buttons apart.
    return result == IDCANCEL || result < 0 ? dialogResultCancel : static_cast<int>(result);
}

} // namespace

int CScoreDialogFactory::RunKeySignatureDialog(TKeySignatureDialog& values)
{
    CKeySignaturePropertiesDlg dialog;
    dialog.m_nSignature = values.position;
    // The dialog keeps its check boxes as integers, so flags go in as 0 or 1 and come back by a
    // test against 0.
    dialog.m_bDontShow = values.noCourtesy ? 1 : 0;
    const int result = SymbolDialogResult(dialog.DoModal());
    // Everything but a cancel writes the values back, so a button other than OK also delivers what
    // was entered.
    if (result != dialogResultCancel) {
        values.position = dialog.m_nSignature;
        values.noCourtesy = dialog.m_bDontShow != 0;
    }
    return result;
}

int CScoreDialogFactory::RunTimeSignatureDialog(TTimeSignatureDialog& values)
{
    CTimeSignaturePropertiesDlg dialog;
    dialog.m_nNumerator = values.numerator;
    dialog.m_nDenominator = values.denominator;
    dialog.m_bDontShow = values.noCourtesy ? 1 : 0;
    const int result = SymbolDialogResult(dialog.DoModal());
    // Both numbers are written in the same step, so the caller never gets a new numerator with the
    // old denominator.
    if (result != dialogResultCancel) {
        values.numerator = dialog.m_nNumerator;
        values.denominator = dialog.m_nDenominator;
        values.noCourtesy = dialog.m_bDontShow != 0;
    }
    return result;
}

bool CScoreDialogFactory::RunAlternativeEnding(std::uint32_t& endingMask)
{
    CAltEndRepDlg dialog;
    // The casts here and after the dialog keep the bit pattern, so a mask with its top bit set,
    // 0x80000000, goes in as a negative number and comes back the same.
    dialog.m_nEndingMask = static_cast<std::int32_t>(endingMask);
    if (dialog.DoModal() != IDOK)
        return false;
    endingMask = static_cast<std::uint32_t>(dialog.m_nEndingMask);
    return true;
}

int CScoreDialogFactory::RunArpeggioDialog(TArpeggioDialog& values)
{
    CArpeggioPropDlg dialog;
    dialog.SetPlayLength(values.playLength);
    const int result = SymbolDialogResult(dialog.DoModal());
    if (result != dialogResultCancel) {
        values.playLength = dialog.GetPlayLength();
        // The two scope flags only travel outward: the dialog is not preset from them, and they
        // are left alone on cancel.
        values.applyToAll = dialog.m_bApplyToAll != 0;
        values.applyToFuture = dialog.m_bApplyToFuture != 0;
    }
    return result;
}

int CScoreDialogFactory::RunBarlineDialog(TBarlineDialog& values)
{
    CBarlinePropertiesDlg dialog;
    // The three enable flags only go in and are not read back; the settings below them travel both
    // ways.
    dialog.m_bEnablePlayback = values.playbackEnabled ? 1 : 0;
    dialog.m_bEnableSplit = values.splitEnabled ? 1 : 0;
    dialog.m_bEnableRepeat = values.repeatEnabled ? 1 : 0;
    dialog.m_nPlayback = values.playback;
    dialog.m_nPageLayout = values.layout;
    dialog.m_bInvisible = values.invisible ? 1 : 0;
    dialog.m_nRepeatIndex = values.repeatIndex;
    const int result = SymbolDialogResult(dialog.DoModal());
    if (result == dialogResultCancel)
        return result;
    values.playback = dialog.m_nPlayback;
    values.layout = dialog.m_nPageLayout;
    values.invisible = dialog.m_bInvisible != 0;
    // This flag has no counterpart among the values set before the dialog, so the caller gets it
    // only from a confirmed answer.
    values.splitSystems = dialog.m_bSplitSystems != 0;
    // A count the list lacks (from a file) shows no choice and stays as it was.
    if (dialog.m_nRepeatIndex >= 0)
        values.repeatIndex = dialog.m_nRepeatIndex;
    return result;
}

int CScoreDialogFactory::RunTupletDialog(TTupletDialog& values)
{
    CTupletPropertiesDlg dialog;
    // The pair reads as number in the time of inTimeOf, so an ordinary triplet goes in as 3 and 2.
    dialog.m_nDivision = values.number;
    dialog.m_nValue = values.inTimeOf;
    dialog.m_bHideNumber = values.hideNumber ? 1 : 0;
    dialog.m_bHideSymbol = values.hideSymbol ? 1 : 0;
    const int result = SymbolDialogResult(dialog.DoModal());
    if (result != dialogResultCancel) {
        values.number = dialog.m_nDivision;
        values.inTimeOf = dialog.m_nValue;
        values.hideNumber = dialog.m_bHideNumber != 0;
        values.hideSymbol = dialog.m_bHideSymbol != 0;
        // Scope 1 widens the change beyond this tuplet, to all for the number and to the following
        // ones for the symbol. Any other scope value gives false.
        values.numberForAll = dialog.m_nNumberScope == 1;
        values.symbolForFollowing = dialog.m_nSymbolScope == 1;
    }
    return result;
}

int CScoreDialogFactory::RunTrillDialog(TTrillDialog& values)
{
    CTrillPropDlg dialog;
    dialog.m_nLevel = values.level;
    // The spin field starts with the same level as the level field, so the two agree when the
    // dialog opens. Just m_nLevel is read back afterwards.
    dialog.m_nSpin = values.level;
    const int result = SymbolDialogResult(dialog.DoModal());
    if (result != dialogResultCancel) {
        // Bits outside the mask are dropped, so the caller receives nothing but the level bits.
        values.level = dialog.m_nLevel & CTrillPropDlg::kLevelMask;
        values.applyToAll = dialog.m_bApplyToAll != 0;
    }
    return result;
}

} // namespace jx
