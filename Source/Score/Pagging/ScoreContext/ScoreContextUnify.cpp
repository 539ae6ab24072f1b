// Unify Signatures: the options dialog, then the unification of the current
// part behind the progress dialog as one undoable step. Whether the dialog
// comes again after a recognition is kept whatever the answer.
#include "CScoreContext.h"

#include "CPageLine.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/UnifyOptions.h"

#include <algorithm>

namespace jx {

void CScoreContext::VarorIvezu()
{
    ResyncIfStale();
    SyncCursor();
    // The options start on each system after its topmost staff, whatever the
    // score's length: every staff's first key for the whole piece would wipe
    // out the key changes of a longer score.
    UnifyOptions options;
    bool doNotLaunch = GetProgramOption(kOptionUnifyAfterRecognition, 1) == 0;
    if (m_pDialogs->RunUnifyDialog(options, doNotLaunch) == dialogResultOk && m_pPart && m_pTransaction)
        RunBusyWorker([&](CProgressInterface* progress) {
            UnifyWork(progress, options);
            return true;
        });
    SetProgramOption(kOptionUnifyAfterRecognition, doNotLaunch ? 0 : 1);
    RelayoutAndSync();
}

void CScoreContext::UnifyWork(CProgressInterface* progress, const UnifyOptions& options)
{
    const CSystemManager* manager = m_pPart->GetSystemManager();
    const CSystem* reference = nullptr;
    if (options.unifySpacing)
        reference = options.spacingBasis == 0 ? (m_pLine ? m_pLine->GetSystem() : nullptr)
                                              : (manager && manager->GetSystemCount() > 0 ? manager->GetSystem(0)
                                                                                         : nullptr);
    // Laid out again on the user-interface thread afterwards.
    m_pPart->VarorIvezu(*m_pTransaction, progress, options, reference, nullptr);
}

} // namespace jx
