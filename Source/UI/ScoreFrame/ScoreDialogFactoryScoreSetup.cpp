// The dialogs that shape a whole score: a new part from the new-score
// dialog, Format Score (shown, or unseen to fit the score to the page) and
// the first page's header.
#include "CFirstPageDlg.h"
#include "CFormatScoreDlg.h"
#include "CNewEmfDlg.h"
#include "CScoreDialogFactory.h"
#include "Skeleton/CNewPartLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace jx {

// Both outputs are written only after IDOK. The settings are built from the dialog's parameters
// together with its template, while the page formats are taken over as they stand.
bool CScoreDialogFactory::RunNewPart(CNewPartLayout& settings, CPageFormatList& formats)
{
    CNewEmfDlg dialog(m_pOwner);
    if (dialog.DoModalNewPart(nullptr) != IDOK)
        return false;
    settings = CNewPartLayout::FromNewScore(dialog.m_params, dialog.m_template);
    formats = dialog.m_pageFormats;
    return true;
}

// Shown or silent, both ways end in the same read-back, so the caller gets its answer in the same
// fields. The values stay untouched unless the result is IDOK.
int CScoreDialogFactory::RunFormatScoreDialog(TFormatScoreDialog& values, bool silent)
{
    CFormatScoreDlg dialog(m_pOwner);
    dialog.m_strUnit = values.unitLabel;
    dialog.m_dIndent = values.indent;
    dialog.m_dOverStaff = values.staffSpaceAbove;
    dialog.m_dBelowStaff = values.staffSpaceBelow;
    dialog.m_dBetweenSystems = values.lineSpaceAbove;
    // Keeps the count between 1 and the dialog's maximum: 0 opens as 1. The count goes in from
    // systemsInLine but comes back in measuresPerSystem, so the input field keeps its value.
    dialog.m_nMeasuresPerSystem = std::clamp(values.systemsInLine, 1, CFormatScoreDlg::kMaxMeasuresPerSystem);
    // Without a page that has room there is no better scale than the present.
    dialog.m_nOptimalScalePercent = values.scaleLimit > 0 ? values.scaleLimit : 100;
    INT_PTR result = IDCANCEL;
    if (silent) {
        if (!dialog.Create(CFormatScoreDlg::kTemplateId, m_pOwner))
            return dialogResultCancel;
        // Needs the window created above; a failed Create has already returned as a cancel.
        dialog.OnFitToPage();
        // No modal loop ran to give an answer, so it is set by hand to reach the read-back below.
        result = IDOK;
        // Only the window goes; the dialog object lives until the method returns, so its members
        // can still be read.
        dialog.DestroyWindow();
    } else {
        result = dialog.DoModal();
    }
    if (result != IDOK)
        return dialogResultCancel;
    values.indentOn = dialog.m_bSetupIndents != 0;
    values.measuresOn = dialog.m_bSetMeasures != 0;
    values.measuresPerSystem = dialog.m_nMeasuresPerSystem;
    values.spacingOn = dialog.m_bSetupSpacing != 0;
    values.scaleOn = dialog.m_bScaleScore != 0;
    values.autoSpaceOn = dialog.m_bApplyPunctuation != 0;
    values.indent = dialog.m_dIndent;
    values.staffSpaceAbove = dialog.m_dOverStaff;
    values.staffSpaceBelow = dialog.m_dBelowStaff;
    values.lineSpaceAbove = dialog.m_dBetweenSystems;
    values.scale = dialog.m_nScalePercent;
    return dialogResultOk;
}

int CScoreDialogFactory::RunScoreHeaderDialog(TScoreHeaderDialog& values)
{
    // The copies below treat the bytes from height to the end of faceName as one LOGFONT. With
    // wide characters that is 28 bytes before the name and 64 for it, 92 in all. The check covers
    // the total size only, not the order of the fields between.
    static_assert(sizeof(LOGFONT) == sizeof(tagETextStyle::faceName) + offsetof(tagETextStyle, faceName) -
                                         offsetof(tagETextStyle, height),
                  "a text style holds a font record from its height on");
    CFirstPageDlg dialog(m_pOwner);
    dialog.m_strTitle = values.title;
    dialog.m_strComposer = values.subtitle;
    dialog.m_strPartName = values.partName;
    dialog.m_bShowTitle = values.titleShown ? 1 : 0;
    dialog.m_bShowComposer = values.subtitleShown ? 1 : 0;
    // Copying starts at height, so style fields that lie before it are not passed on. LOGFONT has
    // no colour, which is why the colours are copied separately.
    std::memcpy(&dialog.m_titleFont, &values.titleStyle.height, sizeof(LOGFONT));
    std::memcpy(&dialog.m_composerFont, &values.subtitleStyle.height, sizeof(LOGFONT));
    dialog.m_titleColor = values.titleStyle.colour;
    dialog.m_composerColor = values.subtitleStyle.colour;
    if (dialog.DoModal() != IDOK)
        return dialogResultCancel;
    values.title = dialog.m_strTitle;
    values.subtitle = dialog.m_strComposer;
    values.partName = dialog.m_strPartName;
    values.titleShown = dialog.m_bShowTitle != 0;
    values.subtitleShown = dialog.m_bShowComposer != 0;
    // The same span is written back, leaving the rest of each style as the caller had it.
    std::memcpy(&values.titleStyle.height, &dialog.m_titleFont, sizeof(LOGFONT));
    std::memcpy(&values.subtitleStyle.height, &dialog.m_composerFont, sizeof(LOGFONT));
    values.titleStyle.colour = dialog.m_titleColor;
    values.subtitleStyle.colour = dialog.m_composerColor;
    return dialogResultOk;
}

} // namespace jx
