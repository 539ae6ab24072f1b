/*
 * Turns a MIDI document into text that tests compare as a whole. DumpMidiModel walks the
 * instrument list, then each part's columns and tracks, and passes each measure's events to
 * DumpEvent, which adds the fields of the event's class. Links between objects are printed as ids,
 * with 0 for none, never as addresses, which could differ between documents of equal content.
 */
#include "Support/MidiDump.h"

#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiEvent.h"
#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"

#include <cstdio>
#include <sstream>

namespace jx::test {

namespace {

// Two upper-case digits a byte without separators: 0x90 0x3C becomes "903C". No bytes give an
// empty text.
std::string Hex(const std::uint8_t* data, std::size_t length)
{
    std::string text;
    // Room for two digits and the terminating null, with one char to spare.
    char byte[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        text += byte;
    }
    return text;
}

// The bytes the event writes to a file, which carry its values.
std::string FileBytes(const CMidiTrackEvent& event)
{
    CMidiFileBuffer buffer;
    // An event that fails to write itself still gets a mark, so its line keeps its form and the
    // dump goes on.
    if (!event.WriteSmf(buffer, 0))
        return "?";
    return Hex(buffer.GetData(), static_cast<std::size_t>(buffer.GetLength()));
}

void DumpEvent(std::ostringstream& out, const CMidiTrackEvent& event)
{
    // A note's end event is made again with each new length: its place
    // counts, its id does not.
    if (dynamic_cast<const CMidiDurationEndEvent*>(&event)) {
        // Leaves before the general line below, which would print the id and make a dump after
        // undo differ from the one before the edit.
        out << "      end @" << event.GetOffset() << "/" << event.GetWrittenOffset() << "\n";
        return;
    }
    out << "      event " << event.GetId() << " status " << event.GetStatusValue() << "/" << event.GetSubType() << " @"
        << event.GetOffset() << "/" << event.GetWrittenOffset();
    out << " bytes " << FileBytes(event);
    // The class checks from here on are separate ifs, not a chain of else, so an event adds the
    // fields of every listed class it belongs to.
    if (const auto* channel = dynamic_cast<const CMidiEvent*>(&event))
        out << " instrument " << (channel->GetInstrument() ? channel->GetInstrument()->id : 0);
    // Values are paired with their written counterparts, so a change to just one of them shows.
    // The tie prints as previous>next: "tied 0>12" is the first note of a chain that goes on in
    // note 12.
    if (const auto* note = dynamic_cast<const CMidiNote*>(&event))
        out << " key " << note->GetPitch() << " velocity " << note->GetVelocity() << "/" << note->GetWrittenVelocity()
            << " length " << note->GetDuration() << "/" << note->GetWrittenDuration() << " tied "
            << (note->GetTiedFrom() ? note->GetTiedFrom()->GetId() : 0) << ">"
            << (note->GetTiedTo() ? note->GetTiedTo()->GetId() : 0);
    if (const auto* control = dynamic_cast<const CMidiControlEvent*>(&event))
        out << " value " << control->GetValue();
    if (const auto* program = dynamic_cast<const CMidiProgramChange*>(&event))
        out << " program " << program->GetProgram() << (program->FollowsInstrument() ? " follows" : "");
    if (const auto* text = dynamic_cast<const CMidiInstrumentNameText*>(&event))
        out << " names " << (text->GetInstrument() ? text->GetInstrument()->id : 0);
    out << "\n";
}

} // namespace

// The order of the text is the order of the model's own lists, with no sorting, so objects that
// come back in another order after an undo also make the dumps differ.
std::string DumpMidiModel(CMidi& midi)
{
    std::ostringstream out;
    out << "division " << midi.GetDivision() << "\n";
    // A document without an instrument list simply has no instrument lines.
    if (const CMidiInstrumentList* list = midi.GetInstrumentList())
        for (std::size_t i = 0; i < list->GetCount(); ++i) {
            const TListedInstrument& instrument = list->GetAt(i);
            // The "fixed" mark separates a volume or pan that was set from one that merely has the
            // same number: two instruments at volume 100 can still dump differently.
            out << "instrument " << instrument.id << " program " << instrument.GetProgram() << " channel "
                << instrument.GetChannel() << " port " << instrument.GetPort() << " volume " << instrument.GetVolume()
                << (instrument.IsVolumeSet() ? " fixed" : "") << " pan " << instrument.GetPan()
                << (instrument.IsPanSet() ? " fixed" : "") << "\n";
        }
    for (int p = 0; p < midi.GetPartCount(); ++p) {
        const CMidiPart& part = *midi.GetPart(p);
        out << "part " << part.GetId() << "\n";
        // Columns come before the tracks, so the column ids that the measures print further down
        // can be looked up above them.
        for (const CMidiSystem* system = part.GetFirstSystem(); system; system = system->GetNext()) {
            const MidiTimeSignature& meter = system->GetTimeSignature();
            out << "  column " << system->GetId() << " #" << system->GetIndex() << " start " << system->GetStart()
                << " meter " << meter.numerator << "/" << meter.denominator << " " << meter.clocksPerClick << " "
                << meter.thirtySecondsPerQuarter << " measures " << system->GetMeasureCount() << "\n";
        }
        for (int t = 0; t < part.GetTrackCount(false); ++t) {
            const CMidiTrack& track = *part.GetTrack(t);
            out << "  track " << track.GetId() << " \"" << track.GetName().ToStdString() << "\"\n";
            for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
                // Prints the id of the measure's column, not its index, so a measure attached to
                // the wrong column shows even when the measure itself is unchanged.
                out << "    measure " << measure->GetId() << " column "
                    << (measure->GetSystem() ? measure->GetSystem()->GetId() : 0)
                    << (measure->IsRepeatPrevious() ? " repeats" : "") << "\n";
                for (const CMidiTrackEvent* event : measure->GetEvents())
                    DumpEvent(out, *event);
            }
        }
    }
    return out.str();
}

} // namespace jx::test
