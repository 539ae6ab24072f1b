#include "File/MidiReadFixture.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "File/HeapAllocated.h"

#include <cstdio>

namespace jx::test {

bool MidiReadFixture::BoundedRead(CMidiFileReader& reader, CMidi& into)
{
    constexpr std::int64_t kReadHeapBound = 100 << 20;
    bool read = false;
    const std::optional<std::int64_t> heap = HeapAllocatedDuring([&] { read = reader.ReadLoaded(&into); });
    if (heap) {
        EXPECT_LT(*heap, kReadHeapBound);
    } else {
        static const bool noted =
            std::printf("[ NOTE     ] reads' heap is not measured in a build without the sanitizers\n") > 0;
        (void)noted;
    }
    return read;
}

bool MidiReadFixture::Read(const SmfData& bytes)
{
    CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
    const bool read = BoundedRead(reader, midi);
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
