// The in-place edit of one row of the event list: the event's editors laid
// over the row's cells, applied or dropped when the edit ends, reopened
// when the event moves, and the event dialog on a double click.
#include "ApplyEventParams.h"
#include "CMidi.h"
#include "CMidiEventList.h"
#include "CMidiEventListBox.h"
#include "CMidiParam.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"
#include "MidiParamEditors.h"
#include "Operations/CEditTransaction.h"

#include <QListWidget>

#include <vector>

namespace jx {

// Returns 1 with the editors open, or 0 when there is no list, the row is out of range or has no
// event, or editing is not allowed. The slots are overwritten without being freed, so an earlier
// edit must be ended first, as OnParamChanged and OnDblClk do.
int CMidiEventListBox::BeginEdit(int row)
{
    auto* list = qobject_cast<QListWidget*>(HandleWidget());
    if (!list || row < 0 || row >= list->count() || !CanEdit())
        return 0;
    CMidiTrackEvent* event = RowEvent(row);
    if (!event)
        return 0;
    InstallMidiParamEditors();
    // While this is set, OnApplyEdit and OnCancelEdit return at once, so a notification raised by
    // a half-built editor can't end the edit.
    switchingEdit = true;
    editedEvent = event;
    const CRect rowRect = list->visualItemRect(list->item(row));
    const int count = std::min(event->GetParamCount(), kColumns);
    for (int i = 0; i < count; ++i) {
        // The raw pointer is owned by the slot from here until DropEditors deletes it. A column
        // without a param keeps its slot empty, so later columns don't shift.
        CMidiParam* param = event->CreateParam(i).release();
        if (!param)
            continue;
        const auto slot = static_cast<std::size_t>(i);
        params[slot] = param;
        param->SetTimeBasis(displayMode);
        param->Reload();
        const CRect cell = ColumnRect(i, count, rowRect);
        // Above the list, not inside its scrolled viewport.
        CWnd* editor = editorHost ? param->CreateEditor(cell, editorHost.get(), kFirstEditorId + static_cast<UINT>(i))
                                  : nullptr;
        editors[slot] = editor;
        if (editor)
            editor->ShowWindow(SW_SHOW);
    }
    switchingEdit = false;
    // The cells above are in viewport coordinates. This call maps them to those of the list's
    // parent.
    PlaceEditors();
    return 1;
}

// Finds the row again from the event, so it can be repeated after the row has moved. Without an
// open edit or a row for the event it does nothing.
void CMidiEventListBox::PlaceEditors()
{
    auto* list = qobject_cast<QListWidget*>(HandleWidget());
    const int row = editedEvent && list ? FindRow(editedEvent, 0) : -1;
    if (row < 0)
        return;
    const QRect itemRect = list->visualItemRect(list->item(row));
    const CRect rowRect(itemRect.left(), itemRect.top(), itemRect.right(), itemRect.bottom());
    const int count = std::min(editedEvent->GetParamCount(), kColumns);
    for (int i = 0; i < kColumns; ++i) {
        QWidget* widget = editors[static_cast<std::size_t>(i)] ? editors[static_cast<std::size_t>(i)]->HandleWidget()
                                                                : nullptr;
        if (!widget)
            continue;
        const CRect cell = ColumnRect(i, count, rowRect);
        // List coordinates to those of the list's parent, where editors float.
        const QPoint topLeft = list->viewport()->mapTo(list->parentWidget(), QPoint(cell.left, cell.top - 2));
        // QRect takes both corners as inclusive: a cell from top 20 to bottom 37 gives an editor
        // from 18 to 39, two pixels beyond the cell on either side.
        const QPoint bottomRight =
            list->viewport()->mapTo(list->parentWidget(), QPoint(cell.right, cell.bottom + 2));
        widget->setGeometry(QRect(topLeft, bottomRight));
        // A row scrolled out of sight takes its editors with it.
        widget->setVisible(itemRect.bottom() >= 0 && itemRect.top() < list->viewport()->height());
        // The editors overlap the list, so they must be on top of it to be seen and clicked.
        widget->raise();
        widget->update();
    }
}

// Editors go before the params that created them. Each slot is cleared, so a second call finds
// nothing to free.
void CMidiEventListBox::DropEditors()
{
    for (CWnd*& editor : editors) {
        if (editor) {
            editor->DestroyWindow();
            delete editor;
        }
        editor = nullptr;
    }
    for (CMidiParam*& param : params) {
        delete param;
        param = nullptr;
    }
}

bool CMidiEventListBox::ApplyParams()
{
    // Empty slots are passed on as nulls, which keeps params and editors paired by index.
    return ApplyEventParams(editedEvent, std::vector<CMidiParam*>(params.begin(), params.end()),
                            std::vector<CWnd*>(editors.begin(), editors.end()));
}

void CMidiEventListBox::EndEdit(bool apply)
{
    if (!editedEvent || !editedEvent->GetMidi() || !editedEvent->GetMidi()->GetDocument())
        return;
    switchingEdit = true;
    // Must run before DropEditors, which frees the params it reads. In any display mode other than
    // 1 the edit is dropped even when apply is true.
    const bool changed = apply && displayMode == 1 && ApplyParams();
    DropEditors();
    editedEvent = nullptr;
    switchingEdit = false;
    if (changed)
        UpdateAllViews();
}

void CMidiEventListBox::OnApplyEdit()
{
    if (!editedEvent || switchingEdit)
        return;
    // EndEdit clears editedEvent, so the pointer is kept to find the row to repaint, which may
    // have another index by then.
    const CMidiTrackEvent* event = editedEvent;
    const bool redraw = redrawOn != 0;
    SetRedraw(false);
    EndEdit(true);
    SetRedraw(redraw);
    RepaintRow(FindRow(event, 0));
}

void CMidiEventListBox::OnCancelEdit()
{
    if (!editedEvent || switchingEdit)
        return;
    const CMidiTrackEvent* event = editedEvent;
    // The earlier redraw state is put back rather than plain true, so a caller that had turned
    // redraw off keeps it off.
    const bool redraw = redrawOn != 0;
    SetRedraw(false);
    EndEdit(false);
    SetRedraw(redraw);
    RepaintRow(FindRow(event, 0));
}

LRESULT CMidiEventListBox::OnParamChanged(CMidiParam* param)
{
    if (!param || !editedEvent)
        return 0;
    if (param->GetColumn() == midiParamTime || param->GetColumn() == midiParamDuration) {
        // The event moves or changes its extent: its row is built anew.
        const int caret = GetCaretIndex();
        // This frees the params of the edit, the one passed in among them, so param must not be
        // used after it.
        EndEdit(true);
        if (caret >= 0 && caret < GetCount())
            BeginEdit(caret);
        return 1;
    }
    CMidi* midi = editedEvent->GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    // Other columns leave the row where it is: this one param is applied and the editors stay
    // open.
    if (transaction && param->Apply(*transaction))
        UpdateAllViews();
    return 1;
}

void CMidiEventListBox::OnDblClk()
{
    if (!CanEdit())
        return;
    // Applied first because it can change the rows. The caret and its event are read only
    // afterwards.
    EndEdit(true);
    const int caret = GetCaretIndex();
    CMidiTrackEvent* event = RowEvent(caret);
    if (!event || !owner)
        return;
    owner->EditEvent(event, owner, nullptr, false);
    // The dialog may have moved or removed the event. The old pointer is only compared, not
    // followed, and the edit reopens only if the same event still holds this selected row.
    if (caret < GetCount() && GetSel(caret) > 0 && RowEvent(caret) == event)
        BeginEdit(caret);
}

} // namespace jx
