/*
 * Rethrows the exception being handled so that one place can sort it by type and pass it to the
 * application or the log.
 */
#include "EventExceptions.h"

#include "AfxState.h"
#include "CException.h"
#include "CWinApp.h"
#include "base/Logging.h"

#include <exception>

namespace jx {

void AfxProcessEventException()
{
    try {
        // A bare throw with no exception being handled would end the program through
        // std::terminate.
        throw;
    } catch (CException* e) {
        if (CWinApp* app = AfxGetApp()) {
            app->ProcessWndProcException(e, nullptr);
        } else {
            LOG(ERROR) << "an event handler raised a " << e->GetRuntimeClass()->m_lpszClassName;
            e->Delete();
        }
    } catch (const std::exception& e) {
        LOG(ERROR) << "an event handler raised an exception: " << e.what();
    } catch (...) {
        LOG(ERROR) << "an event handler raised an exception of unknown type";
    }
}

} // namespace jx
