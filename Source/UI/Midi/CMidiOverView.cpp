/*
 * Shows the tracks of a MIDI part as rows of equal height, each scaled to the pitches of its own
 * track. RebuildRects updates the tracks' pitch ranges and sizes rowPitchRanges before the base
 * class rebuilds. FillMeasureRect then stores the range of its row and has NoteBox turn each note
 * into a bar, and KeyToDeviceY reads the same ranges to find a key on screen. Row numbers are
 * track indexes throughout, so hiding track 0 makes the rows start at 1 without renumbering them.
 * On creation the view can also start the conversion of its document into a score.
 */
#include "CMidiOverView.h"

#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CTaskDlg.h"
#include "DocumentRequests.h"
#include "GDI/CDC.h"
#include "JXQtTaskEvent.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiOverView, CMidiViewBase)

namespace {

constexpr int kConvertRetryMs = 50;

// The conversion waits while a box is open, such as the frame's hint that the
// document can be converted, so that its questions never come up over a box
// the user has not answered yet.
void ConvertWhenNoBoxIsOpen(const QPointer<QWidget>& window, CMidiOverView* view)
{
    // A view closed before this runs leaves its widget waiting for
    // deletion: only a widget still bound to this view vouches for it.
    if (window == nullptr || CWnd::FromHandle(window.data()) != view)
        return;
    if (QApplication::activeModalWidget() != nullptr) {
        // The window is the timer's context, so a pending retry is dropped if the widget is
        // destroyed. Each retry goes through the whole check again, including whether the widget
        // still belongs to the view.
        QTimer::singleShot(kConvertRetryMs, window.data(), [window, view] { ConvertWhenNoBoxIsOpen(window, view); });
        return;
    }
    if (auto* document = dynamic_cast<CMelvane4Doc*>(view->GetDocument()))
        document->ConvertMidiToScore();
}

} // namespace

CMidiOverView::CMidiOverView()
{
    zoomX = 0.25;
    zoomY = 0.25;
    backgroundColor = 0xFFFFFF;
    maxRowFontPoints = 100;
    // Room for a track's number and name at the default zoom.
    leftWidth = 150;
    // Copies leftWidth, which therefore has to be set first.
    m_nInsetX = leftWidth;
}

CMidiOverView::~CMidiOverView()
{
    // The hover pointers are cleared before the rows, so that neither outlives a rectangle it may
    // point to.
    hoverRect = nullptr;
    prevHoverRect = nullptr;
    rows.clear();
}

int CMidiOverView::OnCreate(LPCREATESTRUCT cs)
{
    // If the base class fails, the start screen stays open and the conversion request stays
    // pending.
    if (CMidiViewBase::OnCreate(cs) == -1)
        return -1;
    CTaskDlg::CloseTaskWindow();
    if (HasApplicationRequest(requestOverviewConverts)) {
        // The request is cleared before the task is posted, so an overview created later does not
        // convert again on the same request.
        ClearApplicationRequests(requestOverviewConverts);
        // The conversion asks its questions once the window stands, not in
        // the middle of its creation.
        PostTask([window = QPointer<QWidget>(HandleWidget()), this] { ConvertWhenNoBoxIsOpen(window, this); });
    }
    return 0;
}

// One past the last row. Without a part it is 0, so loops over the rows do not run.
int CMidiOverView::GetRowEnd() const
{
    return GetPart() ? GetPart()->GetTrackCount(false) : 0;
}

CMidiMeasure* CMidiOverView::GetRowObject(CMidiSystem* system, int row) const
{
    if (!system || row < 0)
        return nullptr;
    // A system may have fewer slots than the part has tracks; such a row has no measure, and
    // FillMeasureRect leaves a null measure's rectangle empty.
    return row < system->GetTrackSlotCount() ? system->GetMeasure(row) : nullptr;
}

CString CMidiOverView::GetToolTipText(CMidiRect* rect) const
{
    CMidiTrackEvent* event = rect ? rect->GetObject() : nullptr;
    return event ? event->GetDescription() : CString();
}

// Widens the range to whole octaves and adds a margin of two semitones below and above. Keys 50 to
// 70 give 46 to 74, a span of 28 and about 9.1 units per semitone. A single pitch still gets 16
// semitones. The span falls below 1 only if highest lies octaves under lowest, as with 60 and 30;
// the scale then assumes 12 semitones, which avoids a zero or negative divisor.
CMidiOverView::PitchRange CMidiOverView::FitPitchRange(int lowest, int highest)
{
    PitchRange range;
    range.lowKey = lowest / 12 * 12 - 2;
    range.highKey = highest / 12 * 12 + 14;
    const int span = range.highKey - range.lowKey;
    range.unitsPerSemitone = span < 1 ? kRowUnits / 12.0 : kRowUnits / static_cast<double>(span);
    return range;
}

// Heights count downwards from the top of the row, so a higher key gives a smaller y. The bar
// reaches one semitone to each side of the key: for key 60 in the range 58 to 74, at 16 units per
// semitone, it runs from 208 to 240.
CRect CMidiOverView::NoteBox(int start, int duration, int key, const PitchRange& range) const
{
    int top = kRowUnits - static_cast<int>((key - range.lowKey + 1) * range.unitsPerSemitone);
    int bottom = kRowUnits - static_cast<int>((key - range.lowKey - 1) * range.unitsPerSemitone);
    // A wide range makes the bars too thin. With minNoteHalfHeight at 3, a bar under 6 units grows
    // by 3 on each side, so one from 138 to 142 becomes 135 to 145.
    if (bottom - top < 2 * minNoteHalfHeight) {
        top -= minNoteHalfHeight;
        bottom += minNoteHalfHeight;
        // Kept inside the row, keeping the height.
        if (top < 0) {
            // The top is negative here, so subtracting it moves the bottom down: -2 and 8 become 0
            // and 10.
            bottom -= top;
            top = 0;
        } else if (bottom > kRowUnits) {
            // The excess has to be taken off the top before the bottom is reset, or it would be
            // lost.
            top -= bottom - kRowUnits;
            bottom = kRowUnits;
        }
    }
    return CRect(start, top, start + duration, bottom);
}

void CMidiOverView::RebuildRects()
{
    CMidiPart* part = GetPart();
    if (!part)
        return;
    for (int row = std::max(GetFirstRow(), 0); row < GetRowEnd(); ++row)
        part->GetTrack(row)->UpdatePitchRange();
    // Sized by track index, not by the number of shown rows, so slot 0 exists even while track 0
    // is hidden. FillMeasureRect indexes the vector without a check and relies on this size.
    rowPitchRanges.resize(static_cast<std::size_t>(std::max(GetRowEnd(), 0)));
    CMidiViewBase::RebuildRects();
}

void CMidiOverView::FillMeasureRect(CMidiMeasureRect& measureRect, CMidiMeasure* measure, int row)
{
    measureRect.RemoveAllItems();
    if (!measure || row < 0)
        return;
    const CMidiTrack* track = measure->GetTrack();
    PitchRange& range = rowPitchRanges[static_cast<std::size_t>(row)];
    // Each measure of a row computes the same range, since it depends on the whole track and not
    // on the measure. Negative pitches, or a missing track, count as 0, which gives the range -2
    // to 14.
    range = FitPitchRange(std::max(track ? track->GetLowestPitch() : 0, 0),
                          std::max(track ? track->GetHighestPitch() : 0, 0));
    const int mode = displayMode;
    FillNoteRects(measureRect, *measure, *this, [&](const CMidiNote& note, int start, int duration) {
        (void)mode;
        return NoteBox(start, duration, note.GetPitch(), range);
    });
}

void CMidiOverView::DrawRowLabel(CDC& dc, int top, int bottom, int row)
{
    CMidiPart* part = GetPart();
    if (!part || row < 0 || row >= part->GetTrackCount(false))
        return;
    dc.MoveTo(0, bottom);
    dc.LineTo(leftWidth - 1, bottom);
    CRect cell(0, top, leftWidth, bottom);
    cell.DeflateRect(3, 3);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(part->GetTrack(row)->GetTitle(true), &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The device context belongs to the caller, so its former background mode is put back.
    dc.SetBkMode(previousMode);
}

void CMidiOverView::SelectInRect(const CRect& band)
{
    CMidi* midi = GetMidi();
    if (!GetPart() || !midi)
        return;
    // Clears the former selection first, so the band replaces it instead of adding to it. The
    // check above keeps the selection untouched when there is no part.
    midi->DeselectAll(true);
    CMidiViewBase::SelectInRect(band);
}

CMidiTrack* CMidiOverView::GetSelectedTrack() const
{
    CMidiPart* part = GetPart();
    if (!part)
        return nullptr;
    CMidiTrack* found = nullptr;
    for (int row = std::max(GetFirstRow(), 0); row < GetRowEnd(); ++row) {
        CMidiTrack* track = part->GetTrack(row);
        if (!track->IsSelected())
            continue;
        // A second selected track ends the search with null, so null means either none or several.
        // A hidden track 0 is not counted.
        if (found)
            return nullptr;
        found = track;
    }
    return found;
}

// Uses the scale of NoteBox without its semitone to either side: key 60 in the range 58 to 74 lies
// 32 units above the row's bottom, midway between 208 and 240. The first rectangle supplies the
// bottom of the row, and a row without rectangles yields 0.
int CMidiOverView::KeyToDeviceY(int key, int row) const
{
    if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(row)].empty())
        return 0;
    const PitchRange& range = rowPitchRanges[static_cast<std::size_t>(row)];
    const int rowBottom = rows[static_cast<std::size_t>(row)].front().box.bottom;
    return ModelToDevice(0, rowBottom - static_cast<int>((key - range.lowKey) * range.unitsPerSemitone)).y;
}

// ---- View ------------------------------------------------------------------------------------------

void CMidiOverView::SetPart(CMidiPart* part)
{
    CMidiViewBase::SetPart(part);
    // Without a separate meta track the first track holds notes: it is always shown.
    if (part && part->GetTrackCount(false) > 0 && !part->GetTrack(0)->IsMaster() && !showTrack0) {
        // GetFirstRow reads this flag, so it has to be set before the rebuild for row 0 to be
        // included. It is not reset here when another part is set later.
        showTrack0 = true;
        OnUpdate(nullptr, hintRebuild, nullptr);
    }
}

void CMidiOverView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // Without a part, updates are dropped before they reach the base class.
    if (GetPart())
        CMidiViewBase::OnUpdate(sender, hint, hintObject);
}

} // namespace jx
