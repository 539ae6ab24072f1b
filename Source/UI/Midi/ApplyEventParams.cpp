#include "ApplyEventParams.h"

#include "CMidi.h"
#include "CMidiDurationEvent.h"
#include "CMidiNote.h"
#include "CMidiParam.h"
#include "CMidiTrackEvent.h"
#include "CWnd.h"
#include "Convert/MidiScoreRebuild.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

namespace {

constexpr unsigned kIdsStepMoveNote = 44154;

// The event whose values a row edits: a note's end edits the note.
CMidiTrackEvent* EditedEvent(CMidiTrackEvent* event)
{
    if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event))
        if (CMidiDurationEvent* start = end->GetStart())
            return start;
    return event;
}

// A note's channel (voice), pitch and velocity reach its score note
// directly; only its time and length need the score measures rebuilt.
bool NeedsScoreRebuild(int column)
{
    return column != midiParamChannel && column != midiParamPitch && column != midiParamP1;
}

} // namespace

bool ApplyEventParams(CMidiTrackEvent* event, const std::vector<CMidiParam*>& params,
                      const std::vector<CWnd*>& editors)
{
    CMidi* midi = event ? event->GetMidi() : nullptr;
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    CScoreDocumentCore* document = midi ? midi->GetDocument() : nullptr;
    if (!transaction || !document)
        return false;
    auto* note = dynamic_cast<CMidiNote*>(EditedEvent(event));
    const bool scoreNote = note && midi->GetScore();
    const std::size_t count =
        std::min<std::size_t>({params.size(), static_cast<std::size_t>(event->GetParamCount()), 10});
    // A control whose text cannot be taken leaves the parameter's value.
    for (std::size_t i = 0; i < count; ++i)
        if (params[i] && i < editors.size() && editors[i])
            params[i]->ReadFromEditor(*editors[i]);
    if (!scoreNote) {
        bool changed = false;
        for (std::size_t i = 0; i < count; ++i)
            if (params[i] && params[i]->Apply(*transaction))
                changed = true;
        midi->AllocateChannels();
        return changed;
    }

    // A score-linked note: one step takes all of it back, in MIDI and in the
    // score. Voice, pitch and velocity go to the score note first, recorded;
    // time and length change the MIDI note directly, unrecorded, and the
    // score measures rebuilt from it carry the change into the step. (The
    // score renders the note anew on each change: a parameter finds it again
    // by its id, the event pointer given may be gone.)
    std::vector<CMidiMeasure*> measures;
    CollectChainMeasures(*note, measures);
    transaction->Begin(kIdsStepMoveNote);
    bool changed = false;
    CMidiParam* last = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        if (params[i] && !NeedsScoreRebuild(static_cast<int>(i))) {
            changed = params[i]->Apply(*transaction) || changed;
            last = params[i];
        }
    }
    bool rebuild = false;
    {
        CEditTransaction direct(document, nullptr, document->GetIdCounter());
        direct.Begin(kIdsStepMoveNote);
        for (std::size_t i = 0; i < count; ++i) {
            if (params[i] && NeedsScoreRebuild(static_cast<int>(i))) {
                rebuild = params[i]->Apply(direct) || rebuild;
                last = params[i];
            }
        }
        direct.End();
    }
    auto* edited = last ? dynamic_cast<CMidiNote*>(EditedEvent(last->FindEventAgain())) : nullptr;
    if (rebuild && edited) {
        CollectChainMeasures(*edited, measures);
        RebuildScoreMeasures(measures, *transaction);
    }
    transaction->End();
    midi->AllocateChannels();
    return changed || rebuild;
}

} // namespace jx
