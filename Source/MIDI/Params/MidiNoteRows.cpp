// The rows of a note: the tie chain's duration, the pitch and the velocity
// (shown as a value or a percentage by option 1283).
#include "CMidiListParams.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiTimeParam.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "MidiParamTexts.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

// The duration row starts from the length of the whole tie chain, while the pitch and velocity
// rows start from this note alone.
std::unique_ptr<CMidiParam> CMidiNote::CreateParam(int index)
{
    switch (index) {
    case midiParamDuration: return std::make_unique<CMidiDurationParam>(this, index, GetTiedLength(1));
    case midiParamPitch: return std::make_unique<CMidiPitchParam>(this, index, m_nPitch);
    case midiParamP1:
        return std::make_unique<CMidiNumericBoundParam>(this, index, m_nWrittenVelocity, 0, 127,
                                                        kOptionVelocityDisplay);
    default: return CMidiEvent::CreateParam(index);
    }
}

bool CMidiNote::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    // The column counts only for a numeric parameter. For another kind it stays -1 and the call
    // goes on to CMidiEvent, so value is not null wherever it is read below.
    const auto* value = dynamic_cast<const CMidiNumericParam*>(&param);
    const int column = value ? param.GetColumn() : -1;
    if (column == midiParamDuration) {
        // Without a measure the edit counts as handled, but nothing changes and no undo step is
        // opened.
        if (!GetMeasure())
            return true;
        const bool scoreNote = GetScorePartner() != nullptr;
        transaction.Begin(kIdsStepNoteDuration);
        // The length is set on the first note of the chain, so the row gives the same result from
        // each tied note. A negative value becomes 0.
        GetFirstTied()->SetTiedLength(transaction, std::max(value->GetValue(), 0));
        if (!scoreNote)
            UpdateInstrument(transaction);
        transaction.End();
        return true;
    }
    if (column != midiParamPitch && column != midiParamP1)
        return CMidiEvent::ApplyParam(transaction, param);
    // ChangePitchVelocity takes both values, so the one not being edited is passed as it stands.
    const int pitch = column == midiParamPitch ? value->GetValue() : m_nPitch;
    const int velocity = column == midiParamP1 ? value->GetValue() : m_nVelocity;
    transaction.Begin(column == midiParamPitch ? kIdsStepNotePitch : kIdsStepNoteVelocity);
    ChangePitchVelocity(transaction, pitch, velocity);
    transaction.End();
    return true;
}


// Moves the score note behind this event to another voice. A chord already in that voice takes the
// note in; otherwise a chord of one note changes voice as a whole, and a larger one gives the note
// up to a new chord.
void CMidiNote::SetVoice(CEditTransaction& transaction, int voice)
{
    auto* note = dynamic_cast<CNoteChunk*>(GetScorePartner());
    CStemChunk* chord = note ? note->GetChord() : nullptr;
    CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
    CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
    if (!event || !measure || voice < 0 || chord->GetVoice() == voice)
        return;
    // Only voices 0 to 3 are looked up in the event. A higher voice leaves target null and takes
    // the path for a voice without a chord.
    auto* target = voice <= 3 ? dynamic_cast<CStemChunk*>(event->GetDurationVoice(voice)) : nullptr;
    if (!target) {
        if (chord->GetNotes().size() == 1) {
            chord->SetVoice(transaction, voice);
            measure->NormalizeVoices(transaction, false, false);
            return;
        }
        // With three notes in voice 0 and nothing in voice 2, a chord with the same code is
        // inserted in voice 2. One note moves there and two stay.
        target = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, voice, chord->GetCode()));
        if (!target)
            return;
    }
    note->MoveToStem(transaction, *target);
    // This happens when a chord's only note joined a chord that was already in the target voice.
    if (chord->GetNotes().empty())
        chord->Delete(transaction, nullptr);
    measure->NormalizeVoices(transaction, false, false);
}

CString CMidiNote::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamVelocity) : CMidiEvent::GetParamName(index);
}

CString CMidiNote::GetParamText(int index, int mode) const
{
    auto* self = const_cast<CMidiNote*>(this);
    switch (index) {
    case midiParamDuration: {
        // The temporary parameter is built without a value: the basis is set first, then Reload
        // fetches the value, then the text is taken.
        CMidiDurationParam duration(self, index);
        duration.SetTimeBasis(mode);
        duration.Reload();
        return duration.GetText();
    }
    case midiParamPitch: return GetName();
    case midiParamP1:
        return CMidiNumericBoundParam(self, index, GetVelocity(mode == 1 ? 1 : 0), 0, 127, kOptionVelocityDisplay)
            .GetText();
    default: return CMidiEvent::GetParamText(index, mode);
    }
}

} // namespace jx
