/*
 * Lets the user pick tracks, voices and a time range, then turns the choice into a selection in
 * the model. OnInitDialog fills the controls from the model and only then connects their signals.
 * Edits and scroll bars write m_nFrom and m_nTo through a Bound, and UpdateEdit shows the result
 * and calls ApplyRangeRule. That rule and OnTrackSelChange tie the two halves together: an empty
 * range goes with no selected track, a non-empty one with at least one. Nothing reaches the model
 * before OnOK.
 */
#include "CMidiSelectionDialog.h"

#include "CDataExchange.h"
#include "CMidi.h"
#include "CMidiListParams.h"
#include "CMidiTrack.h"
#include "CMidiView.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "Document/CView.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

constexpr int kHintSelectionChanged = 10;

// Builds the widgets only. Their contents and signal handlers come later, in OnInitDialog, which
// reaches them through the dialog's bound members.
class MidiSelectionForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiSelectionDialog", text); };
        widget->setObjectName(QStringLiteral("CMidiSelectionDialog"));
        widget->setWindowTitle(tr("Select"));
        widget->resize(314, 344);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // A group with an "All" check box over an extended-selection list.
        const auto group = [&](const char* title, const char* name, const char* allName, int allId,
                               const char* listName, int listId) {
            auto* box = new QGroupBox(tr(title), widget);
            box->setObjectName(QString::fromLatin1(name));
            auto* inside = new QVBoxLayout(box);
            auto* all = new QCheckBox(tr("All"), box);
            all->setObjectName(QString::fromLatin1(allName));
            // The ids given here are the ones DoDataExchange binds its members by, so the two
            // places have to change together.
            SetControlID(all, allId, kKindButton);
            inside->addWidget(all);
            auto* list = new QListWidget(box);
            list->setObjectName(QString::fromLatin1(listName));
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            SetControlID(list, listId, kKindListBox);
            inside->addWidget(list);
            return std::make_pair(box, list);
        };
        auto [tracks, trackList] = group("Tracks", "groupBox", "checkBoxTracksAll", CMidiSelectionDialog::kTracksAllId,
                                         "listWidgetTracks", CMidiSelectionDialog::kTrackListId);
        (void)trackList;
        grid->addWidget(tracks, 0, 0, 10, 1);
        auto [voices, voiceList] = group("Voices", "groupBox_3", "checkBoxVoicesAll", CMidiSelectionDialog::kVoicesAllId,
                                         "listWidgetVoices", CMidiSelectionDialog::kVoiceListId);
        // OnVoicesAll hides this list while "All" is ticked. Keeping its space when hidden stops
        // the layout from jumping each time the box is toggled.
        QSizePolicy keepPlace = voiceList->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        voiceList->setSizePolicy(keepPlace);
        grid->addWidget(voices, 9, 1, 1, 2);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setOrientation(Qt::Vertical);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(buttons, 5, 2);
        auto* all = new QPushButton(tr("All"), widget);
        all->setObjectName(QStringLiteral("btnAll"));
        SetControlID(all, CMidiSelectionDialog::kAllButtonId, kKindButton);
        grid->addWidget(all, 7, 2);
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 2);

        auto* time = new QGroupBox(tr("Time"), widget);
        time->setObjectName(QStringLiteral("groupBox_2"));
        // The bars beside the edits show only their arrows.
        time->setStyleSheet(QStringLiteral("QScrollBar::handle { border: none; background: none; }"));
        auto* row = new QHBoxLayout(time);
        row->setObjectName(QStringLiteral("horizontalLayout_3"));
        auto* full = new QCheckBox(tr("Full"), time);
        full->setObjectName(QStringLiteral("checkBoxFullTime"));
        SetControlID(full, CMidiSelectionDialog::kFullTimeId, kKindButton);
        row->addWidget(full);
        const auto timeField = [&](const char* caption, const char* labelName, const char* boxName,
                                   const char* editName, int editId, const char* barName, int barId) {
            auto* label = new QLabel(tr(caption), time);
            label->setObjectName(QString::fromLatin1(labelName));
            row->addWidget(label);
            auto* box = new QWidget(time);
            box->setObjectName(QString::fromLatin1(boxName));
            auto* pair = new QHBoxLayout(box);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(0);
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QString::fromLatin1(editName));
            SetControlID(edit, editId, kKindEdit);
            pair->addWidget(edit);
            auto* bar = new QScrollBar(Qt::Vertical, box);
            bar->setObjectName(QString::fromLatin1(barName));
            // Held to the height of a one-line edit, so the pair reads as a spin control.
            bar->setFixedHeight(edit->sizeHint().height());
            SetControlID(bar, barId, kKindScrollBar);
            pair->addWidget(bar);
            row->addWidget(box);
        };
        timeField("From:", "label", "widget", "lineEditTimeFrom", CMidiSelectionDialog::kFromEditId,
                  "scrollBarTimeFrom", CMidiSelectionDialog::kFromBarId);
        timeField("To:", "label_2", "widget_2", "lineEditTimeTo", CMidiSelectionDialog::kToEditId, "scrollBarTimeTo",
                  CMidiSelectionDialog::kToBarId);
        grid->addWidget(time, 10, 0, 1, 3);
    }
};

// Gives null when the control has no widget or is not a QListWidget, so callers test the result
// before connecting.
QListWidget* ListWidget(CWnd& list)
{
    return qobject_cast<QListWidget*>(list.HandleWidget());
}

} // namespace

IMPLEMENT_DYNAMIC(CMidiSelectionDialog, CDialog)

CMidiSelectionDialog::CMidiSelectionDialog(CMidi* pMidi, CView* pParent)
    : CDialog(kTemplateId, pParent), m_pMidi(pMidi)
{
    // The owner is looked up when the factory runs, not when the dialog is constructed. The form's
    // parent is therefore the window that owns the dialog at that moment.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiSelectionForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CMidiSelectionDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange can run more than once, but the controls are bound a single time. The track
    // list is bound last, so its having a widget means that the others were bound before it; keep
    // it last.
    if (m_listTracks.HandleWidget() == nullptr) {
        DDX_Control(pDX, kVoicesAllId, m_btnVoicesAll);
        DDX_Control(pDX, kVoiceListId, m_listVoices);
        DDX_Control(pDX, kFromBarId, m_scrollFrom);
        DDX_Control(pDX, kToBarId, m_scrollTo);
        DDX_Control(pDX, kTracksAllId, m_btnTracksAll);
        DDX_Control(pDX, kFullTimeId, m_btnFullTime);
        DDX_Control(pDX, kFromEditId, m_editFrom);
        DDX_Control(pDX, kToEditId, m_editTo);
        DDX_Control(pDX, kTrackListId, m_listTracks);
    }
}

BOOL CMidiSelectionDialog::OnInitDialog()
{
    // Comes first because everything below works on controls that must already be bound.
    CDialog::OnInitDialog();
    // Without a model the dialog still opens, but its lists stay empty and no handler is
    // connected.
    if (!m_pMidi)
        return TRUE;
    m_listVoices.EnableOwnerDraw();
    m_nMin = 0;
    // The model counts time in 64 bits, the dialog in int. An end time of 3,000,000,000 is cut to
    // 2,147,483,647 instead of wrapping to a negative bound.
    m_nMax = static_cast<int>(std::min<std::int64_t>(m_pMidi->GetEndTime(), INT32_MAX));
    for (CMidiTrack* track = m_pMidi->GetNextTrack(nullptr); track; track = m_pMidi->GetNextTrack(track)) {
        const int row = m_listTracks.AddString(track->GetTitle(false));
        // The row keeps the bare track pointer, which OnOK casts back. The tracks must therefore
        // stay alive and in the model while the dialog is open.
        m_listTracks.SetItemData(row, reinterpret_cast<DWORD_PTR>(track));
        m_listTracks.SetSel(row, track->IsSelected() ? TRUE : FALSE);
    }
    // Voices of a score's staves, or the MIDI channels.
    const bool voices = m_pMidi->GetScore() != nullptr;
    // The row number is also the bit number in m_nVoiceMask, so rows have to be added in this
    // order. The label counts from one: row 0 shows 1.
    for (int number = 0; number < (voices ? 4 : 16); ++number) {
        CString text;
        text.Format(" %2u", static_cast<unsigned>(number + 1));
        m_listVoices.AddColorItem(CMidiChannelParam::GetEntryColour(number, voices), text);
    }
    m_btnVoicesAll.SetCheck(BST_CHECKED);
    // Called directly, as the box's signal is not connected yet. It clears and hides the list to
    // match the ticked box.
    OnVoicesAll();

    // Connected after the filling above, so that setting the initial rows and check marks does not
    // run the handlers on a half-filled dialog.
    const auto toggled = [this](CButton& button, void (CMidiSelectionDialog::*handler)()) {
        if (auto* box = qobject_cast<QAbstractButton*>(button.HandleWidget()))
            QObject::connect(box, &QAbstractButton::toggled, this, [this, handler] { (this->*handler)(); });
    };
    toggled(m_btnVoicesAll, &CMidiSelectionDialog::OnVoicesAll);
    toggled(m_btnTracksAll, &CMidiSelectionDialog::OnTracksAll);
    toggled(m_btnFullTime, &CMidiSelectionDialog::OnFullTime);
    if (auto* all = qobject_cast<QAbstractButton*>(GetDlgItem(kAllButtonId)->HandleWidget()))
        QObject::connect(all, &QAbstractButton::clicked, this, [this] { OnAllButton(); });
    if (QListWidget* list = ListWidget(m_listTracks))
        QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnTrackSelChange(); });
    if (QListWidget* list = ListWidget(m_listVoices))
        QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnVoiceSelChange(); });
    for (CScrollBar* bar : {&m_scrollFrom, &m_scrollTo})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](UINT code, UINT position, CScrollBar* sender) { OnVScroll(code, position, sender); });
    // Takes From or To as a member pointer and builds a new Bound for each event. A Bound holds
    // references to the dialog's members, so it is cheap to make and always works on the current
    // value.
    const auto watch = [this](CEdit& edit, Bound (CMidiSelectionDialog::*bound)()) {
        auto* line = qobject_cast<QLineEdit*>(edit.HandleWidget());
        if (!line)
            return;
        QObject::connect(line, &QLineEdit::textChanged, this, [this, bound] { OnEditChange((this->*bound)()); });
        auto* focus = new LambdaEventFilter(line);
        focus->AddHandler(QEvent::FocusIn, [this, bound](QObject*, QEvent*) {
            OnEditFocus((this->*bound)());
            // The handler only looks on: false leaves the event to the edit, whose own focus
            // handling still has to run.
            return false;
        });
        focus->AddHandler(QEvent::FocusOut, [this, bound](QObject*, QEvent*) {
            OnEditKillFocus((this->*bound)());
            return false;
        });
        line->installEventFilter(focus);
    };
    watch(m_editFrom, &CMidiSelectionDialog::From);
    watch(m_editTo, &CMidiSelectionDialog::To);
    return TRUE;
}

// "All" is shown as a hidden list without selected rows. Taking the tick away brings the list back
// with its first row selected, because an empty selection would mean "All" again in
// OnVoiceSelChange.
void CMidiSelectionDialog::OnVoicesAll()
{
    if (m_btnVoicesAll.GetCheck() == BST_CHECKED) {
        m_listVoices.SetSel(-1, FALSE);
        m_listVoices.ShowWindow(SW_HIDE);
    } else {
        m_listVoices.SetSel(-1, FALSE);
        m_listVoices.SetSel(0, TRUE);
        m_listVoices.ShowWindow(SW_SHOW);
    }
}

// Deselecting the last voice is read as wanting all of them: the box is ticked again and
// OnVoicesAll hides the list.
void CMidiSelectionDialog::OnVoiceSelChange()
{
    if (m_listVoices.GetSelCount() > 0)
        return;
    m_btnVoicesAll.SetCheck(BST_CHECKED);
    OnVoicesAll();
}

void CMidiSelectionDialog::OnTracksAll()
{
    // Row -1 addresses all rows at once. OnTrackSelChange is then called so that the time range
    // follows the new selection.
    m_listTracks.SetSel(-1, m_btnTracksAll.GetCheck() == BST_CHECKED ? TRUE : FALSE);
    OnTrackSelChange();
}

bool CMidiSelectionDialog::AllTracksSelected() const
{
    // An empty list does not count as fully selected, although 0 equals 0.
    return m_listTracks.GetCount() > 0 && m_listTracks.GetSelCount() == m_listTracks.GetCount();
}

// Makes the time range follow the track rows. A first selected track opens an empty range to the
// full extent; losing the last one closes the range at its start. With 480 to 1920 and no track
// left, both edits show 480.
void CMidiSelectionDialog::OnTrackSelChange()
{
    const bool some = m_listTracks.GetSelCount() > 0;
    if (some && m_nFrom >= m_nTo) {
        // Both bounds are set before the first UpdateEdit. That call ends in ApplyRangeRule, which
        // would deselect the tracks again if it still saw an empty range.
        m_nFrom = m_nMin;
        m_nTo = m_nMax;
        UpdateEdit(From());
        UpdateEdit(To());
    } else if (!some && m_nFrom < m_nTo) {
        m_nTo = m_nFrom;
        UpdateEdit(From());
        UpdateEdit(To());
    }
    m_btnTracksAll.SetCheck(AllTracksSelected() ? BST_CHECKED : BST_UNCHECKED);
}

void CMidiSelectionDialog::OnFullTime()
{
    m_nFrom = m_nMin;
    // Unticking leaves an empty range at the start, upon which ApplyRangeRule deselects the
    // tracks.
    m_nTo = m_btnFullTime.GetCheck() == BST_CHECKED ? m_nMax : m_nMin;
    UpdateEdit(From());
    UpdateEdit(To());
}

void CMidiSelectionDialog::OnAllButton()
{
    // Ticking the boxes is enough: OnOK reads them directly, so neither the rows nor the edits
    // need to be brought up to date first.
    m_btnFullTime.SetCheck(BST_CHECKED);
    m_btnTracksAll.SetCheck(BST_CHECKED);
    OnOK();
}

void CMidiSelectionDialog::OnEditFocus(Bound bound)
{
    // Selects the whole text, so that typing replaces the old time.
    bound.edit.SetSel(0, -1);
}

// Checks the text after each change. A negative result from ParseTime marks text that is no time;
// the change is undone where possible and the whole text selected. UpdateEdit is not called here,
// since it would reformat the text under the user's hands.
void CMidiSelectionDialog::OnEditChange(Bound bound)
{
    if (!m_pMidi)
        return;
    CString text;
    bound.edit.GetWindowText(text);
    const std::int64_t tick = m_pMidi->ParseTime(text);
    if (tick < 0) {
        if (bound.edit.CanUndo()) {
            // Undo changes the text as well. Without the blocker it would enter this handler again
            // from within itself.
            const QSignalBlocker quiet(bound.edit.HandleWidget());
            bound.edit.Undo();
        }
        MessageBeep(MB_ICONHAND);
        bound.edit.SetSel(0, -1);
    } else {
        // As typed: the bound is snapped and clamped when the edit is left.
        bound.value = static_cast<int>(std::min<std::int64_t>(tick, INT32_MAX));
    }
    // Clears the history after each change, so that a later Undo takes back just the rejected
    // input and not earlier accepted text.
    bound.edit.EmptyUndoBuffer();
}

// Settles a typed time: parsed again, snapped, clamped and written back in the model's format.
// Text that does not parse leaves the bound as it was. A bound that passes the other takes it
// along: From 2400 against To 1920 puts both at 2400, an empty range, so the tracks are
// deselected.
void CMidiSelectionDialog::OnEditKillFocus(Bound bound)
{
    if (!m_pMidi)
        return;
    CString text;
    bound.edit.GetWindowText(text);
    const std::int64_t parsed = m_pMidi->ParseTime(text);
    if (parsed < 0)
        return;
    // Clamping comes after snapping, because the nearest grid point may lie outside the model's
    // extent.
    const int tick = std::clamp(SnapTime(static_cast<int>(std::min<std::int64_t>(parsed, INT32_MAX)), 0), m_nMin, m_nMax);
    bound.value = tick;
    UpdateEdit(bound);
    if (bound.isFrom && m_nTo < tick) {
        m_nTo = tick;
        UpdateEdit(To());
    } else if (!bound.isFrom && m_nFrom > tick) {
        m_nFrom = tick;
        UpdateEdit(From());
    }
}

int CMidiSelectionDialog::SnapTime(int tick, int reference) const
{
    // CMidiView is a base beside the window class, as in CMidiScrView, so the parent has to be
    // cross-cast. A null parent gives null too and leaves the tick unsnapped.
    const auto* view = dynamic_cast<const CMidiView*>(m_pParentWnd);
    return view ? view->Snap(tick, reference) : tick;
}

void CMidiSelectionDialog::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (bar != &m_scrollFrom && bar != &m_scrollTo) {
        CDialog::OnVScroll(code, position, bar);
        return;
    }
    Bound bound = bar == &m_scrollFrom ? From() : To();
    const auto* view = dynamic_cast<const CMidiView*>(m_pParentWnd);
    // One arrow click moves by the view's snap quantum, else by the model's division, else by a
    // single tick.
    const int step = view ? view->GetSnapQuantum() : (m_pMidi ? m_pMidi->GetDivision() : 1);
    const int old = bound.value;
    int value = old;
    // The upper arrow goes later in time, the lower one earlier. With a step of 480, 960 becomes
    // 1440 on the way up, while 240 stops at 0 on the way down. Other scroll codes only snap and
    // clamp the present value.
    if (code == SB_LINEUP)
        value = old + step;
    else if (code == SB_LINEDOWN)
        value = std::max(old - step, 0);
    value = std::clamp(SnapTime(value, old), m_nMin, m_nMax);
    bound.value = value;
    Bound other = bound.isFrom ? To() : From();
    // bound.value refers to m_nFrom or m_nTo itself, so this already compares the new value. The
    // other bound is moved before either edit is refreshed, since each refresh judges the range as
    // a whole.
    const bool otherMoved = m_nFrom > m_nTo;
    if (otherMoved)
        other.value = value;
    UpdateEdit(bound);
    if (otherMoved)
        UpdateEdit(other);
}

void CMidiSelectionDialog::UpdateEdit(Bound bound)
{
    if (QWidget* edit = bound.edit.HandleWidget()) {
        // Writing the text would otherwise fire textChanged, and OnEditChange would parse the
        // formatted time back into the bound.
        const QSignalBlocker quiet(edit);
        bound.edit.SetWindowText(m_pMidi ? m_pMidi->FormatTime(bound.value) : CString());
    }
    bound.edit.EmptyUndoBuffer();
    ApplyRangeRule();
}

// Brings "Full" and the track rows into line with the range. A non-empty range without any track
// selects them all, an empty one deselects them all; a partial selection within a non-empty range
// is left alone.
void CMidiSelectionDialog::ApplyRangeRule()
{
    m_btnFullTime.SetCheck(m_nFrom == m_nMin && m_nTo == m_nMax ? BST_CHECKED : BST_UNCHECKED);
    // Keeps the row changes below from calling OnTrackSelChange, which could alter the range and
    // lead back here through UpdateEdit.
    const QSignalBlocker quiet(m_listTracks.HandleWidget());
    if (m_nFrom < m_nTo && m_listTracks.GetSelCount() == 0)
        m_listTracks.SetSel(-1, TRUE);
    else if (m_nFrom >= m_nTo && m_listTracks.GetSelCount() > 0)
        m_listTracks.SetSel(-1, FALSE);
}

void CMidiSelectionDialog::OnOK()
{
    if (m_pMidi) {
        const bool full = m_btnFullTime.GetCheck() == BST_CHECKED;
        const bool all = m_btnTracksAll.GetCheck() == BST_CHECKED;
        // The old selection goes first, as the loop below only adds to it and skips the tracks
        // that are not chosen.
        m_pMidi->DeselectAll(true);
        // "Full" may have been ticked by OnAllButton without touching the bounds, so they are set
        // here.
        if (full) {
            m_nFrom = m_nMin;
            m_nTo = m_nMax;
        }
        // All bits set stands for every voice or channel. Otherwise each selected row sets its own
        // bit: rows 0 and 2 give 1 + 4 = 5.
        m_nVoiceMask = 0xFFFFFFFFu;
        if (m_btnVoicesAll.GetCheck() != BST_CHECKED && m_listVoices.GetSelCount() > 0) {
            m_nVoiceMask = 0;
            for (int row = 0; row < m_listVoices.GetCount(); ++row)
                if (m_listVoices.GetSel(row) > 0)
                    m_nVoiceMask |= 1u << row;
        }
        for (int row = 0; row < m_listTracks.GetCount(); ++row) {
            // GetSel returns 0 for an unselected row and a negative value on error; both skip the
            // track.
            if (!all && m_listTracks.GetSel(row) <= 0)
                continue;
            auto* track = reinterpret_cast<CMidiTrack*>(m_listTracks.GetItemData(row));
            if (full)
                track->SelectAll(true);
            else
                track->SelectRange(m_nFrom, m_nTo, m_nVoiceMask);
        }
        // Sent once, after the last track, so that the views see the finished selection.
        m_pMidi->SendHint(kHintSelectionChanged, nullptr);
    }
    CDialog::OnOK();
}

} // namespace jx
