/*
 * Hands out the installed event source, an unowned pointer, or one shared default object without
 * events while that pointer is null.
 */
#include "IMidiTrackEvents.h"

namespace jx {

namespace {

IMidiTrackEvents*& InstalledTrackEvents()
{
    static IMidiTrackEvents* events = nullptr;
    return events;
}

} // namespace

IMidiTrackEvents& GetMidiTrackEvents()
{
    static IMidiTrackEvents empty;
    IMidiTrackEvents* events = InstalledTrackEvents();
    return events ? *events : empty;
}

void SetMidiTrackEvents(IMidiTrackEvents* events)
{
    InstalledTrackEvents() = events;
}

} // namespace jx
