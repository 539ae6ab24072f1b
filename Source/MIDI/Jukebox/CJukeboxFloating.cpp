/*
 * Builds the panel's Qt form and ties it to the one shared jukebox, which is looked up anew at
 * each use and may be absent. GetJukeboxFloating makes the panel and keeps it in a single slot;
 * the first showing registers it as listener and starts the list. The jukebox's notifications then
 * refresh the labels, while the button, key and mouse handlers send requests the other way.
 * Cancelling unregisters the panel, empties the slot and leaves the deletion to a posted task, so
 * the object must come from new.
 */
#include "CJukeboxFloating.h"

#include "CDataExchange.h"
#include "CJukebox.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "JXQtTaskEvent.h"
#include "WinApi/WinApiWindows.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace jx {

namespace {

constexpr UINT kTextResume = 57355;
constexpr UINT kTextPause = 24615;
constexpr const char* kNoFile = "----";

// Returns a reference, so callers fill and clear the slot itself; while it is null, the next
// creating call makes a panel.
CJukeboxFloating*& FloatingPanel()
{
    static CJukeboxFloating* panel = nullptr;
    return panel;
}

class JukeboxFloatingForm : public JXQtUI {
protected:
    // The control IDs set here are the ones DoDataExchange binds, and the object name "skip" is
    // what OnInitDialog searches for, so both sides must change together.
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CJukeboxFloating", text); };
        widget->setObjectName(QStringLiteral("CJukeboxFloating"));
        widget->setWindowTitle(QString());
        widget->resize(909, 66);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        const auto label = [&](const QString& text, const char* name, int id) {
            auto* l = new QLabel(text, widget);
            l->setObjectName(QString::fromLatin1(name));
            if (id != 0)
                SetControlID(l, id, kKindStatic);
            return l;
        };
        grid->addWidget(label(QString::fromLatin1(kNoFile), "next", CJukeboxFloating::kNextId), 0, 0);
        grid->addWidget(label(QString::fromLatin1(kNoFile), "current", CJukeboxFloating::kCurrentId), 0, 1);
        auto* pause = new QPushButton(tr("Pause"), widget);
        pause->setObjectName(QStringLiteral("pause"));
        pause->setAutoDefault(false);
        SetControlID(pause, CJukeboxFloating::kPauseId, kKindButton);
        grid->addWidget(pause, 0, 4);
        auto* skip = new QPushButton(tr("Next File"), widget);
        skip->setObjectName(QStringLiteral("skip"));
        skip->setAutoDefault(false);
        SetControlID(skip, CJukeboxFloating::kSkipId, kKindButton);
        grid->addWidget(skip, 0, 3);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 0, 5);
        grid->addWidget(label(tr("Next up"), "static0", 0), 1, 0);
        grid->addWidget(label(tr("Now playing"), "static1", 0), 1, 1);
        grid->addWidget(label(tr("Loading. Please wait..."), "loadingStatic", CJukeboxFloating::kLoadingId), 1, 4);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
};

} // namespace

CJukeboxFloating* GetJukeboxFloating(bool create, CWnd* parent)
{
    CJukeboxFloating*& panel = FloatingPanel();
    if (panel == nullptr && create) {
        panel = new CJukeboxFloating(parent);
        // A failed Create needs no reset here: panel refers to the slot itself and the destructor
        // clears it, so a later call can try again.
        if (!panel->Create(CJukeboxFloating::kTemplateId, parent)) {
            delete panel;
            return nullptr;
        }
    }
    return panel;
}

IMPLEMENT_DYNAMIC(CJukeboxFloating, CDialog)

CJukeboxFloating::CJukeboxFloating(CWnd* pParentWnd)
    : CDialog(kTemplateId, pParentWnd), m_strNowPlaying(kNoFile), m_strNextUp(kNoFile)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* dialog = new JXQtDialog(new JukeboxFloatingForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // A small panel beside the main window, not a window of its own in
        // the task bar.
        dialog->setWindowFlag(Qt::Tool, true);
        return dialog;
    });
}

CJukeboxFloating::~CJukeboxFloating()
{
    // After OnCancel the slot may already hold a newer panel, which the deletion of this one must
    // leave in place.
    if (FloatingPanel() == this)
        FloatingPanel() = nullptr;
}

BOOL CJukeboxFloating::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    FilterQtEvents({QEvent::KeyPress, QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                    QEvent::Show, QEvent::Hide});
    // The base call comes first because m_pauseButton has a widget only once DoDataExchange has
    // bound it. The skip button has no member and is found by its object name.
    if (auto* pause = qobject_cast<QPushButton*>(m_pauseButton.HandleWidget()))
        QObject::connect(pause, &QPushButton::clicked, this, [this] { OnPause(); });
    if (auto* skip = HandleWidget()->findChild<QPushButton*>(QStringLiteral("skip")))
        QObject::connect(skip, &QPushButton::clicked, this, [this] { OnSkip(); });
    // Shown only while a file opens.
    m_loading.ShowWindow(SW_HIDE);
    return TRUE;
}

void CJukeboxFloating::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // UpdateData runs this exchange again for every name change, so a control that already has its
    // widget is not bound a second time.
    if (m_pauseButton.HandleWidget() == nullptr)
        DDX_Control(pDX, kPauseId, m_pauseButton);
    if (m_closeButton.HandleWidget() == nullptr)
        DDX_Control(pDX, IDCANCEL, m_closeButton);
    if (m_loading.HandleWidget() == nullptr)
        DDX_Control(pDX, kLoadingId, m_loading);
    DDX_Text(pDX, kNextId, m_strNextUp);
    DDX_Text(pDX, kCurrentId, m_strNowPlaying);
}

void CJukeboxFloating::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    CJukebox* jukebox = GetJukebox(false);
    // Hiding, a missing jukebox or one that is already playing leaves m_bStarted as it was, so a
    // later showing can still start the list.
    if (!show || jukebox == nullptr || m_bStarted || IsJukeboxPlaying())
        return;
    m_bStarted = true;
    jukebox->AddListenerAndPlay(this);
}

void CJukeboxFloating::OnPause()
{
    if (CJukebox* jukebox = GetJukebox(false)) {
        // The result is the state before the toggle: if the jukebox was playing, the button now
        // has to offer kTextResume.
        const bool wasPlaying = jukebox->RequestTogglePause();
        CString text;
        text.LoadString(wasPlaying ? kTextResume : kTextPause);
        m_pauseButton.SetWindowText(text);
    }
    // Giving up the capture also ends a drag in progress, since OnMouseMove moves the panel only
    // while it holds the capture.
    ReleaseCapture();
}

void CJukeboxFloating::OnSkip()
{
    if (CJukebox* jukebox = GetJukebox(false)) {
        jukebox->PlayNextNow();
        // A paused file is left: the next one plays.
        CString text;
        text.LoadString(kTextPause);
        m_pauseButton.SetWindowText(text);
    }
}

void CJukeboxFloating::OnCancel()
{
    if (CJukebox* jukebox = GetJukebox(false))
        jukebox->RemoveListenerAndStop(this);
    // The play-list dialog opens again.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, kJukeboxCommand, 0);
    CDialog::OnCancel();
    // The slot is emptied before the posted task runs, so a GetJukeboxFloating call in between
    // does not return a panel that is about to be deleted.
    if (FloatingPanel() == this)
        FloatingPanel() = nullptr;
    // The close button's click is still running: the window and the panel
    // go once it has returned.
    PostTask([this] {
        DestroyWindow();
        delete this;
    });
}

void CJukeboxFloating::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (ch == CJukeboxButton::kSpaceKey) {
        OnPause();
        return;
    }
    CDialog::OnKeyDown(ch, repeat, flags);
}

void CJukeboxFloating::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    if (GetCapture() != nullptr)
        return;
    // The start is kept in screen coordinates, because client coordinates shift with the window as
    // it is dragged.
    POINT cursor{};
    GetCursorPos(&cursor);
    m_dragFrom = CPoint(cursor.x, cursor.y);
    SetCapture();
}

void CJukeboxFloating::OnMouseMove(UINT flags, CPoint point)
{
    if (GetCapture() != this) {
        CDialog::OnMouseMove(flags, point);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT frame{};
    GetWindowRect(&frame);
    // The frame moves by the cursor's travel since the last event and keeps its size: with the
    // left edge at 100, a start of 500 and the cursor at 507, the new left edge is 107.
    MoveWindow(frame.left + cursor.x - m_dragFrom.x, frame.top + cursor.y - m_dragFrom.y, frame.right - frame.left,
               frame.bottom - frame.top);
    // The start follows the cursor, otherwise the next move would add the same distance again.
    m_dragFrom = CPoint(cursor.x, cursor.y);
}

void CJukeboxFloating::OnLButtonUp(UINT flags, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    else
        CDialog::OnLButtonUp(flags, point);
}

void CJukeboxFloating::RefreshNames()
{
    m_strNowPlaying = kNoFile;
    m_strNextUp = kNoFile;
    if (const CJukebox* jukebox = GetJukebox(false)) {
        const std::size_t current = jukebox->GetCurrentIndex();
        const std::size_t count = jukebox->GetPlaylist().size();
        // Both tests guard the end of the list: with 3 files and index 2 the last file is named
        // and the next one stays kNoFile; with index 3 both stay kNoFile.
        if (current < count)
            m_strNowPlaying = jukebox->GetFileName(current);
        if (current + 1 < count)
            m_strNextUp = jukebox->GetFileName(current + 1);
    }
}

void CJukeboxFloating::OnNowPlayingChanged()
{
    RefreshNames();
    UpdateData(FALSE);
}

void CJukeboxFloating::OnLoadingBegins() { m_loading.ShowWindow(SW_SHOW); }

void CJukeboxFloating::OnLoadingEnded() { m_loading.ShowWindow(SW_HIDE); }

} // namespace jx
