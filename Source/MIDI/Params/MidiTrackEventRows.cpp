// The rows every event shares: status, channel caption, time; and the end
// event of a note, whose row edits the note.
#include "CMidiDurationEvent.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiTimeParam.h"
#include "MidiParamTexts.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

// Among the shared rows only the time can be edited, and only while the event is in a measure.
// Null means the row has no parameter.
std::unique_ptr<CMidiParam> CMidiTrackEvent::CreateParam(int index)
{
    if (index != midiParamTime || !m_pMeasure)
        return nullptr;
    return std::make_unique<CMidiTimeParam>(this, midiParamTime, static_cast<int>(GetWrittenTime()));
}

// False tells the caller that the parameter was not handled; in that case no undo step has been
// opened.
bool CMidiTrackEvent::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    auto* time = dynamic_cast<CMidiTimeParam*>(&param);
    if (param.GetColumn() != midiParamTime || !time || !m_pMeasure)
        return false;
    // Asked before ChangeTime, so the answer belongs to the measure the event had before the move.
    const bool scoreMeasure = m_pMeasure->GetScorePartner() != nullptr;
    transaction.Begin(kIdsStepNoteStart);
    ChangeTime(transaction, time->GetValue());
    if (!scoreMeasure)
        UpdateInstrument(transaction);
    transaction.End();
    return true;
}

CString CMidiTrackEvent::GetParamName(int index) const
{
    switch (index) {
    case midiParamStatus: return LoadParamText(kIdsParamStatus);
    case midiParamChannel:
        return LoadParamText(m_pMeasure && m_pMeasure->GetScorePartner() ? kIdsParamVoice : kIdsParamChannel);
    case midiParamTime: return LoadParamText(kIdsParamTime);
    case midiParamDuration: return LoadParamText(kIdsParamDuration);
    case midiParamPitch: return LoadParamText(kIdsParamPitch);
    case midiParamP1:
    case midiParamP2:
    case midiParamP3:
    case midiParamP4:
    // The caption ids run in step with the columns, which must stay consecutive: midiParamP3 gives
    // 20712 + 2 = 20714.
    case midiParamP5: return LoadParamText(kIdsParamP1 + static_cast<UINT>(index - midiParamP1));
    default: return CString();
    }
}

CString CMidiTrackEvent::GetParamText(int index, int mode) const
{
    if (index == midiParamStatus)
        return GetMidiStatusName(m_nStatus);
    if (index == midiParamTime && m_pMeasure) {
        CMidiTimeParam time(const_cast<CMidiTrackEvent*>(this));
        time.SetTimeBasis(mode);
        time.Reload();
        return time.GetText();
    }
    return CString();
}

// A note's end has no length of its own to edit. A new end time is turned into a duration for the
// whole tie chain, and any other column goes to the chain's first note unchanged.
bool CMidiDurationEndEvent::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    auto* start = dynamic_cast<CMidiNote*>(GetStart());
    if (!start)
        return false;
    CMidiNote* first = start->GetFirstTied();
    auto* time = dynamic_cast<CMidiTimeParam*>(&param);
    if (param.GetColumn() != midiParamTime || !time)
        return first->ApplyParam(transaction, param);
    // The new end less the note's start in the parameter's mode is the
    // chain's new length.
    const int mode = time->GetTimeBasis() == 1 ? 1 : 0;
    // Mode 0 needs the first note's measure, so the edit is refused before the start time is asked
    // for.
    if (mode == 0 && !first->GetMeasure())
        return false;
    // A start at 720 and a new end at 960 give a length of 240. An end placed before the start
    // gives 0, not a negative length.
    const std::int64_t length = std::max<std::int64_t>(time->GetValue() - first->GetTime(mode), 0);
    CMidiDurationParam duration(first, midiParamDuration);
    duration.SetTimeBasis(time->GetTimeBasis());
    // The length is worked out in 64 bits and capped before the cast, which could otherwise wrap
    // to a negative number.
    duration.SetValue(static_cast<int>(std::min<std::int64_t>(length, INT32_MAX)));
    // Going through the note's own ApplyParam gives this edit the same undo step and instrument
    // update as an edit of the duration row.
    return first->ApplyParam(transaction, duration);
}

} // namespace jx
