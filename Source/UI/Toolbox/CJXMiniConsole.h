// The mini console: transport, spring-loaded tempo, position and measure of
// the bound MIDI rendition. One object keeps the state and shows it in its
// floating tool window or in the copies embedded in the ribbon pages, one
// kind of place at a time.
#pragma once

#include "Controls/CDialog.h"
#include "IMiniConsole.h"
#include "Playback/CMidiPlayback.h"

#include <QList>
#include <QPointer>

class QWidget;

namespace jx {

class CCmdUI;
class CDocument;
class CJXMiniConsoleWidget;
class CMelvane4Doc;

class CJXMiniConsole : public CDialog, public IMiniConsole, public CMidiPlaybackListener {
    DECLARE_DYNAMIC(CJXMiniConsole)

public:
    // Program options: the floating window's geometry and whether it shows.
    static constexpr UINT kOptionGeometry = 8361;
    static constexpr UINT kOptionShown = 8362;

    explicit CJXMiniConsole(CWnd* owner = nullptr);
    ~CJXMiniConsole() override;

    virtual void JumpToBeginning();
    virtual void Stop();
    virtual void PlayPause();

    // A copy for a ribbon page; it belongs to the parent.
    CJXMiniConsoleWidget* CreateWidget(QWidget* parent);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }
    // Shown: the floating window, with every embedded copy hidden; else the
    // reverse.
    void Show(bool show);
    bool IsShown() const { return m_bShown; }
    // Hint 13 from the player or the score document.
    void OnDocumentHint(CDocument* document, int hint);
    // Commands 1171 to 1173 need an active score document.
    void OnUpdateTransport(CCmdUI* pCmdUI);
    // From a dragged position slider: while stopped, shows the tick and
    // locates the player at the start of its measure.
    void OnPositionChanged(int tick);

    // The form's copy in the floating window; null before Create.
    CJXMiniConsoleWidget* GetFloatingWidget() const;
    const QList<QPointer<CJXMiniConsoleWidget>>& GetEmbeddedWidgets() const { return m_widgets; }
    int GetCurrentMeasure() const { return m_nCurrentMeasure; }

    // IMiniConsole
    void OnPlayerPosition(CMidi* midi) override;
    void OnPlayState(CMidi* midi) override;
    void BindMidi(CMidi* midi) override;
    CMidi* GetMidi() const override { return m_pMidi; }

    // The clock runs only after the player's state hint: the check of
    // Play/Pause follows the window's word that it started or stopped.
    void OnPlaybackStarted(bool started) override;
    void OnPlaybackStopped() override;

    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    void Connect(CJXMiniConsoleWidget* widget);
    // Every copy: the embedded ones and the floating one.
    QList<CJXMiniConsoleWidget*> AllWidgets() const;
    void SetPosition(int tick);
    void ShowPlayerPosition(CMidi* midi);
    void OnTempoChanged(int value);
    void OnMeasureNumberChanged(int number);
    static CMelvane4Doc* ActiveScoreDocument();

    QList<QPointer<CJXMiniConsoleWidget>> m_widgets;
    bool m_bShown = false;
    CMidi* m_pMidi = nullptr;
    int m_nCurrentMeasure = 0;
    bool m_bEnabled = true;
    bool m_bListening = false;
};

} // namespace jx
