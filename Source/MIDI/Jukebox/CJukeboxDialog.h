// "Jukebox": the modal play-list editor. Score, MIDI and MusicXML files are
// added, moved up and down and removed; the slider sets the pause between
// files. "Play this list" ends the dialog with OK and is enabled only while
// the playback window plays nothing.
#pragma once

#include "Controls/CButton.h"
#include "Controls/CDialog.h"
#include "Controls/CListBox.h"
#include "Controls/CSliderCtrl.h"
#include "Playback/CMidiPlayback.h"

namespace jx {

class CJukeboxDialog : public CDialog, public CMidiPlaybackListener {
    DECLARE_DYNAMIC(CJukeboxDialog)

public:
    static constexpr UINT kTemplateId = 364;
    static constexpr int kAddId = 2012;
    static constexpr int kMoveUpId = 2017;
    static constexpr int kMoveDownId = 2018;
    static constexpr int kRemoveId = 3;
    static constexpr int kListId = 2039;
    static constexpr int kPauseSliderId = 2174;

    explicit CJukeboxDialog(CWnd* pParentWnd = nullptr);
    ~CJukeboxDialog() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPlaybackStarted(bool started) override;
    void OnPlaybackStopped() override;

    void AddFiles();
    void Remove();
    void MoveUp();
    void MoveDown();

    CListBox m_list;
    CButton m_playButton;
    CSliderCtrl m_pauseSlider;
    int m_nPauseBetweenFiles = 2;

private:
    // The list shows the playlist again, with the row selected (-1: none).
    void Refill(int selected);
    void UpdatePlayButton();
    void LeavePlayback();
};

} // namespace jx
