/*
 * Implements text meta events, whose text may belong to something else: a track-name event shows
 * the name of a staff's track, and an instrument-name event shows its linked instrument's name.
 * Reading, copying and editing go through the virtual GetText and SetText, so those owners are
 * consulted and updated along the way. Edits run inside a transaction, with Insert creating the
 * event before its text or instrument is set. Placing or deleting a track-name event makes the
 * track work out its name again.
 */
#include "CMidiMetaText.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiMetaNumber.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <memory>
#include "Tables/TListedInstrument.h"

namespace jx {

CMidiTrackEvent* CMidiMetaText::Clone() const
{
    return CopyInto(new CMidiMetaText(GetId(), GetType()));
}

// Takes the text through the virtual GetText and SetText, so a copy of a track name or instrument
// name gets the text that is shown, not just the stored string.
CMidiTrackEvent* CMidiMetaText::CopyInto(CMidiMetaText* copy) const
{
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    copy->SetText(GetText());
    return copy;
}

bool CMidiMetaText::WriteText(CMidiFileBuffer& buffer, const CString& text) const
{
    // The length is passed explicitly and the bytes go out without conversion, so no terminator is
    // written.
    return WriteMeta(buffer, reinterpret_cast<const std::uint8_t*>(static_cast<const char*>(text)), text.GetLength());
}

bool CMidiMetaText::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteText(buffer, GetText());
}

void CMidiMetaText::ChangeText(CEditTransaction& transaction, const CString& text)
{
    // A score item's event takes its text from the item: the item changes
    // and renders the event again.
    if (HasScoreMetaItem()) {
        if (text != GetText()) {
            SetText(text);
            RefreshScorePartner(transaction);
        }
        return;
    }
    // Unchanged text is passed on too: Delete hands in the current text just to have it recorded.
    GetMidiEditOperations().ChangeText(transaction, *this, text);
}

void CMidiMetaText::Delete(CEditTransaction& transaction)
{
    transaction.Begin(kIdsDeleteMidiEvent);
    // This class's own change: a track name must not rename its staff here.
    CMidiMetaText::ChangeText(transaction, GetText());
    CMidiTrackEvent::Delete(transaction);
    transaction.End();
}

CMidiMetaText* CMidiMetaText::Insert(CEditTransaction& transaction, int type, CMidiMeasure& measure, int offset,
                                     const CString& text)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiMetaText*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, type));
    // ChangeText is virtual, so inserting a track name into a staff's track renames the staff in
    // the same step.
    if (event)
        event->ChangeText(transaction, text);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiMetaText::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return Insert(transaction, GetType(), measure, offset, GetText());
}

CMidiTrackEvent* CMidiCopyrightText::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    // The result is null when the inserted event is not of this class, even if it is another text
    // event.
    return dynamic_cast<CMidiCopyrightText*>(CMidiMetaText::InsertCopy(transaction, measure, offset));
}

CMidiTrackEvent* CMidiTrackNameText::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return dynamic_cast<CMidiTrackNameText*>(CMidiMetaText::InsertCopy(transaction, measure, offset));
}

CMidiInstrumentNameText* CMidiInstrumentNameText::Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                                         int offset, MidiInstrument* instrument)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiInstrumentNameText*>(
        InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaInstrumentName));
    if (event)
        GetMidiEditOperations().ChangeTextInstrument(transaction, *event, instrument);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiInstrumentNameText::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure,
                                                     int offset) const
{
    return Insert(transaction, measure, offset, m_pInstrument);
}

void CMidiInstrumentNameText::Delete(CEditTransaction& transaction)
{
    transaction.Begin(kIdsDeleteMidiEvent);
    // Without the link GetText falls back to the event's own text, so the base Delete records that
    // and not the instrument's name.
    if (m_pInstrument)
        GetMidiEditOperations().ChangeTextInstrument(transaction, *this, nullptr);
    // This opens and closes a step of its own, nested in the one begun above.
    CMidiMetaText::Delete(transaction);
    transaction.End();
}

bool CMidiMetaText::ReadData(int length, CMidiFileBuffer& reader)
{
    if (length < 0)
        return false;
    // The virtual SetText lets a track-name event that already sits in a track name it while
    // loading.
    SetText(reader.ReadString(length));
    return true;
}

CString CMidiTrackNameText::GetText() const
{
    const CMidiTrack* track = GetTrack();
    // The event's own text shows only when it is in no track or its track has no staff.
    return track && track->GetStaff() ? track->GetName() : CMidiMetaText::GetText();
}

void CMidiTrackNameText::SetText(const CString& text)
{
    CMidiMetaText::SetText(text);
    CMidiTrack* track = GetTrack();
    if (!track)
        return;
    // Only the first track-name event names a track of its own.
    if (!track->GetStaff() && track->FindPrevEvent(this, midiMeta, midiMetaTrackName))
        return;
    track->SetName(text);
}

void CMidiTrackNameText::ChangeText(CEditTransaction& transaction, const CString& text)
{
    const CMidiTrack* track = GetTrack();
    // The staff is renamed only if its part and score can be reached; the event's own text is
    // changed in either case.
    if (CStaff* staff = track ? track->GetStaff() : nullptr) {
        CPart* part = staff->GetPart();
        if (CScore* score = part ? part->GetScore() : nullptr)
            transaction.ExecuteOrApply(std::make_unique<COpStaffNameAbbr>(*score, *staff, text, text));
    }
    CMidiMetaText::ChangeText(transaction, text);
}

bool CMidiTrackNameText::SetMeasure(CMidiMeasure* measure)
{
    if (!CMidiMetaText::SetMeasure(measure))
        return false;
    // The event has to be in its measure first, as the track is found through it.
    if (CMidiTrack* track = GetTrack())
        track->UpdateNameFromMeta();
    return true;
}

bool CMidiTrackNameText::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    // The track is noted before the removal, while the event is still in the measure. It stays
    // null for a removal without deletion or from a measure that does not hold the event, and no
    // name is updated then.
    CMidiTrack* const track = deleteIt && measure && GetMeasure() == measure ? measure->GetTrack() : nullptr;
    if (!CMidiMetaText::RemoveFromMeasure(measure, deleteIt))
        return false;
    // After the removal, so that a deleted first name event hands the name
    // on to the next one. A staff keeps its own name.
    if (track && !track->GetStaff())
        track->UpdateNameFromMeta();
    return true;
}

CMidiTrackEvent* CMidiInstrumentNameText::Clone() const
{
    auto* copy = new CMidiInstrumentNameText(GetId());
    // The link is set before CopyInto, so the copy's SetText writes the instrument's current name
    // back to that same instrument.
    copy->m_pInstrument = m_pInstrument;
    return CopyInto(copy);
}

CString CMidiInstrumentNameText::GetText() const
{
    return m_pInstrument ? m_pInstrument->GetName() : CMidiMetaText::GetText();
}

void CMidiInstrumentNameText::SetText(const CString& text)
{
    if (m_pInstrument)
        m_pInstrument->SetName(text);
    CMidiMetaText::SetText(text);
}

bool CMidiInstrumentNameText::WriteSmf(CMidiFileBuffer& buffer, int mode) const
{
    if (m_pInstrument) {
        // The channel prefix tells a reader which channel the name is for.
        CMidiMetaNumber prefix(0, 1, midiMetaChannelPrefix);
        // Four bits are kept because a prefix names channels 0 to 15: channel 17 is written as 1.
        prefix.SetValue(static_cast<std::uint32_t>(m_pInstrument->GetChannel() & 15));
        // The zero is the delta time that a standard MIDI file needs before the name event, so
        // prefix and name fall on the same tick.
        if (!prefix.WriteSmf(buffer, mode) || !buffer.WriteVarLen(0))
            return false;
    }
    return WriteText(buffer, GetText());
}

} // namespace jx
