#include "Job/RecogJob.h"

#include "DibOperations.h"
#include "GDI/ImageBuffer.h"
#include "Job/RecogItem.h"
#include "Job/RecogOptions.h"
#include "Job/RecogThread.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CScore.h"
#include "Threads/CMProgressThread.h"
#include "Threads/CMacProgressThread.h"
#include "Threads/CSemaphore.h"
#include "base/Logging.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

namespace jx {

namespace {

constexpr UINT kIdsRecognitionRunning = 258;
constexpr UINT kIdsRecognitionFinishing = 272;
// Pages are measured in 16-bit rectangles.
constexpr int kLargestPageSide = 32767;

// The threads a run uses: the ones asked for, or one per core.
int RunThreads(int asked) { return asked > 0 ? asked : std::max(1, QThread::idealThreadCount()); }

} // namespace

// ---- Page results ------------------------------------------------------------

CPageResultList::~CPageResultList()
{
    // Each page result goes before its page score.
    for (Entry& entry : m_results) {
        entry.result.reset();
        entry.score.reset();
    }
}

CPageResult* CPageResultList::Add(int place)
{
    Entry entry;
    entry.place = place;
    entry.score = std::make_unique<CScore>();
    entry.result = std::make_unique<CPageResult>(*entry.score, m_pContext);
    CPageResult* result = entry.result.get();
    const auto after = std::find_if(m_results.begin(), m_results.end(),
                                    [&](const Entry& other) { return other.place > place; });
    m_results.insert(after, std::move(entry));
    return result;
}

void CPageResultList::Remove(CPageResult* result)
{
    const auto found = std::find_if(m_results.begin(), m_results.end(),
                                    [&](const Entry& entry) { return entry.result.get() == result; });
    if (found == m_results.end())
        return;
    found->result.reset();
    m_results.erase(found);
}

bool CPageResultList::JoinScores()
{
    if (m_results.empty())
        return false;
    const bool fromBottom = !NewPartsAtBottom();
    const CPageResult* before = nullptr;
    for (Entry& entry : m_results) {
        if (before != nullptr && !entry.result->IsNewPart())
            entry.result->OpenWithKeysOf(*before);
        before = entry.result.get();
        if (!m_score.AppendPageScore(*entry.score, entry.result->IsNewPart(), fromBottom)) {
            // A page without a system cannot carry a part on: it starts one.
            m_score.AppendPageScore(*entry.score, true, fromBottom);
        }
    }
    return true;
}

void CPageResultList::FinishScore(CProgressInterface* row, IScorePartPages& pages)
{
    if (row != nullptr)
        row->BeginRange(1);
    m_score.FinishRecognition(row, pages);
    if (row != nullptr) {
        row->Step(1);
        row->EndRange();
    }
}

void CPageResultList::SumStatistics(TRecogStatistics& out) const
{
    out = TRecogStatistics{};
    for (const Entry& entry : m_results) {
        const TRecogStatistics& s = entry.result->GetStatistics();
        out.systems += s.systems;
        out.pages += s.pages;
        if (s.smallest < out.smallest) {
            out.smallest = s.smallest;
            out.smallestCount = s.smallestCount;
            out.smallestPage = s.smallestPage;
        } else if (s.smallest == out.smallest) {
            out.smallestCount += s.smallestCount;
        }
        if (s.largest > out.largest) {
            out.largest = s.largest;
            out.largestCount = s.largestCount;
            out.largestPage = s.largestPage;
        } else if (s.largest == out.largest) {
            out.largestCount += s.largestCount;
        }
    }
}

// ---- The job ---------------------------------------------------------------------

CRecogJob::CRecogJob(CScore& score, CRecogList* list, void* context, Question question, IScorePartPages& pages)
    : m_pList(list), m_results(score, context), m_question(std::move(question)), m_pages(pages)
{
}

CRecogJob::~CRecogJob() = default;

int CRecogJob::Run(CMProgressThread* runner)
{
    if (m_pList == nullptr || runner == nullptr)
        return 0;
    m_pRunner = runner;
    PlanPages();
    runner->SetTextId(kIdsRecognitionRunning);
    const int n = RunThreads(m_nThreads);
    try {
        m_pSemaphore = std::make_unique<CSemaphore>(0, n);
    } catch (const std::exception&) {
        return 0;
    }
    std::vector<std::unique_ptr<CRecogThread>> threads;
    for (int i = 0; i < n && i < runner->m_nRows; ++i) {
        auto thread = std::make_unique<CRecogThread>(*this, i);
        thread->m_pDone = m_pSemaphore.get();
        try {
            thread->Start();
        } catch (const std::exception& error) {
            LOG(ERROR) << "A recognition thread did not start: " << error.what();
            break;
        }
        threads.push_back(std::move(thread));
    }
    for (std::size_t i = 0; i < threads.size(); ++i)
        m_pSemaphore->Lock();
    bool all = !threads.empty();
    for (auto& thread : threads) {
        all &= thread->GetResult();
        thread.reset();
    }
    // Only now: a thread's release may still be inside the semaphore when
    // the last wait returns.
    m_pSemaphore.reset();
    if (!all || !m_results.JoinScores())
        return 0;
    runner->m_nFinishedItems = 0;
    runner->m_nTotalItems = 1;
    runner->RestartClock();
    runner->ResetRow(0);
    runner->SetTextId(kIdsRecognitionFinishing);
    m_results.FinishScore(runner->GetRow(0), m_pages);
    return 1;
}

namespace {

// The passes measure in 16-bit rectangles: a larger page would wrap. A page
// of any other size, or without one, is logged and not taken.
bool RecognitionTakesPage(const BITMAPINFOHEADER* header, const CRecogItem& item, const char* fileName)
{
    if (header == nullptr)
        return false;
    if (header->biWidth <= 0 || header->biHeight <= 0 || header->biWidth > kLargestPageSide
        || header->biHeight > kLargestPageSide) {
        LOG(ERROR) << "Page " << item.m_nPage << " of " << fileName << " is " << header->biWidth << " x "
                   << header->biHeight << " pixels, larger than recognition takes";
        return false;
    }
    return true;
}

// How long a page is likely to take, from what is known before it is
// decoded: the bytes its file codes it in, which grow with its ink. A
// page its file's directory does not tell of goes as one of the most.
std::int64_t PageWeight(const CRecogItem& item)
{
    return item.HasFacts() ? item.m_facts.codedBytes : std::numeric_limits<std::int64_t>::max();
}

} // namespace

void CRecogJob::PlanPages()
{
    m_handOut.clear();
    m_nHandedOut = 0;
    // The pages are weighed by their files' directories; none is decoded
    // before a thread takes it.
    std::vector<CRecogItem*> items;
    m_pList->Rewind();
    while (CRecogItem* item = m_pList->GetNext())
        items.push_back(item);
    ReadPageFacts(items);
    bool passedOver = false;
    int place = 0;
    m_pList->Rewind();
    while (CRecogItem* item = m_pList->GetNext()) {
        if (!item->HoldsPage()) {
            passedOver = true;
            continue;
        }
        if (!RecognitionTakesPage(item->GetPageHeader(), *item, item->m_strFileName.ToStdString().c_str())) {
            // A page that cannot be handed out is passed over like one that
            // did not load.
            LOG(ERROR) << "Recognition of page " << item->m_nPage << " failed.";
            passedOver = true;
            continue;
        }
        m_handOut.push_back({item, passedOver, place++, PageWeight(*item)});
        passedOver = false;
    }
    // The heaviest pages first, so that the longest do not end the run
    // alone; pages of equal weight keep their order in the list.
    std::stable_sort(m_handOut.begin(), m_handOut.end(),
                     [](const THandOut& a, const THandOut& b) { return a.weight > b.weight; });
}

bool CRecogJob::NextPage(TRecogPageInfo& record, int& place)
{
    if (m_nHandedOut == m_handOut.size())
        return false;
    const THandOut& next = m_handOut[m_nHandedOut++];
    std::memset(&record, 0, sizeof record);
    record.newPart = next.newPart ? 1 : 0;
    record.preset = 4;
    record.recognizeText = RecogOptionBool(kOptionRecognizeText, true) ? 1 : 0;
    record.recognizeTuplets = RecogOptionBool(kOptionRecognizeTuplets, true) ? 1 : 0;
    record.skewTest = 1;
    const std::string name = next.item->m_strFileName.ToStdString();
    const std::size_t length = std::min<std::size_t>(name.size(), sizeof record.fileName - 1);
    std::memcpy(record.fileName, name.data(), length);
    record.fileName[length] = 0;
    record.item = next.item;
    record.page = next.item->m_nPage;
    place = next.place;
    return true;
}

bool CRecogJob::FillPageInfo(TRecogPageInfo& record, TRecogThreadContext& context)
{
    CRecogItem* item = record.item;
    if (item == nullptr)
        return false;
    if (item->m_pSubList == nullptr && !item->LoadImages(true))
        return false;
    BITMAPINFOHEADER* header = item->m_bilevel.GetDIBHeader();
    ImageBuffer* grey = item->m_grey.GetImage();
    // A turned page is larger than the one handed out.
    if (grey == nullptr || !RecognitionTakesPage(header, *item, record.fileName))
        return false;
    record.bilevelHeader = context.bilevelHeader = header;
    record.greyPage = context.greyPage = grey;
    record.textPage = context.textPage = item->m_textPage.Get();
    record.page = item->m_nPage;

    // A page of a low resolution that would be wider than a letter page is
    // taken as one scanned to fit 8 inches across or 10.5 down.
    const double xr = ExactPixelsPerMetre(header->biXPelsPerMeter) * 0.0254;
    const double yr = ExactPixelsPerMetre(header->biYPelsPerMeter) * 0.0254;
    int r = static_cast<int>((xr + yr) * 0.5 + 0.5);
    if (r <= 0)
        r = 300;
    const double width = header->biWidth, height = header->biHeight;
    if (r < 200 && width / r >= 8.5) {
        const int fitted = static_cast<int>(r * std::min(width / r * 0.125, height / r / 10.5));
        const LONG perMetre = static_cast<LONG>(fitted / 0.0254);
        header->biXPelsPerMeter = header->biYPelsPerMeter = perMetre;
        ImageSetXPelsPerMeter(grey, perMetre);
        ImageSetYPelsPerMeter(grey, perMetre);
    }

    record.paperWidth = m_pList->m_dMaxWidth;
    record.paperHeight = m_pList->m_dMaxHeight;
    record.landscape = record.paperWidth > record.paperHeight ? 1 : 0;
    const double length = record.landscape ? record.paperWidth : record.paperHeight;
    record.paperClass = static_cast<std::int16_t>(length <= 11 ? 0 : length <= 11.7 ? 1 : length <= 14 ? 2 : 3);
    return true;
}

bool CRecogJob::RetryRotated(TRecogPageInfo& record, TRecogThreadContext& context, double skew)
{
    CRecogItem* item = record.item;
    if (item == nullptr || skew == 0)
        return false;
    const double degrees = -std::atan(1 / skew) * 57.29577950560105;
    if (item->m_bilevel.Rotate(degrees, false) != 0)
        return false;
    // The grey page is turned as its negative: the shears shift in zero
    // bytes, and the corners they open keep the shade the nets have always
    // seen there (paper beside a grey scan, ink beside a one-bit page). A
    // page with a palette of its own is not inverted, but still turned.
    CGear& grey = item->m_grey;
    InvertImage(grey.GetImage());
    const bool turned = grey.Rotate(degrees, false) == 0;
    InvertImage(grey.GetImage());
    if (!turned)
        return false;
    return FillPageInfo(record, context);
}

bool CRecogJob::ReleasePageImages(TRecogPageInfo& record)
{
    CRecogItem* item = record.item;
    // The grey pixels went when the symbol nets took their copy.
    if (item == nullptr)
        return false;
    // Nothing reads a page once it is done: a long run holds only the
    // pages being recognized.
    item->m_bilevel.FreeDIB();
    item->m_grey.FreeDIB();
    item->m_loaded.FreeDIB();
    item->m_textPage.Reset();
    record.item = nullptr;
    return true;
}

void CRecogJob::PageDone(int) { ++m_pRunner->m_nFinishedItems; }

void CRecogJob::BeginRow(int thread) { m_pRunner->ResetRow(thread); }

bool CRecogJob::IsCancelled() const { return m_pRunner->m_bCancelled.load() || m_pRunner->GetRow(0)->IsCancelled(); }

void CRecogJob::CancelAll() { m_pRunner->CancelAll(); }

CProgressInterface* CRecogJob::GetRow(int thread) const { return m_pRunner->GetRow(thread); }

int CRecogJob::AskAfterFailure(const CString& text, const CString& caption) const
{
    return m_question ? m_question(text, caption) : 1;
}

} // namespace jx
