/*
 * Plays a list through two owned documents, the one playing and the one loaded ahead. Play opens
 * the first entry it can and starts it; the playback's start notification loads the following one,
 * and its stop notification closes the finished document and calls PlayNext, which moves the
 * loaded one up. The wait flag and the loading flag hold PlayNext back during a pause or an
 * opening, and whoever ends that state calls it again. Posted calls go through a weak reference
 * and lapse once the jukebox is gone.
 */
#include "CJukebox.h"

#include "AfxMessageBox.h"
#include "CMelvane4Doc.h"
#include "DocumentRequests.h"
#include "JXQtTaskEvent.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>

namespace jx {

namespace {

std::unique_ptr<CJukebox>& JukeboxInstance()
{
    static std::unique_ptr<CJukebox> jukebox;
    return jukebox;
}

// A document opened for the jukebox asks nothing and shows no progress
// dialog; both settings come back afterwards.
class QuietOpening {
public:
    QuietOpening() : m_bQuiet(HasApplicationRequest(requestQuietFiles)), m_bInline(g_bProgressInline)
    {
        SetApplicationRequests(requestQuietFiles);
        g_bProgressInline = true;
    }
    ~QuietOpening()
    {
        // A quiet request that was already set before the opening stays set.
        if (!m_bQuiet)
            ClearApplicationRequests(requestQuietFiles);
        g_bProgressInline = m_bInline;
    }
    QuietOpening(const QuietOpening&) = delete;
    QuietOpening& operator=(const QuietOpening&) = delete;

private:
    bool m_bQuiet;
    bool m_bInline;
};

// A file of a kind no document opens is no failure of its own opening,
// which would say why: the jukebox tells which file it passes over.
void TellSkippedFile(const CString& name)
{
    const CString text = "\u201c" + name + "\u201d is skipped: the jukebox plays score files (.lnf), MIDI files "
                         "(.mid, .midi, .rmi) and MusicXML files (.xml, .musicxml).";
    // Posted, so the message box's event loop does not run inside LoadNext. The text is captured
    // by value because the local is gone by then.
    PostTask([text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); });
}

} // namespace

CJukebox* GetJukebox(bool create)
{
    std::unique_ptr<CJukebox>& jukebox = JukeboxInstance();
    if (!jukebox && create) {
        jukebox = std::make_unique<CJukebox>();
        // Both hooks look the jukebox up at each call instead of keeping its pointer, so they
        // answer false after DestroyJukebox.
        CMelvane4Doc::SetJukeboxPlayingQuery([] { return IsJukeboxPlaying(); });
        CMelvane4Doc::SetJukeboxStop([](const CMelvane4Doc& asked) {
            CJukebox* playing = GetJukebox(false);
            // Its own documents' Stop is the jukebox's doing.
            if (!IsJukeboxPlaying() || playing == nullptr || playing->GetCurrentDocument() == &asked ||
                playing->GetNextDocument() == &asked)
                return false;
            playing->StopFromTransport();
            return true;
        });
    }
    return jukebox.get();
}

void DestroyJukebox()
{
    // reset empties the pointer before it deletes, so GetJukebox(false) already returns null while
    // the destructor runs.
    JukeboxInstance().reset();
}

bool IsJukeboxPlaying()
{
    const CJukebox* jukebox = GetJukebox(false);
    const CMidiPlayback* playback = CMidiPlayback::Find();
    return jukebox != nullptr && jukebox->GetCurrentDocument() != nullptr && playback != nullptr
           && playback->IsRunning();
}

// The empty deleter is needed because the object belongs to JukeboxInstance; the pointer only
// gives posted calls something that expires with it.
CJukebox::CJukebox() : m_pSelf(this, [](CJukebox*) {}) {}

CJukebox::~CJukebox()
{
    KillTimer(kPauseTimerId);
    if (CMidiPlayback* playback = CMidiPlayback::Find()) {
        // Off the listener list before OnStop, or the stop could come back as OnPlaybackStopped
        // and start the next file during destruction.
        playback->RemoveListener(this);
        if (m_pCurrentDoc != nullptr && playback->IsRunning())
            m_pCurrentDoc->OnStop();
    }
    CloseDocument(m_pNextDoc);
    CloseDocument(m_pCurrentDoc);
}

CString CJukebox::GetFileName(std::size_t index) const
{
    if (index >= m_playlist.size())
        return CString();
    const CString& entry = m_playlist[index];
    const int slash = entry.ReverseFind('/');
    // In "a/b.mid" the slash is at 1, so Mid(2) gives "b.mid"; in "a/" slash + 1 equals the length
    // 2 and the whole entry is returned.
    if (slash < 0 || slash + 1 >= entry.GetLength())
        return entry;
    return entry.Mid(slash + 1);
}

void CJukebox::SetPauseBetweenFiles(int seconds)
{
    m_nPauseBetweenFiles = std::clamp(seconds, 0, kMaxPauseSeconds);
}

void CJukebox::CloseDocument(CMelvane4Doc* document)
{
    if (document == nullptr)
        return;
    document->OnCloseDocument();
    delete document;
}

// On success m_nNextIndex stays on the entry that opened, and the caller steps past it before the
// next load. From index 1, with entry 1 failing and entry 2 opening, it ends at 2; when the list
// runs out it equals the playlist's size.
CMelvane4Doc* CJukebox::LoadNext()
{
    // Opening may run the event loop, and a playback stop can arrive meanwhile; the flag makes
    // PlayNext leave the half-loaded slot alone.
    m_bLoading = true;
    CMelvane4Doc* loaded = nullptr;
    while (m_nNextIndex < m_playlist.size()) {
        if (!CMelvane4Doc::OpensFileType(m_playlist[m_nNextIndex])) {
            TellSkippedFile(GetFileName(m_nNextIndex));
            ++m_nNextIndex;
            continue;
        }
        auto* document = new CMelvane4Doc;
        // The document must not delete itself on closing, since CloseDocument deletes it after
        // OnCloseDocument.
        document->m_bAutoDelete = FALSE;
        bool opened = false;
        {
            const QuietOpening quiet;
            opened = document->OnOpenDocument(m_playlist[m_nNextIndex]) != FALSE;
        }
        if (opened) {
            loaded = document;
            break;
        }
        CloseDocument(document);
        ++m_nNextIndex;
    }
    m_bLoading = false;
    return loaded;
}

void CJukebox::Play()
{
    if (m_pCurrentDoc != nullptr)
        return;
    CMidiPlayback& playback = CMidiPlayback::Get();
    // Never twice in the window's list: each entry would be told.
    playback.RemoveListener(this);
    playback.AddListener(this);
    m_pWait.reset();
    m_nCurrentIndex = m_nNextIndex = 0;
    NotifyListeners(CJukeboxListener::kLoadingBegins, true);
    m_pCurrentDoc = LoadNext();
    // LoadNext may have passed over entries, so the current index is taken from where it stopped,
    // not from 0.
    m_nCurrentIndex = m_nNextIndex;
    NotifyListeners(CJukeboxListener::kLoadingEnded, true);
    PlayCurrentOrEnd();
}

void CJukebox::PlayCurrentOrEnd()
{
    if (m_pCurrentDoc != nullptr) {
        m_pCurrentDoc->OnPlay();
        return;
    }
    // The list is over: Stop also takes the jukebox off the playback's listener list, and the
    // notification follows once no document is left.
    Stop();
    NotifyListeners(CJukeboxListener::kNowPlayingChanged, true);
}

void CJukebox::OnPlaybackStarted(bool started)
{
    // A start reported as false takes the path of a stop, so the list moves on to the next file.
    if (!started) {
        OnPlaybackStopped();
        return;
    }
    NotifyListeners(CJukeboxListener::kNowPlayingChanged, true);
    // With the next file already loaded, a further start must not advance the index again.
    if (m_pNextDoc != nullptr)
        return;
    ++m_nNextIndex;
    m_pNextDoc = LoadNext();
    NotifyListeners(CJukeboxListener::kLoadingEnded, true);
    // The file may have ended while the next one opened (a message about a
    // file that could not be opened runs the event loop).
    if (m_pCurrentDoc == nullptr)
        PlayNext();
}

void CJukebox::OnPlaybackStopped()
{
    // TogglePause sets the wait before OnPlayPause, so a stop that comes from pausing ends here
    // and the document stays open for the resume.
    if (IsWaiting())
        return;
    CloseDocument(m_pCurrentDoc);
    m_pCurrentDoc = nullptr;
    // The next file is still opening, so PlayNext will return at once; OnPlaybackStarted calls it
    // again after the load.
    if (m_bLoading)
        NotifyListeners(CJukeboxListener::kLoadingBegins, true);
    PlayNext();
}

void CJukebox::PlayNext()
{
    // A file being opened plays when its opening ends.
    if (m_pCurrentDoc != nullptr || m_bLoading)
        return;
    // With a pause of 2 the first call sets the wait to true, starts a timer of 2000 ms and
    // returns. OnTimer sets it to false and calls again, and that second call falls through to the
    // switch below.
    if (m_nPauseBetweenFiles != 0 && !m_bSkipping) {
        if (m_pWait == nullptr) {
            m_pWait = std::make_unique<bool>(true);
            SetTimer(kPauseTimerId, static_cast<UINT>(m_nPauseBetweenFiles) * 1000);
            return;
        }
        if (*m_pWait)
            return;
    }
    m_pWait.reset();
    m_bSkipping = false;
    // Ownership moves from the next slot to the current one. The next slot must be emptied, or the
    // coming start would load nothing and both slots would close the same document.
    m_pCurrentDoc = m_pNextDoc;
    m_nCurrentIndex = m_nNextIndex;
    m_pNextDoc = nullptr;
    PlayCurrentOrEnd();
}

void CJukebox::OnTimer(UINT_PTR id)
{
    if (id != kPauseTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    KillTimer(kPauseTimerId);
    if (m_pWait != nullptr)
        *m_pWait = false;
    PlayNext();
}

void CJukebox::TogglePause()
{
    if (m_pWait != nullptr) {
        KillTimer(kPauseTimerId);
        // Resumed between two files: the pause counts as run out and the next
        // one plays at once, instead of the jukebox waiting for a timer that
        // is gone.
        if (m_pCurrentDoc == nullptr) {
            *m_pWait = false;
            PlayNext();
            return;
        }
        m_pWait.reset();
    } else {
        m_pWait = std::make_unique<bool>(true);
    }
    if (m_pCurrentDoc != nullptr)
        m_pCurrentDoc->OnPlayPause();
}

bool CJukebox::RequestTogglePause()
{
    // Read before posting, because the toggle has not run yet when this returns.
    const bool wasPlaying = !IsWaiting();
    PostCall(&CJukebox::TogglePause);
    return wasPlaying;
}

// Leaves the playback's listener list before stopping the document, since a stop heard here would
// go on to the next file. The indices stay as they are and listeners are told nothing; callers
// that need either do it themselves.
void CJukebox::Stop()
{
    m_pWait.reset();
    m_bSkipping = false;
    KillTimer(kPauseTimerId);
    CMidiPlayback* playback = CMidiPlayback::Find();
    if (playback != nullptr)
        playback->RemoveListener(this);
    CloseDocument(m_pNextDoc);
    m_pNextDoc = nullptr;
    if (m_pCurrentDoc != nullptr) {
        if (playback != nullptr && playback->IsRunning())
            m_pCurrentDoc->OnStop();
        CloseDocument(m_pCurrentDoc);
        m_pCurrentDoc = nullptr;
    }
}

void CJukebox::StopFromTransport()
{
    Stop();
    // Both indices go just past the list, where GetFileName returns an empty text.
    m_nCurrentIndex = m_nNextIndex = static_cast<std::uint32_t>(m_playlist.size());
    NotifyListeners(CJukeboxListener::kNowPlayingChanged, true);
}

void CJukebox::PlayNextNow()
{
    KillTimer(kPauseTimerId);
    // PlayNext clears the flag only when it really switches files, so a skip asked for during an
    // opening still leaves out the pause afterwards.
    m_bSkipping = true;
    if (m_pCurrentDoc == nullptr) {
        // Between two files: the pause ends now.
        m_pWait.reset();
        PlayNext();
        return;
    }
    // Without this a paused file would still count as waiting, and OnPlaybackStopped would return
    // without closing it.
    m_pWait.reset();
    const CMidiPlayback* playback = CMidiPlayback::Find();
    // The stop's notification closes the file and starts the next one; a
    // paused file has no playback to stop.
    if (playback != nullptr && playback->IsRunning())
        m_pCurrentDoc->OnStop();
    else
        OnPlaybackStopped();
}

void CJukebox::AddListenerAndPlay(CJukeboxListener* listener)
{
    // Registered before Play is posted, so the listener also hears that loading begins.
    if (listener != nullptr)
        m_listeners.push_back(listener);
    PostCall(&CJukebox::Play);
}

void CJukebox::RemoveListenerAndStop(CJukeboxListener* listener)
{
    if (listener != nullptr)
        std::erase(m_listeners, listener);
    PostCall(&CJukebox::Stop);
}

void CJukebox::PostCall(void (CJukebox::*operation)())
{
    PostTask([self = std::weak_ptr<CJukebox>(m_pSelf), operation] {
        // The locked pointer proves that the jukebox exists but does not keep it alive, as its
        // deleter does nothing.
        if (const std::shared_ptr<CJukebox> jukebox = self.lock())
            (jukebox.get()->*operation)();
    });
}

void CJukebox::NotifyListeners(int number, bool post)
{
    void (CJukeboxListener::*slot)() = nullptr;
    switch (number) {
    case CJukeboxListener::kNowPlayingChanged: slot = &CJukeboxListener::OnNowPlayingChanged; break;
    case CJukeboxListener::kLoadingBegins: slot = &CJukeboxListener::OnLoadingBegins; break;
    case CJukeboxListener::kLoadingEnded: slot = &CJukeboxListener::OnLoadingEnded; break;
    default: return;
    }
    // Walks a copy, so a slot called directly may add or remove listeners without upsetting the
    // loop.
    for (CJukeboxListener* listener : std::vector<CJukeboxListener*>(m_listeners)) {
        if (!post) {
            (listener->*slot)();
            continue;
        }
        // A listener that left before the call runs is not called.
        PostTask([self = std::weak_ptr<CJukebox>(m_pSelf), listener, slot] {
            // The listener pointer is only compared until it is found in the list; it may no
            // longer point to a live object.
            const std::shared_ptr<CJukebox> jukebox = self.lock();
            if (jukebox && std::find(jukebox->m_listeners.begin(), jukebox->m_listeners.end(), listener)
                               != jukebox->m_listeners.end())
                (listener->*slot)();
        });
    }
}

} // namespace jx
