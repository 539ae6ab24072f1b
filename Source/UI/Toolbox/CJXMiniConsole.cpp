/*
 * Keeps several copies of the console's controls in step with one bound MIDI rendition. Signals
 * from a copy arrive through Connect and end in the handlers for tempo, position and measure
 * number; playback events and document hints come the other way, through OnPlayState and
 * SetPosition, and are shown in the copies that AllWidgets gathers. Position handling needs
 * BindMidi first and does nothing while m_pMidi is null. The transport methods take another path:
 * they act on the active score document, whichever rendition is bound.
 */
#include "CJXMiniConsole.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CFrameWnd.h"
#include "CJXMiniConsoleSlider.h"
#include "CJXMiniConsoleWidget.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Document/CView.h"
#include "DriverCalls.h"
#include "Options/IPropertiesOwner.h"
#include "Playback/CMidiPlayer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

constexpr int kMiniConsolePlayCommand = 1173;
constexpr int kMiniConsolePlayHint = 13;
// The driver's speed command: numerator and denominator, 12 bits each.
constexpr std::uint32_t kMiniConsoleSpeedCommand = 0x9D;
constexpr std::uint32_t kMiniConsoleNoSlot = 0xFFFFFFFF;

// The inner console must keep the object name "widget": the dialog's factory and GetFloatingWidget
// find it by that name.
class MiniConsoleForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CJXMiniConsole"));
        widget->resize(411, 110);
        auto* layout = new QVBoxLayout(widget);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        layout->setContentsMargins(6, 6, 6, 6);
        auto* console = new CJXMiniConsoleWidget(widget);
        console->setObjectName(QStringLiteral("widget"));
        console->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(console);
        widget->setWindowTitle(QCoreApplication::translate("CJXMiniConsole", "Mini Console"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CJXMiniConsole, CDialog)

CJXMiniConsole::CJXMiniConsole(CWnd* owner) : CDialog(owner)
{
    SetUIFactory([this](UINT) {
        CWnd* parent = CWnd::GetSafeOwner(m_pParentWnd);
        auto* dialog = new JXQtDialog(new MiniConsoleForm, parent != nullptr ? parent->HandleWidget() : nullptr, this);
        // The floating copy is connected here but not put into m_widgets; AllWidgets adds it
        // through GetFloatingWidget, so it is not listed twice.
        if (auto* console = dialog->findChild<CJXMiniConsoleWidget*>(QStringLiteral("widget")))
            Connect(console);
        return dialog;
    });
    SetMiniConsole(this);
}

CJXMiniConsole::~CJXMiniConsole()
{
    // Cleared only while it still points here, so that a console registered later keeps its place.
    if (GetMiniConsole() == this)
        SetMiniConsole(nullptr);
    // Without this the playback object would go on calling a destroyed listener.
    if (CMidiPlayback* playback = CMidiPlayback::Find())
        playback->RemoveListener(this);
}

// ---- Places -------------------------------------------------------------------------------------

CJXMiniConsoleWidget* CJXMiniConsole::CreateWidget(QWidget* parent)
{
    auto* widget = new CJXMiniConsoleWidget(parent);
    Connect(widget);
    // The parent owns the copy and may delete it at any time. The list holds QPointers, which then
    // turn null, hence the null test in each loop over m_widgets.
    m_widgets.append(widget);
    return widget;
}

void CJXMiniConsole::Connect(CJXMiniConsoleWidget* widget)
{
    connect(widget, &CJXMiniConsoleWidget::tempoChanged, this, [this](int value) { OnTempoChanged(value); });
    connect(widget, &CJXMiniConsoleWidget::measureTimeChanged, this, [this](int tick) { OnPositionChanged(tick); });
    connect(widget, &CJXMiniConsoleWidget::measureNumberChanged, this,
            [this](int number) { OnMeasureNumberChanged(number); });
}

CJXMiniConsoleWidget* CJXMiniConsole::GetFloatingWidget() const
{
    QWidget* window = HandleWidget();
    return window != nullptr ? window->findChild<CJXMiniConsoleWidget*>(QStringLiteral("widget")) : nullptr;
}

QList<CJXMiniConsoleWidget*> CJXMiniConsole::AllWidgets() const
{
    QList<CJXMiniConsoleWidget*> widgets;
    for (const QPointer<CJXMiniConsoleWidget>& widget : m_widgets)
        if (widget != nullptr)
            widgets.append(widget.data());
    if (CJXMiniConsoleWidget* floating = GetFloatingWidget())
        widgets.append(floating);
    return widgets;
}

void CJXMiniConsole::SetEnabled(bool enabled)
{
    m_bEnabled = enabled;
    for (CJXMiniConsoleWidget* widget : AllWidgets())
        widget->setEnabled(enabled);
}

void CJXMiniConsole::Show(bool show)
{
    // Floating window and embedded copies take turns: the copies get the opposite visibility of
    // the window.
    m_bShown = show;
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    for (const QPointer<CJXMiniConsoleWidget>& widget : m_widgets)
        if (widget != nullptr)
            widget->setVisible(!show);
}

// ---- Binding and position -------------------------------------------------------------------------

void CJXMiniConsole::BindMidi(CMidi* midi)
{
    // Held without ownership. Binding null stops position handling but leaves the copies' ranges
    // and the listener registration as they were.
    m_pMidi = midi;
    if (midi == nullptr)
        return;
    // Later bindings reuse the first registration, so the listener is added once.
    if (!m_bListening) {
        CMidiPlayback::Get().AddListener(this);
        m_bListening = true;
    }
    // Only the measures are used; beat and rest are there because TimeToMeasureBeat fills them.
    int first = 0, last = 0, beat = 0, rest = 0;
    const std::int64_t start = midi->GetPlayRangeStart();
    const std::int64_t end = midi->GetPlayRangeEnd();
    midi->TimeToMeasureBeat(start, first, beat, rest);
    midi->TimeToMeasureBeat(end, last, beat, rest);
    for (CJXMiniConsoleWidget* widget : AllWidgets()) {
        widget->SetPositionRange(static_cast<int>(start), static_cast<int>(end));
        // Measures count from 0 in the rendition and from 1 on screen: a play range over measures
        // 0 to 15 gives the box 1 to 16.
        widget->SetMeasureRange(first + 1, last + 1);
    }
}

void CJXMiniConsole::SetPosition(int tick)
{
    if (m_pMidi == nullptr)
        return;
    int measure = 0, beat = 0, rest = 0;
    m_pMidi->TimeToMeasureBeat(tick, measure, beat, rest);
    // The copies take the position without reporting it back, so this does not loop into
    // OnPositionChanged.
    for (CJXMiniConsoleWidget* widget : AllWidgets())
        widget->SetPosition(tick, measure + 1);
    // Counts from 0, unlike the number shown. OnPositionChanged reads it right after calling this
    // method.
    m_nCurrentMeasure = measure;
}

void CJXMiniConsole::ShowPlayerPosition(CMidi* midi)
{
    // With no player the cast gives null and the shown position stays. A negative play time is
    // shown as tick 0.
    if (const auto* player = dynamic_cast<const CMidiPlayer*>(midi->FindPlayer()))
        SetPosition(std::max(player->GetPlayTime(), 0));
}

void CJXMiniConsole::OnPlayerPosition(CMidi* midi)
{
    // Positions of renditions other than the bound one are ignored.
    if (midi != nullptr && midi == m_pMidi)
        ShowPlayerPosition(midi);
}

void CJXMiniConsole::OnPlayState(CMidi* midi)
{
    if (midi == nullptr || midi != m_pMidi)
        return;
    ShowPlayerPosition(midi);
    // Play is checked only while sound is running: a paused rendition still counts as playing, so
    // both states are asked. The action is made checkable first, since a QAction shows a check
    // only then.
    if (QAction* play = JXQtActionManager::Instance()->FindAction(kMiniConsolePlayCommand)) {
        play->setCheckable(true);
        play->setChecked(midi->IsPlaying() && !midi->IsPaused());
    }
}

// The argument is not needed, as OnPlayState asks the rendition itself; with nothing bound it
// returns at once.
void CJXMiniConsole::OnPlaybackStarted(bool /*started*/) { OnPlayState(m_pMidi); }

void CJXMiniConsole::OnPlaybackStopped() { OnPlayState(m_pMidi); }

void CJXMiniConsole::OnDocumentHint(CDocument* document, int hint)
{
    const auto* score = dynamic_cast<const CMelvane4Doc*>(document);
    if (score == nullptr || score->GetMidi() == nullptr || hint != kMiniConsolePlayHint)
        return;
    OnPlayState(score->GetMidi());
}

void CJXMiniConsole::OnPositionChanged(int tick)
{
    // While the rendition plays, the player leads and the slider's reports are dropped.
    if (m_pMidi == nullptr || m_pMidi->IsPlaying())
        return;
    // Must come before the next line, because it sets m_nCurrentMeasure for this tick. The copies
    // show the exact tick, whereas the player goes to the first beat of that measure.
    SetPosition(tick);
    const std::int64_t start = m_pMidi->MeasureBeatToTime(m_nCurrentMeasure, 0, 0);
    if (auto* player = dynamic_cast<CMidiPlayer*>(m_pMidi->GetPlayer(false)))
        player->Locate(static_cast<std::int32_t>(start));
}

void CJXMiniConsole::OnMeasureNumberChanged(int number)
{
    // Back from the shown number to the rendition's count from 0: box value 5 goes to the start of
    // measure 4.
    if (m_pMidi != nullptr)
        OnPositionChanged(static_cast<int>(m_pMidi->MeasureBeatToTime(number - 1, 0, 0)));
}

void CJXMiniConsole::OnTempoChanged(int value)
{
    // Off the centre of 0 to 100 the speed runs from a third up to three
    // times the tempo.
    constexpr int kCentre = 50;
    // One side of the fraction stays at 100 while the other grows by 4 a step. Value 75 gives
    // 200/100, double speed; 100 gives 300/100; 0 gives 100/300; the centre gives 100/100. The
    // largest term, 300, fits the command's 12 bits.
    const int numerator = value > kCentre ? 100 + 4 * (value - kCentre) : 100;
    const int denominator = value < kCentre ? 100 + 4 * (kCentre - value) : 100;
    MidiMessage(MakeCommand12(kMiniConsoleSpeedCommand, static_cast<std::uint32_t>(numerator),
                              static_cast<std::uint32_t>(denominator)),
                kMiniConsoleNoSlot);
}

// ---- Transport ------------------------------------------------------------------------------------

CMelvane4Doc* CJXMiniConsole::ActiveScoreDocument()
{
    // Each step may give null: no main frame, no active frame, no view, or a view on another kind
    // of document. The callers then do nothing.
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    return view != nullptr ? dynamic_cast<CMelvane4Doc*>(view->GetDocument()) : nullptr;
}

void CJXMiniConsole::OnUpdateTransport(CCmdUI* pCmdUI) { pCmdUI->Enable(ActiveScoreDocument() != nullptr && m_bEnabled); }

void CJXMiniConsole::JumpToBeginning()
{
    if (CMelvane4Doc* document = ActiveScoreDocument())
        document->OnStopAndRewind();
}

void CJXMiniConsole::Stop()
{
    if (CMelvane4Doc* document = ActiveScoreDocument())
        document->OnStop();
}

void CJXMiniConsole::PlayPause()
{
    if (CMelvane4Doc* document = ActiveScoreDocument())
        document->OnPlayPause();
}

// ---- Floating window ------------------------------------------------------------------------------

BOOL CJXMiniConsole::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Set before the window is shown, because Qt hides a visible window when its flags change.
    m_pWindowWidget->setWindowFlag(Qt::Tool);
    SetSizing(kSizingFixed, kSizingFixed);
    FilterQtEvents({QEvent::Show, QEvent::Hide});
    return TRUE;
}

void CJXMiniConsole::OnShowWindow(BOOL bShow, UINT /*nStatus*/)
{
    Default();
    IPropertiesOwner* options = *GetSettingsApp();
    if (bShow) {
        if (options != nullptr)
            if (const std::vector<BYTE>& saved = options->GetBinary(kOptionGeometry); !saved.empty())
                RestoreGeometry(
                    QByteArray(reinterpret_cast<const char*>(saved.data()), static_cast<qsizetype>(saved.size())));
        return;
    }
    if (options != nullptr) {
        // The geometry is saved at each hiding, so the next showing can restore it.
        const QByteArray geometry = SaveGeometry();
        options->SetBinary(kOptionGeometry, std::vector<BYTE>(geometry.begin(), geometry.end()));
    }
    // Show(false) is not the only way here: the window can also be hidden from outside it. The
    // flag and the embedded copies are therefore brought in line again, or the console would be
    // visible nowhere.
    m_bShown = false;
    ShowWindow(SW_HIDE);
    for (const QPointer<CJXMiniConsoleWidget>& widget : m_widgets)
        if (widget != nullptr)
            widget->setVisible(true);
}

} // namespace jx
