// The rows of the channel events: channel or voice, controller values,
// program, pitch bend, pressures and the key of a key pressure.
#include "CMidi.h"
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiInstrumentRef.h"
#include "CMidiListParams.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "Items/CMidiChunk.h"
#include "MidiParamTexts.h"
#include "MidiScoreEdits.h"
#include "Operations/CEditTransaction.h"
#include "Tables/TListedInstrument.h"

namespace jx {

namespace {

CString FormatNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The value of a bounded parameter of the column, or null for another
// column or kind of parameter.
const CMidiNumericParam* ColumnValue(const CMidiParam& param, int column)
{
    // The column is tested before the cast, and null also comes back when the column fits but the
    // parameter is not numeric. Callers take null as "not my row" and hand the parameter to their
    // base class.
    return param.GetColumn() == column ? dynamic_cast<const CMidiNumericParam*>(&param) : nullptr;
}

} // namespace

// ---- Every channel event: row 1 ----------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiEvent::CreateParam(int index)
{
    if (index != midiParamChannel)
        return CMidiTrackEvent::CreateParam(index);
    // An event outside a track counts as having no staff, so the parameter's last argument is true
    // only when a track exists and has a staff.
    const CMidiTrack* track = GetTrack();
    return std::make_unique<CMidiChannelParam>(this, midiParamChannel, GetChannel(),
                                               track && track->GetStaff() != nullptr);
}

// Handles the channel row only and passes all other rows to CMidiTrackEvent. The same number is
// stored as a voice or as a channel, depending on whether the score stands behind the event. True
// is returned even when the number is the old one.
bool CMidiEvent::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* channel = ColumnValue(param, midiParamChannel);
    if (!channel)
        return CMidiTrackEvent::ApplyParam(transaction, param);
    if (GetScorePartner() || HasScorePartnerItem(*this)) {
        // The score renders the event anew: its measure is taken first.
        CMidiMeasure* measure = GetMeasure();
        transaction.Begin(kIdsStepVoice);
        // The remainder keeps the voice within the four voices 0 to 3: a value of 5 becomes voice
        // 1.
        SetVoice(transaction, channel->GetValue() % 4);
        // Works on the measure fetched before SetVoice and only after the voice has changed. An
        // event outside a measure skips this.
        if (measure)
            measure->NormalizeScoreVoices(transaction);
        transaction.End();
    } else {
        transaction.Begin(kIdsStepMidiChannel);
        // Here the value counts as one of sixteen channels, 0 to 15, so 16 wraps to 0.
        ChangeChannel(transaction, channel->GetValue() % 16);
        transaction.End();
    }
    return true;
}

CString CMidiEvent::GetParamText(int index, int mode) const
{
    // Channels are stored from 0 and shown from 1: a stored 9 reads "10".
    if (index == midiParamChannel)
        return FormatNumber(GetChannel() + 1);
    return CMidiTrackEvent::GetParamText(index, mode);
}

// Opens no undo step of its own; ApplyParam calls it between Begin and End.
void CMidiEvent::SetVoice(CEditTransaction& transaction, int voice)
{
    SetScorePartnerVoice(*this, transaction, voice);
}

// ---- Controller -------------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiControlEvent::CreateParam(int index)
{
    if (index == midiParamP1)
        return std::make_unique<CMidiNumericBoundParam>(this, index, GetValue7(), 0, 127);
    // The second value row exists only for controllers with a fourteen-bit value. For the others
    // the index falls through to CMidiEvent like any row this class does not know.
    if (index == midiParamP2 && HasFourteenBitValue())
        return std::make_unique<CMidiNumericBoundParam>(this, index, GetFineValue(), 0, 127);
    return CMidiEvent::CreateParam(index);
}

// Edits one half of the controller value and leaves the other half as it was. A parameter has a
// single column, so at most one of coarse and fine is set; with neither, the row belongs to
// CMidiEvent.
bool CMidiControlEvent::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* coarse = ColumnValue(param, midiParamP1);
    const CMidiNumericParam* fine = HasFourteenBitValue() ? ColumnValue(param, midiParamP2) : nullptr;
    if (!coarse && !fine)
        return CMidiEvent::ApplyParam(transaction, param);
    // The fine branch is reached only when coarse is null, and the test above has then made sure
    // that fine is not. The mask keeps the seven bits of one half.
    int value = coarse ? coarse->GetValue() & 127 : fine->GetValue() & 127;
    // Joins the new half with the stored other half. With m_nValue 8197 (coarse 64, fine 5), a
    // coarse 65 gives 65 * 128 + 5 = 8325, and a fine 10 gives 8192 + 10 = 8202. A controller
    // without a fourteen-bit value skips this and keeps the plain seven bits.
    if (HasFourteenBitValue())
        value = coarse ? value << 7 | (m_nValue & 127) : (m_nValue & ~127) | value;
    transaction.Begin(kIdsStepControllerValue);
    ChangeController(transaction, m_nController, value);
    transaction.End();
    return true;
}

CString CMidiControlEvent::GetParamName(int index) const
{
    // The first row is named as the upper half only if there is a lower half to go with it.
    if (index == midiParamP1)
        return LoadParamText(HasFourteenBitValue() ? kIdsParamMsb : kIdsParamControllerValue);
    if (index == midiParamP2 && HasFourteenBitValue())
        return LoadParamText(kIdsParamLsb);
    return CMidiEvent::GetParamName(index);
}

CString CMidiControlEvent::GetParamText(int index, int mode) const
{
    if (index == midiParamStatus)
        return GetControllerName(m_nController);
    if (index == midiParamP1)
        return FormatNumber(GetValue7());
    if (index == midiParamP2 && HasFourteenBitValue())
        return FormatNumber(GetFineValue());
    return CMidiEvent::GetParamText(index, mode);
}

// ---- Program change --------------------------------------------------------------------------------

namespace {

// A change that stands for its instrument in a document with a score
// offers neither channel nor time.
bool StandsForScoreInstrument(const CMidiProgramChange& change)
{
    // A change outside a document counts as not standing for a score instrument, so it keeps its
    // channel and time rows.
    const CMidi* midi = change.GetMidi();
    return change.FollowsInstrument() && midi && midi->GetScore();
}

} // namespace

std::unique_ptr<CMidiParam> CMidiProgramChange::CreateParam(int index)
{
    if (index == midiParamP1)
        return std::make_unique<CMidiInstrumentParam>(this, index, GetProgram());
    // Null means that the row has no parameter. The instrument row is answered above this test, so
    // the program stays editable even when channel and time do not.
    if ((index == midiParamChannel || index == midiParamTime) && StandsForScoreInstrument(*this))
        return nullptr;
    return CMidiEvent::CreateParam(index);
}

// Changes the program along one of three routes, tried in order: the instrument the event follows,
// the score item behind the event, and last the event itself through the edit operations.
bool CMidiProgramChange::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* program = ColumnValue(param, midiParamP1);
    if (!program)
        return CMidiEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepInstrument);
    const int value = program->GetValue() & 127;
    // An unchanged program takes none of the routes, but the step is still opened and closed and
    // the result is still true.
    if (value != GetProgram()) {
        // An event that follows an instrument changes it through the instrument, not directly. If
        // it follows one but GetInstrument gives null, the later routes are tried, and the last
        // one receives the flag as well.
        if (m_bFollowsInstrument && GetInstrument())
            CMidiInstrumentRef(*GetInstrument()).ChangeProgram(transaction, value);
        else if (auto* item = dynamic_cast<CProgramChangeChunk*>(GetScorePartner()))
            item->SetProgram(transaction, value);
        else
            GetMidiEditOperations().ChangeProgram(transaction, *this, value, m_bFollowsInstrument);
    }
    transaction.End();
    return true;
}

CString CMidiProgramChange::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamInstrument) : CMidiEvent::GetParamName(index);
}

CString CMidiProgramChange::GetParamText(int index, int mode) const
{
    // Shows the description, while the parameter made by CreateParam holds the bare program
    // number.
    return index == midiParamP1 ? GetDescription() : CMidiEvent::GetParamText(index, mode);
}

// ---- Pitch bend -----------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiPitchBend::CreateParam(int index)
{
    // The bend is signed with its centre at 0, so the fourteen-bit range runs from -8192 to 8191
    // and not from 0 to 16383.
    if (index == midiParamP1)
        return std::make_unique<CMidiNumericBoundParam>(this, index, m_nBend, -8192, 8191);
    return CMidiEvent::CreateParam(index);
}

bool CMidiPitchBend::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* bend = ColumnValue(param, midiParamP1);
    if (!bend)
        return CMidiEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepPitchBend);
    // The value is passed on as it is, without the mask the controller and program rows use: a
    // mask of 127 would destroy negative and large bends.
    ChangeBend(transaction, bend->GetValue());
    transaction.End();
    return true;
}

CString CMidiPitchBend::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamPitchBend) : CMidiEvent::GetParamName(index);
}

CString CMidiPitchBend::GetParamText(int index, int mode) const
{
    return index == midiParamP1 ? FormatNumber(m_nBend) : CMidiEvent::GetParamText(index, mode);
}

// ---- Channel pressure ---------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiChannelPressure::CreateParam(int index)
{
    // Key pressure events come here too for this row, since CMidiKeyPressure passes on all but its
    // pitch row.
    if (index == midiParamP1)
        return std::make_unique<CMidiNumericBoundParam>(this, index, m_nPressure, 0, 127);
    return CMidiEvent::CreateParam(index);
}

bool CMidiChannelPressure::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* pressure = ColumnValue(param, midiParamP1);
    if (!pressure)
        return CMidiEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepChannelPressure);
    ChangePressure(transaction, pressure->GetValue());
    transaction.End();
    return true;
}

CString CMidiChannelPressure::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamPressure) : CMidiEvent::GetParamName(index);
}

CString CMidiChannelPressure::GetParamText(int index, int mode) const
{
    return index == midiParamP1 ? FormatNumber(m_nPressure) : CMidiEvent::GetParamText(index, mode);
}

// ---- Key pressure ---------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiKeyPressure::CreateParam(int index)
{
    // The key gets a pitch parameter, not a plain number, to match the pitch name that
    // GetParamText shows. Pressure, channel and the rest come from CMidiChannelPressure.
    if (index == midiParamPitch)
        return std::make_unique<CMidiPitchParam>(this, index, m_nKey);
    return CMidiChannelPressure::CreateParam(index);
}

// Takes only the key. A change to the pressure of this event goes through CMidiChannelPressure and
// is therefore recorded under the channel pressure step name.
bool CMidiKeyPressure::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* key = ColumnValue(param, midiParamPitch);
    if (!key)
        return CMidiChannelPressure::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepKeyPressure);
    ChangeKey(transaction, key->GetValue());
    transaction.End();
    return true;
}

CString CMidiKeyPressure::GetParamText(int index, int mode) const
{
    return index == midiParamPitch ? FormatMidiPitch(m_nKey) : CMidiChannelPressure::GetParamText(index, mode);
}

} // namespace jx
