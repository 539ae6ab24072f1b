// The score view's printing steps and Save as PDF: the printer takes the
// current part's paper at 7200 dots per inch, every page of the laid-out
// score is drawn through a draw context of the printer's resolution, and the
// editing marks stay off while the job runs.
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CPaletteManager.h"
#include "CPrintInfo.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtFileDialog.h"
#include "Melvane4DocOptions.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QPageLayout>
#include <QPrinter>

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kCmdPrint = 57607;
constexpr UINT kCmdPrintDirect = 57608;
constexpr UINT kCmdSaveAsPdf = 34106;
constexpr UINT kCmdExportMusicXml = 32925;
constexpr UINT kCmdExportMp3 = 64719;
constexpr UINT kOptionPrintColours = 1539;
constexpr int kPrintResolution = 7200;
constexpr double kPrintUnitsPerInch = 9144.0;
// Only the hand tool: no editing marks on paper.
constexpr std::uint32_t kPrintModeHandTool = 0x200000;

// The paper of a page format: its kind names Letter, A4 or Legal, any other
// kind a custom size; the size the format stores is already turned.
QPageLayout PrintPageLayout(const CPageFormat& format)
{
    const bool landscape = format.m_nOrientation != 0;
    QPageSize size;
    switch (format.m_nPaperKind) {
    case 0: size = QPageSize(QPageSize::Letter); break;
    case 1: size = QPageSize(QPageSize::A4); break;
    case 2: size = QPageSize(QPageSize::Legal); break;
    default: {
        const double width = format.m_nWidth / kPrintUnitsPerInch;
        const double height = format.m_nHeight / kPrintUnitsPerInch;
        // The layout turns a landscape page, so the size goes in upright.
        const QSizeF upright = landscape ? QSizeF(height, width) : QSizeF(width, height);
        size = QPageSize(upright, QPageSize::Inch, QString(), QPageSize::ExactMatch);
        break;
    }
    }
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Inch);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// The part whose paper the job takes: the controller's, else the first.
CPart* PrintCurrentPart(CScoreContext* context, CScore* score)
{
    if (context != nullptr && context->GetPart() != nullptr)
        return context->GetPart();
    return score != nullptr && score->GetPartCount() > 0 ? score->GetPart(0) : nullptr;
}

} // namespace

void CMelvane4View::OnFilePrint()
{
    CMelvane4View* pane = GetEditingPane();
    if (pane != this) {
        pane->OnFilePrint();
        return;
    }
    CMelvane4Doc* document = GetDocument();
    const CMelvane4Doc::TemporaryPageSettings centred =
        document != nullptr ? document->BeginTemporaryPageSettings(this) : CMelvane4Doc::TemporaryPageSettings{};
    CView::OnFilePrint();
    if (document != nullptr)
        document->EndTemporaryPageSettings(centred);
}

void CMelvane4View::OnSaveAsPdf()
{
    CMelvane4View* pane = GetEditingPane();
    pane->m_bPrintToPdf = true;
    pane->OnFilePrint();
    pane->m_bPrintToPdf = false;
}

CString CMelvane4View::ProposePdfName() const
{
    const CMelvane4Doc* document = GetDocument();
    if (document == nullptr)
        return CString();
    CString name = document->SuggestSaveName(document->GetPathName(), "pdf");
    // A name the document proposes for a score file is no PDF name.
    if (Melvane4DocExtension(name) == "lnf")
        name = Melvane4DocWithoutExtension(name);
    return name + ".pdf";
}

CString CMelvane4View::GetPrintFileName() const
{
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        JXQtFileDialog::kPdf, JXQtFileDialog::kPdf, QString::fromUtf8(static_cast<const char*>(ProposePdfName())));
    if (chosen.isEmpty())
        return CString();
    CString path(chosen.toUtf8().constData());
    if (Melvane4DocExtension(path).IsEmpty())
        path += ".pdf";
    return path;
}

BOOL CMelvane4View::OnPreparePrinting(CPrintInfo* pInfo)
{
    CMelvane4Doc* document = GetDocument();
    CScoreLayout* layout = document != nullptr ? document->GetLayout() : nullptr;
    if (layout == nullptr)
        return FALSE;
    pInfo->SetMaxPage(static_cast<UINT>(std::max(1, layout->GetPageCount())));
    if (m_pContext != nullptr)
        m_pContext->ResyncIfStale();
    if (CPart* part = PrintCurrentPart(m_pContext.get(), document->GetScore())) {
        pInfo->m_pPrinter->setFullPage(true);
        pInfo->m_pPrinter->setPageLayout(PrintPageLayout(part->PageFormats().GetFormatForPage(0)));
    }
    pInfo->m_pPrinter->setResolution(kPrintResolution);
    // The job's name, which a PDF carries as its title: the score's title,
    // else the document's.
    CString title = document->GetScore() != nullptr ? document->GetScore()->GetTitle() : CString();
    if (title.IsEmpty())
        title = document->GetTitle();
    pInfo->m_pPrinter->setDocName(QString::fromUtf8(static_cast<const char*>(title)));
    if (m_bPrintToPdf)
        pInfo->m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    return DoPreparePrinting(pInfo);
}

void CMelvane4View::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* pInfo)
{
    CMelvane4Doc* document = GetDocument();
    CScoreLayout* layout = document != nullptr ? document->GetLayout() : nullptr;
    if (layout == nullptr)
        return;
    const int resolution = std::min(pInfo->m_pPrinter->logicalDpiX(), pInfo->m_pPrinter->logicalDpiY());
    CPaletteManager& palette = CPaletteManager::Instance();
    m_nSavedMode = palette.GetMode();
    palette.SetModeFlags(~std::uint32_t{0}, kPrintModeHandTool);
    layout->RelayoutAll();
    m_pPrintContext = std::make_unique<CScoreDrawContext>(&document->GetScore()->GetTextStyles());
    m_pPrintContext->zoom = resolution * 100.0 / kPrintUnitsPerInch;
}

void CMelvane4View::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CMelvane4Doc* document = GetDocument();
    CScoreLayout* layout = document != nullptr ? document->GetLayout() : nullptr;
    if (layout == nullptr || m_pPrintContext == nullptr)
        return;
    CScorePage* page = layout->GetPage(static_cast<int>(pInfo->m_nCurPage) - 1);
    if (page == nullptr)
        return;
    CScoreDrawContext& dc = *m_pPrintContext;
    // Kind 4 draws each page at its own origin, without the screen's gaps.
    dc.Reset(4);
    page->PlaceInContext(dc);
    page->PlaceStripsInContext(dc);
    // Measure numbers and other staff-independent texts take their size
    // from the typical staff space of the placed staves.
    dc.ComputeTypicalSpace();
    dc.BeginDraw(pDC, GetProgramOption(kOptionPrintColours, 0) == 0, true);
    page->Draw(dc, nullptr);
    dc.EndDraw();
}

void CMelvane4View::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/)
{
    if (m_pPrintContext == nullptr)
        return;
    m_pPrintContext.reset();
    CPaletteManager::Instance().SetModeFlags(~std::uint32_t{0}, m_nSavedMode);
    if (CMelvane4Doc* document = GetDocument()) {
        if (CScoreLayout* layout = document->GetLayout())
            layout->RelayoutAll();
    }
}

void CMelvane4View::RegisterOutputCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kCmdPrint, &CMelvane4View::OnFilePrint, &CMelvane4View::OnUpdateEnabled);
    Registrar::RegisterCommand(registry, kCmdPrintDirect, &CMelvane4View::OnFilePrint,
                               &CMelvane4View::OnUpdateEnabled);
    Registrar::RegisterCommand(registry, kCmdSaveAsPdf, &CMelvane4View::OnSaveAsPdf, &CMelvane4View::OnUpdateEnabled);
    Registrar::RegisterCommand(registry, kCmdExportMusicXml, &CMelvane4View::OnExportMusicXml,
                               &CMelvane4View::OnUpdateEnabled);
    Registrar::RegisterCommand(registry, kCmdExportMp3, &CMelvane4View::OnExportMp3, &CMelvane4View::OnUpdateEnabled);
}

} // namespace jx
