// The rows of meta, text and system exclusive events: the type's name in
// the status column, and the values from row 5 on.
#include "CMidiLyricText.h"
#include "CMidiListParams.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiSysExEvent.h"
#include "CMidiSystem.h"
#include "CMidiTextParams.h"
#include "CMidiTimeSignature.h"
#include "Items/CVerticalEventChunk.h"
#include "MidiParamTexts.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// Takes a long long so that narrower integers widen without loss; a byte field prints as a number,
// not as a character.
CString FormatMetaNumber(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// The value of a numeric parameter of the column, or null.
const CMidiNumericParam* MetaColumnValue(const CMidiParam& param, int column)
{
    // Null tells the caller that the row is not its own, either because the column differs or
    // because the parameter holds text or bytes. The caller then turns to its base class.
    return param.GetColumn() == column ? dynamic_cast<const CMidiNumericParam*>(&param) : nullptr;
}

// Tempo and key and time signature events of a column the score stands
// behind keep the score's time.
bool InScoreColumn(const CMidiTrackEvent& event)
{
    // Each link may be missing. An event without a measure, or a measure without a column, counts
    // as free of the score, so its time row stays editable.
    const CMidiMeasure* measure = event.GetMeasure();
    const CMidiSystem* column = measure ? measure->GetSystem() : nullptr;
    return column && column->GetScoreSystem() != nullptr;
}

// The hexadecimal text of data bytes, empty for none.
CString HexText(const std::vector<std::uint8_t>& bytes)
{
    // A temporary parameter without an event does the formatting, so the list shows the bytes in
    // the same form as the hex parameter that edits them.
    return CMidiHexDataParam(nullptr, midiParamP1, bytes).GetText();
}

} // namespace

// ---- Every meta event -----------------------------------------------------------------------------

CString CMidiMetaEvent::GetParamName(int index) const
{
    // Gives the five value rows one general name; rows beyond the fifth have an empty name.
    // Derived events replace the names they know better and fall back to this for the rest.
    if (index >= midiParamP1)
        return index <= midiParamP5 ? LoadParamText(kIdsParamMetaValue) : CString();
    return CMidiTrackEvent::GetParamName(index);
}

CString CMidiMetaEvent::GetParamText(int index, int mode) const
{
    // The status column shows the name of the meta type; the rows for the values are left to the
    // derived classes.
    if (index == midiParamStatus)
        return GetMetaTypeName(m_nType);
    return CMidiTrackEvent::GetParamText(index, mode);
}

// ---- Tempo ------------------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiTempo::CreateParam(int index)
{
    // The lower bound of 1 matters because ApplyParam divides by this value.
    if (index == midiParamP1)
        return std::make_unique<CMidiNumericBoundParam>(this, index, GetBPM(), 1, 16777215);
    return CMidiMetaEvent::CreateParam(index);
}

// The row is in beats per minute but the event is changed in microseconds per beat, so the value
// is converted here. A value that cannot be converted returns false before any undo step is
// opened.
bool CMidiTempo::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* bpm = MetaColumnValue(param, midiParamP1);
    if (!bpm)
        return CMidiMetaEvent::ApplyParam(transaction, param);
    constexpr int kMicrosecondsPerMinute = 60000000;
    // The order of the tests counts: the first rules out zero and negative values before the
    // second divides. The second fails for more than 60000000 beats per minute, where the integer
    // quotient would be 0.
    if (bpm->GetValue() < 1 || kMicrosecondsPerMinute / bpm->GetValue() < 1)
        return false;
    transaction.Begin(kIdsStepTempo);
    // Integer division drops the fraction: 120 beats give 500000 microseconds, 130 give 461538
    // instead of 461538.46.
    ChangeTempo(transaction, kMicrosecondsPerMinute / bpm->GetValue());
    transaction.End();
    return true;
}

CString CMidiTempo::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamTempo) : CMidiMetaEvent::GetParamName(index);
}

CString CMidiTempo::GetParamText(int index, int mode) const
{
    return index == midiParamP1 ? FormatMetaNumber(GetBPM()) : CMidiMetaEvent::GetParamText(index, mode);
}

// ---- Time signature ------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiTimeSignature::CreateParam(int index)
{
    const MidiTimeSignature meter = GetMeter();
    switch (index) {
    // In a column with a score the event has no time row, since its time is the score's. Elsewhere
    // the time is edited as for any meta event.
    case midiParamTime: return InScoreColumn(*this) ? nullptr : CMidiMetaEvent::CreateParam(index);
    case midiParamP1: return std::make_unique<CMidiMetrumNumerator>(this, index, meter.numerator);
    case midiParamP2: return std::make_unique<CMidiMetrumDenominator>(this, index, meter.denominator);
    // This row and the next allow 0 to 255, the range of one byte; numerator and denominator have
    // parameter classes of their own with their own rules.
    case midiParamP3: return std::make_unique<CMidiNumericBoundParam>(this, index, meter.clocksPerClick, 0, 255);
    case midiParamP4:
        return std::make_unique<CMidiNumericBoundParam>(this, index, meter.thirtySecondsPerQuarter, 0, 255);
    default: return CMidiMetaEvent::CreateParam(index);
    }
}

// Changes one of the four fields and hands the whole meter to ChangeMeter, so the other three go
// back with the values they had.
bool CMidiTimeSignature::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const auto* value = dynamic_cast<const CMidiNumericParam*>(&param);
    // The column test also guards the array below: only P1 to P4 give an index from 0 to 3.
    if (!value || param.GetColumn() < midiParamP1 || param.GetColumn() > midiParamP4)
        return CMidiMetaEvent::ApplyParam(transaction, param);
    MidiTimeSignature meter = GetMeter();
    // The order of the pointers must match the order of the columns. A parameter of column P3 has
    // index 2 and so writes clocksPerClick. The pointers lead into the local copy, so the event
    // itself changes only in ChangeMeter.
    std::int32_t* fields[] = {&meter.numerator, &meter.denominator, &meter.clocksPerClick,
                              &meter.thirtySecondsPerQuarter};
    *fields[param.GetColumn() - midiParamP1] = value->GetValue();
    transaction.Begin(kIdsStepTimeSignature);
    ChangeMeter(transaction, meter);
    transaction.End();
    return true;
}

CString CMidiTimeSignature::GetParamName(int index) const
{
    // The name is found by adding the row's offset to the first id, so the four string ids must
    // follow each other in column order: P2 loads kIdsParamNumerator + 1. Inserting an id between
    // them would shift the names.
    if (index >= midiParamP1 && index <= midiParamP4)
        return LoadParamText(kIdsParamNumerator + static_cast<UINT>(index - midiParamP1));
    return CMidiMetaEvent::GetParamName(index);
}

CString CMidiTimeSignature::GetParamText(int index, int mode) const
{
    // The fields are read in the same column order as in CreateParam and ApplyParam; the three
    // must stay in step.
    const MidiTimeSignature meter = GetMeter();
    switch (index) {
    case midiParamP1: return FormatMetaNumber(meter.numerator);
    case midiParamP2: return FormatMetaNumber(meter.denominator);
    case midiParamP3: return FormatMetaNumber(meter.clocksPerClick);
    case midiParamP4: return FormatMetaNumber(meter.thirtySecondsPerQuarter);
    default: return CMidiMetaEvent::GetParamText(index, mode);
    }
}

// ---- Key signature ------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiMetaKeySignature::CreateParam(int index)
{
    switch (index) {
    // Same rule as for the time signature: no time row where the score sets the time. Key and
    // tonality can still be edited there.
    case midiParamTime: return InScoreColumn(*this) ? nullptr : CMidiMetaEvent::CreateParam(index);
    case midiParamP1: return std::make_unique<CMidiKeySignatureParam>(this, index, m_nSharps);
    case midiParamP2: return std::make_unique<CMidiTonalityParam>(this, index, m_nMode);
    default: return CMidiMetaEvent::CreateParam(index);
    }
}

// Changes the key or the mode, whichever the parameter's column names. The key goes to the score
// measure if there is one, the mode always to this event.
bool CMidiMetaKeySignature::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* key = MetaColumnValue(param, midiParamP1);
    const CMidiNumericParam* mode = MetaColumnValue(param, midiParamP2);
    // At most one of the two is set, as a parameter has one column. Neither means a row of the
    // base class.
    if (!key && !mode)
        return CMidiMetaEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepKeySignature);
    // Without a measure nothing changes; the step still opens and closes and the parameter still
    // counts as applied. The same holds for a value equal to the stored one.
    if (CMidiMeasure* measure = GetMeasure()) {
        if (key && key->GetValue() != m_nSharps) {
            const int sharps = key->GetValue();
            // With a score measure behind it, the key is changed there and ChangeKey is not called
            // here. The signed number is split into a count and a kind: -3 becomes 3 with 32, 2
            // becomes 2 with 128, and 0 falls on the side of 32.
            if (auto* scoreMeasure = dynamic_cast<CMeasure*>(measure->GetScorePartner()))
                scoreMeasure->SetKeySignature(transaction, std::abs(sharps), sharps <= 0 ? 32 : 128, false);
            else
                ChangeKey(transaction, sharps, m_nMode);
        } else if (mode && mode->GetValue() != m_nMode) {
            // Reached only for a mode parameter or an unchanged key; in the second case mode is
            // null and nothing happens.
            ChangeMode(transaction, mode->GetValue());
        }
    }
    transaction.End();
    return true;
}

CString CMidiMetaKeySignature::GetParamName(int index) const
{
    if (index == midiParamP1)
        return LoadParamText(kIdsParamKey);
    if (index == midiParamP2)
        return LoadParamText(kIdsParamTonality);
    return CMidiMetaEvent::GetParamName(index);
}

CString CMidiMetaKeySignature::GetParamText(int index, int mode) const
{
    // The static formatters of the parameter classes are used, so the list can show key and
    // tonality without making a parameter.
    if (index == midiParamP1)
        return CMidiKeySignatureParam::FormatKey(m_nSharps);
    if (index == midiParamP2)
        return CMidiTonalityParam::FormatTonality(m_nMode);
    return CMidiMetaEvent::GetParamText(index, mode);
}

// ---- SMPTE offset -------------------------------------------------------------------------------------

namespace {

// Highest value of each offset field, in the order of m_offset and of the columns P1 to P5. All
// fit in one byte, which the cast in ApplyParam relies on.
constexpr int kSmpteMaxima[5] = {127, 59, 59, 29, 99};

} // namespace

std::unique_ptr<CMidiParam> CMidiMetaSMPTE::CreateParam(int index)
{
    // The row's distance from P1 picks both the stored field and its maximum: P3 gives field 2
    // with the range 0 to 59. The range test keeps the index inside both arrays.
    if (index >= midiParamP1 && index <= midiParamP5) {
        const int field = index - midiParamP1;
        return std::make_unique<CMidiNumericBoundParam>(this, index, m_offset[static_cast<std::size_t>(field)], 0,
                                                        kSmpteMaxima[field]);
    }
    return CMidiMetaEvent::CreateParam(index);
}

// Replaces one field in a copy of the offset and passes the copy on whole, so the other four
// fields keep their values and m_offset is not touched before ChangeOffset.
bool CMidiMetaSMPTE::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const auto* value = dynamic_cast<const CMidiNumericParam*>(&param);
    if (!value || param.GetColumn() < midiParamP1 || param.GetColumn() > midiParamP5)
        return CMidiMetaEvent::ApplyParam(transaction, param);
    Offset offset = m_offset;
    offset[static_cast<std::size_t>(param.GetColumn() - midiParamP1)] = static_cast<std::uint8_t>(value->GetValue());
    transaction.Begin(kIdsStepSmpte);
    ChangeOffset(transaction, offset);
    transaction.End();
    return true;
}

CString CMidiMetaSMPTE::GetParamName(int index) const
{
    // As with the time signature, the five name ids must be consecutive and in column order,
    // starting with the one for hours.
    if (index >= midiParamP1 && index <= midiParamP5)
        return LoadParamText(kIdsParamSmpteHours + static_cast<UINT>(index - midiParamP1));
    return CMidiMetaEvent::GetParamName(index);
}

CString CMidiMetaSMPTE::GetParamText(int index, int mode) const
{
    if (index >= midiParamP1 && index <= midiParamP5)
        return FormatMetaNumber(m_offset[static_cast<std::size_t>(index - midiParamP1)]);
    return CMidiMetaEvent::GetParamText(index, mode);
}

// ---- Numbered meta event ----------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiMetaNumber::CreateParam(int index)
{
    // This parameter has no bounds, unlike those of the other numeric meta rows. The unsigned
    // value is handed over as a signed int, so one above 2147483647 appears negative.
    if (index == midiParamP1)
        return std::make_unique<CMidiNumericParam>(this, index, static_cast<int>(m_nValue));
    return CMidiMetaEvent::CreateParam(index);
}

bool CMidiMetaNumber::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const CMidiNumericParam* value = MetaColumnValue(param, midiParamP1);
    if (!value)
        return CMidiMetaEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepMidiEvent);
    // The cast back undoes the one in CreateParam: 4294967295 is edited as -1 and returns as
    // 4294967295.
    ChangeValue(transaction, static_cast<std::uint32_t>(value->GetValue()));
    transaction.End();
    return true;
}

CString CMidiMetaNumber::GetParamText(int index, int mode) const
{
    // Uses the same signed view as the parameter, so the list and the edit field show the same
    // number. Without the cast, large values would read differently in the two places.
    if (index == midiParamP1)
        return FormatMetaNumber(static_cast<int>(m_nValue));
    return CMidiMetaEvent::GetParamText(index, mode);
}

// ---- Other meta data ------------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiMetaData::CreateParam(int index)
{
    if (index == midiParamP1)
        return std::make_unique<CMidiHexDataParam>(this, index, m_data);
    return CMidiMetaEvent::CreateParam(index);
}

bool CMidiMetaData::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    // Looks for the hex parameter itself, because MetaColumnValue finds numeric parameters only.
    const auto* data = param.GetColumn() == midiParamP1 ? dynamic_cast<const CMidiHexDataParam*>(&param) : nullptr;
    if (!data)
        return CMidiMetaEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepMidiEvent);
    // The bytes replace the old data as a whole. There is no comparison with the old data, so
    // confirming unchanged bytes also makes a step and returns true.
    ChangeData(transaction, data->GetBytes());
    transaction.End();
    return true;
}

CString CMidiMetaData::GetParamText(int index, int mode) const
{
    return index == midiParamP1 ? HexText(m_data) : CMidiMetaEvent::GetParamText(index, mode);
}

// ---- Text events --------------------------------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiMetaText::CreateParam(int index)
{
    if (index == midiParamP1)
        return std::make_unique<CMidiStringParam>(this, index, GetText());
    return CMidiMetaEvent::CreateParam(index);
}

// Stores the text only if it differs from the current one. The comparison comes before Begin, so
// unchanged text opens no step and returns false, unlike most rows here.
bool CMidiMetaText::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    if (param.GetColumn() != midiParamP1 || !dynamic_cast<const CMidiStringParam*>(&param))
        return CMidiMetaEvent::ApplyParam(transaction, param);
    const CString text = param.GetText();
    const CString current = GetText();
    // Compares lengths first, then bytes. The length test keeps memcmp within both texts, and
    // comparing bytes makes case count and does not stop at a zero character: "La" and "la"
    // differ.
    if (text.GetLength() == current.GetLength() &&
        std::memcmp(static_cast<const char*>(text), static_cast<const char*>(current),
                    static_cast<std::size_t>(text.GetLength())) == 0)
        return false;
    transaction.Begin(kIdsStepText);
    ChangeText(transaction, text);
    transaction.End();
    return true;
}

CString CMidiMetaText::GetParamText(int index, int mode) const
{
    return index == midiParamP1 ? GetText() : CMidiMetaEvent::GetParamText(index, mode);
}

std::unique_ptr<CMidiParam> CMidiLyricText::CreateParam(int index)
{
    // Only the time row is withheld, and only when the score partner is a CVerticalEventChunk;
    // dynamic_cast also gives null for a missing partner, so a lyric without one keeps its time
    // row. Applying and showing the text is inherited from CMidiMetaText.
    if (index == midiParamTime && dynamic_cast<CVerticalEventChunk*>(GetScorePartner()))
        return nullptr;
    return CMidiMetaText::CreateParam(index);
}

// ---- System exclusive and system common ----------------------------------------------------------------

std::unique_ptr<CMidiParam> CMidiSysExEvent::CreateParam(int index)
{
    // These events do not derive their rows from CMidiMetaEvent, so rows other than the data go
    // straight to CMidiTrackEvent.
    if (index == midiParamP1)
        return std::make_unique<CMidiHexDataParam>(this, index, m_data);
    return CMidiTrackEvent::CreateParam(index);
}

// Works like the raw meta data row: the parameter's bytes replace the whole message data in one
// step, and other rows or kinds of parameter go to the base class.
bool CMidiSysExEvent::ApplyParam(CEditTransaction& transaction, CMidiParam& param)
{
    const auto* data = param.GetColumn() == midiParamP1 ? dynamic_cast<const CMidiHexDataParam*>(&param) : nullptr;
    if (!data)
        return CMidiTrackEvent::ApplyParam(transaction, param);
    transaction.Begin(kIdsStepMidiEvent);
    ChangeData(transaction, data->GetBytes());
    transaction.End();
    return true;
}

CString CMidiSysExEvent::GetParamName(int index) const
{
    return index == midiParamP1 ? LoadParamText(kIdsParamSysExData) : CMidiTrackEvent::GetParamName(index);
}

CString CMidiSysExEvent::GetParamText(int index, int mode) const
{
    // The status column names the message by its type, and the data row shows the bytes as
    // hexadecimal text. For an event without data that text is empty.
    if (index == midiParamStatus)
        return GetSystemMessageName(m_nType);
    return index == midiParamP1 ? HexText(m_data) : CMidiTrackEvent::GetParamText(index, mode);
}

} // namespace jx
