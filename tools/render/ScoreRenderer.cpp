/*
 * Loads a score, lays its parts out into pages and draws these as one PNG file per page or into a
 * single PDF file. Both ways take the same two steps: a page is placed in a draw context, then
 * drawn from that context through a painter. One context serves every page of a run, with its zoom
 * set once as the percentage that turns page units into pixels or PDF units.
 */
#include "ScoreRenderer.h"

#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "GDI/CDC.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>
#include <vector>

namespace jx {

namespace {

// Page units per inch.
constexpr double kRenderUnitsPerInch = 9144.0;
// The resolution the program prints and writes PDF files at.
constexpr int kRenderPdfResolution = 7200;

// Must run before DrawScorePage for the same page. The context is reused from page to page, so
// what the last one left in it is cleared first.
void PlaceScorePage(CScoreDrawContext& dc, CScorePage& page)
{
    dc.Reset(4);
    page.PlaceInContext(dc);
    page.PlaceStripsInContext(dc);
    // Measure numbers and other staff-independent texts take their size
    // from the typical staff space of the placed staves, as on screen and
    // on paper; unset, such a text is drawn the size of the page.
    dc.ComputeTypicalSpace();
}

// The CDC only borrows the painter and is detached before it goes out of scope, so the caller can
// use the same painter for the next page, as the PDF loop does.
void DrawScorePage(CScoreDrawContext& dc, CScorePage& page, QPainter& painter, bool colours)
{
    CDC cdc;
    cdc.Attach(&painter);
    dc.BeginDraw(&cdc, !colours, true);
    page.Draw(dc, nullptr);
    dc.EndDraw();
    cdc.Detach();
}

bool RenderScorePage(CScoreDrawContext& dc, CScorePage& page, const QString& file, bool colours)
{
    PlaceScorePage(dc, page);
    // Zoom is a percentage: at 100 dpi it is about 1.0936, so a page 73152 units (8 inches) wide
    // gives about 800 pixels. The lower bound of 1 keeps a tiny page from giving an empty image.
    const int width = std::max(1, static_cast<int>(page.m_nWidth * dc.zoom / 100));
    const int height = std::max(1, static_cast<int>(page.m_nHeight * dc.zoom / 100));
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper is painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawScorePage(dc, page, painter, colours);
    painter.end();
    return image.save(file, "PNG");
}

QPageSize PdfPageSize(const CScorePage& page)
{
    return QPageSize(QSizeF(page.m_nWidth * 25.4 / kRenderUnitsPerInch, page.m_nHeight * 25.4 / kRenderUnitsPerInch),
                     QPageSize::Millimeter);
}

// Every page into one PDF file, drawn as the print path draws them.
bool RenderScorePdf(CScore& score, const QString& file, const ScoreRenderOptions& options, QString& message)
{
    // The vector below holds bare pointers taken from these lists, so the lists must live until
    // the last page is drawn.
    std::vector<std::unique_ptr<CScorePageList>> parts;
    std::vector<CScorePage*> pages;
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        parts.push_back(std::make_unique<CScorePageList>());
        score.GetPart(p)->Paginate(*parts.back(), false);
        for (std::size_t k = 0; k < parts.back()->GetPageCount(); ++k)
            pages.push_back(parts.back()->GetPage(k));
    }
    // Page numbers run through all parts: after a first part of 3 pages, page 4 is the first page
    // of the second part.
    if (options.page > 0) {
        if (options.page > static_cast<int>(pages.size())) {
            message = QString("The score has %1 pages").arg(pages.size());
            return false;
        }
        pages = {pages[static_cast<std::size_t>(options.page - 1)]};
    }
    if (pages.empty()) {
        message = QString("The score has no pages");
        return false;
    }
    QPdfWriter writer(file);
    writer.setResolution(kRenderPdfResolution);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page opens with begin, so its size is set before that; later sizes take effect
    // with newPage.
    writer.setPageSize(PdfPageSize(*pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        message = QString("Cannot write %1").arg(file);
        return false;
    }
    CScoreDrawContext dc(&score.GetTextStyles());
    // About 78.74 percent, so that 9144 page units cover 7200 PDF units, an inch in both.
    dc.zoom = kRenderPdfResolution * 100.0 / kRenderUnitsPerInch;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0) {
            writer.setPageSize(PdfPageSize(*pages[k]));
            writer.newPage();
        }
        PlaceScorePage(dc, *pages[k]);
        DrawScorePage(dc, *pages[k], painter, options.colours);
    }
    return painter.end();
}

} // namespace

bool RenderScoreFile(const QString& path, const QString& folder, const ScoreRenderOptions& options,
                     QString& message)
{
    CScoreDocumentCore document;
    CScore score;
    CLnfReader reader(CString(path.toUtf8().constData()), &document);
    if (!reader.LoadFile()) {
        message = QFileInfo::exists(path) ? QString("Cannot read %1").arg(path)
                                          : QString("%1: the file does not exist").arg(path);
        return false;
    }
    CString loadMessage;
    if (!score.LoadFile(document, reader, &loadMessage)) {
        message = loadMessage.IsEmpty() ? QString("Not a score file: %1").arg(path)
                                        : QString::fromUtf8(static_cast<const char*>(loadMessage));
        return false;
    }
    // Made only after the score has loaded, so an unreadable input leaves no new folder behind.
    if (!QDir().mkpath(folder)) {
        message = QString("Cannot create %1").arg(folder);
        return false;
    }
    if (options.pdf)
        return RenderScorePdf(score, QDir(folder).filePath("score.pdf"), options, message);
    CScoreDrawContext dc(&score.GetTextStyles());
    dc.zoom = options.dpi * 100.0 / kRenderUnitsPerInch;
    int number = 0;
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        CScorePageList pages;
        score.GetPart(p)->Paginate(pages, false);
        for (std::size_t k = 0; k < pages.GetPageCount(); ++k) {
            ++number;
            // The number is counted before the skip, so a single page gets the same file name as
            // in a full run: page 7 is page-007.png.
            if (options.page != 0 && options.page != number)
                continue;
            const QString file = QDir(folder).filePath(QString("page-%1.png").arg(number, 3, 10, QChar('0')));
            if (!RenderScorePage(dc, *pages.GetPage(k), file, options.colours)) {
                message = QString("Cannot write %1").arg(file);
                return false;
            }
        }
    }
    // The total is known only after the loop, so a page number past the end is reported here.
    if (options.page > number) {
        message = QString("The score has %1 pages").arg(number);
        return false;
    }
    return true;
}

} // namespace jx
