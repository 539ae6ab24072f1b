// The playback console: the one mixer window of the process. It shows the
// tracks of one MIDI rendition (a row per track instrument) with the
// transport, the play position, the tempo, the master volume of the output
// devices, the transposition of all and the instrument-assignment lock, and
// it is kept current by the notifications of the player, the output router
// and the document's view hints.
#pragma once

#include "CMCButton.h"
#include "CMCScrollBar.h"
#include "CTrPlDlg.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CScrollBar.h"
#include "Controls/CStatic.h"
#include "IMidiConsoleNotifier.h"

#include <functional>
#include <memory>

namespace jx {

class CMelvane4Doc;
class CMidi;
class CMidiConsoleViewProxy;

class CMidiConsole : public CDialog, public IMidiConsole {
    DECLARE_DYNAMIC(CMidiConsole)

public:
    static constexpr UINT kTemplateId = 20609;
    static constexpr UINT kOptionLeft = 1280;
    static constexpr UINT kOptionTop = 1281;
    static constexpr int kLabelMuteId = 21031;
    static constexpr int kLabelChannelId = 1129;
    static constexpr int kPositionTextId = 1128;
    static constexpr int kVolumeTextId = 1118;
    static constexpr int kTempoButtonId = 2109;
    static constexpr int kTempoTextId = 1125;
    static constexpr int kVolumeSliderId = 20888;
    static constexpr int kPositionSliderId = 21103;
    static constexpr int kTranspositionId = 21129;
    static constexpr int kLockId = 21033;
    static constexpr int kRestoreDefaultsId = 20994;
    static constexpr int kRewindId = 20983;
    static constexpr int kStopId = 20984;
    static constexpr int kPlayId = 20985;
    static constexpr int kVolumeFaderId = 2 * kVolumeSliderId;
    static constexpr int kPositionFaderId = 2 * kPositionSliderId;

    CMidiConsole(CMidi* midi, CWnd* parent);
    ~CMidiConsole() override;

    // The open console, or null.
    static CMidiConsole* Get();
    // Opens the console for the document's rendition, or gives the open one
    // that rendition, and shows it.
    static void ShowFor(CMelvane4Doc& document);
    // A frame of the document became active: an open console that follows
    // the active document and is hidden or shows other data opens again on
    // this document's rendition.
    static void FollowDocument(CMelvane4Doc& document);

    virtual void OnPlay();
    virtual void OnRewind();
    virtual void OnStop();
    virtual void Close();
    virtual void OnTransposeAll();
    virtual void OnFirstCheck() {}
    virtual void OnSecondCheck() {}
    virtual void OnUpdateFirstCheck() {}
    virtual void OnUpdateSecondCheck() {}
    virtual void OnShowMasterVolume() {}
    virtual void OnRestoreDefaults();
    virtual void OnDefaultTempo();
    virtual void OnLock();
    virtual void OnEndScoreFollowing();

    void SetMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }
    CTrPlDlg& GetTrackList() { return m_trackList; }
    CMidiConsoleViewProxy* GetProxy() const { return m_pProxy; }
    CScrollBar& GetPositionBar() { return m_positionBar; }
    CScrollBar& GetVolumeBar() { return m_volumeBar; }
    double GetMasterVolume() const { return m_dMasterVolume; }
    double GetTempo() const { return m_dTempo; }
    bool IsDragging() const { return m_nDragging != 0; }
    static int GetHoldCounter();

    // Sets the master volume of the devices concerned, in percent.
    void SetMasterVolume(int percent);
    void Refresh();
    void ApplyCode(int code);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnMove(int x, int y) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnClose() override;
    void OnCancel() override;
    void OnDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // IMidiConsole
    void Notify(CDocument* document, int code, const void* data) override;
    void UpdatePosition(CMidi* midi) override;
    CMidi* GetConsoleMidi() const override { return m_pMidi; }
    void ForgetMidi(CMidi* midi) override;
    void CloseConsole() override { Close(); }
    void ReopenConsole() override;

    BYTE m_bNotifyDocumentOnClose = 1;
    BYTE m_bFollowActiveDocument = 1;

private:
    void PostSelfTask(std::function<void(CMidiConsole&)> task);
    void ShowTransport();
    void ShowPosition(int tick);
    void ShowTempo();
    void ShowMasterVolume();
    void SavePosition();
    void AttachMidi(CMidi* midi);
    // The devices the master volume concerns: all enabled ones when more
    // than one is, else the first enabled; none when none is.
    std::vector<int> VolumeDevices() const;
    CMelvane4Doc* Document() const;

    CStatic m_labelMute;
    CStatic m_labelChannel;
    CStatic m_positionText;
    CStatic m_volumeText;
    CButton m_checks[2];
    CButton m_tempoButton;
    CStatic m_tempoText;
    CStatic m_texts[7];
    CMCButton m_stop;
    CMCButton m_rewind;
    CMCButton m_play;
    CLScroll m_positionFader;
    CScrollBar m_volumeBar;
    CMCScrollBar m_volumeFader;
    CScrollBar m_tempoBar;
    CMCScrollBar m_tempoFader;
    CScrollBar m_positionBar;
    CComboBox m_transposition;
    CButton m_lock;
    CMidi* m_pMidi = nullptr;
    CTrPlDlg m_trackList;
    int m_nDragging = 0;
    signed char m_nTransposition = 0;
    double m_dMasterVolume = 0;
    double m_dTempo = 0;
    int m_nPlaying = 0;
    int m_nPaused = 0;
    int m_nRecording = 0;
    int m_nInitialised = 0;
    CMidiConsoleViewProxy* m_pProxy = nullptr;
    std::shared_ptr<CMidiConsole> m_self;
};

} // namespace jx
