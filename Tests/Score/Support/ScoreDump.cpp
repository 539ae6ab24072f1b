/*
 * Writes a whole score as text, so that tests can compare two states of it with a plain string
 * comparison. DumpScoreModel first numbers the collected objects and then walks down from the
 * score through parts, staves with their spans, systems and measures to the items, writing links
 * between objects as those numbers. Each item stays on one line. The masking functions work on the
 * finished text and replace numbers that a comparison should ignore, so they depend on the labels
 * the dump writes.
 */
#include "Support/ScoreDump.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CGlissChunkData.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace jx::test {

namespace {

// Every cell of the map, weighted by its place.
long PercussionMapChecksum(const CPercussionMap& map)
{
    // The weights start at 1 so that the first cell counts too, and they differ so that swapped
    // keys show: 36 and 38 in the first two cells give 36 + 76 = 112, the other way round 38 + 72
    // = 110.
    long sum = 0;
    for (int row = 0; row < kPercussionMapRows; ++row)
        for (int column = 0; column < kPercussionMapColumns; ++column)
            sum += static_cast<long>(map.GetColumnKey(row, column)) * (row * kPercussionMapColumns + column + 1);
    return sum;
}

} // namespace

// By default objects are named by their place in the collection, which stays the same when an
// object is made again with a new id. With realIds the ids themselves are written, so a changed id
// makes the dumps differ.
std::string DumpScoreModel(CScore& score, bool realIds)
{
    // The collection is complete before anything is written, so a span can name markers whose own
    // lines come much later. The order of Collect decides the numbers: one more object near the
    // front shifts those behind it.
    std::vector<CScoreObject*> objects;
    score.Collect(objects);
    std::map<const CScoreObject*, std::size_t> place;
    // Places start at 1 because 0 stands for no object.
    for (std::size_t i = 0; i < objects.size(); ++i)
        place[objects[i]] = i + 1;
    auto at = [&place, realIds](const CScoreObject* object) -> std::size_t {
        if (!object)
            return 0;
        // Looking up an object that was not collected adds it to the map with 0, so in a dump by
        // places it reads like a null link.
        return realIds ? object->GetObjectId() : place[object];
    };
    std::ostringstream out;
    std::int32_t unit = 0, dots = 0, rate = 0;
    // The tempo comes back through the three reference arguments.
    score.GetDefaultTempo(unit, dots, rate);
    out << "score " << score.GetTitle() << "|" << score.GetComposer() << " tempo " << unit << "/" << dots << "/"
        << rate << " spacing " << score.GetParam(0) << " drum part " << at(score.GetDrumTrackPart()) << " mix "
        << score.GetDrumPan() << "/" << score.GetDrumVolume() << " pair0 " << score.GetOutputPairs()[0][0] << "/"
        << score.GetOutputPairs()[0][1] << " voices " << score.GetVoiceTable().GetCount() << " styles "
        << score.GetTextStyles().GetSize() << " drums";
    // The named ranges: the silences between them follow from them.
    for (std::size_t r = 0; r < score.GetDrumTrackArrangement().GetRangeCount(); ++r)
        if (const CDrumData& range = score.GetDrumTrackArrangement().GetRange(r); !range.IsSilent())
            out << " [" << range.GetRangeText() << "]";
    out << "\n";
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        // Part and system manager are dereferenced at once, so each part of the score must have a
        // manager.
        CPart& part = *score.GetPart(p);
        const CSystemManager& manager = *part.GetSystemManager();
        out << "part " << at(&part) << " " << part.GetName() << " n" << part.GetNumber();
        for (int k = 0; k < 4; ++k)
            out << " " << part.GetParam(k);
        out << " formats " << part.PageFormats().GetMode() << "/" << part.PageFormats().GetPageFormatCount() << "/"
            << part.PageFormats().GetDefaultFormat(2).m_nWidth << " images " << part.PageImages().GetSize() << "\n";
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
            const CStaff& staff = *manager.GetStaff(static_cast<int>(s));
            // Volume and the two flags of one voice follow each other without blanks: volume 100
            // with flags 1 and 0 reads "10010". The int casts make the fields print as numbers
            // even if their type is a character type.
            out << " staff " << at(&staff) << " " << staff.GetOwnName() << "|" << staff.GetOwnShortName() << " "
                << staff.GetBracketing() << " " << staff.GetVoiceTableIndex() << " " << staff.GetOssiaKind() << " "
                << int(staff.VoiceInstrument(2).m_nProgram) << " " << int(staff.VoiceInstrument(2).m_nVolume)
                << staff.VoiceInstrument(2).m_bVolumeSet << staff.VoiceInstrument(2).m_bSolo << " "
                << PercussionMapChecksum(staff.PercussionMap()) << " programs";
            // The programs are written for each voice, while the volume and flags above are
            // sampled from one voice only.
            for (int v = 0; v < CStaff::kVoiceCount; ++v)
                out << " " << int(staff.VoiceInstrument(v).m_nProgram);
            out << "\n";
            // Spans are listed under their staff with owner, markers and members as numbers, so a
            // link that undo failed to restore changes the text.
            for (CLongChunkData* data : staff.GetLongChunkData()) {
                out << "  span " << at(data) << " " << ScoreTagText(data->GetTag()) << " sub " << data->GetSubtype()
                    << " hidden " << data->IsHidden() << " voice " << data->GetVoice() << " pitch "
                    << data->GetBasePitch() << " p0 " << data->GetParam(0) << " name " << data->GetUncommonName()
                    << " owner " << at(data->GetOwner()) << " begin " << at(data->GetBeginMarker()) << " end "
                    << at(data->GetEndMarker()) << " members";
                // A new list for each span, since CollectMembers fills what it is given.
                std::vector<CScoreObject*> members;
                data->CollectMembers(members);
                for (const CScoreObject* member : members)
                    out << " " << at(member);
                out << " pieces";
                // Pieces are described by measure, extent and lengths and not by a number of their
                // own, as they are made anew with their span.
                for (const CLongChunk* piece : data->GetPieces())
                    out << " [" << at(piece->GetMeasure()) << " " << piece->GetStartX() << "-" << piece->GetEndX()
                        << " " << piece->GetLengthBefore() << "/" << piece->GetLengthAfter() << "]";
                // Beam data continues the span's line; the other kinds below come after the line
                // break and get a line of their own.
                if (const auto* beam = dynamic_cast<const CBeamChunkData*>(data)) {
                    out << " beam " << beam->GetStartPitch() << " " << beam->GetEndPitch() << " chords";
                    for (const CDurationChunk* chord : beam->GetStems())
                        out << " " << at(chord);
                }
                out << "\n";
                // Slurs and ties: the curve, the lengthening and the tied notes.
                if (const auto* arc = dynamic_cast<const CArcChunkData*>(data)) {
                    out << "   arc";
                    for (int q = 0; q < 4; ++q)
                        out << " " << arc->GetPoint(q).x << "," << arc->GetPoint(q).y;
                    // Slurs and ties are both arcs, so the four curve points are written once
                    // above and only the differing parts here.
                    if (const auto* slur = dynamic_cast<const CSlurChunkData*>(arc)) {
                        out << " extend " << slur->GetExtendDuration() << slur->IsExtendDurationMarked() << " chords";
                        for (const CStemChunk* chord : slur->GetChords())
                            out << " " << at(chord);
                    }
                    // A tie with one end open shows 0 for the note it lacks.
                    if (const auto* tie = dynamic_cast<const CTieChunkData*>(arc))
                        out << " notes " << at(tie->GetStartNote()) << " " << at(tie->GetEndNote()) << " below "
                            << tie->IsBelow();
                    out << "\n";
                }
                // Glissandi and two-chord tremolos: their members and strokes.
                if (const auto* gliss = dynamic_cast<const CGlissChunkData*>(data))
                    out << "   glissando " << at(gliss->GetStartNote()) << " " << at(gliss->GetEndNote()) << "\n";
                if (const auto* tremolo = dynamic_cast<const CLongTremoloChunkData*>(data))
                    out << "   tremolo " << at(tremolo->GetFirstChord()) << " " << at(tremolo->GetSecondChord())
                        << " strokes " << tremolo->GetStrokes() << "\n";
                // Tuplets: the ratio, its text, the bracket and the member durations.
                if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(data)) {
                    out << "   tuplet " << tuplet->GetActual() << ":" << tuplet->GetNormal() << " '"
                        << tuplet->GetNumberText() << "' bracket " << tuplet->GetBracketPitch(0) << " "
                        << tuplet->GetBracketPitch(1) << " durations";
                    // The members are written in the order the tuplet holds them, so a changed
                    // order counts as a difference.
                    for (const CDurationChunk* member : tuplet->GetDurations())
                        out << " " << at(member);
                    out << "\n";
                }
            }
        }
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
            const CSystem& system = *manager.GetSystem(k);
            // Both barlines are dereferenced without a test, so a system must have its start and
            // end barline before it can be dumped.
            const CBarlineChunk& start = *system.GetStartBarline();
            const CBarlineChunk& end = *system.GetEndBarline();
            out << " system " << at(&system) << " width " << system.GetWidth() << " rest "
                << system.GetMultiRestCount() << " params";
            for (int q = 0; q < 6; ++q)
                out << " " << system.GetParam(q);
            // A system without a signature leaves the whole entry out. The first system is named
            // because the same signature can be in force over several systems.
            if (const CTimeSignatureChunk* meter = system.GetTimeSignature())
                out << " tmsg " << at(meter) << " " << meter->GetNumerator() << "/" << meter->GetDenominator()
                    << " " << meter->GetShowCourtesy() << meter->IsHidden() << " from " << at(meter->GetFirstSystem());
            out << " written " << system.GetWrittenLength();
            // Start and end barline go through the same code, always in this order, which is how a
            // reader tells them apart.
            for (const CBarlineChunk* barline : {&start, &end}) {
                out << " | barline " << at(barline) << " no " << barline->GetMeasureNumber();
                for (int q = 0; q < 4; ++q)
                    out << " " << barline->GetParam(q);
                out << " endings " << barline->GetEndingNumbers() << barline->EndsEnding();
                // Jumps are written within their barline's entry, so moving one to the other
                // barline changes the dump even if its own values stay the same.
                for (std::size_t j = 0; j < barline->GetJumpCount(); ++j) {
                    const CJumpChunk& jump = *barline->GetJump(j);
                    out << " jump " << at(&jump) << " " << jump.GetKind() << " " << jump.GetPitch() << " "
                        << jump.GetOffsetX() << jump.IsHidden();
                }
            }
            out << "\n";
            // One measure for each staff slot; an empty slot is not expected here, as the pointer
            // is dereferenced directly.
            for (std::size_t s = 0; s < system.GetSlotCount(); ++s) {
                const CMeasure& measure = *system.GetMeasure(s);
                // Two flags stand together without a blank: "shown 10" means the first is set and
                // the second is not.
                out << "  measure " << at(&measure) << " shown " << measure.IsShown() << measure.IsRepeatLast();
                for (int q = 0; q < 7; ++q)
                    out << " " << measure.GetParam(q);
                const CImageArea& area = measure.GetImageArea();
                out << " area " << area.GetPage() << " " << area.GetRect().left << "," << area.GetRect().top << ","
                    << area.GetRect().right << "," << area.GetRect().bottom << " length "
                    << measure.GetContentLength() << " mismatch " << measure.HasDurationMismatch() << " clefs "
                    << at(measure.GetStartClef()) << " " << at(measure.GetEndClef()) << " key "
                    << at(measure.GetKeySignature());
                // The details appear only at the measure that owns the key signature. Other
                // measures show just its number, so one changed signature does not alter the text
                // of each measure that uses it.
                if (const CKeySignatureChunk* key = measure.GetKeySignature(); key && measure.OwnsKeySignature())
                    out << " [" << key->GetCount() << " " << key->GetAccidentalKind() << " " << key->GetShowCourtesy()
                        << " hidden " << key->IsHidden() << " runs " << key->GetMeasures().size() << " previous "
                        << at(key->GetPrevious()) << " next " << at(key->GetNext()) << "]";
                out << "\n";
                for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
                    const CMeasureChunk& item = *measure.GetChunk(i);
                    // A piece's own id changes whenever its span makes it anew.
                    const auto* piece = dynamic_cast<const CLongChunk*>(&item);
                    // The item names its measure although it is listed beneath it, so a wrong link
                    // back to the measure becomes visible.
                    out << "   item " << (piece ? at(piece->GetData()) : at(&item)) << " " << ScoreTagText(item.GetTag()) << " at "
                        << item.GetPosition() << " pitch " << item.GetPitch() << " hidden " << item.IsHidden()
                        << " measure " << at(item.GetMeasure()) << " name " << item.GetUncommonName();
                    // Together with the begin and end numbers in the span's line this shows the
                    // link from both sides.
                    if (const auto* marker = dynamic_cast<const CLongChunkEnd*>(&item))
                        out << " span " << at(marker->GetData());
                    // The tests for the kinds of item are separate and not a chain of else
                    // branches, so an item that fits several of them gets the output of each.
                    if (const auto* clef = dynamic_cast<const CClefChunk*>(&item)) {
                        out << " clef " << clef->GetKind() << " strings";
                        for (std::int32_t pitch : clef->GetStringPitches())
                            out << " " << pitch;
                    }
                    if (const auto* symbol = dynamic_cast<const CSimpleMeasureChunk*>(&item))
                        out << " kind " << symbol->GetKind() << " width " << symbol->GetWidth();
                    if (const auto* mark = dynamic_cast<const CTempoMarkChunk*>(&item))
                        out << " tempo " << mark->GetValues().beatUnit << "/" << mark->GetValues().dots << "/"
                            << mark->GetValues().beatsPerMinute;
                    // An event carries its chords, rests, lyrics and arpeggio on its own line,
                    // because they are parts of it and not items of the measure.
                    if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(&item)) {
                        out << " grace " << int(event->GetGrace()) << " time " << event->GetTime() << " voices";
                        // Empty slots are written as 0, so the position in this list tells the
                        // slot, and a chord moved to another voice shows.
                        for (int v = 0; v < kEventVoiceSlots; ++v)
                            out << " " << at(event->GetVoice(v));
                        out << " offset " << event->GetTimeOffset();
                        for (int v = 0; v < kEventVoiceSlots; ++v) {
                            const CDurationChunk* chunk = event->GetDurationVoice(v);
                            // Slots without a duration have nothing more to tell than the number
                            // in the list above.
                            if (!chunk)
                                continue;
                            out << " [" << ScoreTagText(chunk->GetTag()) << " voice " << chunk->GetVoice() << "/"
                                << chunk->GetPermanentVoice() << "/" << int(chunk->GetDisplayVoice()) << " code "
                                << chunk->GetCode() << " dots " << chunk->GetDots() << " fermata "
                                << int(chunk->GetFermata()) << "/" << int(chunk->GetFermataHold()) << " hidden "
                                << chunk->IsHidden() << " page " << chunk->GetRecogRect().GetPage();
                            if (const auto* rest = dynamic_cast<const CRestChunk*>(chunk))
                                out << " base " << rest->GetBasePitch();
                            if (const auto* chord = dynamic_cast<const CStemChunk*>(chunk)) {
                                out << " stem " << chord->GetOwnStemHeight() << " half-beam "
                                    << chord->GetParam(stemParamHalfBeamSide) << " marks";
                                for (int b = 0; b < kArticulationBytes; ++b)
                                    out << " " << int(chord->GetArticulations().Get(b));
                                // The labels "key" and "page" around the cached MIDI key are what
                                // WithoutCachedMidiKeys searches for. Renaming them, or writing
                                // something between the key and the page, would leave the keys
                                // unmasked.
                                for (const auto& note : chord->GetNotes())
                                    out << " {note " << at(note.get()) << " pitch " << note->GetPitch() << " acc "
                                        << int(note->GetAccidental()) << " velocity " << note->GetVelocity()
                                        << " head " << note->GetHeadKind() << " left " << note->IsHeadLeftOfStem()
                                        << " spelling " << note->GetDiatonicIndex() << "/" << note->GetAlteration()
                                        << " key " << note->GetCachedMidiKey() << " page "
                                        << note->GetRecogRect().GetPage() << "}";
                            }
                            // Tablature chords have string and fret in place of pitch and
                            // accidental, hence the separate tag for their notes.
                            if (const auto* tablature = dynamic_cast<const CTabulatureStemChunk*>(chunk))
                                for (const auto& note : tablature->GetNotes())
                                    out << " {tnot " << at(note.get()) << " string " << note->GetString() << " fret "
                                        << note->GetFret() << " velocity " << note->GetVelocity() << "}";
                            out << "]";
                        }
                        // This k counts lyric lines and hides the system index of the outer loop,
                        // which is not needed any more at this depth.
                        for (std::size_t k = 0; k < event->GetLyricLineCount(); ++k) {
                            const CLyricLine line = event->GetLyric(k);
                            out << " | " << line.m_nVerse << " " << line.m_nSeparator << " " << line.m_bEmpty << " "
                                << line.m_strText;
                        }
                        // The neighbours above and below are written as numbers, 0 where there is
                        // none.
                        if (const CArpeggioChunk* arpeggio = event->GetArpeggio())
                            out << " {arpg " << at(arpeggio) << " kind " << arpeggio->GetKind() << " range "
                                << arpeggio->GetTop() << "-" << arpeggio->GetBottom() << " playback "
                                << arpeggio->GetPlayback() << " upper " << at(arpeggio->GetUpper()) << " lower "
                                << at(arpeggio->GetLower()) << "}";
                    }
                    // The only line break of an item comes here. MaskNumbersBetween looks for its
                    // line mark within one line, so extra output for an item belongs before it.
                    out << "\n";
                }
            }
        }
    }
    return out.str();
}

// For comparing scores whose notes differ only in the cached key: " key 60 page 1" becomes " key _
// page 1".
std::string WithoutCachedMidiKeys(const std::string& dump)
{
    // The key signature number of a measure also follows " key", but a bracket or the line end
    // comes after it and not "page ", so it is kept. The second label has no blank in front
    // because the scan already takes the blanks.
    return MaskNumbersBetween(dump, " key", "page ");
}

// A plain scan: the dumps are large and compared often, and a regular
// expression over them cost seconds per test under the sanitizers.
std::string MaskNumbersBetween(const std::string& dump, std::string_view before, std::string_view after,
                               std::string_view lineMark)
{
    // Tells whether the line around the position contains the mark; an empty mark accepts each
    // line.
    const auto onMarkedLine = [&](std::size_t at) {
        if (lineMark.empty())
            return true;
        // The search runs backwards from the position. If no line break precedes it, the position
        // is in the first line, which starts at 0.
        const std::size_t newline = dump.rfind('\n', at);
        const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
        // On a last line without a line break find gives npos, the largest value, so the minimum
        // turns it into the length of the dump.
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        return std::string_view(dump).substr(start, end - start).find(lineMark) != std::string_view::npos;
    };
    std::string masked;
    masked.reserve(dump.size());
    // The dump is copied up to this index; what lies behind it has not been written yet.
    std::size_t copied = 0;
    for (std::size_t at = dump.find(before); at != std::string::npos; at = dump.find(before, at + 1)) {
        const std::size_t run = at + before.size();
        // The run takes digits, minus signs and blanks, so several numbers in a row become a
        // single mark. A line break ends it, and a closing label that starts with one of these
        // characters could not be found.
        const std::size_t end = std::min(dump.find_first_not_of("-0123456789 ", run), dump.size());
        // Text that does not match is not copied here; it goes along with the next match or with
        // the rest at the end. The cheap comparison comes first, so lines are searched only for
        // real candidates.
        if (dump.compare(end, after.size(), after) != 0 || !onMarkedLine(at))
            continue;
        // The piece copied includes the opening label. The mark brings its own blanks, so the
        // result is the same however many digits or blanks stood there.
        masked.append(dump, copied, run - copied).append(" _ ").append(after);
        copied = end + after.size();
        // The loop goes on at at + 1, which is then exactly the first character not copied.
        // Starting earlier could find a label inside text already written, and run - copied could
        // drop below zero and wrap around.
        at = copied - 1;
    }
    // Adds the rest after the last match; without any match that is the whole dump, unchanged.
    return masked.append(dump, copied);
}

} // namespace jx::test
