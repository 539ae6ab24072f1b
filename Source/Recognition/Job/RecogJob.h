// The recognition job: one recognition thread per core takes the pages of
// the list one by one, each into a page score of its own; when all threads
// have ended the page scores are joined, in page order, into the
// document's score, which is then finished. The pages are handed out the
// heaviest first, so that the longest ones do not end the run alone, and
// each is decoded by the thread that takes it.
#pragma once

#include "CString.h"
#include "Job/RecogPageInfo.h"
#include "Threads/CCriticalSection.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace jx {

class CMProgressThread;
class CPageRecognizer;
class CPageResult;
class CProgressInterface;
class CRecogList;
class CScore;
class CSemaphore;
class IScorePartPages;

// The page results of a job in list order, each owning its page score.
class CPageResultList {
public:
    CPageResultList(CScore& score, void* context) : m_score(score), m_pContext(context) {}
    ~CPageResultList();
    CPageResultList(const CPageResultList&) = delete;
    CPageResultList& operator=(const CPageResultList&) = delete;

    // A new page score and its page result, placed by the page's place in
    // the list among those added before.
    CPageResult* Add(int place);
    // Deletes the page result and its page score.
    void Remove(CPageResult* result);
    // Every page score into the document's score; false without any.
    bool JoinScores();
    // The closing passes over the joined score, one progress step.
    void FinishScore(CProgressInterface* row, IScorePartPages& pages);
    void SumStatistics(TRecogStatistics& out) const;
    std::size_t GetCount() const { return m_results.size(); }

private:
    struct Entry {
        int place = 0;
        std::unique_ptr<CScore> score;
        std::unique_ptr<CPageResult> result;
    };
    std::list<Entry> m_results;
    CScore& m_score;
    void* m_pContext;
};

class CRecogJob {
public:
    // The question after a failed page (text, caption): 1 OK goes on, 2
    // Cancel ends the run. Asked from a recognition thread, which waits.
    using Question = std::function<int(const CString& text, const CString& caption)>;
    // What recognizes one page in place of the thread's page recognizer
    // (tools and tests): 1 or 0 as RecognizePage.
    using PageStep = std::function<int(CPageRecognizer& recognizer, TRecogPageInfo& record, CProgressInterface* row)>;

    // The pages are the caller's; the score takes the joined pages. The
    // question may be empty (a failed page then goes on); pages lays the
    // score out when the run ends.
    CRecogJob(CScore& score, CRecogList* list, void* context, Question question, IScorePartPages& pages);
    ~CRecogJob();
    CRecogJob(const CRecogJob&) = delete;
    CRecogJob& operator=(const CRecogJob&) = delete;

    // The whole run inside the runner's task: 1 when a score was made.
    int Run(CMProgressThread* runner);
    void SumStatistics(TRecogStatistics& out) const { m_results.SumStatistics(out); }

    // Called by the threads with the lock held: the next page to recognize,
    // into the record, and its place in the list; false at the end.
    bool NextPage(TRecogPageInfo& record, int& place);
    // Called by the thread that took the page, without the lock: the page's
    // forms made (each thread converts its own pages, at once on all
    // threads) and the record filled from them.
    bool FillPageInfo(TRecogPageInfo& record, TRecogThreadContext& context);
    bool RetryRotated(TRecogPageInfo& record, TRecogThreadContext& context, double skew);
    // With the lock held again.
    bool ReleasePageImages(TRecogPageInfo& record);
    void PageDone(int thread);
    void BeginRow(int thread);
    bool IsCancelled() const;
    void CancelAll();
    CProgressInterface* GetRow(int thread) const;
    int AskAfterFailure(const CString& text, const CString& caption) const;

    // Threads of the run; 0 (the default) one per processor core.
    void SetThreadCount(int count) { m_nThreads = count; }
    void SetPageStep(PageStep step) { m_pageStep = std::move(step); }
    const PageStep& GetPageStep() const { return m_pageStep; }
    CPageResultList& GetPageResults() { return m_results; }
    CCriticalSection& GetLock() { return m_lock; }

private:
    // A page recognition takes, as the walk of the list found it.
    struct THandOut {
        CRecogItem* item;
        bool newPart;
        int place;
        std::int64_t weight;
    };
    // The pages to hand out, from the list in one walk, the heaviest first.
    void PlanPages();

    std::vector<THandOut> m_handOut;
    std::size_t m_nHandedOut = 0;
    CRecogList* m_pList;
    CPageResultList m_results;
    CMProgressThread* m_pRunner = nullptr;
    std::unique_ptr<CSemaphore> m_pSemaphore;
    mutable CCriticalSection m_lock;
    Question m_question;
    IScorePartPages& m_pages;
    PageStep m_pageStep;
    int m_nThreads = 0;
};

} // namespace jx
