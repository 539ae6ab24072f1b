// The score view's page arrangements, the voice colour menu, and what the
// view does once its document is shown: the question about a recovered
// file, the summary of a recognition.
#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCheckedMessageBox.h"
#include "CCmdUI.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CMenu.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CSummaryAfterRecogDlg.h"
#include "CWinApp.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Commands/JXQtActionManager.h"
#include "TextTable.h"

#include <QCursor>
#include <QPixmap>
#include <QTimer>

namespace jx {

namespace {

// Commands 904, 905, 903, 902 in the order of the view modes 0 to 3.
constexpr UINT kViewModeCommands[4] = {904, 905, 903, 902};
// The palette mode bit that the Voice Color command sets.
constexpr std::uint32_t kViewVoiceColourBit = 0x400;
constexpr UINT kViewColourModeOption = 160;
// The first of the four voice colours.
constexpr UINT kViewFirstVoiceColour = 1554;
constexpr UINT kViewRecoveredText = 50036;
// "Show 'Save as' dialog after recognition".
constexpr UINT kViewSaveAfterRecognition = 8250;
constexpr UINT kViewShowSummary = 8249;
constexpr UINT kViewUnifyAfterRecognition = 530;
constexpr UINT kViewUnifySignatures = 32853;

int ViewModeOfCommand(UINT id)
{
    for (int mode = 0; mode < 4; ++mode)
        if (kViewModeCommands[mode] == id)
            return mode;
    return -1;
}

CMelvane4View::VoiceButtonRectSource& ViewVoiceButtonRect()
{
    static CMelvane4View::VoiceButtonRectSource source;
    return source;
}

// Whether the last-used symbols cycle, and whether switching says so.
constexpr UINT kViewCycleLastUsed = 8347;
constexpr UINT kViewExplainLastUsed = 8348;

} // namespace

void CMelvane4View::OnShowLastUsedSymbols()
{
    if (GetProgramOption(kViewExplainLastUsed, 0) != 0) {
        CCheckedMessageBox box;
        box.Show("Show Last Used Symbols",
                 "When activated, this button will cycle the last selected symbols.\nWhen it is deactivated, it will "
                 "stop cycling and \"lock in\" the last used symbols.",
                 "Don't show this message again.", MB_OK | MB_ICONINFORMATION, 0);
        if (box.m_nCheck != 0)
            SetProgramOption(kViewExplainLastUsed, 0);
    }
    SetProgramOption(kViewCycleLastUsed, GetProgramOption(kViewCycleLastUsed, 0) != 0 ? 0 : 1);
    CPaletteManager::Instance().UpdateRecentBar(false);
    RefreshCommandStates();
}

void CMelvane4View::OnUpdateShowLastUsedSymbols(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsPrintPreview());
    pCmdUI->SetCheck(GetProgramOption(kViewCycleLastUsed, 0) != 0);
}

void CMelvane4View::OnViewMode(UINT id)
{
    CScore* score = GetScore();
    const int mode = ViewModeOfCommand(id);
    if (score == nullptr || mode < 0)
        return;
    score->SetViewMode(mode);
    if (CScoreLayout* layout = GetDocument()->GetLayout())
        layout->RelayoutAll();
    // Long View follows the page images in the Scan View Window; the
    // other modes close it when Long View opened it.
    if (mode == 3)
        AutoOpenScanWindow();
    else
        LeaveAutoScanWindow();
    // The status bar's view-mode buttons show the mode through the commands.
    RefreshCommandStates();
    UpdateAllViews();
}

void CMelvane4View::OnUpdateViewMode(CCmdUI* pCmdUI)
{
    const CScore* score = GetScore();
    pCmdUI->SetRadio(score != nullptr && score->GetViewMode() == ViewModeOfCommand(pCmdUI->m_nID));
}

CMelvane4View::VoiceButtonRectSource CMelvane4View::SetVoiceButtonRectSource(VoiceButtonRectSource source)
{
    VoiceButtonRectSource previous = std::move(ViewVoiceButtonRect());
    ViewVoiceButtonRect() = std::move(source);
    return previous;
}

void CMelvane4View::OnVoiceColorMenu()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    if ((palette.GetMode() & kViewVoiceColourBit) == 0)
        palette.SetModeFlags(kViewVoiceColourBit, kViewVoiceColourBit);
    RefreshCommandStates();
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);
    if (m_pVoiceColorMenu != nullptr)
        m_pVoiceColorMenu->close();
    auto* menu = new CMenu(HandleWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!menu->LoadMenu(kVoiceColorMenu)) {
        delete menu;
        return;
    }
    // The voices' items show the colours the voices are drawn in.
    const QList<QAction*> items = menu->actions();
    for (int voice = 0; voice < 4 && voice < items.size(); ++voice) {
        const auto colour = static_cast<COLORREF>(GetProgramOption(kViewFirstVoiceColour + voice, 0));
        QPixmap swatch(16, 16);
        swatch.fill(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        items[voice]->setIcon(QIcon(swatch));
    }
    m_pVoiceColorMenu = menu;
    // Below the Voice Color button, without blocking: the menu goes when it
    // closes. A page without the button gives an empty rectangle, and the
    // menu opens at the pointer rather than in the screen's corner.
    const VoiceButtonRectSource& button = ViewVoiceButtonRect();
    const CRect rect = button ? button() : CRect();
    menu->popup(!rect.IsRectEmpty() ? QPoint(rect.left, rect.bottom) : QCursor::pos());
}

void CMelvane4View::OnUpdateVoiceColorMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((GetProgramOption(kViewColourModeOption, 0) & 3) == 1);
    pCmdUI->SetCheck((CPaletteManager::Instance().GetMode() & kViewVoiceColourBit) != 0);
}

void CMelvane4View::OnStartTimer()
{
    CMelvane4Doc* document = GetDocument();
    const QWidget* widget = HandleWidget();
    // New, open, copy and save leave the document busy until they end.
    if (document == nullptr || !document->IsIdle() || widget == nullptr || !widget->isVisible())
        return;
    KillTimer(kStartTimer);
    if (!IsEditingPane())
        return;
    if (document->IsFromRecovery()) {
        document->SetFromRecovery(false);
        if (AfxMessageBox(GetTextTableEntry(kViewRecoveredText), MB_YESNO | MB_ICONQUESTION) == IDYES)
            document->OnFileSaveAs();
        if (const auto& next = CMelvane4Doc::GetNewDocumentRoads().nextRecoveryStep)
            next();
        else
            CAutosave::PostRecoveryStep();
        return;
    }
    ShowRecognitionSummary();
}

void CMelvane4View::ShowRecognitionSummary()
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr || !document->IsRecognized() || document->IsSummaryShown())
        return;
    // Shown once, whatever happens below.
    document->SetSummaryShown(true);
    int answer = 0;
    if (GetProgramOption(kViewShowSummary, 1) != 0) {
        CSummaryAfterRecogDlg report(AfxGetMainWnd());
        const std::int32_t* counters = document->GetRecognitionSummary().counters;
        int* fields[8] = {&report.m_nSystems,       &report.m_nPages,         &report.m_nLargestParts,
                          &report.m_nLargestCount,  &report.m_nLargestPage,   &report.m_nSmallestParts,
                          &report.m_nSmallestCount, &report.m_nSmallestPage};
        for (int k = 0; k < 8; ++k)
            *fields[k] = counters[k];
        answer = static_cast<int>(report.DoModal());
        if (report.m_nDoNotShow != 0)
            SetProgramOption(kViewShowSummary, 0);
        if (answer == CSummaryAfterRecogDlg::kOpenImageEditor) {
            // Each page image file once, in the image editor.
            std::string previous;
            for (std::size_t p = 0; GetScore() != nullptr && p < GetScore()->GetPartCount(); ++p) {
                const CPageImageList& images = GetScore()->GetPart(p)->PageImages();
                for (int slot = 0; slot < images.GetSize(); ++slot) {
                    std::string file;
                    int page = 0;
                    if (!images.GetInfo(slot, file, page) || file == previous)
                        continue;
                    previous = file;
                    if (CWinApp* app = AfxGetApp())
                        app->OpenDocumentFile(file.c_str());
                }
            }
        }
    }
    if (GetProgramOption(kViewUnifyAfterRecognition, 1) != 0)
        JXQtActionManager::Instance()->PostCommand(kViewUnifySignatures);
    // Save As (57604) is posted to this view, to run after the report.
    if (answer != CSummaryAfterRecogDlg::kOpenImageEditor && GetProgramOption(kViewSaveAfterRecognition, 1) != 0) {
        std::weak_ptr<CMelvane4View> weak = m_weakSelf;
        QTimer::singleShot(0, [weak]() {
            if (std::shared_ptr<CMelvane4View> view = weak.lock())
                view->OnFileSaveAs();
        });
    }
}

} // namespace jx
