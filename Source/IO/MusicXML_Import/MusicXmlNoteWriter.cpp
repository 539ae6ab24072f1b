// The vertical events of a staff's measure as MusicXML notes: chords,
// tablature chords and rests, one voice after the other with "backup" and
// "forward" moves of the time cursor between them, and what a note carries
// besides its pitch (ties, voice, type, accidental, stem, beams, notations,
// lyrics), with the dynamic of a chord's forte accent before the chord.
#include "MusicXmlExporter.h"
#include "MusicXmlNames.h"

#include "Items/CBeamChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/NoteOttava.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "XmlWriter.h"

#include <algorithm>

namespace jx {

namespace {

constexpr const char* kNoteSteps = "CDEFGAB";

// The beam a chord or tablature chord belongs to; null for none (rests).
const IMemberSpanData* NoteBeamOf(const CDurationChunk& chunk)
{
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&chunk))
        return chord->GetBeamData();
    if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(&chunk))
        return chord->GetBeamData();
    return nullptr;
}

// The beam levels of a beamed chord: those joined to its neighbours, and
// with its hooks, as the beam piece holding it draws them.
struct TNoteBeamCounts {
    int left = 0, right = 0;
    int hookLeft = 0, hookRight = 0;
};

TNoteBeamCounts NoteBeamCounts(const CDurationChunk& chord)
{
    TNoteBeamCounts counts;
    const auto* beam = dynamic_cast<const CBeamChunkData*>(NoteBeamOf(chord));
    if (!beam)
        return counts;
    for (const CLongChunk* piece : beam->GetPieces()) {
        const auto* part = dynamic_cast<const CBeamChunk*>(piece);
        if (!part)
            continue;
        const auto& stems = part->GetStems();
        const auto at = std::find(stems.begin(), stems.end(), &chord);
        const auto& levels = part->GetLevels();
        if (at == stems.end() || levels.size() != stems.size() + 2)
            continue;
        // The piece's levels have a record before and after its chords.
        const std::size_t i = static_cast<std::size_t>(at - stems.begin()) + 1;
        const BeamLevel& own = levels[i];
        counts.left = std::min(levels[i - 1].count, own.count);
        counts.right = std::min(levels[i + 1].count, own.count);
        counts.hookLeft = own.left;
        counts.hookRight = own.right;
        return counts;
    }
    return counts;
}

// The vertical event after this one on the staff, in a later measure when
// this one is the last of its measure; null at the staff's end.
const CVerticalEventChunk* NoteNextEvent(const CVerticalEventChunk& event)
{
    const CMeasureChunk* after = &event;
    for (const CMeasure* measure = event.GetMeasure(); measure; measure = measure->GetNextSystemMeasure()) {
        for (const CMeasureChunk* at = measure->FindNextEvent(after); at; at = measure->FindNextEvent(at))
            if (const auto* next = dynamic_cast<const CVerticalEventChunk*>(at))
                return next;
        after = nullptr;
    }
    return nullptr;
}

void NoteGrace(CXmlWriter& writer, bool slash)
{
    writer.StartElement("grace", true, true);
    writer.AddAttribute("slash", slash ? "yes" : "no");
    writer.CloseStartTag();
}

void NoteStem(CXmlWriter& writer, const char* direction)
{
    writer.TextElement("stem", direction);
}

} // namespace

void CMusicXmlExporter::MoveTime(CXmlWriter& writer, int delta)
{
    if (delta == 0)
        return;
    writer.StartElement(delta < 0 ? "backup" : "forward", false, false);
    writer.IntElement("duration", delta < 0 ? -delta : delta);
    writer.EndElement();
}

void CMusicXmlExporter::WriteVerticalEvent(CXmlWriter& writer, const CVerticalEventChunk& event, int& currentTime,
                                           std::array<int, 4>& voiceEnd, int staffIndex, int staffCount,
                                           const TPartGroup& group)
{
    // MusicXML writes one voice after the other: each voice starts at the
    // latest end among the event's voices, and after the event the cursor
    // stands at the earliest end, where the next voice goes on.
    const bool grace = event.GetGrace() != graceNone;
    int t = 0;
    int occupied = 0;
    for (int v = 0; v < kEventVoiceSlots; ++v)
        if (event.GetDurationVoice(v)) {
            t = std::max(t, voiceEnd[static_cast<std::size_t>(v)]);
            ++occupied;
        }
    const int staffArgument = staffCount == 1 ? -1 : staffIndex;
    MoveTime(writer, t - currentTime);
    currentTime = t;

    int written = 0;
    for (int v = 0; v < kEventVoiceSlots; ++v) {
        int& end = voiceEnd[static_cast<std::size_t>(v)];
        const CDurationChunk* chunk = event.GetDurationVoice(v);
        if (!chunk) {
            if (!grace)
                end = std::max(end, t);
            continue;
        }
        const bool firstVoice = written == 0;
        if (const auto* chord = dynamic_cast<const CStemChunk*>(chunk))
            WriteChord(writer, *chord, staffArgument, staffCount, firstVoice, group);
        else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chunk))
            WriteTabChord(writer, *tab, staffArgument, firstVoice);
        else if (const auto* rest = dynamic_cast<const CRestChunk*>(chunk))
            WriteRestNote(writer, *rest, staffArgument, firstVoice);
        if (grace)
            continue;
        const int duration = chunk->GetDurationIn(m_nDivisions);
        end = t + duration;
        if (++written == occupied)
            currentTime += duration;
        else
            MoveTime(writer, -duration);
    }

    int earliest = currentTime;
    for (int v = 0; v < kEventVoiceSlots; ++v)
        if (event.GetDurationVoice(v))
            earliest = std::min(earliest, voiceEnd[static_cast<std::size_t>(v)]);
    if (earliest < currentTime) {
        MoveTime(writer, earliest - currentTime);
        currentTime = earliest;
    }
}

void CMusicXmlExporter::WriteRestNote(CXmlWriter& writer, const CRestChunk& rest, int staffArgument, bool firstVoice)
{
    // A hidden rest holds its voice's time without being printed.
    writer.StartElement("note", false, rest.IsHidden());
    if (rest.IsHidden()) {
        writer.AddAttribute("print-object", "no");
        writer.CloseStartTag();
    }
    writer.StartElement("rest", true, false);
    WriteNoteBody(writer, rest, false, false, 0, std::max(staffArgument, 0) + 1, false, CString());
    if (staffArgument >= 0)
        writer.IntElement("staff", staffArgument + 1);
    WriteNotations(writer, rest, true);
    if (firstVoice)
        WriteLyrics(writer, *rest.GetVerticalEvent());
    writer.EndElement();
}

void CMusicXmlExporter::WriteMeasureRest(CXmlWriter& writer, const CRestChunk& rest, int staffArgument, int length)
{
    writer.StartElement("note", false, false);
    writer.StartElement("rest", true, true);
    writer.AddAttribute("measure", "yes");
    writer.CloseStartTag();
    writer.IntElement("duration", length);
    writer.IntElement("voice", rest.GetVoice() + 4 * (std::max(staffArgument, 0) + 1) - 3);
    writer.TextElement("type", "whole");
    if (staffArgument >= 0)
        writer.IntElement("staff", staffArgument + 1);
    WriteNotations(writer, rest, true);
    WriteLyrics(writer, *rest.GetVerticalEvent());
    writer.EndElement();
}

void CMusicXmlExporter::WriteChord(CXmlWriter& writer, const CStemChunk& chord, int staffArgument, int staffCount,
                                   bool firstVoice, const TPartGroup& group)
{
    const CVerticalEventChunk& event = *chord.GetVerticalEvent();
    const CMeasure* measure = chord.GetMeasure();
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    // A percussion clef on an ordinary staff makes its notes unpitched too:
    // they have no pitch to spell.
    const CClefChunk* clef = event.GetClef();
    const bool percussion = (staff && staff->IsPercussion()) || (clef && clef->GetKind() == clefPercussion);
    const bool grace = event.GetGrace() != graceNone;
    // A note names an instrument the part list declared: a key of a
    // percussion part, or its voice's instrument in a part of several staves
    // or voices (a part of one staff and one voice names none).
    const bool percussionPart = group.staves.front()->IsPercussion();
    const bool namesVoice = !percussionPart && (group.voices.size() >= 2 || group.staves.size() >= 2);

    // A forte accent sounds as a dynamic of its own, written before the chord.
    if (const int accent = chord.GetArticulations().Get(articulationAccentKind); accent != 0)
        WriteDynamics(writer, 1, accent == 1 ? kDynamicKindSf : kDynamicKindSfz, kForteAccentVelocity, staffArgument);

    for (const CNoteChunk* note = chord.GetFirstNote(); note; note = chord.GetNextNote(note)) {
        const bool firstHead = note == chord.GetFirstNote();
        writer.StartElement("note", false, false);
        if (grace)
            NoteGrace(writer, !(chord.IsBeamed() || event.GetGrace() == graceAppoggiatura));
        if (!firstHead)
            writer.StartElement("chord", true, false);

        if (percussion) {
            // The staff place read from the bottom line of a five-line staff.
            int p = note->GetStep() - 0x8000;
            switch (measure->GetVisibleLineCount()) {
            case 2: p -= 2; break;
            case 4: p += 3; break;
            case 5: p += 4; break;
            default: break;
            }
            // A place below the letters' range is written at C0.
            const int w = std::max(0, p + 26);
            writer.StartElement("unpitched", false, false);
            writer.TextElement("display-step", CString(kNoteSteps[w % 7], 1));
            writer.IntElement("display-octave", std::min(w / 7, 9));
            writer.EndElement();
        } else {
            const int t = note->GetDiatonicIndex();
            writer.StartElement("pitch", false, false);
            writer.TextElement("step", CString(kNoteSteps[((t % 7) + 7) % 7], 1));
            if (note->GetAlteration() != 0)
                writer.IntElement("alter", note->GetAlteration());
            writer.IntElement("octave", std::clamp(t / 7 + NoteOttavaShift(*note) - 1, 0, 9));
            writer.EndElement();
        }
        CString instrument;
        if (percussionPart && percussion)
            instrument.Format("%s-M%i", static_cast<const char*>(group.id), note->GetMidiKey(false));
        else if (namesVoice)
            instrument = GetInstrumentId(group, std::max(staffArgument, 0), chord.GetVoice());

        // A head placed on the staff above or below the chord's own.
        int offset = 0;
        const std::int32_t anchor = note->GetPitch() & kNoteAnchorMask;
        if (anchor == kNoteAnchorAbove && staffArgument >= 1)
            offset = -1;
        else if (anchor == kNoteAnchorBelow && staffArgument >= 0 && staffArgument < staffCount - 1)
            offset = 1;

        WriteNoteBody(writer, chord, note->GetSpanLink(noteTieIn) != nullptr,
                      note->GetSpanLink(noteTieOut) != nullptr, note->GetAccidental(),
                      std::max(staffArgument, 0) + offset + 1, grace, instrument);
        NoteStem(writer, chord.GetCode() < 3 ? "none" : chord.IsStemDown() ? "down" : "up");
        if (staffArgument >= 0)
            writer.IntElement("staff", staffArgument + offset + 1);
        WriteBeams(writer, chord);
        WriteNotations(writer, *note, firstHead);
        if (firstVoice && firstHead)
            WriteLyrics(writer, event);
        writer.EndElement();
    }
}

void CMusicXmlExporter::WriteTabChord(CXmlWriter& writer, const CTabulatureStemChunk& chord, int staffArgument,
                                      bool firstVoice)
{
    const CVerticalEventChunk& event = *chord.GetVerticalEvent();
    const bool grace = event.GetGrace() != graceNone;
    for (const CTabulatureNoteChunk* note = chord.GetFirstNote(); note; note = chord.GetNextNote(note)) {
        const bool firstHead = note == chord.GetFirstNote();
        writer.StartElement("note", false, false);
        if (grace)
            NoteGrace(writer, !(chord.IsBeamed() || event.GetGrace() == graceAppoggiatura));
        if (!firstHead)
            writer.StartElement("chord", true, false);
        // The key as a pitch, black keys as sharps.
        const int key = std::max(0, note->GetMidiKey());
        const int semitone = key % 12;
        const int letter = semitone > 4 ? semitone + 1 : semitone;
        writer.StartElement("pitch", false, false);
        writer.TextElement("step", CString(kNoteSteps[letter / 2], 1));
        if (letter % 2 != 0)
            writer.IntElement("alter", letter % 2);
        writer.IntElement("octave", key / 12 - 1);
        writer.EndElement();
        WriteNoteBody(writer, chord, false, false, 0, std::max(staffArgument, 0) + 1, grace, CString());
        NoteStem(writer, "none");
        if (staffArgument >= 0)
            writer.IntElement("staff", staffArgument + 1);
        WriteBeams(writer, chord);
        WriteNotations(writer, *note, firstHead);
        if (firstVoice && firstHead)
            WriteLyrics(writer, event);
        writer.EndElement();
    }
}

void CMusicXmlExporter::WriteNoteBody(CXmlWriter& writer, const CDurationChunk& chunk, bool tieStop, bool tieStart,
                                      std::uint8_t accidental, int voiceStaff, bool grace,
                                      const CString& instrumentId)
{
    if (!grace)
        writer.IntElement("duration", chunk.GetDurationIn(m_nDivisions));
    const auto tie = [&writer](const char* type) {
        writer.StartElement("tie", true, true);
        writer.AddAttribute("type", type);
        writer.CloseStartTag();
    };
    if (tieStop)
        tie("stop");
    if (tieStart)
        tie("start");
    if (!instrumentId.IsEmpty()) {
        writer.StartElement("instrument", true, true);
        writer.AddAttribute("id", instrumentId);
        writer.CloseStartTag();
    }

    int staffNumber = voiceStaff;
    if (const IMemberSpanData* beam = NoteBeamOf(chunk))
        staffNumber = m_beamVoiceStaff.emplace(beam, voiceStaff).first->second;
    writer.IntElement("voice", chunk.GetVoice() + 4 * staffNumber - 3);

    if (const char* type = MusicXmlNoteTypeName(chunk.GetCode()))
        writer.TextElement("type", type);
    for (int d = 0; d < chunk.GetDots(); ++d)
        writer.StartElement("dot", true, false);

    // An accidental byte without a sign of its own shows nothing: an empty
    // "accidental" would not be one.
    if (const char* name = MusicXmlAccidentalName(accidental)) {
        writer.StartElement("accidental", false, true);
        writer.AddAttribute("parentheses", (accidental & kAccidentalBracketed) ? "yes" : "no");
        writer.CloseStartTag();
        writer.WriteText(name);
        writer.EndElement();
    }

    // Tuplets scale the written value; a two-chord tremolo plays its two
    // chords in the time of one.
    std::int32_t actual = 1, normal = 1;
    int ratioKind = 0;
    if (!grace && chunk.GetTupletRatio(actual, normal, ratioKind)) {
        writer.StartElement("time-modification", false, false);
        writer.IntElement("actual-notes", actual);
        writer.IntElement("normal-notes", normal);
        writer.EndElement();
    }
}

void CMusicXmlExporter::WriteBeams(CXmlWriter& writer, const CDurationChunk& chord)
{
    const TNoteBeamCounts counts = NoteBeamCounts(chord);
    const int levels = std::max({counts.left, counts.right, counts.hookLeft, counts.hookRight});
    for (int i = 0; i < std::min(levels, 6); ++i) {
        const char* text;
        if (i < counts.left)
            text = i < counts.right ? "continue" : "end";
        else if (i < counts.right)
            text = "begin";
        else if (i < counts.hookLeft)
            text = "backward hook";
        else
            text = "forward hook";
        writer.StartElement("beam", false, true);
        writer.AddIntAttribute("number", i + 1);
        writer.CloseStartTag();
        writer.WriteText(text);
        writer.EndElement();
    }
}

void CMusicXmlExporter::WriteLyrics(CXmlWriter& writer, const CVerticalEventChunk& event)
{
    const CVerticalEventChunk* next = nullptr;
    bool nextLooked = false;
    for (std::size_t i = 0; i < event.GetLyricLineCount(); ++i) {
        const CLyricLine syllable = event.GetLyric(i);
        if (syllable.m_bEmpty || syllable.m_strText == "_")
            continue;
        writer.StartElement("lyric", false, true);
        writer.AddIntAttribute("number", static_cast<int>(i) + 1);
        writer.CloseStartTag();
        const int line = static_cast<int>(i);
        const bool previous = m_lyricHyphen.count(line) != 0 && m_lyricHyphen[line];
        const bool continues = syllable.m_nSeparator != kLyricWordEnds;
        m_lyricHyphen[line] = continues;
        writer.TextElement("syllabic", previous ? (continues ? "middle" : "end") : (continues ? "begin" : "single"));
        writer.TextElement("text", syllable.m_strText);
        // A held syllable: the next event's line holds "_".
        if (!nextLooked) {
            next = NoteNextEvent(event);
            nextLooked = true;
        }
        if (next && next->GetLyricLineCount() > i && next->GetLyric(i).m_strText == "_")
            writer.StartElement("extend", true, false);
        writer.EndElement();
    }
}

} // namespace jx
