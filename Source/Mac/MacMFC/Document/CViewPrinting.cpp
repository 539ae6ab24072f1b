// The view's print command: the print dialog or a print-to-file name, then
// the page loop over a painter on the printer.
#include "Document/CView.h"

#include "CPrintInfo.h"
#include "GDI/CDC.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <utility>

namespace jx {

namespace {

constexpr UINT kViewPrintUnknownEnd = 0xFFFF;

CView::PrintDialogAnswerer g_printDialogAnswerer = nullptr;

} // namespace

CView::PrintDialogAnswerer CView::SetPrintDialogAnswerer(PrintDialogAnswerer answerer)
{
    return std::exchange(g_printDialogAnswerer, answerer);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (IsPrintToFile()) {
        const CString name = GetPrintFileName();
        pInfo->m_pPrinter->setOutputFileName(QString::fromUtf8(static_cast<const char*>(name)));
        return name.IsEmpty() ? FALSE : TRUE;
    }
    pInfo->m_pPD->setFromTo(pInfo->m_pPD->minPage(), pInfo->m_pPD->maxPage());
    if (g_printDialogAnswerer != nullptr)
        return g_printDialogAnswerer(*pInfo->m_pPrinter, *pInfo->m_pPD) ? TRUE : FALSE;
    return pInfo->m_pPD->exec() == QDialog::Accepted;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;

    const int minPage = static_cast<int>(info.GetMinPage());
    const int maxPage = static_cast<int>(info.GetMaxPage());
    int to = info.m_pPD->toPage() != 0 ? info.m_pPD->toPage() : maxPage;
    int from = info.m_pPD->fromPage() != 0 ? info.m_pPD->fromPage() : minPage;
    to = std::clamp(to, minPage, maxPage);
    from = std::clamp(from, minPage, maxPage);
    const int step = to >= from ? 1 : -1;
    const int end = to == static_cast<int>(kViewPrintUnknownEnd) ? to : to + step;

    OnPrintPageStart(&info);
    QPainter painter;
    // A printer that cannot start ends the job without a message.
    if (painter.begin(info.m_pPrinter)) {
        for (int page = from; page != end; page += step) {
            info.m_nCurPage = static_cast<UINT>(page);
            OnPrintPageStart(&info);
            // The painter's origin is the printable area's corner unless the
            // printer prints the full page: the drawing rectangle is in the
            // painter's coordinates, or a picture centred in it would be
            // shifted by the margin.
            QRect paintRect = info.m_pPrinter->pageLayout().paintRectPixels(info.m_pPrinter->resolution());
            if (!info.m_pPrinter->fullPage())
                paintRect.moveTopLeft(QPoint(0, 0));
            if (page == from)
                info.m_rectDraw = CRect(paintRect.left(), paintRect.top(), paintRect.right() + 1, paintRect.bottom() + 1);
            auto* dc = new CDC(this, &painter, nullptr);
            dc->m_bPrinting = TRUE;
            if (page == from)
                OnBeginPrinting(dc, &info);
            OnPrepareDC(dc, &info);
            if (!info.m_bContinuePrinting) {
                dc->Detach();
                delete dc;
                break;
            }
            if (page != from)
                info.m_pPrinter->newPage();
            OnPrint(dc, &info);
            dc->Detach();
            delete dc;
        }
        painter.end();
    }
    OnEndPrinting(nullptr, &info);
}

} // namespace jx
