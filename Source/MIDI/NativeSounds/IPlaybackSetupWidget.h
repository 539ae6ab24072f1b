// A setup page of the playback device dialog: it shows what is stored for
// its device and stores what it shows.
#pragma once

namespace jx {

class IPlaybackSetupWidget {
public:
    // Stores what the page shows.
    virtual void Apply() = 0;
    // Shows what is stored.
    virtual void Load() = 0;

protected:
    ~IPlaybackSetupWidget() = default;
};

} // namespace jx
