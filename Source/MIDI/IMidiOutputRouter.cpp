/*
 * Keeps one process-wide router pointer that is never deleted here, and hands out a shared default
 * object while that pointer is null.
 */
#include "IMidiOutputRouter.h"

namespace jx {

namespace {

IMidiOutputRouter*& InstalledOutputRouter()
{
    static IMidiOutputRouter* router = nullptr;
    return router;
}

} // namespace

IMidiOutputRouter& GetMidiOutputRouter()
{
    static IMidiOutputRouter unassigned;
    IMidiOutputRouter* router = InstalledOutputRouter();
    return router ? *router : unassigned;
}

void SetMidiOutputRouter(IMidiOutputRouter* router)
{
    InstalledOutputRouter() = router;
}

} // namespace jx
