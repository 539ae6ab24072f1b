/*
 * Takes pages from the job until none is left or the run is cancelled, recognizing each into a
 * page result of its own. The job's lock is held while pages are handed out, results listed and
 * failures reported, and let go while a page is converted and recognized. The context carries the
 * current page's images and score to the recognizer.
 */
#include "Job/RecogThread.h"

#include "Job/RecogJob.h"
#include "Locator/PageRecognizer.h"
#include "PageResult/PageResult.h"
#include "Threads/CMacProgressThread.h"
#include "Threads/CSemaphore.h"
#include "base/Logging.h"

#include <cstring>

namespace jx {

namespace {

constexpr UINT kIdsRecognitionFailedFor = 24596;
constexpr UINT kIdsWarning = 24597;

} // namespace

CRecogThread::CRecogThread(CRecogJob& job, int index)
    : m_pRecognizer(std::make_unique<CPageRecognizer>()), m_job(job), m_nIndex(index)
{
    m_pRecognizer->SetOwner(&m_context);
}

CRecogThread::~CRecogThread()
{
    // The running thread uses the recognizer and the context, so it must have ended before either
    // goes.
    Join();
    m_pRecognizer.reset();
}

void CRecogThread::Run()
{
    m_bResult = RecognizePages();
    // The job waits for one release per started thread before it collects the results, so the
    // result is set first.
    if (m_pDone != nullptr)
        m_pDone->Unlock();
}

bool CRecogThread::RecognizePages()
{
    bool result = true;
    bool retry = false;
    CCriticalSection& lock = m_job.GetLock();
    lock.Lock();
    m_job.BeginRow(m_nIndex);
    CProgressInterface* row = m_job.GetRow(m_nIndex);
    CPageResultList& results = m_job.GetPageResults();
    for (;;) {
        // On a retry the page result made for the first attempt is used
        // again.
        if (!retry) {
            int place = 0;
            if (!m_job.NextPage(m_record, place))
                break;
            CPageResult* page = results.Add(place);
            m_context.pageScore = &page->GetScore();
            m_context.pageResult = page;
            page->CreatePart();
            page->SetNewPart(m_record.newPart != 0);
        }
        const char* slash = std::strrchr(m_record.fileName, '/');
        CString text;
        text.Format("%s, p. %i", slash ? slash + 1 : m_record.fileName, m_record.page);
        row->SetText(text);
        lock.Unlock();
        // The page is made ready off the lock, so that the threads convert
        // (or turn) their pages at once; a page that cannot be fails.
        const bool ready = retry ? m_job.RetryRotated(m_record, m_context, m_record.skew)
                                 : m_job.FillPageInfo(m_record, m_context);
        int recognized = 0;
        if (ready) {
            m_record.skewTest = retry ? 0 : 1;
            // Cleared only after RetryRotated has used it, so a skew found below comes from this
            // attempt.
            m_record.skew = 0;
            const auto& step = m_job.GetPageStep();
            recognized = step ? step(*m_pRecognizer, m_record, row) : m_pRecognizer->RecognizePage(m_record, row);
        }
        lock.Lock();
        if (recognized != 0) {
            retry = false;
            m_job.PageDone(m_nIndex);
            m_job.ReleasePageImages(m_record);
            // The page result stays in the list, where its score waits to be joined.
            m_context.pageResult->Release();
            m_context.pageResult = nullptr;
            continue;
        }
        // One retry at most, entered with the lock still held. A skew of 50 turns the page by
        // about -1.15 degrees.
        if (ready && m_record.skew != 0 && !retry) {
            retry = true;
            continue;
        }
        retry = false;
        LOG(ERROR) << "Recognition of page " << m_record.page << " failed.";
        // A failed page is not tried again: its images go as a done page's.
        m_job.ReleasePageImages(m_record);
        CPageResult* page = m_context.pageResult;
        if (page != nullptr)
            page->Release();
        m_context.pageScore = nullptr;
        m_context.pageResult = nullptr;
        results.Remove(page);
        CString message, caption;
        message.LoadString(kIdsRecognitionFailedFor);
        message += text;
        caption.LoadString(kIdsWarning);
        // The lock stays held during the question, so other threads wait at their next lock. Going
        // on leaves the result true, and the remaining pages are still joined.
        if (m_job.IsCancelled() || m_job.AskAfterFailure(message, caption) == 2) {
            m_job.CancelAll();
            result = false;
            break;
        }
    }
    lock.Unlock();
    return result;
}

} // namespace jx
