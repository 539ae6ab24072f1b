/*
 * Copies, cuts and deletes selected events of a MIDI part or track. A copy is built in a separate
 * document through BeginCopy, CreateColumns and CopyTrackEvents, and replaces the clipboard in
 * FinishCopy at the very end, so a failed copy leaves the old one in place. The instrument and
 * track maps filled on the way link source and clipboard objects. A delete runs between
 * BeginOperation and EndOperation, which choose and close the transactions, and leaves the
 * measures it changed, sorted and without duplicates, in m_touched. A cut is a copy followed by a
 * delete.
 */
#include "CMidiEditService.h"

#include "CMidi.h"
#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiEditServiceEvents.h"
#include "MidiScoreRebuild.h"
#include "MidiEventOrder.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>

namespace jx {

// The document and instrument list a copy builds before it replaces the
// clipboard.
struct CMidiEditService::CopyTarget {
    std::unique_ptr<CMidi> midi;
    CMidiPart* part = nullptr;
};

namespace {

CMidiEditService*& AppService()
{
    // Null until a service is set. The pointer is not owned, so it must be cleared or replaced
    // before the service is destroyed.
    static CMidiEditService* service = nullptr;
    return service;
}

} // namespace

CMidiEditService* GetAppMidiEditService()
{
    return AppService();
}

void SetAppMidiEditService(CMidiEditService* service)
{
    AppService() = service;
}

CMidiEditService::CMidiEditService() = default;
CMidiEditService::~CMidiEditService() = default;

bool CMidiEditService::IsEmpty() const
{
    return !m_pClipboard || m_pClipboard->GetPartCount() == 0 || m_pClipboard->GetPart(0)->GetSystemCount() == 0;
}

// ---- Copy --------------------------------------------------------------------------------------

std::unique_ptr<CMidiEditService::CopyTarget> CMidiEditService::BeginCopy(CMidi& source, CMidiPart& sourcePart)
{
    auto copy = std::make_unique<CopyTarget>();
    copy->midi = std::make_unique<CMidi>();
    copy->midi->SetDivision(source.GetDivision());
    auto list = std::make_unique<CMidiInstrumentList>(nullptr);
    m_instrumentMap.clear();
    if (CMidiInstrumentList* sourceList = source.GetInstrumentList()) {
        for (std::size_t k = 0; k < sourceList->GetCount(); ++k) {
            TListedInstrument& instrument = sourceList->GetAt(k);
            // Instruments that no event uses stay out. The map leads from a source instrument to
            // its clone, and CopyEvent needs it to redirect the copied events.
            if (instrument.eventUses > 0)
                m_instrumentMap[&instrument] = &list->Add(instrument.Clone());
        }
    }
    copy->midi->SetOwnInstrumentList(std::move(list));
    copy->part = copy->midi->InsertNewPart(0);
    copy->part->SetId(sourcePart.GetId());
    if (CMidiTrack* master = copy->part->GetFirstTrack(); master && sourcePart.GetFirstTrack())
        master->SetId(sourcePart.GetFirstTrack()->GetId());
    m_trackMap.clear();
    // This map runs the other way, from clipboard track to source track. The first tracks are
    // paired here, and the callers add the others.
    m_trackMap[copy->part->GetFirstTrack()] = sourcePart.GetFirstTrack();
    return copy;
}

void CMidiEditService::CreateColumns(CopyTarget& copy, CMidiPart& sourcePart, int first, int last)
{
    // The tracks must already be in the copy and in m_trackMap, since measures are looked up by
    // track. A column is appended even if its source is missing, so clipboard column k stays
    // matched with source column first + k.
    for (int column = first; column <= last; ++column) {
        const CMidiSystem* source = sourcePart.GetSystem(column);
        CMidiSystem* system = copy.part->AppendSystem(true);
        if (!source || !system)
            continue;
        system->SetMeter(source->GetTimeSignature());
        for (int t = 0; t < copy.part->GetTrackCount(false); ++t) {
            CMidiTrack* clipTrack = copy.part->GetTrack(t);
            CMidiMeasure* measure = system->GetTrackMeasure(*clipTrack);
            const CMidiTrack* sourceTrack = m_trackMap[clipTrack];
            const CMidiMeasure* sourceMeasure = sourceTrack ? source->GetTrackMeasure(*sourceTrack) : nullptr;
            if (measure)
                measure->SetId(sourceMeasure ? sourceMeasure->GetId() : 0);
        }
    }
}

bool CMidiEditService::CopyTrackEvents(CMidiTrack& clipTrack, CMidiTrack& sourceTrack, int first,
                                       int last)
{
    // Both sides walk in step: the clipboard's first measure matches source column first, so
    // CreateColumns must have run.
    CMidiMeasure* source = sourceTrack.GetMeasure(first);
    CMidiMeasure* target = clipTrack.GetFirstMeasure();
    bool copied = false;
    for (int column = first; column <= last && source && target; ++column) {
        for (const CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(source->GetEvents().begin(),
                                                                           source->GetEvents().end())) {
            if (event->IsSelected() && !IsNeverCopied(*event)) {
                CopyEvent(clipTrack, *target, *event);
                copied = true;
            }
        }
        source = source->GetNext();
        target = target->GetNext();
    }
    return copied;
}

void CMidiEditService::CopyEvent(CMidiTrack& clipTrack, CMidiMeasure& clipMeasure,
                                 const CMidiTrackEvent& event)
{
    CMidiTrackEvent* clone = event.Clone();
    if (!clone)
        return;
    clone->Deselect();
    MapEventInstrument(*clone, m_instrumentMap, true);
    clipMeasure.AddEvent(clone);
    // The clone's length comes from the source note's tie chain, not from the one note, so a note
    // held over a barline keeps its full length.
    if (auto* note = dynamic_cast<CMidiNote*>(clone))
        clipTrack.SetNoteLength(note, ChainLength(dynamic_cast<const CMidiNote&>(event)));
}

void CMidiEditService::FinishCopy(std::unique_ptr<CopyTarget> copy)
{
    // The old clipboard document is freed here. The move comes first because ComputeRange reads
    // the new one.
    m_pClipboard = std::move(copy->midi);
    ComputeRange();
}

void CMidiEditService::ComputeRange()
{
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t end = -1;
    CMidiPart* part = m_pClipboard->GetPartCount() > 0 ? m_pClipboard->GetPart(0) : nullptr;
    for (int t = 0; part && t < part->GetTrackCount(false); ++t) {
        for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
            for (CMidiTrackEvent* event : m->GetEvents()) {
                if (IsNeverCopied(*event))
                    continue;
                const std::int64_t tick = event->GetTime();
                first = first < 0 ? tick : std::min(first, tick);
                last = std::max(last, tick);
                std::int64_t eventEnd = tick;
                if (auto* note = dynamic_cast<CMidiNote*>(event))
                    eventEnd += ChainLength(*note);
                end = std::max(end, eventEnd);
            }
        }
    }
    // Length runs from the first to the last event start, extent to the latest note end. Notes at
    // 480 lasting 960 and at 960 lasting 240 give start 480, length 480 and extent 1440 - 480 =
    // 960.
    m_nClipboardStart = first < 0 ? 0 : static_cast<int>(first);
    m_nClipboardLength = first < 0 ? 0 : static_cast<int>(last - first);
    m_nClipboardExtent = first < 0 ? 0 : static_cast<int>(end - first);
}

bool CMidiEditService::CopyPart(CMidiPart& part)
{
    CMidi* source = part.GetMidi();
    if (!source)
        return false;
    // The copy works from the saved selection, taken now from the events'
    // own flags: a measure flagged by a range selection counts only with a
    // selected event in it, so a range over no events copies nothing and
    // the clipboard's first track is the first that gives it events.
    part.SaveSelectionAll(true);
    const int columns = part.GetSystemCount();
    int lowest = -1;
    int highest = -1;
    int first = -1;
    int last = -1;
    for (int column = 0; column < columns; ++column) {
        int low = 0;
        int high = -1;
        if (!part.GetSystem(column)->GetSavedSelectionRange(low, high))
            continue;
        first = first < 0 ? column : first;
        last = column;
        lowest = lowest < 0 ? low : std::min(lowest, low);
        highest = std::max(highest, high);
    }
    if (first < 0)
        return false;

    std::unique_ptr<CopyTarget> copy = BeginCopy(*source, part);
    // Tracks between the lowest and highest are taken even without a selection, so the spacing of
    // the copied tracks is kept. The master is skipped because BeginCopy has already made its
    // counterpart.
    for (int t = lowest; t <= highest; ++t) {
        CMidiTrack* sourceTrack = part.GetTrack(t);
        if (sourceTrack->IsMaster())
            continue;
        auto* clipTrack = new CMidiTrack(sourceTrack->GetId(), false);
        copy->part->AppendTrack(clipTrack);
        m_trackMap[clipTrack] = sourceTrack;
    }
    CreateColumns(*copy, part, first, last);
    for (int t = 0; t < copy->part->GetTrackCount(false); ++t) {
        CMidiTrack* clipTrack = copy->part->GetTrack(t);
        if (CMidiTrack* sourceTrack = m_trackMap[clipTrack])
            CopyTrackEvents(*clipTrack, *sourceTrack, first, last);
    }
    // A selection that reaches the master track still pastes its tracks
    // from the first track that holds notes and controllers, never onto
    // the master track.
    m_nFirstTrack = copy->part->GetTrackCount(false) > 1 ? m_trackMap[copy->part->GetTrack(1)]->GetIndex() : lowest;
    FinishCopy(std::move(copy));
    return true;
}

bool CMidiEditService::CopyTrack(CMidiTrack& track)
{
    CMidiPart* part = track.GetPart();
    CMidi* source = part ? part->GetMidi() : nullptr;
    if (!source)
        return false;
    track.SaveSelectionAll(true);
    int first = 0;
    CMidiMeasure* m = track.GetFirstMeasure();
    // Counts the measures up to the first one with a saved selection; a track without one ends the
    // copy below.
    while (m && !m->HasSavedSelection()) {
        m = m->GetNext();
        ++first;
    }
    if (!m)
        return false;
    int last = track.GetMeasureCount() - 1;
    // Stops at first at the latest, so the range holds at least one measure.
    for (CMidiMeasure* back = track.GetLastMeasure(); back && last > first && !back->HasSavedSelection();
         back = back->GetPrev())
        --last;

    std::unique_ptr<CopyTarget> copy = BeginCopy(*source, *part);
    CMidiTrack* clipTrack = copy->part->GetFirstTrack();
    // The master copies into the first track BeginCopy made; another track gets its own after it,
    // and the clipboard's first track then receives no events.
    if (!track.IsMaster()) {
        clipTrack = new CMidiTrack(track.GetId(), false);
        copy->part->AppendTrack(clipTrack);
    }
    m_trackMap[clipTrack] = &track;
    CreateColumns(*copy, *part, first, last);
    // With no event copied, the new document is dropped, and the clipboard and its first track
    // index stay as they were.
    if (!CopyTrackEvents(*clipTrack, track, first, last))
        return false;
    m_nFirstTrack = track.GetIndex();
    FinishCopy(std::move(copy));
    return true;
}

// ---- Transactions ------------------------------------------------------------------------------

bool CMidiEditService::BeginOperation(CMidiPart& part, unsigned text)
{
    CMidi* midi = part.GetMidi();
    // Without an operation manager nothing is opened, so a false result must not be followed by
    // EndOperation.
    m_pStep = midi ? midi->GetOperationManager() : nullptr;
    if (!m_pStep)
        return false;
    m_pStep->Begin(text);
    // m_pNotes is the transaction for deleting note chains and m_pStep the one for other recorded
    // deletions; they are the same unless the local one below takes over.
    m_pNotes = m_pStep;
    if (part.GetScorePart()) {
        // Notes of a score-linked part change without records: the caller
        // rebuilds the score measures behind them inside its step.
        CScoreDocumentCore* document = m_pStep->GetDocument();
        m_pLocal = std::make_unique<CEditTransaction>(document, nullptr, document ? document->GetIdCounter() : nullptr);
        m_pLocal->Begin(0);
        m_pNotes = m_pLocal.get();
    }
    return true;
}

void CMidiEditService::EndOperation(bool success)
{
    // The local transaction closes before the outer step it was opened in, with the same outcome.
    if (m_pLocal) {
        if (success)
            m_pLocal->End();
        else
            m_pLocal->Cancel();
        m_pLocal.reset();
    }
    if (m_pStep) {
        if (success)
            m_pStep->End();
        else
            m_pStep->Cancel();
    }
    m_pStep = nullptr;
    m_pNotes = nullptr;
}

// ---- Cut and delete ----------------------------------------------------------------------------

bool CMidiEditService::DeleteTrackEvents(CMidiTrack& track)
{
    for (CMidiMeasure* m = track.GetFirstMeasure(); m; m = m->GetNext()) {
        // The events are gathered first because deleting changes the measure's list. Note-offs and
        // later notes of a tie chain are left out: they go with their note or chain head, and a
        // gathered pointer to them would dangle.
        std::vector<CMidiTrackEvent*> events;
        for (CMidiTrackEvent* event : m->GetEvents()) {
            const auto* note = dynamic_cast<const CMidiNote*>(event);
            if (event->GetStatusValue() != midiNoteOff && !(note && note->GetTiedFrom()))
                events.push_back(event);
        }
        bool deleted = false;
        for (CMidiTrackEvent* event : events) {
            // The end of the track stays even when selected, as does a program change that follows
            // its instrument.
            if (!event->IsSelected() || dynamic_cast<CMidiMetaEOT*>(event))
                continue;
            if (auto* change = dynamic_cast<CMidiProgramChange*>(event); change && change->FollowsInstrument())
                continue;
            // Generated events leave the measure directly, without passing through either
            // transaction.
            if (event->GetGenerator())
                m->RemoveEvent(event, true);
            else if (auto* note = dynamic_cast<CMidiNote*>(event)) {
                // A chain's later measures lose their part of it too.
                if (note->GetTiedTo())
                    CollectChainMeasures(*note, m_touched);
                // The chain's measures were collected before this, as the ties that lead to them
                // are gone afterwards.
                DeleteNoteChain(*m_pNotes, *note);
            }
            else
                GetMidiEditOperations().DeleteEvent(*m_pStep, *event);
            deleted = true;
        }
        if (deleted)
            m_touched.push_back(m);
    }
    return true;
}

void CMidiEditService::SortTouched()
{
    // std::unique drops equal neighbours, so sorting comes first. Duplicates arise when a chain
    // has entered a measure that the loop enters again.
    std::sort(m_touched.begin(), m_touched.end(), MeasureLess);
    m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
}

bool CMidiEditService::DeletePartSelection(CMidiPart& part)
{
    // Cleared before the operation can fail, so no measures of an earlier delete remain.
    m_touched.clear();
    if (!BeginOperation(part, kIdsMidiCut))
        return false;
    bool done = true;
    for (int t = 0; done && t < part.GetTrackCount(false); ++t)
        done = DeleteTrackEvents(*part.GetTrack(t));
    SortTouched();
    EndOperation(done);
    return done;
}

bool CMidiEditService::DeleteTrackSelection(CMidiTrack& track)
{
    m_touched.clear();
    CMidiPart* part = track.GetPart();
    if (!part || !BeginOperation(*part, kIdsMidiCut))
        return false;
    const bool done = DeleteTrackEvents(track);
    SortTouched();
    EndOperation(done);
    return done;
}

bool CMidiEditService::CutPart(CMidiPart& part)
{
    if (!CopyPart(part))
        return false;
    return DeletePartSelection(part);
}

bool CMidiEditService::CutTrack(CMidiTrack& track)
{
    // The copy comes first, as the delete destroys the events it reads; if nothing was copied,
    // nothing is deleted.
    if (!CopyTrack(track))
        return false;
    return DeleteTrackSelection(track);
}

} // namespace jx
