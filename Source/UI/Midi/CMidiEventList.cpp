/*
 * Connects the event table of one track to its form, to the filter check boxes and to the other
 * views. OnInitialUpdate builds the form, binds the controls, copies the filter state into the
 * check boxes and only then connects the signals and fills the list. After that, changes arrive as
 * hints in OnUpdate, and the view sends its own through the document, or through the model when
 * there is no document. The view and listBox each hold the track and the display mode, so SetTrack
 * and OnUpdate have to keep the two copies equal.
 */
#include "CMidiEventList.h"

#include "CDataExchange.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CSynchronizeHint.h"
#include "ClipboardText.h"
#include "ControlID.h"
#include "Commands/JXQtActionManager.h"
#include "CFrameWnd.h"
#include "CMidiViewBase.h"
#include "GDI/CDC.h"
#include "MidiEventListForm.h"
#include "MidiHints.h"
#include "MidiTrackSteps.h"
#include "Options/ProgramOptions.h"
#include "Playback/PlayHints.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QListWidget>
#include <QPalette>
#include <QVBoxLayout>

namespace jx {

namespace {

// A COLORREF holds blue, green and red from the high byte down, so this is red 255, green 235,
// blue 245. OnInitialUpdate takes it apart with GetRValue and its companions for the Qt palette.
constexpr COLORREF kEventListBackground = 0xF5EBFF;
constexpr UINT kCtlColorStatic = 6;

// Keeps the list filling its parent and the editors on their row.
class ListParentFilter : public QObject {
public:
    ListParentFilter(CMidiEventListBox& box, QListWidget* list, QObject* parent)
        : QObject(parent), m_box(box), m_list(list)
    {
    }
    // Returning false lets the watched widget handle the event as well; the filter only adds to
    // it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            // The list takes its new size before the editors are placed, because they have to
            // match its rows as they now lie.
            m_list->setGeometry(static_cast<QWidget*>(watched)->rect());
            m_box.PlaceEditors();
        }
        return false;
    }

private:
    CMidiEventListBox& m_box;
    QListWidget* m_list;
};

} // namespace

IMPLEMENT_DYNCREATE(CMidiEventList, CMidiFormView)

CMidiEventList::CMidiEventList() : CMidiFormView(kTemplateId)
{
    listBox.owner = this;
    // The kind is set here, before DoDataExchange binds the buttons to their widgets.
    for (CButton* box : {&notesOnCheck, &notesOffCheck, &controlCheck, &metaCheck, &sysExCheck, &scrollCheck})
        box->m_nKindTag = kKindCheckBox;
    // The labels must exist before DoDataExchange, which dereferences the pointers without a test.
    for (auto& label : headerLabels)
        label = std::make_unique<CStatic>();
}

CMidiEventList::~CMidiEventList()
{
    // The filter is a child of the form's root widget. If Qt has already deleted it, the QPointer
    // is null and the delete does nothing; otherwise it goes now, before the listBox it refers to.
    delete listParentFilter.data();
    listBox.owner = nullptr;
}

// Null for a column outside the table and also for a label not yet bound to a widget, so callers
// have to test the result.
CWnd* CMidiEventList::HeaderLabel(int column)
{
    if (column < 0 || column >= CMidiEventListBox::kColumns)
        return nullptr;
    CStatic* label = headerLabels[static_cast<std::size_t>(column)].get();
    return label && label->HandleWidget() ? label : nullptr;
}

// ---- Set-up --------------------------------------------------------------------------------------

void CMidiEventList::DoDataExchange(CDataExchange* dx)
{
    CMidiFormView::DoDataExchange(dx);
    // UpdateData can run this again; once the list has its widget, the controls count as bound and
    // are left alone.
    if (listBox.HandleWidget())
        return;
    for (int i = 0; i < CMidiEventListBox::kColumns; ++i)
        DDX_Control(dx, kHeaderIds[static_cast<std::size_t>(i)], *headerLabels[static_cast<std::size_t>(i)]);
    DDX_Control(dx, kListId, listBox);
    DDX_Control(dx, kNewId, newButton);
    DDX_Control(dx, kDeleteId, deleteButton);
    DDX_Control(dx, kApplyId, applyButton);
    DDX_Control(dx, kCancelId, cancelButton);
    DDX_Control(dx, kNotesOnId, notesOnCheck);
    DDX_Control(dx, kNotesOffId, notesOffCheck);
    DDX_Control(dx, kControlId, controlCheck);
    DDX_Control(dx, kMetaId, metaCheck);
    DDX_Control(dx, kSysExId, sysExCheck);
    DDX_Control(dx, kScrollId, scrollCheck);
}

void CMidiEventList::OnInitialUpdate()
{
    // A second call would build another form in the same host. The flag is set only further down,
    // so a call that finds no host widget can be repeated later.
    if (initialized)
        return;
    auto* area = qobject_cast<QAbstractScrollArea*>(HandleWidget());
    // In a scroll area the content belongs in the viewport, not in the area widget itself.
    QWidget* host = area ? area->viewport() : HandleWidget();
    if (!host)
        return;
    form = std::make_unique<MidiEventListForm>(BuildMidiEventListForm(host));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form->root);
    listParentFilter = new ListParentFilter(listBox, form->list, form->root);
    form->listParent->installEventFilter(listParentFilter);
    // The model can change displayMode, so this comes before the list gets its copy: without a
    // score the mode is 1.
    if (CMidi* midi = GetMidi()) {
        SetSnap(static_cast<UINT>(midi->GetSnapCommand()));
        if (!midi->GetScore())
            displayMode = 1;
    }
    listBox.displayMode = displayMode;
    listBox.track = track;
    // Binds the controls through DoDataExchange, so the form must exist by now, and the calls on
    // listBox and the check boxes below depend on it.
    UpdateData(FALSE);
    backgroundBrush.DeleteObject();
    backgroundBrush.CreateSolidBrush(kEventListBackground);
    // The form and its labels show the view's background.
    QPalette palette = form->root->palette();
    palette.setColor(QPalette::Window, QColor(GetRValue(kEventListBackground), GetGValue(kEventListBackground),
                                              GetBValue(kEventListBackground)));
    form->root->setPalette(palette);
    form->root->setAutoFillBackground(true);
    initialized = 1;
    listBox.SetupList();
    // The boxes are set before ConnectForm; with the signals connected, each change would run
    // FilterCheck and refill the list.
    notesOnCheck.SetCheck((listBox.filter & 0x001) != 0);
    notesOffCheck.SetCheck((listBox.filter & 0x002) != 0);
    // kControlBits 0x1E4 covers five bits (0x004, 0x020, 0x040, 0x080, 0x100), and one of them is
    // enough to show the box checked.
    controlCheck.SetCheck((listBox.filter & kControlBits) != 0);
    metaCheck.SetCheck((listBox.filter & 0x008) != 0);
    sysExCheck.SetCheck((listBox.filter & 0x010) != 0);
    scrollCheck.SetCheck(scrollWhenPlaying);
    listBox.EnableOwnerDraw();
    ConnectForm();
    listBox.FillList();
}

void CMidiEventList::ConnectForm()
{
    // The root widget is the context of the connections, so they end when it is destroyed.
    QObject* context = form->root;
    QObject::connect(form->left, &QAbstractButton::clicked, context,
                     [] { JXQtActionManager::Instance()->PostCommand(kCmdPrevTrack); });
    QObject::connect(form->right, &QAbstractButton::clicked, context,
                     [] { JXQtActionManager::Instance()->PostCommand(kCmdNextTrack); });
    QObject::connect(form->newButton, &QAbstractButton::clicked, context, [this] { OnNewEvent(); });
    QObject::connect(form->deleteButton, &QAbstractButton::clicked, context, [this] { OnDeleteButton(); });
    QObject::connect(form->applyButton, &QAbstractButton::clicked, context, [this] { OnApplyEdit(); });
    QObject::connect(form->cancelButton, &QAbstractButton::clicked, context, [this] { OnCancelEdit(); });
    // The order must match form->filters, since the loop pairs box i with handler i; a sixth
    // filter box would read past this array.
    void (CMidiEventList::*handlers[])() = {&CMidiEventList::OnNotesOnCheck, &CMidiEventList::OnNotesOffCheck,
                                            &CMidiEventList::OnControlCheck, &CMidiEventList::OnMetaCheck,
                                            &CMidiEventList::OnSysExCheck};
    for (std::size_t i = 0; i < form->filters.size(); ++i)
        QObject::connect(form->filters[i], &QCheckBox::stateChanged, context,
                         [this, handler = handlers[i]] { (this->*handler)(); });
    QObject::connect(form->scroll, &QCheckBox::stateChanged, context, [this] { OnScrollCheck(); });
    QObject::connect(form->list, &QListWidget::itemSelectionChanged, context, [this] {
        OnListSelectionChanged();
        listBox.OnSelChange();
    });
}

// ---- Filters and hints ---------------------------------------------------------------------------

void CMidiEventList::FilterCheck(CButton& check, std::uint32_t bits)
{
    // Bits of other boxes stay as they are: with filter 0x1FF, unchecking the control box clears
    // 0x1E4 and leaves 0x01B.
    if (check.GetCheck() != 0)
        listBox.filter |= bits;
    else
        listBox.filter &= ~bits;
    listBox.FillList();
}

bool CMidiEventList::OnScrollCheck()
{
    // Nothing scrolls at once; the next play time hint in OnUpdate reads the flag.
    scrollWhenPlaying = scrollCheck.GetCheck() != 0;
    return scrollWhenPlaying;
}

void CMidiEventList::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* object)
{
    switch (hint) {
    case CMidiViewBase::hintRebuild:
        listBox.displayMode = displayMode;
        listBox.FillList();
        break;
    case CMidiViewBase::hintPlayTime:
        // The hint's time is converted to the time of the track's own part before the list
        // scrolls. An object of another type is ignored.
        if (const auto* time = dynamic_cast<const CPlayTimeHint*>(object); time && scrollWhenPlaying && track)
            listBox.ScrollToTime(time->GetPartTime(track->GetPart()));
        break;
    case midiHintTrackRemoving:
        // The callback detaches the view through SetTrack(nullptr), which clears the list's
        // pointer too, so neither keeps a track that is going away.
        FollowTrackRemoval(*this, object, [this] { SetTrack(nullptr); });
        break;
    case midiHintPartRemoving:
        FollowPartRemoval(*this, object, [this] { SetTrack(nullptr); });
        break;
    case midiHintTrackRemoved:
    case midiHintTrackInserted: UpdateTitle(); break;
    case CMidiViewBase::hintSelectionChanged:
        // The selection is loaded before the refill, so that the list is filled with the new
        // state.
        listBox.LoadSelection();
        listBox.displayMode = displayMode;
        listBox.FillList();
        break;
    case CMidiViewBase::hintSynchronize:
        // Only views on the part named by the hint follow it, and a negative position is ignored.
        if (const auto* sync = dynamic_cast<const CSynchronizeHint*>(object);
            sync && sync->m_nPosition >= 0 && track && track->GetPart() &&
            sync->m_nIdentifier == track->GetPart()->GetPartIndex())
            listBox.ScrollToTime(sync->m_nPosition);
        break;
    default: break;
    }
}

void CMidiEventList::SetTrack(CMidiTrack* newTrack)
{
    track = newTrack;
    CMidiPerTrackView::SetTrack(newTrack);
    // An open edit is ended while the list still has its old track; switching first would leave
    // the editors with a track they were not opened for.
    listBox.EndEdit(false);
    listBox.track = newTrack;
    UpdateTitle();
    OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
}

void CMidiEventList::UpdateTitle()
{
    // Without a track the suffix is empty, which removes the previous track's title.
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->SetMidiViewTitleSuffix(*this, track ? track->GetTitle(false) : CString());
}

void CMidiEventList::UpdateAllMidiViews(int hint, CObject* object)
{
    // The null sender means that this view gets the hint as well.
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->UpdateAllViews(nullptr, hint, object);
    else if (CMidi* midi = GetMidi())
        midi->SendHint(hint, object);
}

void CMidiEventList::BroadcastTime(std::int64_t tick)
{
    // Synchronising is off unless the option is set, since its default here is 0.
    if (!track || !track->GetPart() || GetProgramOption(kOptionSynchronizeMidiViews, 0) == 0)
        return;
    CSynchronizeHint hint(track->GetPart()->GetPartIndex(), static_cast<int>(tick));
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->UpdateAllViews(this, CMidiViewBase::hintSynchronize, &hint);
    else if (CMidi* midi = GetMidi())
        midi->SendHint(static_cast<int>(CMidiViewBase::hintSynchronize), &hint);
}

void CMidiEventList::OnListSelectionChanged()
{
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->UpdateMidiViews(this, static_cast<int>(CMidiViewBase::hintSelectionChanged), nullptr);
}

// ---- Window --------------------------------------------------------------------------------------

void CMidiEventList::OnActivateView(BOOL activate, CView* activated, CView* deactivated)
{
    if (activate)
        CMidiViewBase::ActivateMidiUI();
    CMidiFormView::OnActivateView(activate, activated, deactivated);
}

BOOL CMidiEventList::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Clipboard commands go to a focused in-place editor first.
    if (id == kCmdCopy || id == kCmdCut || id == kCmdPaste) {
        CWnd* focus = CWnd::GetFocus();
        // Asking the view itself would lead straight back into this method, and a frame passes
        // commands on to its active view, so both are left out. If the focused window does not
        // handle the command, the view does.
        if (focus && focus != this && focus != GetParent() &&
            focus->OnCmdMsg(id, code, extra, handlerInfo))
            return TRUE;
    }
    return CMidiFormView::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMidiEventList::OnEraseBkgnd(CDC* dc)
{
    CRect box;
    dc->GetClipBox(&box);
    dc->FillRect(&box, &backgroundBrush);
    return 0;
}

HBRUSH CMidiEventList::OnCtlColor(CDC* dc, CWnd* window, UINT ctlType)
{
    if (ctlType != kCtlColorStatic)
        return CMidiFormView::OnCtlColor(dc, window, ctlType);
    // Text is drawn without a background of its own, so the view's colour shows behind it. The
    // brush stays owned by backgroundBrush; the receiver must not delete it.
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(backgroundBrush.GetSafeHandle());
}

void CMidiEventList::OnLButtonDown(UINT flags, CPoint point)
{
    // A click on the view itself clears the model's selection before the base class handles the
    // click; without a model only the base class acts.
    if (CMidi* midi = GetMidi())
        midi->DeselectAll(true);
    CMidiFormView::OnLButtonDown(flags, point);
}

} // namespace jx
