// The jukebox's floating panel: names the file now playing and the one up
// next, shows "Loading. Please wait..." while a file opens, pauses and
// resumes (also with the space key), and is dragged with the mouse.
// Showing it starts the list; closing it stops the jukebox and opens the
// play-list dialog again. One panel at a time.
#pragma once

#include "CJukeboxButton.h"
#include "CJukeboxListener.h"
#include "CString.h"
#include "Controls/CDialog.h"
#include "Controls/CStatic.h"
#include "Geometry.h"

namespace jx {

class CJukeboxFloating : public CDialog, public CJukeboxListener {
    DECLARE_DYNAMIC(CJukeboxFloating)

public:
    static constexpr UINT kTemplateId = 365;
    static constexpr int kNextId = 2141;
    static constexpr int kCurrentId = 2142;
    static constexpr int kPauseId = 4;
    static constexpr int kLoadingId = 2143;
    static constexpr int kSkipId = 2144;
    // The main window's command that runs the play-list dialog.
    static constexpr UINT kJukeboxCommand = 22445;

    explicit CJukeboxFloating(CWnd* pParentWnd = nullptr);
    ~CJukeboxFloating() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnPause();
    // The next file of the list, at once.
    void OnSkip();

    void OnNowPlayingChanged() override;
    void OnLoadingBegins() override;
    void OnLoadingEnded() override;

    CString m_strNowPlaying;
    CString m_strNextUp;
    CJukeboxButton m_pauseButton;
    CJukeboxButton m_closeButton;
    CStatic m_loading;

private:
    void RefreshNames();

    CPoint m_dragFrom;
    // The first showing starts the list; showing it again after it was
    // hidden must not start it over.
    bool m_bStarted = false;
};

// The one panel; made, with its modeless window, when missing and `create`
// is set. Null when its window could not be made.
CJukeboxFloating* GetJukeboxFloating(bool create, CWnd* parent);

} // namespace jx
