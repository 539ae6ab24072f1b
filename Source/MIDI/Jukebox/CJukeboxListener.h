// What the jukebox tells about its progress. Each notification number has
// its slot; the jukebox posts every call, so a listener hears it after the
// jukebox's own step has finished.
#pragma once

namespace jx {

class CJukeboxListener {
public:
    // The notification numbers the jukebox sends.
    static constexpr int kNowPlayingChanged = 1029;
    static constexpr int kLoadingBegins = 1030;
    static constexpr int kLoadingEnded = 1031;

    virtual ~CJukeboxListener() = default;

    // The file now playing, or the end of the list, changed.
    virtual void OnNowPlayingChanged() {}
    virtual void OnLoadingBegins() {}
    virtual void OnLoadingEnded() {}
};

} // namespace jx
