// The score-wide dialogs of the view's commands: the score header and the
// automatic drum track, each one undo step.
#include "CScoreContext.h"

#include "Operations/CEditTransaction.h"
#include "Operations/COpPartScoreValue.h"
#include "Operations/COpScoreHeader.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

constexpr UINT kIdsChangeHeader = 44103;
constexpr UINT kIdsChangeDrumTrack = 44156;
// Indexes into the score's text styles. Index 3 needs at least four entries, which is why the
// sizes are compared with a greater-than below.
constexpr int kTitleStyle = 2, kSubtitleStyle = 3;

// A missing header style reads as style 0.
tagETextStyle HeaderStyle(const CETextStyleMgr& styles, int index)
{
    if (index < styles.GetSize())
        return styles.GetAt(index);
    // With no styles at all the dialog gets a value-initialised one.
    return styles.GetSize() > 0 ? styles.GetAt(0) : tagETextStyle{};
}

} // namespace

// Copies title, composer, part name, the two visibility flags and two text styles into the dialog.
// On OK it writes them back as five operations inside one transaction, without comparing old and
// new values.
void CScoreContext::EditScoreHeader()
{
    ResyncIfStale();
    if (!m_pScore || !m_pPart || !m_pTransaction)
        return;
    const CETextStyleMgr& styles = m_pScore->GetTextStyles();
    TScoreHeaderDialog values;
    values.title = m_pScore->GetTitle();
    values.subtitle = m_pScore->GetComposer();
    values.partName = m_pPart->GetName();
    values.titleShown = m_pPart->GetParam(partParamTitleShown) != 0;
    values.subtitleShown = m_pPart->GetParam(partParamComposerShown) != 0;
    values.titleStyle = HeaderStyle(styles, kTitleStyle);
    values.subtitleStyle = HeaderStyle(styles, kSubtitleStyle);
    if (m_pDialogs->RunScoreHeaderDialog(values) == dialogResultOk) {
        CEditTransaction& transaction = *m_pTransaction;
        transaction.Begin(kIdsChangeHeader);
        transaction.Execute(std::make_unique<COpScoreTitleComposer>(*m_pScore, values.title, values.subtitle));
        transaction.Execute(std::make_unique<COpPartName>(*m_pScore, *m_pPart, values.partName));
        transaction.Execute(
            std::make_unique<COpPartParam>(*m_pScore, *m_pPart, partParamComposerShown, values.subtitleShown ? 1 : 0));
        transaction.Execute(
            std::make_unique<COpPartParam>(*m_pScore, *m_pPart, partParamTitleShown, values.titleShown ? 1 : 0));
        // The edits go into a copy, and one operation then replaces the whole set, so the score's
        // own styles are not touched outside the transaction.
        CETextStyleMgr changed = styles;
        // A style that was missing and read as style 0 is not written back. With three styles, the
        // title's at index 2 is stored, while the subtitle's at index 3 is left out and style 0
        // keeps its look.
        if (changed.GetSize() > kTitleStyle)
            changed.SetAt(kTitleStyle, values.titleStyle);
        if (changed.GetSize() > kSubtitleStyle)
            changed.SetAt(kSubtitleStyle, values.subtitleStyle);
        transaction.Execute(std::make_unique<COpScoreTextStylesChange>(*m_pScore, changed));
        // The view's title is refreshed after the title operation has been executed, so it can
        // pick up the new text.
        if (m_pView)
            m_pView->RefreshTitle();
        transaction.End();
    }
    // Reached on cancel as well as on OK.
    RelayoutAndSync();
}

// Edits the score's drum track setting and the part it belongs to. The dialog handles the part as
// an index, with -1 for none, and the index is turned back into a pointer before the operation is
// built.
void CScoreContext::EditDrumTrack()
{
    if (!m_pScore || !m_pTransaction)
        return;
    const CScore::DrumTrackSetting setting = m_pScore->GetDrumTrack();
    TDrumTrackDialog values;
    values.score = m_pScore;
    values.patterns = setting.patterns;
    values.pan = setting.pan;
    values.volume = setting.volume;
    values.part = m_pScore->GetDrumTrackPart() ? m_pScore->IndexOfPart(m_pScore->GetDrumTrackPart()) : -1;
    const int result = m_pDialogs->RunDrumTrackDialog(values);
    // The pattern editor is the application's: the score stays as it was.
    if (result == dialogResultEditDrumPattern || result == dialogResultNewDrumPattern) {
        // A null pointer asks for a new pattern. Otherwise the pointer leads into the local dialog
        // values, so it holds no longer than this call.
        if (m_pView)
            m_pView->OpenDrumPatternDocument(result == dialogResultEditDrumPattern ? &values.handOver : nullptr);
        return;
    }
    if (result != dialogResultOk)
        return;
    CScore::DrumTrackSetting chosen{values.patterns, values.pan, values.volume};
    // A negative index gives a null part, which is how the choice of no part reaches the
    // operation.
    CPart* part = values.part >= 0 ? m_pScore->GetPart(static_cast<std::size_t>(values.part)) : nullptr;
    m_pTransaction->Begin(kIdsChangeDrumTrack);
    m_pTransaction->Execute(std::make_unique<COpScoreDrumTrack>(*m_pScore, chosen, part));
    m_pTransaction->End();
}

} // namespace jx
