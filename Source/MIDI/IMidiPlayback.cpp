/*
 * Holds the process-wide playback service as an unowned pointer and falls back to one shared
 * silent service while that pointer is null.
 */
#include "IMidiPlayback.h"

namespace jx {

namespace {

class CSilentMidiPlayer final : public IMidiPlayer {};

IMidiPlaybackService& SilentPlaybackService()
{
    static IMidiPlaybackService service;
    return service;
}

IMidiPlaybackService*& InstalledPlaybackService()
{
    static IMidiPlaybackService* service = nullptr;
    return service;
}

} // namespace

std::unique_ptr<IMidiPlayer> IMidiPlaybackService::CreatePlayer(CMidi&)
{
    // Each call makes a new player that the caller owns; the document is not used.
    return std::make_unique<CSilentMidiPlayer>();
}

IMidiPlaybackService& GetMidiPlaybackService()
{
    IMidiPlaybackService* service = InstalledPlaybackService();
    return service ? *service : SilentPlaybackService();
}

void SetMidiPlaybackService(IMidiPlaybackService* service)
{
    InstalledPlaybackService() = service;
}

} // namespace jx
