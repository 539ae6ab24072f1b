/*
 * Shows a track's events as list rows and keeps rows, model selection and in-place editors in
 * step. FillList walks the track's measures and stores an event pointer in each row; DrawItem
 * reads that pointer back and asks the event for its texts as it paints. LoadSelection carries
 * selection from model to rows, StoreSelection the other way, and OnSelChange runs pairing,
 * storing and editing in that order. SetupList has to run once the list widget exists, because
 * nothing is painted before it sets ready. switchingEdit mutes painting while editors are dropped,
 * and scrollGuard stops scrolling and time broadcasts from triggering each other.
 */
#include "CMidiEventListBox.h"

#include "CMidi.h"
#include "CMidiEventList.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiParam.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "GDI/CDC.h"
#include "MidiParamEditors.h"

#include <QFontMetrics>
#include <QItemSelection>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace jx {

namespace {

constexpr COLORREF kSeparatorColour = 0x102010;
constexpr COLORREF kRowLineColour = 0x201010;
constexpr COLORREF kNormalColour = 0xFFFFDC;
constexpr COLORREF kSelectedColour = 0x9B9B78;
constexpr int kMetaLyric = 5;

// A COLORREF keeps red in its lowest byte, so kNormalColour 0xFFFFDC becomes red 220, green 255,
// blue 255.
QColor Colour(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QListWidget* ListOf(const CListBox& box)
{
    return qobject_cast<QListWidget*>(box.HandleWidget());
}

// The editors' parent window: the plain widget that holds the list.
class EditorHost : public CWnd {
public:
    // Wraps a widget that already exists instead of creating a window, so handle and widget are
    // set by hand before BindHandle.
    EditorHost(CMidiEventListBox& list, QWidget* widget) : m_list(list)
    {
        m_hWnd = widget;
        m_pWindowWidget = widget;
        BindHandle();
    }
    // The wrapped widget is the list's own parent, so the wrapper lets go of it rather than
    // destroying it.
    ~EditorHost() override { Detach(); }
    void PostNcDestroy() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The editors' parent is this host, not the list, so their change message arrives here and
        // has to be passed on to reach OnParamChanged.
        return message == kMsgMidiParamChanged ? m_list.WindowProc(message, wParam, lParam)
                                               : CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CMidiEventListBox& m_list;
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiEventListBox, CListBox)

CMidiEventListBox::CMidiEventListBox() : selfHandle(this, [](CMidiEventListBox*) {})
{
    // Rows hold an event pointer as item data and no text of their own, so there are no strings
    // for the list to keep.
    m_bHasStrings = FALSE;
}

CMidiEventListBox::~CMidiEventListBox()
{
    // The editors go before the host window that holds them.
    DropEditors();
    editedEvent = nullptr;
    editorHost.reset();
    // The handle's deleter does nothing, so this frees no memory. It expires the weak pointer that
    // OnVScroll hands to its timer, whose lock() then fails.
    selfHandle.reset();
}

// Maps the status to one bit and returns it if the filter has it, otherwise 0. The initial filter
// 0x7FFD lacks 0x002, so note-off rows are hidden until that bit is set; a status without a case
// of its own counts as 0x200.
std::uint32_t CMidiEventListBox::EventMatchesFilter(const CMidiTrackEvent& event, std::uint32_t filter)
{
    std::uint32_t bit = 0x200;
    switch (event.GetStatusValue()) {
    case midiNoteOn: bit = 0x001; break;
    case midiNoteOff: bit = 0x002; break;
    case midiControlChange: bit = 0x004; break;
    case midiMeta: bit = 0x008; break;
    case midiSysEx:
    case midiSysCommon: bit = 0x010; break;
    case midiProgramChange: bit = 0x020; break;
    case midiKeyPressure: bit = 0x040; break;
    case midiChannelPressure: bit = 0x080; break;
    case midiPitchBend: bit = 0x100; break;
    default: break;
    }
    return filter & bit;
}

bool CMidiEventListBox::AlignsRight(int column, int count, bool lyric, int textWidth, int innerWidth)
{
    const bool middle = column != 0 && column != count - 1 && !(lyric && column >= 5);
    return middle && textWidth < innerWidth;
}

// ---- Appearance ----------------------------------------------------------------------------------

void CMidiEventListBox::SetupList()
{
    QListWidget* list = ListOf(*this);
    if (!list)
        return;
    // Font, pens and brushes are deleted before they are created again, so this method can run
    // more than once; scrollBound limits the signal connections to the first run.
    font.DeleteObject();
    font.CreateFont(12, 0, 0, 0, 300, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
    SetFont(&font, FALSE);
    if (CDC* dc = GetDC()) {
        CFont* previous = dc->SelectObject(&font);
        TEXTMETRIC metrics{};
        dc->GetTextMetrics(&metrics);
        // tmHeight already contains the internal leading, so adding it again gives extra room: a
        // height of 14 with leadings 2 and 0 makes rows of 14 + 2 + 0 + 2 = 18.
        itemHeight = metrics.tmHeight + metrics.tmInternalLeading + metrics.tmExternalLeading + 2;
        leftMargin = rightMargin = metrics.tmAveCharWidth;
        // The old font goes back before the DC is released, so that the DC does not keep hold of
        // this object's font.
        dc->SelectObject(previous);
        ReleaseDC(dc);
    }
    separatorPen.DeleteObject();
    separatorPen.CreatePen(PS_SOLID, 1, kSeparatorColour);
    rowLinePen.DeleteObject();
    rowLinePen.CreatePen(PS_SOLID, 1, kRowLineColour);
    normalBrush.DeleteObject();
    normalBrush.CreateSolidBrush(kNormalColour);
    selectedBrush.DeleteObject();
    selectedBrush.CreateSolidBrush(kSelectedColour);
    // Made once, and only if the list has a parent widget to lay the editors on.
    if (!editorHost && list->parentWidget()) {
        editorHost = std::make_unique<EditorHost>(*this, list->parentWidget());
        editorHost->SetFont(&font, FALSE);
    }
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ready = true;

    if (scrollBound)
        return;
    scrollBound = true;
    // Qt carries a scroll action out after announcing it.
    QObject::connect(list->verticalScrollBar(), &QAbstractSlider::actionTriggered, list,
                     [this](int action) { OnVScroll(static_cast<UINT>(action), 0, nullptr); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnDblClk(); });
    // Remembers the pressed row so that PairNoteRows can put the caret back there after changing
    // other rows.
    QObject::connect(list, &QListWidget::itemPressed, list,
                     [this, list](QListWidgetItem* item) { anchorRow = list->row(item); });
}

// Callers that switch redraw off note the old redrawOn first and restore that value, so a bulk
// change inside another one does not start painting early.
void CMidiEventListBox::SetRedraw(bool on)
{
    redrawOn = on ? 1 : 0;
    if (QListWidget* list = ListOf(*this))
        list->setUpdatesEnabled(on);
}

CRect CMidiEventListBox::ColumnRect(int column, int count, const CRect& row) const
{
    CRect cell(row.left, row.top, row.right, row.bottom);
    if (owner)
        if (CWnd* label = owner->HeaderLabel(column)) {
            CRect place;
            label->GetWindowRect(&place);
            // The label's rectangle comes in screen coordinates and must be turned into the
            // list's. Only its left and right are used; top and bottom stay those of the row.
            ScreenToClient(&place);
            cell.left = place.left;
            cell.right = place.right;
        }
    // An event's last cell runs on to the row's edge. With three parameters the third cell starts
    // under the third label and covers the remaining columns, which leaves no unpainted gap.
    if (column == kColumns - 1 || column == count - 1)
        cell.right = row.right;
    return cell;
}

void CMidiEventListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    auto* painter = item ? static_cast<QPainter*>(item->hDC) : nullptr;
    auto* event = painter ? reinterpret_cast<CMidiTrackEvent*>(item->itemData) : nullptr;
    // While editors are being exchanged the edited event may no longer belong to the list, so
    // nothing is painted then.
    if (!ready || switchingEdit || !event)
        return;
    painter->save();
    QFont shownFont = font.ToQFont(painter->device());
    painter->setFont(shownFont);
    const QFontMetrics metrics(shownFont);
    const QColor fill = Colour((item->itemState & ODS_SELECTED) != 0 ? kSelectedColour : kNormalColour);
    const CRect row(item->rcItem);
    // columnRects has kColumns entries, so further parameters are neither drawn nor stored.
    const int count = std::min(event->GetParamCount(), kColumns);
    const bool lyric = event->GetStatusValue() == midiMeta && event->GetSubType() == kMetaLyric;
    for (int i = 0; i < count; ++i) {
        const CRect cell = ColumnRect(i, count, row);
        columnRects[static_cast<std::size_t>(i)] = cell;
        // The fill reaches one pixel past the cell on the right and two below, under the lines
        // drawn afterwards. Text and lines must therefore follow it.
        painter->fillRect(QRect(cell.left, cell.top, cell.Width() + 1, cell.Height() + 2), fill);
        const QRect inset(cell.left + leftMargin + 1, cell.top, cell.Width() - leftMargin - rightMargin - 2,
                          cell.Height() + 1);
        const QString text = QString::fromUtf8(static_cast<const char*>(event->GetParamText(i, displayMode)));
        // The text width is measured with the same font that paints it, otherwise the test for
        // fitting would not match what is seen.
        const bool right = AlignsRight(i, count, lyric, metrics.horizontalAdvance(text),
                                       cell.Width() - leftMargin - rightMargin);
        painter->setPen(Qt::black);
        painter->drawText(inset, Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip |
                                     (right ? Qt::AlignRight : Qt::AlignLeft),
                          text);
        if (i != 0) {
            painter->setPen(Colour(kSeparatorColour));
            painter->drawLine(cell.left, cell.top, cell.left, cell.bottom + 1);
        }
        painter->setPen(Colour(kRowLineColour));
        painter->drawLine(cell.left, cell.top, cell.right, cell.top);
        painter->drawLine(cell.left, cell.bottom + 1, cell.right, cell.bottom + 1);
    }
    painter->restore();
}

void CMidiEventListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item)
        return;
    item->itemWidth = 100;
    item->itemHeight = static_cast<UINT>(itemHeight);
}

// ---- Rows ----------------------------------------------------------------------------------------

CMidiTrackEvent* CMidiEventListBox::RowEvent(int row) const
{
    // A row number out of range gives null, so callers may pass -1. The pointer is not owned by
    // the row; it stays good only as long as the event lives, so rows need a refill after events
    // are removed.
    const QListWidget* list = ListOf(*this);
    const QListWidgetItem* item = list && row >= 0 && row < list->count() ? list->item(row) : nullptr;
    return item ? reinterpret_cast<CMidiTrackEvent*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// Rebuilds the rows while keeping scroll position, redraw state and, where possible, the open
// edit. The edited event is compared by address only during the walk, since it may have left the
// track.
void CMidiEventListBox::FillList()
{
    QListWidget* list = ListOf(*this);
    if (!list)
        return;
    const int top = GetTopIndex();
    const bool redraw = redrawOn != 0;
    SetRedraw(false);
    {
        // With the list's signals blocked, emptying it is not reported as a selection change.
        const QSignalBlocker blocker(list);
        list->clear();
    }
    int editedRow = -1;
    if (track) {
        const QSize size(100, itemHeight);
        const QSignalBlocker blocker(list);
        for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext())
            for (CMidiTrackEvent* event : measure->GetEvents()) {
                if (!event->IsExported(displayMode) || !EventMatchesFilter(*event, filter))
                    continue;
                // A tied chain is shown by its first note alone: three notes tied together give
                // one row. PairNoteRows relies on this when it looks up a note's row.
                if (auto* note = dynamic_cast<CMidiNote*>(event); note && note->GetTiedFrom())
                    continue;
                if (event == editedEvent)
                    editedRow = list->count();
                auto* item = new QListWidgetItem;
                item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(event)));
                item->setSizeHint(size);
                list->addItem(item);
            }
    }
    if (editedEvent) {
        // The edited event has no row any more, whether removed or filtered out, so its editors
        // are dropped without applying their values to it.
        if (editedRow < 0) {
            switchingEdit = true;
            DropEditors();
            editedEvent = nullptr;
            switchingEdit = false;
        } else if (std::any_of(params.begin(), params.end(),
                               [this](CMidiParam* p) { return p && p->GetTimeBasis() != displayMode; })) {
            // The editors were made for another display mode. Their values are discarded and the
            // edit is opened anew on the event's new row.
            EndEdit(false);
            BeginEdit(editedRow);
        }
    }
    if (track)
        LoadSelection();
    if (top >= 0 && top < list->count())
        SetTopIndex(top);
    SetRedraw(redraw);
    // Comes last because the editors' positions depend on the new rows and the restored scroll
    // position.
    PlaceEditors();
}

void CMidiEventListBox::LoadSelection()
{
    QListWidget* list = ListOf(*this);
    if (!list)
        return;
    // One selection change for the whole list: rows one by one would cost
    // a model round trip each.
    QItemSelection selection;
    int first = -1;
    // Runs one step past the last row so that a run reaching the end is closed too. With five rows
    // and 2 to 4 selected, the pass at row 5 adds the range 2 to 4.
    for (int row = 0; row <= list->count(); ++row) {
        const CMidiTrackEvent* event = row < list->count() ? RowEvent(row) : nullptr;
        const bool selected = event && event->IsSelected();
        if (selected && first < 0)
            first = row;
        if (!selected && first >= 0) {
            selection.select(list->model()->index(first, 0), list->model()->index(row - 1, 0));
            first = -1;
        }
    }
    const QSignalBlocker blocker(list);
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

namespace {

// A note and every note tied to it or rendered from the same ornament.
void SelectNoteChain(CMidiNote* note)
{
    // A generated note may stand anywhere in its chain, so the walk first goes back to the start,
    // preferring ties over ornament links. Other notes are followed forward from where they are.
    if (note->GetGenerator())
        for (bool moved = true; moved;) {
            moved = false;
            if (CMidiNote* from = note->GetTiedFrom()) {
                note = from;
                moved = true;
            } else if (CMidiNote* previous = note->GetPrevOrnament()) {
                note = previous;
                moved = true;
            }
        }
    while (note) {
        note->Select();
        note = note->GetTiedTo() ? note->GetTiedTo() : note->GetNextOrnament();
    }
}

} // namespace

void CMidiEventListBox::StoreSelection()
{
    QListWidget* list = ListOf(*this);
    CMidi* midi = TrackMidi();
    if (!list || !midi)
        return;
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    // Without selected rows the model keeps the selection it has; it is not cleared.
    if (rows.isEmpty())
        return;
    // The old selection must go before the new one is set, or events whose rows were deselected
    // would stay selected in the model.
    midi->DeselectAll(true);
    for (const QModelIndex& index : rows) {
        CMidiTrackEvent* event = RowEvent(index.row());
        if (!event)
            continue;
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            SelectNoteChain(note);
        else
            event->Select();
    }
}

// Searches outward from startRow, which is clamped into the list, and returns -1 if the event has
// no row. With five rows and a start at 3 the order is 3, 2, 4, 1, 0, so a good guess makes the
// search short.
int CMidiEventListBox::FindRow(const CMidiTrackEvent* event, int startRow) const
{
    const int count = GetCount();
    if (!event || count == 0)
        return -1;
    startRow = std::clamp(startRow, 0, count - 1);
    for (int distance = 0; startRow - distance >= 0 || startRow + distance < count; ++distance) {
        if (startRow - distance >= 0 && RowEvent(startRow - distance) == event)
            return startRow - distance;
        if (distance > 0 && startRow + distance < count && RowEvent(startRow + distance) == event)
            return startRow + distance;
    }
    return -1;
}

CMidiTrackEvent* CMidiEventListBox::GetEditedOrCaretEvent() const
{
    if (editedEvent)
        return editedEvent;
    const int caret = GetCaretIndex();
    return caret >= 0 ? RowEvent(caret) : nullptr;
}

// ---- Selection -----------------------------------------------------------------------------------

void CMidiEventListBox::PairNoteRows(int caretRow)
{
    QListWidget* list = ListOf(*this);
    const CMidiTrackEvent* caretEvent = RowEvent(caretRow);
    const bool caretSelected = caretRow >= 0 && GetSel(caretRow) > 0;
    // A copy of the selected rows, because the loop below changes the selection it was taken from.
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    const QSignalBlocker blocker(list);
    for (const QModelIndex& index : rows) {
        CMidiTrackEvent* event = RowEvent(index.row());
        const CMidiTrackEvent* partner = nullptr;
        // A note leads to the end event of its tied chain. An end event leads back to the chain's
        // first note, the one that has a row.
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            partner = note->GetTieEndEvent();
        else if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event))
            if (auto* start = dynamic_cast<CMidiNote*>(end->GetStart()))
                partner = start->GetFirstTied();
        const int partnerRow = partner ? FindRow(partner, 0) : -1;
        if (partnerRow < 0)
            continue;
        // The pair under the caret follows the row just clicked; other pairs become fully
        // selected. If a note row is deselected while its end row is still selected, both end up
        // deselected instead of the end row selecting the note again.
        const bool withCaret = event == caretEvent || partner == caretEvent;
        const bool state = withCaret ? caretSelected : true;
        list->item(partnerRow)->setSelected(state);
        if (withCaret)
            list->item(index.row())->setSelected(state);
    }
    const int caret = anchorRow >= 0 && anchorRow < list->count() ? anchorRow : (rows.isEmpty() ? -1 : rows.last().row());
    // NoUpdate moves the caret without touching the selection just built.
    if (caret >= 0)
        list->selectionModel()->setCurrentIndex(list->model()->index(caret, 0), QItemSelectionModel::NoUpdate);
}

void CMidiEventListBox::OnSelChange()
{
    // Count and caret are read before pairing. A click on one note counts as 1 even though pairing
    // then selects its end row too, so the note still opens for editing.
    const int count = GetSelCount();
    const int caret = GetCaretIndex();
    const bool caretSelected = caret >= 0 && GetSel(caret) > 0;
    CMidiTrackEvent* caretEvent = RowEvent(caret);
    // Pairing needs note-on and note-off rows both shown, which are filter bits 1 and 2.
    if (count > 0 && (filter & 3) == 3) {
        const bool redraw = redrawOn != 0;
        SetRedraw(false);
        PairNoteRows(caret);
        SetRedraw(redraw);
    }
    StoreSelection();
    if (editedEvent) {
        // The click stayed on the event being edited, so its editors are left open.
        if (editedEvent == caretEvent && caretSelected && count == 1) {
            RepaintRow(caret);
            return;
        }
        // Moving to another row, or selecting several, applies the open edit before a new one may
        // begin.
        EndEdit(true);
        if (caret < 0)
            return;
    }
    if (!editedEvent && caretEvent && caretSelected && count == 1)
        BeginEdit(caret);
}

void CMidiEventListBox::SelectAllEvents()
{
    if (!track || !track->GetPart() || !TrackMidi())
        return;
    // The edit is applied first, while its row is still the one being edited; SetSel with -1 then
    // selects all rows.
    EndEdit(true);
    SetSel(-1, TRUE);
    StoreSelection();
}

void CMidiEventListBox::CommitSelection()
{
    CMidi* midi = TrackMidi();
    if (!midi || !CanEdit())
        return;
    EndEdit(true);
    StoreSelection();
    // Must follow StoreSelection, which may just have selected this event through its row.
    if (CMidiTempo* tempo = midi->GetDefaultTempoEvent())
        tempo->Deselect();
}

CMidi* CMidiEventListBox::TrackMidi() const
{
    return track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
}

bool CMidiEventListBox::CanEdit() const
{
    return displayMode == 1 && track && track->IsEditable();
}

// ---- Scrolling -----------------------------------------------------------------------------------

void CMidiEventListBox::RepaintRow(int row, int grow)
{
    // A row out of range is ignored, so the -1 of a failed FindRow may be passed in. The grow
    // argument widens the area above and below by that many pixels.
    QListWidget* list = ListOf(*this);
    QListWidgetItem* item = list && row >= 0 && row < list->count() ? list->item(row) : nullptr;
    if (item)
        list->viewport()->update(list->visualItemRect(item).adjusted(0, -grow, 0, grow));
}

void CMidiEventListBox::OnVScroll(UINT /*code*/, UINT /*position*/, CScrollBar* /*bar*/)
{
    QListWidget* list = ListOf(*this);
    if (!list)
        return;
    // The editors follow their row once the scroll has been carried out.
    std::weak_ptr<CMidiEventListBox> weak = selfHandle;
    // A delay of zero runs this after the current event has been handled. The list box may be gone
    // by then, hence the weak pointer instead of a captured this.
    QTimer::singleShot(0, list, [weak] {
        if (auto self = weak.lock())
            self->PlaceEditors();
    });
    // Placed after the timer is set up, so the editors follow their row even when the rest is
    // skipped.
    if (scrollGuard)
        return;
    scrollGuard = true;
    RepaintRow(editedEvent ? FindRow(editedEvent, 0) : GetTopIndex(), editedEvent ? 0 : 1);
    // Tells the other views the time of the top row. If that comes back as ScrollToTime, the guard
    // makes it return at once.
    if (owner && GetCount() > 0)
        if (const CMidiTrackEvent* event = RowEvent(GetTopIndex()))
            owner->BroadcastTime(event->GetTime(displayMode));
    scrollGuard = false;
}

BOOL CMidiEventListBox::OnMouseWheel(UINT /*flags*/, short /*delta*/, CPoint /*point*/)
{
    if (editedEvent)
        RepaintRow(FindRow(editedEvent, 0));
    // Marks the message as not handled, so that the default handling still does the scrolling.
    SetMessageHandled(FALSE);
    return FALSE;
}

void CMidiEventListBox::OnSize(UINT type, int cx, int cy)
{
    PlaceEditors();
    CListBox::OnSize(type, cx, cy);
}

void CMidiEventListBox::ScrollToTime(std::int64_t tick)
{
    QListWidget* list = ListOf(*this);
    if (scrollGuard || !list)
        return;
    scrollGuard = true;
    const int count = list->count();
    if (count > 0) {
        // The last row is the answer when no event is due or tick is below -1. With rows at 0, 480
        // and 960, tick 500 finds the row at 960 and tick 2000 falls back to it as well.
        int row = count - 1;
        if (tick >= -1) {
            // Rows follow their measures' event order, which need not be the
            // order of the shown times (performed times of a swung or
            // randomised track): the first row in list order that is due.
            for (int candidate = 0; candidate < count; ++candidate) {
                const CMidiTrackEvent* event = RowEvent(candidate);
                if (event && event->GetTime(displayMode) >= tick) {
                    row = candidate;
                    break;
                }
            }
        }
        list->scrollToItem(list->item(row), QAbstractItemView::EnsureVisible);
    }
    scrollGuard = false;
}

// ---- Updates -------------------------------------------------------------------------------------

void CMidiEventListBox::UpdateAllViews()
{
    // The owner can refresh the views itself; without one the hint is sent through the model, and
    // without a track nothing happens.
    if (owner)
        owner->UpdateAllMidiViews(0);
    else if (CMidi* midi = TrackMidi())
        midi->SendHint(0, nullptr);
}

LRESULT CMidiEventListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Comes from the editors by way of EditorHost, with the changed parameter's address in lParam.
    if (message == kMsgMidiParamChanged)
        return OnParamChanged(reinterpret_cast<CMidiParam*>(lParam));
    return CListBox::WindowProc(message, wParam, lParam);
}

} // namespace jx
