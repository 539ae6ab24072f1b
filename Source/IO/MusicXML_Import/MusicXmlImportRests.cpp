// The notes, rests and forwards of an imported measure as far as this
// importer builds them: every note keeps the running time of the measure
// right, rests and forwards with a voice become rests. Pitched notes, with
// their chords, beams, ties, tuplets, slurs and articulations, are not made.
#include "MusicXmlImporter.h"

#include "Items/CDurationChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "XmlTree.h"

#include <algorithm>
#include <climits>

namespace jx {

namespace {

// The running time moved on; it never leaves the range of an int.
void RestsAdvanceSum(std::int64_t& sum, int duration)
{
    sum = std::clamp<std::int64_t>(sum + duration, 0, INT_MAX);
}

} // namespace

CVerticalEventChunk* CMusicXmlImporter::EventAt(CMeasure& measure, std::int64_t sum)
{
    const std::int32_t position = PositionOf(sum);
    if (CVerticalEventChunk* event = measure.FindEventAtPosition(position, true, true))
        return event;
    return CVerticalEventChunk::Insert(*m_pTransaction, measure, position);
}

void CMusicXmlImporter::InsertRest(CVerticalEventChunk& event, int voice, int type, int dots)
{
    if (type == 0)
        return;
    const int slot = event.IsVoiceFree(voice) ? voice : event.FindFreeVoice();
    if (slot < 0)
        return;
    if (CRestChunk* rest = CRestChunk::Insert(*m_pTransaction, event, slot, type))
        if (dots != 0)
            rest->SetParamRaw(durationParamDots, dots);
}

bool CMusicXmlImporter::ReadNote(const CJXXmlElement& element, int partIndex, int m, std::int64_t& sum)
{
    if (element.GetChildCount() == 0)
        return false;
    bool chord = false;
    bool rest = false;
    bool grace = false;
    int duration = 1;
    int voice = 1;
    int staffNumber = 1;
    int type = 0;
    int dots = 0;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "chord")
            chord = true;
        else if (name == "rest")
            rest = true;
        else if (name == "grace")
            grace = true;
        else if (name == "duration")
            duration = ReadNumber(child->GetText());
        else if (name == "voice")
            voice = ReadNumber(child->GetText());
        else if (name == "type")
            type = NoteTypeFromText(child->GetText());
        else if (name == "dot")
            ++dots;
        else if (name == "staff")
            staffNumber = std::max(ReadNumber(child->GetText()), 1);
    }
    if (!GetStaffSlot(*m_parts[static_cast<std::size_t>(partIndex)], staffNumber - 1))
        return false;
    if (type == 0)
        DurationToType(duration, type, dots);

    if (rest && !grace)
        if (CMeasure* measure = GetStaffMeasure(partIndex, staffNumber - 1, m))
            if (CVerticalEventChunk* event = EventAt(*measure, sum))
                InsertRest(*event, voice - 1, type, dots);

    if (!chord && !grace)
        RestsAdvanceSum(sum, duration);
    return true;
}

bool CMusicXmlImporter::ReadForward(const CJXXmlElement& element, int partIndex, int m, std::int64_t& sum)
{
    // Without a duration a forward moves nowhere.
    int duration = 0;
    int voice = -1;
    int staffNumber = 1;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "duration") {
            duration = ReadNumber(child->GetText());
        } else if (name == "voice") {
            const int number = ReadNumber(child->GetText());
            voice = number == 0 ? -1 : static_cast<int>((std::int64_t(number) - 1) % 4);
        } else if (name == "staff") {
            // As for notes, a staff below 1 is the first.
            staffNumber = std::max(ReadNumber(child->GetText()), 1);
        }
    }
    if (!GetStaffSlot(*m_parts[static_cast<std::size_t>(partIndex)], staffNumber - 1))
        return false;
    if (voice >= 0) {
        int type = 0;
        int dots = 0;
        DurationToType(duration, type, dots);
        if (CMeasure* measure = GetStaffMeasure(partIndex, staffNumber - 1, m))
            if (CVerticalEventChunk* event = EventAt(*measure, sum))
                InsertRest(*event, voice, type, dots);
    }
    RestsAdvanceSum(sum, duration);
    return true;
}

} // namespace jx
