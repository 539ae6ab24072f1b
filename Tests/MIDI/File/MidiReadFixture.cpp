#include "File/MidiReadFixture.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"

namespace jx::test {

bool MidiReadFixture::Read(const SmfData& bytes)
{
    CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
    const bool read = reader.ReadLoaded(&midi);
    error = reader.GetError();
    message = reader.GetMessage();
    return read;
}

std::string MidiReadFixture::Notes(const CMidiTrack& track)
{
    std::string text;
    for (const CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(const_cast<CMidiTrackEvent*>(event));
                note && note->GetStatusValue() == midiNoteOn && !note->GetTiedFrom())
                text += (text.empty() ? "" : " ") + std::to_string(note->GetPitch()) + "@" +
                        std::to_string(note->GetTime()) + "+" + std::to_string(note->GetTiedLength(0));
    return text;
}

std::string MidiReadFixture::AllNotes() const
{
    std::string text;
    for (int p = 0; p < midi.GetPartCount(); ++p)
        for (int t = 0; t < midi.GetPart(p)->GetTrackCount(false); ++t)
            text += (p || t ? " | " : "") + Notes(*midi.GetPart(p)->GetTrack(t));
    return text;
}

CString MidiReadFixture::Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace jx::test
