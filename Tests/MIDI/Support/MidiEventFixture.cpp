/*
 * Turns MIDI events into plain values a test can compare: the bytes one event writes, and a single
 * line of text for a measure's events. Both functions only read the model, so they can be called
 * between edits.
 */
#include "Support/MidiEventFixture.h"

#include "CMidiControlEvent.h"
#include "CMidiFileBuffer.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaText.h"

namespace jx::test {

Bytes Written(const CMidiTrackEvent& event, int mode)
{
    CMidiFileBuffer buffer;
    // A refused write marks the test as failed but lets it go on with whatever bytes reached the
    // buffer.
    EXPECT_TRUE(event.WriteSmf(buffer, mode));
    return {buffer.GetData(), buffer.GetData() + buffer.GetLength()};
}

std::string MidiEventFixture::Order(const CMidiMeasure& measure)
{
    std::string text;
    for (const CMidiTrackEvent* event : measure.GetEvents()) {
        if (!text.empty())
            text += " ";
        switch (event->GetStatusValue()) {
        case midiNoteOn: text += "on"; break;
        case midiNoteOff: text += "off"; break;
        case midiProgramChange: text += "pc"; break;
        case midiControlChange: {
            // The reference cast throws when the status and the class disagree, so such an event
            // cannot pass unnoticed.
            const auto& control = dynamic_cast<const CMidiControlEvent&>(*event);
            text += "ctl" + std::to_string(control.GetController()) + "=" + std::to_string(control.GetValue());
            break;
        }
        case midiMeta:
            if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event))
                text += "key" + std::to_string(key->GetSharps()) + "/" + std::to_string(key->GetMode());
            else if (dynamic_cast<const CMidiMetaText*>(event))
                text += "text";
            else
                text += event->GetSubType() == midiMetaEndOfTrack ? "eot" : "tempo";
            break;
        default: text += "?"; break;
        }
        // Controller 7 set to 100 at offset 240 reads "ctl7=100@240".
        text += "@" + std::to_string(event->GetOffset());
    }
    return text;
}

} // namespace jx::test
