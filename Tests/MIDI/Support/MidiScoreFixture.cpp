/*
 * Writes a MIDI document as indented text, so two renditions can be compared as strings. For each
 * part it lists the columns first and then walks each track measure by measure, with one line per
 * event. Object ids and addresses stay out, so documents built separately can still give equal
 * text.
 */
#include "Support/MidiScoreFixture.h"

#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaText.h"

#include <sstream>

namespace jx::test {

std::string DumpRendition(const CMidi& midi)
{
    std::ostringstream out;
    for (int p = 0; p < midi.GetPartCount(); ++p) {
        const CMidiPart& part = *midi.GetPart(p);
        out << "part " << p << " columns " << part.GetSystemCount() << "\n";
        // Columns belong to the part, so they are listed once, ahead of its tracks. Two measures
        // of 4/4 starting at 0 read "column 4/4 x2 at 0".
        for (const CMidiSystem* column = part.GetFirstSystem(); column; column = column->GetNext())
            out << " column " << column->GetNumerator() << "/" << column->GetDenominator() << " x"
                << column->GetMeasureCount() << " at " << column->GetStart() << "\n";
        for (int t = 0; t < part.GetTrackCount(false); ++t) {
            const CMidiTrack& track = *part.GetTrack(t);
            out << " track " << t << "\n";
            // Counts along the track's chain of measures and starts again only with the next
            // track, not with a new column.
            int index = 0;
            for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext(), ++index)
                for (const CMidiTrackEvent* event : measure->GetEvents()) {
                    // The played offset comes before the written one: played at 10 and written at
                    // 0 reads "@10/0". Note lengths below use the same order.
                    out << "  m" << index << " " << event->GetStatusValue() << " @" << event->GetOffset() << "/"
                        << event->GetWrittenOffset();
                    if (const auto* note = dynamic_cast<const CMidiNote*>(event))
                        out << " key " << note->GetPitch() << " vel " << note->GetVelocity() << " len "
                            << note->GetDuration() << "/" << note->GetWrittenDuration()
                            << (note->GetTiedTo() ? " tied" : "");
                    else if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
                        out << " ctrl " << control->GetController() << "=" << control->GetValue();
                    else if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event))
                        out << " tempo " << tempo->GetTempo();
                    else if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event))
                        out << " key " << key->GetSharps();
                    else if (const auto* text = dynamic_cast<const CMidiMetaText*>(event))
                        out << " text '" << static_cast<const char*>(text->GetText()) << "'";
                    else
                        out << " sub " << event->GetSubType();
                    // Ends the line for every kind of event, including those that show only their
                    // subtype.
                    out << "\n";
                }
        }
    }
    return out.str();
}

} // namespace jx::test
