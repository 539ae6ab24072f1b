/*
 * Runs the modal dialog that collects the settings of a special paste; the caller presets the
 * reference time, track and track mode, calls DoModal, and reads the members back. A form object
 * builds the Qt widgets and tags them with control IDs, through which DoDataExchange binds the
 * wrapper members and moves values both ways. OnInitDialog then fills the track list and connects
 * the signals to the handlers. Typed text is checked on each change and a rejected change is
 * undone, which works because the undo buffers are emptied after each change. The start time lives
 * both in m_nStartTime and as text in its edit, and ShowStartTime sets the two together.
 */
#include "CMidiPasteDialog.h"

#include "CDataExchange.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CMidiView.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Controls/JXQtUI.h"
#include "Controls/LambdaEventFilter.h"
#include "Document/CView.h"
#include "MidiEditDialogText.h"
#include "WinApi/WinApiWindows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace jx {

namespace {

// Creates the widgets only. The dialog finds them later by the IDs given to SetControlID, so a
// control without its ID could not be bound in DoDataExchange.
class MidiPasteForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // Looks texts up under the dialog's translation context, not under the name of this local
        // class.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiPasteDialog", text); };
        widget->setObjectName(QStringLiteral("CMidiPasteDialog"));
        widget->setWindowTitle(tr("Paste Special"));
        widget->resize(377, 284);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        // The order of the array below is the numbering of m_nPasteMode: 0 new track, 1 add, 2
        // replace, 3 move. Reordering the entries would change what a stored mode selects.
        auto* modes = new QButtonGroup(widget);
        modes->setObjectName(QStringLiteral("buttonGroup"));
        const struct {
            const char* caption;
            const char* name;
            int id;
        } modeButtons[] = {{"Create New Track and Paste", "radioButtonNew", CMidiPasteDialog::kNewTrackId},
                           {"Add to existing events", "radioButtonAdd", CMidiPasteDialog::kAddId},
                           {"Replace existing events", "radioButtonReplace", CMidiPasteDialog::kReplaceId},
                           {"Move to make room", "radioButtonMove", CMidiPasteDialog::kMoveId}};
        int row = 0;
        for (const auto& mode : modeButtons) {
            // The first button opens the radio group and therefore gets the group kind; DDX_Radio
            // is given its ID to address all four.
            QRadioButton* button = row == 0 ? new JXQtRadioButtonG(tr(mode.caption), widget)
                                            : new QRadioButton(tr(mode.caption), widget);
            button->setObjectName(QString::fromLatin1(mode.name));
            SetControlID(button, mode.id, row == 0 ? kKindGroupRadioButton : kKindRadioButton);
            // The row counter is used before and after its increment: the first button gets group
            // id 0 in grid row 1, the last id 3 in grid row 4.
            modes->addButton(button, row);
            grid->addWidget(button, ++row, 0);
        }

        auto* trackBox = new QGroupBox(widget);
        trackBox->setObjectName(QStringLiteral("groupBox"));
        auto* trackLayout = new QGridLayout(trackBox);
        auto* trackModes = new QButtonGroup(widget);
        trackModes->setObjectName(QStringLiteral("buttonGroup_2"));
        auto* startFrom = new QRadioButton(tr("Start from track:"), trackBox);
        startFrom->setObjectName(QStringLiteral("radioButtonStartFrom"));
        SetControlID(startFrom, CMidiPasteDialog::kStartFromTrackId, kKindRadioButton);
        auto* allTo = new QRadioButton(tr("All to track:"), trackBox);
        allTo->setObjectName(QStringLiteral("radioButtonAllToTrack"));
        SetControlID(allTo, CMidiPasteDialog::kAllToTrackId, kKindRadioButton);
        // The ids match m_nTrackMode: 0 starts from the chosen track, 1 puts all into it.
        trackModes->addButton(startFrom, 0);
        trackModes->addButton(allTo, 1);
        auto* tracks = new QComboBox(trackBox);
        tracks->setObjectName(QStringLiteral("comboBoxTrack"));
        SetControlID(tracks, CMidiPasteDialog::kTrackListId, kKindComboBox);
        trackLayout->addWidget(startFrom, 0, 0);
        trackLayout->addWidget(allTo, 1, 0);
        trackLayout->addWidget(tracks, 2, 0);
        grid->addWidget(trackBox, 7, 0);

        // An edit with a scroll bar that shows only its two arrows.
        const auto addStepper = [&](const char* title, const char* boxName, const char* containerName,
                                    const char* editName, const char* barName, int editId, int barId) {
            auto* box = new QGroupBox(tr(title), widget);
            box->setObjectName(QString::fromLatin1(boxName));
            auto* boxLayout = new QVBoxLayout(box);
            auto* container = new QWidget(box);
            container->setObjectName(QString::fromLatin1(containerName));
            container->setStyleSheet(QStringLiteral("QScrollBar::handle { border: none; background: none; }"));
            auto* row = new QHBoxLayout(container);
            row->setSpacing(0);
            row->setContentsMargins(0, 0, 0, 0);
            auto* edit = new QLineEdit(container);
            edit->setObjectName(QString::fromLatin1(editName));
            SetControlID(edit, editId, kKindEdit);
            auto* bar = new QScrollBar(Qt::Vertical, container);
            bar->setObjectName(QString::fromLatin1(barName));
            // Wide enough that the arrows never reach an end.
            bar->setRange(INT_MIN / 2, INT_MAX / 2);
            // The position carries no data. OnVScroll looks at the scroll code alone and steps
            // from the edit's text or from m_nStartTime, so starting near the middle just leaves
            // room in both directions.
            bar->setValue(0);
            // A vertical bar would otherwise ask for more height than a one-line edit; this keeps
            // the two arrows level with the text.
            bar->setFixedHeight(edit->sizeHint().height());
            SetControlID(bar, barId, kKindScrollBar);
            row->addWidget(edit);
            row->addWidget(bar);
            boxLayout->addWidget(container);
            return box;
        };
        grid->addWidget(addStepper("Repetitions:", "groupBox_2", "widget", "lineEditRepetitions",
                                   "scrollBarRepetitions", CMidiPasteDialog::kRepetitionsEditId,
                                   CMidiPasteDialog::kRepetitionsBarId),
                        7, 1);
        grid->addWidget(addStepper("Start from time:", "groupBox_3", "widget_2", "lineEditStartTime",
                                   "scrollBarStartTime", CMidiPasteDialog::kStartTimeEditId,
                                   CMidiPasteDialog::kStartTimeBarId),
                        8, 1);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setOrientation(Qt::Vertical);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        // Column 3 from row 1 over 8 rows, so the buttons run beside everything down to the start
        // time box in row 8.
        grid->addWidget(buttons, 1, 3, 8, 1, Qt::AlignTop);
        // Takes up the spare width in column 1, which pushes the button column to the right edge.
        grid->addItem(new QSpacerItem(43, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiPasteDialog, CDialog)

CMidiPasteDialog::CMidiPasteDialog(CMidiPart* part, CView* parent)
    : CDialog(kTemplateId, parent), m_pPart(part), m_pParentView(parent)
{
    // The factory ignores the template ID, since there is one form. The owner is looked up when
    // the factory is called, and without an owner the Qt dialog gets a null parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiPasteForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// Runs in both directions: with m_bSaveAndValidate set, from the controls into the members,
// otherwise from the members into the controls.
void CMidiPasteDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the control members on the first call only. The combo box is bound last, so its having
    // a widget means that the others are bound too; keep it last when adding controls.
    if (m_comboTrack.HandleWidget() == nullptr) {
        DDX_Control(pDX, kStartTimeBarId, m_scrollStartTime);
        DDX_Control(pDX, kRepetitionsBarId, m_scrollRepetitions);
        DDX_Control(pDX, kStartFromTrackId, m_radioStartFrom);
        DDX_Control(pDX, kNewTrackId, m_radioNew);
        DDX_Control(pDX, kStartTimeEditId, m_editStartTime);
        DDX_Control(pDX, kRepetitionsEditId, m_editRepetitions);
        DDX_Control(pDX, kTrackListId, m_comboTrack);
    }
    DDX_Text(pDX, kRepetitionsEditId, m_nRepetitions);
    DDX_Text(pDX, kStartTimeEditId, m_strStartTime);
    DDX_Radio(pDX, kNewTrackId, m_nPasteMode);
    // The track mode is exchanged button by button. On saving, anything but a checked "Start from
    // track" counts as 1; on loading, a value other than 0 or 1 would leave both buttons
    // unchecked.
    if (pDX->m_bSaveAndValidate) {
        m_nTrackMode = IsDlgButtonChecked(kStartFromTrackId) == 0 ? 1 : 0;
    } else {
        CheckDlgButton(kStartFromTrackId, m_nTrackMode == 0 ? 1 : 0);
        CheckDlgButton(kAllToTrackId, m_nTrackMode == 1 ? 1 : 0);
    }
}

BOOL CMidiPasteDialog::OnInitDialog()
{
    // Both start time members must be set before the base call, whose data exchange writes the
    // text into the edit and binds the control members used further down.
    m_nStartTime = m_nRefTime;
    m_strStartTime = m_pPart ? m_pPart->FormatTime(m_nStartTime) : CString();
    CDialog::OnInitDialog();
    SetSizing(kSizingFixed, kSizingFixed);

    m_comboTrack.ResetContent();
    int selected = -1;
    // Without a part the loop does not run and the list stays empty. Null tracks are skipped, so a
    // list position can differ from the track index: if track 1 of three is null, track 2 becomes
    // item 1. That is why the track pointer is kept as item data and the selection is remembered
    // as an item.
    for (int t = 0; m_pPart && t < m_pPart->GetTrackCount(false); ++t) {
        CMidiTrack* track = m_pPart->GetTrack(t);
        if (!track)
            continue;
        const int item = m_comboTrack.AddString(track->GetTitle(false));
        m_comboTrack.SetItemDataPtr(item, track);
        if (track == m_pTrack)
            selected = item;
    }
    // No proposed track, no choice: a paste needs the user to pick one.
    m_comboTrack.SetCurSel(selected);
    // Makes the initial texts the state to which the first refused change falls back.
    m_editRepetitions.EmptyUndoBuffer();
    m_editStartTime.EmptyUndoBuffer();
    // "All to track" is not disabled here; a caller that fixes the track presets that mode.
    for (int id : {kTrackListId, kStartFromTrackId})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_bTrackChoice);

    // QAbstractButton emits clicked for user actions and not for setChecked, so checking buttons
    // from code does not come back through this connection.
    for (int id : {kStartFromTrackId, kAllToTrackId})
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnTrackChoice(id); });
    for (CScrollBar* bar : {&m_scrollRepetitions, &m_scrollStartTime})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](UINT code, UINT position, CScrollBar* sender) { OnVScroll(code, position, sender); });
    auto* repetitions = qobject_cast<QLineEdit*>(m_editRepetitions.HandleWidget());
    auto* startTime = qobject_cast<QLineEdit*>(m_editStartTime.HandleWidget());
    if (repetitions && startTime) {
        // Connected after the initial exchange, so filling the edits at the start does not run the
        // checks.
        QObject::connect(repetitions, &QLineEdit::textChanged, this, [this] { OnRepetitionsChange(); });
        QObject::connect(startTime, &QLineEdit::textChanged, this, [this] { OnStartTimeChange(); });
        auto* repetitionsFocus = new LambdaEventFilter(repetitions);
        // The handlers return false, as in QObject::eventFilter, to let the edit still process the
        // focus event itself.
        repetitionsFocus->AddHandler(QEvent::FocusIn, [this](QObject*, QEvent*) {
            OnRepetitionsSetFocus();
            return false;
        });
        repetitions->installEventFilter(repetitionsFocus);
        auto* startFocus = new LambdaEventFilter(startTime);
        startFocus->AddHandler(QEvent::FocusIn, [this](QObject*, QEvent*) {
            OnStartTimeSetFocus();
            return false;
        });
        startFocus->AddHandler(QEvent::FocusOut, [this](QObject*, QEvent*) {
            OnStartTimeKillFocus();
            return false;
        });
        startTime->installEventFilter(startFocus);
    }
    return TRUE;
}

// New track and add both give 0, so the result alone cannot tell them apart; callers pass
// m_nPasteMode == 0 separately as the request to create tracks.
int CMidiPasteDialog::GetServiceMode() const
{
    return m_nPasteMode == 2 ? 1 : m_nPasteMode == 3 ? 2 : 0;
}

// Sets both buttons explicitly, one on and one off. m_nTrackMode is not touched here; it follows
// in the next saving data exchange.
void CMidiPasteDialog::OnTrackChoice(UINT id)
{
    CheckDlgButton(kAllToTrackId, id == kAllToTrackId ? 1 : 0);
    CheckDlgButton(kStartFromTrackId, id == kAllToTrackId ? 0 : 1);
}

void CMidiPasteDialog::OnRepetitionsSetFocus()
{
    // Selects the whole text, so that typing replaces the old number at once.
    m_editRepetitions.SetSel(0, -1);
}

void CMidiPasteDialog::OnStartTimeSetFocus()
{
    m_editStartTime.SetSel(0, -1);
}

// Relies on the undo buffer holding just the change being refused, which the two change handlers
// ensure by emptying it each time they finish. With nothing to undo, the text stays and only the
// beep and the selection follow.
void CMidiPasteDialog::Refuse(CEdit& edit)
{
    if (edit.CanUndo()) {
        // The restored text is valid; it is not checked again.
        const QSignalBlocker quiet(edit.HandleWidget());
        edit.Undo();
    }
    MessageBeep(MB_ICONHAND);
    edit.SetSel(0, -1);
}

// Checks the text but stores nothing: m_nRepetitions is read from the edit in the data exchange.
void CMidiPasteDialog::OnRepetitionsChange()
{
    CString text;
    m_editRepetitions.GetWindowText(text);
    if (!IsPositiveNumberText(text))
        Refuse(m_editRepetitions);
    // Done after acceptance and refusal alike, so the next undo goes back exactly one change, to a
    // text already dealt with here.
    m_editRepetitions.EmptyUndoBuffer();
}

void CMidiPasteDialog::OnStartTimeChange()
{
    CString text;
    m_editStartTime.GetWindowText(text);
    // Without a part the tick is -1 and the change is refused. The range is checked in 64 bits
    // before the cast: 2147483648 is refused instead of wrapping to a negative int. After a
    // refusal m_nStartTime keeps the last accepted tick, in line with the restored text.
    const std::int64_t tick = m_pPart ? m_pPart->ParseTime(text) : -1;
    if (tick < 0 || tick > INT_MAX)
        Refuse(m_editStartTime);
    else
        m_nStartTime = static_cast<int>(tick);
    m_editStartTime.EmptyUndoBuffer();
}

// Snapping waits until the edit loses the focus, because rewriting the text while the user types
// would disturb the entry. Text that gives no usable tick is left as it is.
void CMidiPasteDialog::OnStartTimeKillFocus()
{
    CString text;
    m_editStartTime.GetWindowText(text);
    const std::int64_t tick = m_pPart ? m_pPart->ParseTime(text) : -1;
    if (tick < 0 || tick > INT_MAX)
        return;
    ShowStartTime(SnapToParent(static_cast<int>(tick)));
}

int CMidiPasteDialog::SnapToParent(int tick) const
{
    // The cast also yields null for a null parent, so the tick then passes through unchanged.
    const auto* view = dynamic_cast<const CMidiView*>(m_pParentView);
    return view ? view->Snap(tick, m_nRefTime) : tick;
}

void CMidiPasteDialog::ShowStartTime(int tick)
{
    // Set here directly because the blocked signal keeps OnStartTimeChange from doing it.
    m_nStartTime = tick;
    if (auto* edit = qobject_cast<QLineEdit*>(m_editStartTime.HandleWidget())) {
        const QSignalBlocker quiet(edit);
        m_editStartTime.SetWindowText(m_pPart ? m_pPart->FormatTime(tick) : CString());
    }
    m_editStartTime.EmptyUndoBuffer();
}

void CMidiPasteDialog::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (bar == &m_scrollRepetitions) {
        CString text;
        m_editRepetitions.GetWindowText(text);
        // Starts from the text on screen, since m_nRepetitions is not updated while the user
        // edits.
        long long count = ParseLeadingNumber(text);
        // The cap belongs to the up arrow alone: from a typed 250, up gives 100 but down gives
        // 249. Down stops at 1.
        if (code == SB_LINEUP)
            count = std::min<long long>(count + 1, kMaxArrowRepetitions);
        else if (code == SB_LINEDOWN)
            count = std::max<long long>(count - 1, 1);
        if (auto* edit = qobject_cast<QLineEdit*>(m_editRepetitions.HandleWidget())) {
            const QSignalBlocker quiet(edit);
            m_editRepetitions.SetWindowText(FormatUnsigned(static_cast<unsigned>(count)));
        }
        m_editRepetitions.EmptyUndoBuffer();
        return;
    }
    if (bar == &m_scrollStartTime) {
        const auto* view = dynamic_cast<const CMidiView*>(m_pParentView);
        const CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr;
        // The step is the view's snap quantum, or the model's division without a MIDI view, or the
        // default division without a model.
        const int step = view ? view->GetSnapQuantum() : midi ? midi->GetDivision() : CMidi::kDefaultDivision;
        // The sum is formed in 64 bits and then clamped: 2147483000 plus 960 gives INT_MAX instead
        // of overflowing. Going down stops at 0. Snapping comes last, so a step from an off-grid
        // time still goes through the grid.
        long long tick = m_nStartTime;
        if (code == SB_LINEUP)
            tick = std::min<long long>(tick + step, INT_MAX);
        else if (code == SB_LINEDOWN)
            tick = std::max<long long>(tick - step, 0);
        ShowStartTime(SnapToParent(static_cast<int>(tick)));
        return;
    }
    CDialog::OnVScroll(code, position, bar);
}

void CMidiPasteDialog::OnOK()
{
    // The list is read before the base call ends the dialog. With nothing selected m_pTrack
    // becomes null, which the callers treat like a cancelled dialog.
    const int item = m_comboTrack.GetCurSel();
    m_pTrack = item >= 0 ? static_cast<CMidiTrack*>(m_comboTrack.GetItemDataPtr(item)) : nullptr;
    CDialog::OnOK();
}

} // namespace jx
