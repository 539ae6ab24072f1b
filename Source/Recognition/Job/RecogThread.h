// One recognition thread: it owns a page recognizer for its whole life and
// takes pages from the job until none is left or the user cancels.
#pragma once

#include "Job/RecogPageInfo.h"
#include "Threads/CMacThread.h"

#include <memory>

namespace jx {

class CPageRecognizer;
class CRecogJob;

class CRecogThread : public CMacThread {
public:
    CRecogThread(CRecogJob& job, int index);
    // Waits for the loop to end, then lets the page recognizer go.
    ~CRecogThread() override;

    // The loop, then one release of the job's semaphore.
    void Run() override;
    // The worker loop; false only when the user cancelled at a failed page.
    bool RecognizePages();
    bool GetResult() const { return m_bResult; }

    // Set by the job before the thread starts.
    class CSemaphore* m_pDone = nullptr;

private:
    TRecogThreadContext m_context;
    TRecogPageInfo m_record{};
    bool m_bResult = false;
    std::unique_ptr<CPageRecognizer> m_pRecognizer;
    CRecogJob& m_job;
    int m_nIndex;
};

} // namespace jx
