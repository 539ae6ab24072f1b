/*
 * Takes a document from the choice of page images to a recognized score with a path.
 * RecognizeImages gets the list from BuildRecognitionList, which shows the dialog and has
 * PrepareRecognitionList measure the pages, directly or on a progress thread. A CRecogJob then
 * works through the list on the runner's threads. Dialog, preparation and job all use the list
 * through raw pointers, so its owner must outlive each of them. Every path that returns 0 clears
 * the recognition requests, while success leaves them set.
 */
#include "DocumentRecognition.h"

#include "AfxState.h"
#include "CCmdTarget.h"
#include "CMelvane4App.h"
#include "CMelvane4Doc.h"
#include "CRecognitionDlg.h"
#include "CScoreLayout.h"
#include "DocumentRequests.h"
#include "DibOperations.h"
#include "Document/CView.h"
#include "Job/RecogItem.h"
#include "Job/RecogJob.h"
#include "PageResult/PageResult.h"
#include "Options/IPropertiesOwner.h"
#include "Threads/CMProgressThread.h"
#include "Threads/CMacProgressThread.h"
#include "TitleAsFileName.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace jx {

namespace {

constexpr UINT kRecognitionScoreFolder = 266;
// Lists of this many items and more are prepared behind a progress dialog.
constexpr int kRecognitionProgressItems = 6;
constexpr int kRecognitionLowestDpi = 200;
constexpr int kRecognitionHighestDpi = 1200;

// The image library keeps whole dots per inch as dpi x 39 pixels per metre;
// the exact value gives back the dpi the page was scanned at.
int RecognitionDpi(LONG pixelsPerMetre)
{
    // Rounding matters: 11811 pixels per metre times 0.0254 is 299.9994, which becomes 300, where
    // truncation would give 299.
    return static_cast<int>(std::lround(ExactPixelsPerMetre(pixelsPerMetre) * 0.0254));
}

// Both limits count as valid, so 200 and 1200 themselves pass.
bool RecognitionDpiCounts(int dpi) { return dpi >= kRecognitionLowestDpi && dpi <= kRecognitionHighestDpi; }

CRecogItem* RecognitionItemAt(CRecogList& list, POSITION& pos) { return static_cast<CRecogItem*>(list.GetNext(pos)); }

CView* RecognitionFirstView(CDocument& document)
{
    POSITION pos = document.GetFirstViewPosition();
    return pos != nullptr ? document.GetNextView(pos) : nullptr;
}

} // namespace

bool PreparesBehindProgress(int itemCount) { return itemCount >= kRecognitionProgressItems; }

CString RecognizedScorePath(const CString& folder, const CString& scoreName)
{
    CString path = folder;
    // "/scores" and "/scores/" both lead to "/scores/<name>.lnf", without a doubled slash.
    if (path.IsEmpty() || path.GetAt(path.GetLength() - 1) != '/')
        path += '/';
    // The name comes from the user: it names a file in the folder, never
    // another folder.
    path += Melvane4DocTitleAsFileName(scoreName);
    path += ".lnf";
    return path;
}

bool PrepareRecognitionList(CMelvane4Doc& /*document*/, CRecogList& list, CProgressInterface* progress)
{
    if (progress != nullptr) {
        progress->SetText(CString(QCoreApplication::translate("CMelvane4Doc", "Pre-processing image")));
        // The ranges nest: the outer one has two steps, and the inner one has a step per item. The
        // inner range is at least 1, even for an empty list.
        progress->BeginRange(2);
        progress->Step(1);
        progress->BeginRange(std::max(1, static_cast<int>(list.GetCount())));
    }
    // Only the files' directories are read here: each page is decoded by
    // the recognition thread that takes it.
    std::vector<CRecogItem*> items;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        items.push_back(RecognitionItemAt(list, pos));
    // This reads all items in one call, so a cancel is noticed only in the loop below.
    ReadPageFacts(items);
    for (CRecogItem* item : items) {
        // Items that carry a sub-list, or have no page header, add nothing to the maximum size but
        // still advance the progress.
        if (item != nullptr && item->m_pSubList == nullptr) {
            if (const BITMAPINFOHEADER* header = item->GetPageHeader()) {
                const int xDpi = RecognitionDpi(header->biXPelsPerMeter);
                const int yDpi = RecognitionDpi(header->biYPelsPerMeter);
                // Both axes must be plausible, since a wrong resolution would distort the size in
                // inches for the whole list.
                if (RecognitionDpiCounts(xDpi) && RecognitionDpiCounts(yDpi)) {
                    // Sizes are in inches: 2550 pixels at 300 dpi give 8.5. Width and height are
                    // maximized separately, so they may come from different pages.
                    list.m_dMaxWidth = std::max(list.m_dMaxWidth, static_cast<double>(header->biWidth) / xDpi);
                    // A top-down bitmap has a negative biHeight, hence the absolute value.
                    list.m_dMaxHeight = std::max(list.m_dMaxHeight, static_cast<double>(std::abs(header->biHeight)) / yDpi);
                }
            }
        }
        if (progress != nullptr) {
            progress->Step(1);
            if (progress->IsCancelled())
                return false;
        }
    }
    if (progress != nullptr) {
        progress->EndRange();
        progress->Step(1);
        progress->EndRange();
    }
    return true;
}

std::unique_ptr<CRecogList> BuildRecognitionList(CMelvane4Doc& document)
{
    auto list = std::make_unique<CRecogList>();
    CRecognitionDlg dialog(AfxGetMainWnd());
    dialog.m_pRecogList = list.get();
    if (dialog.DoModal() != IDOK)
        return nullptr;
    bool prepared = false;
    // The count includes the header item, so one header and five pages already reach the limit of
    // six.
    if (!PreparesBehindProgress(static_cast<int>(list->GetCount()))) {
        prepared = PrepareRecognitionList(document, *list, nullptr);
    } else {
        CRecogList* pages = list.get();
        CMacProgressThread runner(
            [&document, pages](CProgressInterface* progress) {
                return PrepareRecognitionList(document, *pages, progress);
            },
            1);
        prepared = runner.Execute() != 0;
    }
    if (!prepared)
        return nullptr;
    return list;
}

int RecognizeImages(CMelvane4Doc& document)
{
    std::unique_ptr<CRecogList> list = BuildRecognitionList(document);
    if (list == nullptr) {
        ClearApplicationRequests(kRecognitionRequests);
        return 0;
    }
    CWaitCursor wait;
    CScore* score = document.GetScore();
    CScoreLayout* layout = document.GetLayout();
    int result = 0;
    if (score != nullptr && layout != nullptr) {
        const int rows = std::max(1, QThread::idealThreadCount());
        // The header item is not a page, so one is subtracted: a header and four pages give 4. The
        // lower bound of 1 covers a list without pages.
        const int items = std::max(1, static_cast<int>(list->GetCount()) - 1);
        // A page that fails asks the user whether to go on, on the user
        // interface thread; a run without dialog goes on by itself.
        CRecogJob::Question question;
        auto* app = dynamic_cast<CMelvane4App*>(AfxGetApp());
        if (app != nullptr && !g_bProgressInline)
            question = [app](const CString& text, const CString& caption) {
                return app->WorkerMessageBox(text, caption, MB_OKCANCEL | MB_ICONEXCLAMATION);
            };
        CRecogJob job(*score, list.get(), nullptr, question, *layout);
        CMProgressThread runner(rows, items, [&job](CMProgressThread* self, void*) { return job.Run(self); }, nullptr);
        result = g_bProgressInline ? runner.ExecuteInline() : runner.Execute();
        if (result != 0) {
            TRecogStatistics statistics;
            job.SumStatistics(statistics);
            // The order is the layout of the summary's counters: index 0 receives the systems,
            // index 7 the smallest page.
            const int values[8] = {statistics.systems,  statistics.pages,         statistics.largest,
                                   statistics.largestCount, statistics.largestPage, statistics.smallest,
                                   statistics.smallestCount, statistics.smallestPage};
            std::copy(std::begin(values), std::end(values), document.GetRecognitionSummary().counters);
        }
    }
    // The head item's file name serves as the score name. It must be copied before the reset below
    // frees the list, which is possible there because the job using it has already gone out of
    // scope.
    CString name = list->IsEmpty() ? CString() : static_cast<CRecogItem*>(list->GetHead())->m_strFileName;
    list.reset();
    if (result != 0) {
        // A document without a view counts as failed even when the job succeeded: it gets no
        // layout pass and no path, and the requests are cleared below.
        if (RecognitionFirstView(document) == nullptr) {
            result = 0;
        } else {
            // A nonzero result implies that the job ran, which requires a layout, so the pointer
            // needs no further test here.
            layout->RelayoutAll();
            IPropertiesOwner* options = *GetSettingsApp();
            const CString folder = options != nullptr ? options->GetString(kRecognitionScoreFolder) : CString();
            document.SetPathName(RecognizedScorePath(folder, name), FALSE);
        }
    }
    if (result == 0)
        ClearApplicationRequests(kRecognitionRequests);
    return result;
}

} // namespace jx
