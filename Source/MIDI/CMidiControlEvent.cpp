/*
 * Keeps a controller's number and value and turns them into live messages, file bytes and undoable
 * edits. The value setters funnel through SetRawValue, whose mask depends on the controller
 * number, so the number has to be set before the value. Edits go to the score item when one stands
 * behind the event or measure, and otherwise through the MIDI edit operations.
 */
#include "CMidiControlEvent.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiScoreControlEvent.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiScoreEdits.h"
#include "Operations/CEditTransaction.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>

namespace jx {

CMidiControlEvent::CMidiControlEvent(MidiId id) : CMidiEvent(id)
{
    SetStatusValue(midiControlChange);
}

CMidiControlEvent::CMidiControlEvent(MidiId id, int controller, int value) : CMidiControlEvent(id)
{
    m_nController = controller;
    SetRawValue(value);
}

CMidiTrackEvent* CMidiControlEvent::Clone() const
{
    auto* copy = new CMidiControlEvent(GetId(), m_nController, m_nValue);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetInstrument(GetInstrument());
    return copy;
}

void CMidiControlEvent::SetRawValue(int value)
{
    // Values out of range wrap rather than clamp: 130 becomes 2 for a 7-bit controller.
    m_nValue = value & (HasFourteenBitValue() ? 0x3FFF : 0x7F);
}

void CMidiControlEvent::SetFineValue(int value)
{
    // Keeps the coarse bits: a stored 12800 with a fine value of 5 becomes 12805.
    SetRawValue(HasFourteenBitValue() ? (m_nValue & ~127) | (value & 127) : value);
}

void CMidiControlEvent::SetCoarseValue(int value)
{
    // A coarse 100 is stored as 100 * 128 = 12800.
    SetRawValue(HasFourteenBitValue() ? (value & 127) << 7 : value);
}

bool CMidiControlEvent::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    constexpr int kVolume = 7;
    // Muting changes what is written, not the stored value.
    const bool silenced = m_nController == kVolume && GetInstrument() && GetInstrument()->IsMuted();
    return WriteChannelBytes(buffer, 3, m_nController, silenced ? 0 : GetValue7());
}

bool CMidiControlEvent::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t bytes[2];
    if (!reader.ReadBytes(2, bytes))
        return false;
    // The number is read first because SetCoarseValue uses it to choose between shifting and plain
    // storing.
    m_nController = bytes[0] & 127;
    SetCoarseValue(bytes[1]);
    return true;
}

void CMidiControlEvent::ChangeController(CEditTransaction& transaction, int controller, int value)
{
    if (controller == m_nController && value == m_nValue)
        return;
    // The score item that emits the controller holds its value.
    if (const auto* scored = dynamic_cast<const CMidiScoreControlEvent*>(this); scored && scored->GetControlSource()) {
        scored->GetControlSource()->SetControlValue(transaction, scored->GetControlIndex(), value);
        return;
    }
    GetMidiEditOperations().ChangeController(transaction, *this, controller, value);
}

CMidiControlEvent* CMidiControlEvent::Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                             MidiInstrument* instrument, int offset, int controller, int value)
{
    // A measure the score stands behind takes the event as a score item.
    if (measure.GetScorePartner())
        return dynamic_cast<CMidiControlEvent*>(InsertThroughScore(
            measure, transaction, CMidiControlEvent(kNoMidiId, controller, value), offset, instrument));
    // Insertion, instrument and value share one step. End is reached even when no event comes
    // back, so the step is not left open.
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiControlEvent*>(
        InsertMidiPathEvent(transaction, measure, offset, midiControlChange, controller));
    if (event) {
        event->ChangeInstrument(transaction, instrument);
        event->ChangeController(transaction, controller, value);
    }
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiControlEvent::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    // The raw value is passed, fine part included.
    return Insert(transaction, measure, GetInstrument(), offset, m_nController, m_nValue);
}

void CMidiControlEvent::Delete(CEditTransaction& transaction)
{
    DeleteAsStep(transaction);
}

CString CMidiControlEvent::GetControllerName(int controller)
{
    constexpr UINT kIdsFirstControllerName = 20580;
    CString name;
    name.LoadString(kIdsFirstControllerName + static_cast<UINT>(std::clamp(controller, 0, 127)));
    return name;
}

std::uint32_t CMidiControlEvent::GetShortMessage(int index) const
{
    if (index < 0)
        return 0;
    // From index 2 on, a 14-bit controller gives its fine part: controller 7 with value 12805
    // sends 100 as number 7 below index 2, and 5 as number 39 from there.
    const bool fine = HasFourteenBitValue() && index >= 2;
    const int number = fine ? m_nController + 32 : m_nController;
    const int data = fine ? m_nValue & 127 : GetValue7();
    return GetStatus(index) | static_cast<std::uint32_t>(number & 127) << 8 |
           static_cast<std::uint32_t>(data & 127) << 16;
}

} // namespace jx
