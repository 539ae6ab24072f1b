/*
 * Turns one track's events into segments over the time line and draws them as velocity bars or as
 * a stepped level curve. FillMeasureRect stores the segments in ticks and row units and leaves
 * each column's closing value in lastValues; DrawContent and DrawLevels later scale both to
 * pixels. Columns have to be filled from left to right, because a column without events takes over
 * the value of the one before it. The lane number decides how events are read, so a change of lane
 * needs a rebuild before the next paint. The view also keeps its track, its part and the corner's
 * combo box in step with the frame and the document.
 */
#include "CMidiControllersView.h"

#include "CCmdUI.h"
#include "CGrCtControllerCmb.h"
#include "CMelvane4Doc.h"
#include "CFrameWnd.h"
#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiFrame.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPianoRoll.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiHints.h"
#include "MidiTrackSteps.h"
#include "Commands/JXQtActionManager.h"
#include "GDI/CDC.h"

#include <QAbstractScrollArea>
#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiControllersView, CMidiViewBase)

namespace {

// The constructor of the global object below only hands over a function pointer during static
// initialisation; the commands are registered when the action manager calls it.
struct ControllersViewCommandsRegistration {
    ControllersViewCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiControllersView,
                                                   &CMidiControllersView::RegisterCommands);
    }
};
const ControllersViewCommandsRegistration g_controllersViewCommandsRegistration;

// A COLORREF keeps red in its lowest byte, so 0x0080FF is an orange with full red, not a blue.
constexpr COLORREF kVelocityColour = 0x00AA00;
constexpr COLORREF kValueColour = 0x0080FF;
// Must stay in ascending order: the search in ValueScaleLabels takes the first step that is large
// enough.
constexpr int kScaleSteps[] = {1, 2, 5, 10, 20, 50, 100};

// A lane item: the lane draws its own lines, so the rectangle draws nothing.
class CMidiControllerRect : public CMidiRect {
public:
    using CMidiRect::CMidiRect;
    void Draw(CDC& /*dc*/, double /*zoomX*/, double /*zoomY*/, int /*outline*/) const override {}
};

} // namespace

// Picks the smallest round step that keeps the labels apart, then lists its multiples from min up
// to, but not including, max. For 0 to 128 over 256 pixels the least step is 128 / 256 * 15 = 7.5,
// rounded up to 8, so the step is 10 and the labels run 0, 10, up to 120.
std::vector<ValueScaleLabel> ValueScaleLabels(int top, int bottom, int min, int max)
{
    std::vector<ValueScaleLabel> labels;
    const int height = bottom - top;
    if (height <= 0 || max <= min)
        return labels;
    const int minStep = static_cast<int>(std::ceil(static_cast<double>(max - min) / height * 15));
    // Stays at 100 when even the largest candidate is too small, so a very low scale gets closer
    // labels rather than none.
    int step = 100;
    for (int candidate : kScaleSteps)
        if (candidate >= minStep) {
            step = candidate;
            break;
        }
    // Rounds min up to a multiple of the step: min 20 with step 50 starts at (20 + 49) / 50 * 50 =
    // 50. Pixel rows grow downwards, so larger values are subtracted from bottom.
    for (int g = (min + step - 1) / step * step; g < max; g += step)
        labels.push_back({bottom - static_cast<int>(static_cast<double>(g - min) / (max - min) * height), g});
    return labels;
}

// At zoomX 0.25 one pixel covers four ticks. The zoomY set here lasts only until UpdateScrollSizes
// derives it from the pane's height.
CMidiControllersView::CMidiControllersView()
{
    leftWidth = 100;
    zoomX = 0.25;
    zoomY = 1.0;
    minZoomY = 0.01;
    backgroundColor = 0xFFFFFF;
}

CMidiControllersView::~CMidiControllersView() = default;

// ---- Rows ------------------------------------------------------------------------------------------

CMidiMeasure* CMidiControllersView::GetRowObject(CMidiSystem* system, int /*row*/) const
{
    return TrackMeasureIn(GetPart(), m_pTrack, system);
}

// Row units count downwards from the top, so high values get small units: controller value 127 is
// unit 0 and value 0 is unit 127. In the tempo lane 300 gives unit 0, 20 gives 127 and the default
// 120 gives (20 - 120) * 127 / 280 + 127 = 82.
int CMidiControllersView::UnitOfValue(int value) const { return lane == laneTempo ? TempoUnit(value) : 127 - value; }

void CMidiControllersView::RebuildRects()
{
    // The values carried from column to column start over with every rebuild.
    CMidiPart* part = GetPart();
    std::size_t columns = 0;
    // A system can hold more than one measure column, so the columns are counted by measures, not
    // by systems. A negative count adds nothing.
    if (part)
        for (CMidiSystem* column = part->GetFirstSystem(); column; column = column->GetNext())
            columns += static_cast<std::size_t>(std::max(column->GetMeasureCount(), 0));
    lastValues.assign(columns, lane == laneTempo ? kDefaultTempo : kDefaultValue);
    CMidiViewBase::RebuildRects();
}

// Replaces the rectangle's items with those of the current lane. Item boxes are relative to the
// rectangle's left edge, in ticks across and row units down, so zooming needs no refill.
void CMidiControllersView::FillMeasureRect(CMidiMeasureRect& measureRect, CMidiMeasure* object, int /*row*/)
{
    measureRect.RemoveAllItems();
    if (!object || rows.empty())
        return;
    // The column number is read from the length of the first row, so the rectangle being filled
    // must already be the last one in that row.
    const std::size_t column = rows.front().size() - 1;
    const CMidiSystem* system = object->GetSystem();
    // The distance from the system's start to this rectangle. Subtracting it from an event's
    // offset gives a tick within the rectangle, and events before its left edge come out negative
    // and are skipped.
    const int offset = measureRect.box.left - static_cast<int>(system ? system->GetStart() : measureRect.box.left);
    const int length = measureRect.box.Width();
    // Done before any event is read, so that a column whose source is missing or has no lane
    // events still passes the earlier value on.
    if (column < lastValues.size() && column > 0)
        lastValues[column] = lastValues[column - 1];
    if (lane == laneVelocity) {
        for (CMidiTrackEvent* event : object->GetEvents()) {
            auto* note = event->GetStatusValue() == midiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
            // A note tied from an earlier one continues a sound that has already begun, so only
            // the first note of a tie gets a velocity bar.
            if (!note || note->GetTiedFrom() != nullptr || !IsEventShown(*note))
                continue;
            const int start = note->GetOffset(displayMode) - offset;
            if (start < 0)
                continue;
            if (start >= length || note->GetDuration(displayMode) < 1)
                break;
            auto item = std::make_unique<CMidiControllerRect>(note);
            // The bar reaches from the velocity's unit down to the lane's bottom: velocity 100
            // gives top 27 and bottom 128. The box is two ticks wide, around the note's start.
            item->box = CRect(start - 1, 127 - note->GetVelocity(displayMode), start + 1, kRowUnits);
            measureRect.AddItem(std::move(item));
        }
        return;
    }
    // Controllers and tempo: a segment from the previous event to each event
    // at the level before it; the column's value carries on to the next.
    const CMidiMeasure* source = LaneSource(measureRect);
    if (!source)
        return;
    bool first = true;
    int previousValue = 0;
    int previousTick = 0;
    for (CMidiTrackEvent* event : source->GetEvents()) {
        if (!IsLaneEvent(event) || !IsEventShown(*event))
            continue;
        // The casts are unchecked and rely on IsLaneEvent having let through only tempo events in
        // the tempo lane and control events in the others.
        const int value = lane == laneTempo ? static_cast<CMidiTempo*>(event)->GetBPM()
                                            : static_cast<CMidiControlEvent*>(event)->GetValue7();
        const int tick = event->GetOffset() - offset;
        if (tick < 0)
            continue;
        // An event exactly on the rectangle's end tick is still taken; the first one beyond it
        // ends the loop, which relies on the events being in time order.
        if (tick > length)
            break;
        // The first segment starts at the level the previous column ended on. In the very first
        // column a tempo lane starts at 120, while a controller lane starts at the event's own
        // value, so no step is drawn there.
        if (first)
            previousValue = column > 0 && column < lastValues.size() ? lastValues[column - 1]
                            : lane == laneTempo                    ? kDefaultTempo
                                                                    : value;
        const int level = UnitOfValue(previousValue);
        auto item = std::make_unique<CMidiControllerRect>(event);
        // A flat segment that ends at this event, at the level in force before it. With 64 at tick
        // 0 and 100 at tick 480 in the first column, both boxes lie at unit 63, the second from 0
        // to 480, and lastValues keeps 100 for the rest of the column.
        item->box = CRect(first ? 0 : previousTick, level, tick, level);
        measureRect.AddItem(std::move(item));
        first = false;
        previousValue = value;
        previousTick = tick;
        if (column < lastValues.size())
            lastValues[column] = value;
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------

void CMidiControllersView::DrawContent(CDC& dc)
{
    if (rows.empty())
        return;
    // The base class draws first, so the lane's lines come out on top of its content.
    CMidiViewBase::DrawContent(dc);
    const CPoint scroll = GetScrollPosition();
    const CSize total = ContentSize();
    CRect client;
    GetClientRect(&client);
    // The clip rectangle is set with the origin at zero, so it stays fixed to the window and keeps
    // scrolled lines off the label column and the ruler. Only then is the origin moved to the
    // scrolled content.
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(leftWidth, headerHeight, std::max(total.cx + leftWidth, client.Width()) + 1,
                         total.cy + headerHeight + 1);
    dc.SetViewportOrg(leftWidth - scroll.x, headerHeight - scroll.y);
    CPen pen(PS_SOLID, 3, lane == laneVelocity ? kVelocityColour : kValueColour);
    CPen* previousPen = dc.SelectObject(&pen);
    const int visibleLeft = scroll.x;
    const int visibleRight = scroll.x + client.Width();
    int column = 0;
    for (const CMidiMeasureRect& rect : rows.front()) {
        const CRect box = rect.ScaledBox(zoomX, zoomY);
        if (rect.object && box.right >= visibleLeft && box.left <= visibleRight)
            DrawLevels(dc, rect, column);
        // Counts skipped rectangles too, because DrawLevels looks up lastValues by this number.
        ++column;
    }
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc.SelectObject(previousPen);
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRgn(nullptr);
}

// Draws one column from its stored items. Velocity items become separate upright lines; for the
// other lanes the items are joined into one path that steps up or down at each event and runs on
// to the column's right edge.
void CMidiControllersView::DrawLevels(CDC& dc, const CMidiMeasureRect& rect, int column)
{
    // The column's left edge is added before scaling, so the rounding is the same on both sides of
    // a shared edge and neighbouring columns meet without a gap.
    const auto x = [&](int tick) { return static_cast<int>((rect.box.left + tick) * zoomX); };
    const auto y = [&](int unit) { return static_cast<int>(unit * zoomY); };
    const auto& items = rect.GetItems();
    if (lane == laneVelocity) {
        for (const auto& item : items) {
            dc.MoveTo(x(item->box.left), y(item->box.top));
            dc.LineTo(x(item->box.left), y(item->box.bottom));
        }
        return;
    }
    // The level after the column's last event, or the carried level if it has none.
    const int endLevel =
        UnitOfValue(static_cast<std::size_t>(column) < lastValues.size() ? lastValues[column] : kDefaultValue);
    if (items.empty()) {
        dc.MoveTo(x(0), y(endLevel));
        dc.LineTo(x(rect.box.Width()), y(endLevel));
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CRect& segment = items[i]->box;
        dc.MoveTo(x(segment.left), y(segment.top));
        dc.LineTo(x(segment.right), y(segment.top));
        // An item holds the level before its event, so the level after the event is found in the
        // next item, or in endLevel for the last one.
        const int next = i + 1 < items.size() ? items[i + 1]->box.top : endLevel;
        dc.LineTo(x(segment.right), y(next));
    }
    dc.LineTo(x(rect.box.Width()), y(endLevel));
}

// Draws the row's lower border and the scale that fits the lane: 20 to 300 for tempo, otherwise 0
// to 128, where 128 itself gets no label.
void CMidiControllersView::DrawRowLabel(CDC& dc, int top, int bottom, int /*row*/)
{
    dc.MoveTo(0, bottom);
    dc.LineTo(leftWidth, bottom);
    LOGFONT record = rowFontRecord;
    record.lfHeight = 14;
    CFont font;
    font.CreateFontIndirect(&record);
    CFont* previousFont = dc.SelectObject(&font);
    if (lane == laneTempo)
        DrawValueScale(dc, top, bottom, 20, 300);
    else
        DrawValueScale(dc, top, bottom, 0, kRowUnits);
    dc.SelectObject(previousFont);
}

void CMidiControllersView::DrawValueScale(CDC& dc, int top, int bottom, int min, int max)
{
    for (const ValueScaleLabel& label : ValueScaleLabels(top, bottom, min, max)) {
        dc.MoveTo(0, label.y);
        dc.LineTo(leftWidth - 30, label.y);
        // With the default width of 100 the tick line ends at 70 and the number is right-aligned
        // between 70 and 95, centred on the line.
        CRect box(leftWidth - 30, label.y - 10, leftWidth - 5, label.y + 10);
        CString text;
        text.Format("%d", label.value);
        dc.DrawText(text, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

void CMidiControllersView::UpdateTitle()
{
    // In the piano roll's frame the top pane names the window.
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()); document && !GetMidiFrame())
        document->SetMidiViewTitleSuffix(*this, m_pTrack ? m_pTrack->GetTitle(false) : CString());
}

// ---- Sizes -----------------------------------------------------------------------------------------

void CMidiControllersView::SetHeaderHeight(int height)
{
    const int previous = headerHeight;
    CMidiViewBase::SetHeaderHeight(height);
    // Compares the stored height after the base call, not the argument, and moves the combo box
    // only on a real change. The box does not exist before OnCreate or after OnDestroy.
    if (controllerCombo && previous != headerHeight)
        controllerCombo->PlaceAt(leftWidth, headerHeight);
}

void CMidiControllersView::SetLeftWidth(int width)
{
    const int previous = leftWidth;
    CMidiViewBase::SetLeftWidth(width);
    if (controllerCombo && previous != leftWidth)
        controllerCombo->PlaceAt(leftWidth, headerHeight);
}

void CMidiControllersView::UpdateScrollSizes()
{
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    // The length in ticks comes from the shown part, or from the whole piece while no part is set.
    length = static_cast<int>(GetPart() ? GetPart()->GetEndTime() : midi->GetEndTime());
    CRect client;
    GetClientRect(&client);
    // The lane fills the pane's height; a pane no higher than its ruler
    // keeps the smallest zoom, so that positions still convert back.
    zoomY = std::max(static_cast<double>(client.Height() - headerHeight) / kRowUnits, minZoomY);
    m_nInsetX = leftWidth;
    m_nInsetY = headerHeight;
    // The content height is derived from the pane's own, so normally there is nothing to scroll
    // vertically. With a pane of 276 pixels and a ruler of 20, zoomY is 256 / 128 = 2 and the
    // height is 256.
    SetScrollSizes(CSize(static_cast<int>(length * zoomX), static_cast<int>(kRowUnits * zoomY)),
                   CSize(static_cast<int>(std::ceil(zoomX)), 1));
}

// The lane's zoom depends on the pane's height, so each resize recomputes it along with the scroll
// range.
void CMidiControllersView::OnSize(UINT type, int cx, int cy)
{
    CMidiViewBase::OnSize(type, cx, cy);
    UpdateScrollSizes();
}

// ---- Track -----------------------------------------------------------------------------------------

void CMidiControllersView::SetPart(CMidiPart* part)
{
    // Cleared before the base call, so that nothing it sets off can meet a track of the old part.
    m_pTrack = nullptr;
    CMidiViewBase::SetPart(part);
    CMidiTrack* choice = nullptr;
    // Takes the first track, or the second if the first is the master. A part with only a master
    // track, or no part, leaves the view without a track.
    if (part && part->GetTrackCount(false) > 0) {
        if (!part->GetTrack(0)->IsMaster())
            choice = part->GetTrack(0);
        else if (part->GetTrackCount(false) > 1)
            choice = part->GetTrack(1);
    }
    SetTrack(choice);
}

// Shows the given track and switches the part first if the track belongs to another one. A null
// track clears the view but keeps its part. The frame is told last, when part and track already
// agree.
void CMidiControllersView::SetTrack(CMidiTrack* track)
{
    m_pTrack = nullptr;
    if (track && track->GetPart() != GetPart())
        CMidiViewBase::SetPart(track->GetPart());
    m_pTrack = track;
    UpdateTitle();
    if (CMidiFrame* frame = GetMidiFrame())
        frame->SyncPart(this);
}

void CMidiControllersView::OnNextTrack() { StepTrack(*this, true); }

void CMidiControllersView::OnPrevTrack() { StepTrack(*this, false); }

void CMidiControllersView::OnUpdateNextTrack(CCmdUI* cmdUI) { UpdateTrackStep(*this, cmdUI, true); }

void CMidiControllersView::OnUpdatePrevTrack(CCmdUI* cmdUI) { UpdateTrackStep(*this, cmdUI, false); }

// Binds the next and previous page commands to track steps in this view, each with the handler
// that updates its state.
void CMidiControllersView::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMidiControllersView, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kCmdMidiNextPage, &CMidiControllersView::OnNextTrack,
                               &CMidiControllersView::OnUpdateNextTrack);
    Registrar::RegisterCommand(registry, kCmdMidiPrevPage, &CMidiControllersView::OnPrevTrack,
                               &CMidiControllersView::OnUpdatePrevTrack);
}

void CMidiControllersView::SetSnap(UINT command)
{
    // The piano roll above keeps the snap choice for both panes.
    if (CMidiFrame* frame = GetMidiFrame()) {
        if (CMidiViewBase* other = frame->GetOtherPane(this))
            other->SetSnap(command);
        return;
    }
    CMidiViewBase::SetSnap(command);
}

void CMidiControllersView::OnControllerChanged()
{
    if (!controllerCombo || !controllerCombo->HandleWidget())
        return;
    // The combo box index is the lane number: 0 is velocity, 1 is tempo, and from 2 on the
    // controller is the index less one, so index 8 shows controller 7. No selection, -1, falls
    // back to velocity.
    lane = std::max(controllerCombo->GetCurSel(), 0);
    // The stored items and lastValues still describe the old lane, so they are rebuilt before the
    // repaint.
    RebuildRects();
    Invalidate();
}

// ---- Window and view -------------------------------------------------------------------------------

int CMidiControllersView::OnCreate(LPCREATESTRUCT cs)
{
    if (CMidiViewBase::OnCreate(cs) == -1)
        return -1;
    controllerCombo = std::make_unique<CGrCtControllerCmb>();
    if (!controllerCombo->CreateFor(this, leftWidth, headerHeight)) {
        controllerCombo.reset();
        return -1;
    }
    controllerCombo->PlaceAt(leftWidth, headerHeight);
    // Selected before the signal is connected, so the initial choice does not trigger a rebuild
    // during creation. The connection belongs to the combo box and ends with it.
    controllerCombo->SetCurSel(lane);
    if (auto* combo = qobject_cast<QComboBox*>(controllerCombo->HandleWidget()))
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int) { OnControllerChanged(); });
    return 0;
}

void CMidiControllersView::OnDestroy()
{
    // The combo box goes before the window it sits in, and the empty pointer makes later size
    // changes leave it alone.
    if (controllerCombo) {
        controllerCombo->DestroyWindow();
        controllerCombo.reset();
    }
    CMidiViewBase::OnDestroy();
}

BOOL CMidiControllersView::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    const BOOL handled = CMidiViewBase::OnSetCursor(window, hitTest, message);
    // The lane's row and its label column keep their sizes: only the ruler
    // and the measure boundaries can be dragged.
    if (rowBoundary > 0)
        rowBoundary = -1;
    if (columnBoundary == 0)
        columnBoundary = -1;
    // The base call has already chosen a cursor for the boundary it found, so the cursor is set
    // again once neither boundary is left.
    if (rowBoundary < 0 && columnBoundary < 0)
        SetCursorById(32512);
    return handled;
}

// Without a track every hint is ignored. Playback hints go straight to the base class, since they
// come often and do not move the combo box.
void CMidiControllersView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    if (!m_pTrack)
        return;
    switch (hint) {
    case hintPlayHighlight:
    case hintPlayTime: CMidiViewBase::OnUpdate(sender, hint, hintObject); return;
    case midiHintTrackRemoving:
        // The callback drops the track and the rows, which makes DrawContent return at once
        // instead of using measures of a removed track. A false result ends the update here;
        // otherwise the base class handles it too.
        if (!FollowTrackRemoval(*this, hintObject, [this] {
                m_pTrack = nullptr;
                rows.clear();
            }))
            return;
        break;
    case midiHintTrackRemoved:
    // Insertion or removal of a track can change the title of the one shown, so only the title is
    // renewed.
    case midiHintTrackInserted: UpdateTitle(); return;
    default: break;
    }
    if (controllerCombo)
        controllerCombo->PlaceAt(leftWidth, headerHeight);
    CMidiViewBase::OnUpdate(sender, hint, hintObject);
}

} // namespace jx
