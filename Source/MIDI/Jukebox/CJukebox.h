// The jukebox: plays a list of files one after another. Each entry opens
// into a score document of its own that no window shows; while one plays,
// the next is already loaded. When a file's playback ends its document is
// closed and, after the pause between files, the next one plays. Entries
// that cannot be opened are skipped. It hears playback starts and stops from
// the playback window and posts its progress to its listeners.
#pragma once

#include "CJukeboxListener.h"
#include "CString.h"
#include "CWnd.h"
#include "Playback/CMidiPlayback.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CMelvane4Doc;

class CJukebox : public CWnd, public CMidiPlaybackListener {
public:
    static constexpr UINT_PTR kPauseTimerId = 23;
    static constexpr int kMaxPauseSeconds = 5;

    CJukebox();
    ~CJukebox() override;
    CJukebox(const CJukebox&) = delete;
    CJukebox& operator=(const CJukebox&) = delete;

    // The entry's text after its last "/"; the whole text when it has none
    // or ends in "/". Empty past the list.
    CString GetFileName(std::size_t index) const;

    void Play();
    void Stop();
    // Stops the list from outside the panel (the transport's Stop): the
    // panel shows that nothing plays.
    void StopFromTransport();
    // Leaves the file now playing (or the pause after it) for the next one
    // at once, without the pause between files.
    void PlayNextNow();
    // Pauses the file now playing, or resumes it.
    void TogglePause();
    // Posts TogglePause; true when the jukebox was not paused at the call.
    bool RequestTogglePause();
    void AddListenerAndPlay(CJukeboxListener* listener);
    void RemoveListenerAndStop(CJukeboxListener* listener);
    // Calls the number's slot on every listener, each call posted when asked.
    void NotifyListeners(int number, bool post);

    void OnPlaybackStarted(bool started) override;
    void OnPlaybackStopped() override;
    void OnTimer(UINT_PTR id) override;

    std::vector<CString>& GetPlaylist() { return m_playlist; }
    const std::vector<CString>& GetPlaylist() const { return m_playlist; }
    std::uint32_t GetCurrentIndex() const { return m_nCurrentIndex; }
    std::uint32_t GetNextIndex() const { return m_nNextIndex; }
    CMelvane4Doc* GetCurrentDocument() const { return m_pCurrentDoc; }
    CMelvane4Doc* GetNextDocument() const { return m_pNextDoc; }
    bool IsLoading() const { return m_bLoading; }
    // Paused by the user, or waiting out the pause between files.
    bool IsWaiting() const { return m_pWait != nullptr && *m_pWait; }
    int GetPauseBetweenFiles() const { return m_nPauseBetweenFiles; }
    void SetPauseBetweenFiles(int seconds);

private:
    // Opens the entries from the next index on until one opens; null when
    // the list ran out.
    CMelvane4Doc* LoadNext();
    void PlayNext();
    // The current document plays; without one the list is over.
    void PlayCurrentOrEnd();
    static void CloseDocument(CMelvane4Doc* document);
    // Runs the operation later, when the jukebox still exists.
    void PostCall(void (CJukebox::*operation)());

    std::vector<CString> m_playlist;
    std::uint32_t m_nCurrentIndex = 0;
    std::uint32_t m_nNextIndex = 0;
    CMelvane4Doc* m_pCurrentDoc = nullptr;   // owned
    CMelvane4Doc* m_pNextDoc = nullptr;      // owned
    std::vector<CJukeboxListener*> m_listeners;
    bool m_bLoading = false;
    // The next file starts without the pause between files.
    bool m_bSkipping = false;
    int m_nPauseBetweenFiles = 2;
    // None: not waiting; true: waiting for the pause between files to end,
    // or paused by the user; false: the pause between files has run out.
    std::unique_ptr<bool> m_pWait;
    // Deletes nothing; posted calls hold weak references to it.
    std::shared_ptr<CJukebox> m_pSelf;
};

// The process-wide jukebox, made when missing and `create` is set.
CJukebox* GetJukebox(bool create);
// The program's exit: the jukebox stops and goes.
void DestroyJukebox();
// A jukebox has a file open and the playback window plays.
bool IsJukeboxPlaying();

} // namespace jx
