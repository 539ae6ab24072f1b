/*
 * Shows one track of a part as a piano roll, with time running across and one row per key. SetPart
 * picks a track and hands it to SetTrack, which updates title and frame, then zooms and scrolls to
 * the track's pitch range. RebuildRects turns the measures into one row of rectangles with note
 * boxes and a parallel lane of program change markers. These rectangles refer to model events and
 * the hover pointers refer to rectangles, so both are dropped before a rebuild or the view's end.
 * OnUpdate follows the removal and insertion of tracks.
 */
#include "CMidiPianoRoll.h"

#include "CMidiFrame.h"

#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiInstrumentRef.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiOutputRouter.h"
#include "MidiEventEdits.h"
#include "MidiHints.h"
#include "MidiTrackSteps.h"
#include "Operations/CEditTransaction.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <memory>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiPianoRoll, CMidiViewBase)

namespace {

// View range for a track without a pitch range: 26 rows, with key 72 near the top.
constexpr int kDefaultKeys = 26;
constexpr int kDefaultTopKey = 72;

} // namespace

CMidiPianoRoll::CMidiPianoRoll()
{
    leftWidth = 100;
    // Copies the width just set, so it has to follow that assignment.
    m_nInsetX = leftWidth;
    zoomX = 0.25;
    zoomY = 0.1;
    minZoomY = 0.02;
    // Key names stay inside a key of the default zoom.
    maxRowFontPoints = 9;
}

CMidiPianoRoll::~CMidiPianoRoll()
{
    // Withdraws the view as record target while its address is still valid.
    if (auto* document = dynamic_cast<CMelvane4Doc*>(m_pDocument))
        document->ClearRecordTarget(this);
    hoverRect = nullptr;
    prevHoverRect = nullptr;
    // The rectangles unregister from their events while the view is still whole.
    programChangeLane.clear();
    rows.clear();
}

bool CMidiPianoRoll::IsBlackKey(int key)
{
    // The second modulo handles negative keys, for which % gives a negative remainder: -2 becomes
    // 10 and counts as black.
    switch (((key % 12) + 12) % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10: return true;
    default: return false;
    }
}

int CMidiPianoRoll::GetRowEnd() const
{
    return m_pTrack ? kKeyCount : 0;
}

CMidiMeasure* CMidiPianoRoll::GetRowObject(CMidiSystem* system, int /*row*/) const
{
    // The row is ignored because all key rows show the same track and thus share its measure.
    return TrackMeasureIn(GetPart(), m_pTrack, system);
}

CString CMidiPianoRoll::GetToolTipText(CMidiRect* rect) const
{
    CMidiTrackEvent* event = rect ? rect->GetObject() : nullptr;
    return event ? event->GetDescription() : CString();
}

CRect CMidiPianoRoll::NoteBox(int start, int duration, int key, int velocity) const
{
    // The height grows with the velocity: 127 gives 256 units, 64 gives 129. The box reaches half
    // of that, rounded down, above and below the key's centre, so 64 units each way for velocity
    // 64, unless minNoteHalfHeight is larger. Higher keys get smaller y values and lie further up.
    const int height = static_cast<int>(velocity * 256.0 / 127);
    const int half = std::max(height, 2 * minNoteHalfHeight) / 2;
    return CRect(start, kKeyCentre - half - kRowUnits * key, start + duration, kKeyCentre + half - kRowUnits * key);
}

void CMidiPianoRoll::RebuildRects()
{
    // Reset before the rectangles are destroyed, as the pointers would dangle otherwise.
    hoverRect = nullptr;
    prevHoverRect = nullptr;
    rows.clear();
    programChangeLane.clear();
    CMidiPart* part = GetPart();
    if (!part || !m_pTrack)
        return;
    // One row of measure rectangles is enough for a single track; the keys differ only in the y
    // position of the note boxes.
    rows.resize(1);
    CMidiRowRects& row = rows.front();
    const int mode = displayMode;
    std::int64_t start = 0;
    for (CMidiSystem* column = part->GetFirstSystem(); column; column = column->GetNext()) {
        // A column can stand for several measures of equal length. Each repetition gets its own
        // pair of rectangles, also when the track has no measure there, so row and lane keep the
        // same number of entries.
        for (int repeat = 0; repeat < column->GetMeasureCount(); ++repeat) {
            const std::int64_t stop = start + column->GetMeasureLength();
            CMidiMeasure* measure = GetRowObject(column, 0);
            const CRect box(static_cast<int>(start), 0, static_cast<int>(stop), kKeyCount * kRowUnits);
            CMidiMeasureRect& rect = row.emplace_back(measure, this, box);
            rect.outline = 1;
            CMidiMeasureRect& lane =
                programChangeLane.emplace_back(measure, this, CRect(box.left, 0, box.right, kRowUnits));
            // Advanced before the null test, so a column without a measure still takes up its
            // time.
            start = stop;
            if (!measure)
                continue;
            // Event offsets count from the start of the column, and this is the distance to the
            // current repetition. With a column at 3840 and measures of 1920, the second box
            // starts at 5760 and the offset is 1920; an event at 2000 lands at x = 80.
            const int offset = box.left - static_cast<int>(column->GetStart());
            for (CMidiTrackEvent* event : measure->GetEvents()) {
                auto* program = event->GetStatusValue() == midiProgramChange ? dynamic_cast<CMidiProgramChange*>(event)
                                                                             : nullptr;
                if (!program)
                    continue;
                const int x = program->GetOffset(mode) - offset;
                // Negative positions belong to an earlier repetition. Positions past the box
                // belong to a later one, and the break there relies on the events being in time
                // order.
                if (x < 0)
                    continue;
                if (x >= box.Width())
                    break;
                auto marker = std::make_unique<CMidiPChRect>(program);
                // The marker has no width of its own; it marks just the point in time.
                marker->box = CRect(x, 0, x, kRowUnits);
                lane.AddItem(std::move(marker));
            }
            FillNoteRects(rect, *measure, *this, [&](const CMidiNote& note, int from, int duration) {
                return NoteBox(from, duration, note.GetPitch(), note.GetVelocity(mode));
            });
        }
    }
}

void CMidiPianoRoll::SelectInRect(const CRect& band)
{
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi)
        return;
    // The old selection goes first, even when there are no rectangles to select in.
    midi->DeselectAll(true);
    if (rows.empty())
        return;
    CMidiViewBase::SelectInRect(band);
}

// ---- Track -----------------------------------------------------------------------------------------

void CMidiPianoRoll::SetPart(CMidiPart* part)
{
    // Cleared before the base call, so that it does not meet the new part together with a track of
    // the old one.
    m_pTrack = nullptr;
    CMidiViewBase::SetPart(part);
    CMidiTrack* choice = nullptr;
    if (part && part->GetTrackCount(false) > 0) {
        // The part's initial track holds only the meta events: the first
        // track of notes comes after it.
        const bool separate = part->GetTrack(0)->IsMaster();
        if (!separate)
            choice = part->GetTrack(0);
        else if (part->GetTrackCount(false) > 1)
            choice = part->GetTrack(1);
    }
    // The choice is null for an empty part and for one that has only its master track.
    SetTrack(choice);
}

void CMidiPianoRoll::SetTrack(CMidiTrack* track)
{
    if (track == m_pTrack)
        return;
    m_pTrack = nullptr;
    // Calls the base version on purpose: the override above would choose a track itself and call
    // back into this method. m_pTrack is null meanwhile, so no track is paired with a foreign
    // part.
    if (track && track->GetPart() != GetPart())
        CMidiViewBase::SetPart(track->GetPart());
    m_pTrack = track;
    UpdateTitle();
    if (CMidiFrame* frame = GetMidiFrame())
        frame->SyncPart(this);
    if (!track)
        return;
    // Brings the lowest and highest pitch up to date before they are read; a negative lowest pitch
    // means there is no range, and the defaults stay.
    track->UpdatePitchRange();
    int keys = kDefaultKeys;
    int top = kDefaultTopKey;
    if (track->GetLowestPitch() >= 0) {
        // One row more than the range needs: keys 60 to 72 are 13 keys and get 14 rows, which
        // leaves half a row of margin at each end.
        keys = std::min(track->GetHighestPitch() - track->GetLowestPitch() + 2, kKeyCount);
        top = track->GetHighestPitch();
    }
    const CRect data = DataArea();
    // Chooses the zoom at which the wanted rows just fill the data area; an area without height
    // keeps the present zoom and avoids a division result of 0.
    const double newZoomY = data.Height() > 0 ? data.Height() / (keys * static_cast<double>(kRowUnits)) : zoomY;
    ZoomAt(zoomX, newZoomY, data.CenterPoint());
    // Scrolls to half a row above the top key: for key 72 that is 54.5 rows down from key 127. It
    // reads zoomY after ZoomAt, not newZoomY, to match the zoom in effect.
    ScrollToY(SB_THUMBTRACK, std::max(0, static_cast<int>((127 - top - 0.5) * kRowUnits * zoomY)));
    Invalidate();
}

void CMidiPianoRoll::UpdateTitle()
{
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument()))
        document->SetMidiViewTitleSuffix(*this, m_pTrack ? m_pTrack->GetTitle(false) : CString());
}

TListedInstrument* CMidiPianoRoll::GetTrackInstrument() const
{
    return m_pTrack ? m_pTrack->GetInstrument() : nullptr;
}

CMidiProgramChange* CMidiPianoRoll::FindOrInsertProgramChange(CMidi* midi, CMidiTrack* track, int voice,
                                                              CEditTransaction*& transactionOut, int tick,
                                                              int& insertedOut)
{
    // Returns the program change exactly at the tick, or inserts one. For an existing event
    // transactionOut is null and insertedOut is 0. Once the step has begun, transactionOut holds
    // the transaction, even if null is returned, and this method does not end it; that is left to
    // the caller.
    insertedOut = 0;
    if (!midi || !track)
        return nullptr;
    transactionOut = nullptr;
    // The written time is compared as well, so an event found at another time is not taken for a
    // match.
    if (auto* found = dynamic_cast<CMidiProgramChange*>(track->FindEventAt(tick, midiProgramChange, 0));
        found && found->GetWrittenTime() == tick)
        return found;
    CEditTransaction* transaction = midi->GetOperationManager();
    if (!transaction)
        return nullptr;
    transactionOut = transaction;
    // The step must be open before GetMeasureAt and the calls below, which work on the
    // transaction.
    transaction->Begin(kIdsInsertMidiEvent);
    CMidiMeasure* measure = track->GetMeasureAt(*transaction, tick, 0);
    if (!measure || !measure->GetSystem())
        return nullptr;
    TListedInstrument* instrument = nullptr;
    if (CStaff* staff = track->GetStaff()) {
        // The voice is reduced to four per staff, so voice 5 looks up voice 1.
        if (const CMidiInstrumentList* list = midi->GetInstrumentList())
            instrument = list->FindByStaffVoice(*staff, voice % 4);
    } else {
        instrument = CreateMidiInstrument(*transaction, *midi, 0, GetMidiOutputRouter().GetFirstEnabledDevice(), 0,
                                          false, false);
    }
    // Finds the program and instrument in force at the tick, so the new event starts out repeating
    // them. With program 5 at 0 and 12 at 960, a tick of 1000 gives 12; without an earlier change
    // it is 0. The loop stops at the first later event and so relies on time order.
    int program = 0;
    for (CMidiTrackEvent* event = track->GetNextEvent(nullptr); event && event->GetWrittenTime() <= tick;
         event = track->GetNextEvent(event)) {
        if (auto* change = event->GetStatusValue() == midiProgramChange ? dynamic_cast<CMidiProgramChange*>(event)
                                                                        : nullptr) {
            if (change->GetInstrument())
                instrument = change->GetInstrument();
            program = change->GetProgram();
        }
    }
    // Insert expects a position within the measure's system: tick 5000 in a system starting at
    // 3840 gives 1160.
    const int offset = static_cast<int>(tick - measure->GetSystem()->GetStart());
    CMidiProgramChange* inserted =
        CMidiProgramChange::Insert(*transaction, *measure, instrument, offset, false, program);
    if (inserted)
        insertedOut = 1;
    return inserted;
}

// ---- View ------------------------------------------------------------------------------------------

int CMidiPianoRoll::OnCreate(LPCREATESTRUCT cs)
{
    if (CMidiViewBase::OnCreate(cs) == -1)
        return -1;
    SetHeaderHeight(headerHeight);
    return 0;
}

void CMidiPianoRoll::OnInitialUpdate()
{
    CMidiViewBase::OnInitialUpdate();
    CMidiFrame* frame = GetMidiFrame();
    if (frame == nullptr)
        return;
    // The top row takes 60 % of the frame; the lane below carries the
    // horizontal scroll bar for both.
    CMidiSplitter& splitter = frame->GetSplitter();
    CRect client;
    splitter.GetClientRect(&client);
    // Integer arithmetic, multiplied first: a client height of 500 gives 300.
    splitter.SetTopRowHeight(client.Height() * 6 / 10);
    m_bHorzBarOff = true;
    ShowScrollBar(SB_HORZ, false);
}

void CMidiPianoRoll::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // Without a track, hints are ignored altogether, including those about inserted tracks.
    if (!m_pTrack)
        return;
    switch (hint) {
    case midiHintTrackRemoving:
        // The callback lets go of the track and its rectangles while the events they refer to
        // still exist. The result of FollowTrackRemoval decides whether the base class sees the
        // hint too.
        if (FollowTrackRemoval(*this, hintObject, [this] {
                m_pTrack = nullptr;
                rows.clear();
                programChangeLane.clear();
            }))
            CMidiViewBase::OnUpdate(sender, hint, hintObject);
        return;
    // The title is fetched again after tracks come or go; the base class is not told.
    case midiHintTrackRemoved:
    case midiHintTrackInserted: UpdateTitle(); return;
    default: CMidiViewBase::OnUpdate(sender, hint, hintObject); return;
    }
}

} // namespace jx
