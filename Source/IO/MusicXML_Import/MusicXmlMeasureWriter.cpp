// The measures of a MusicXML part: one "measure" per measure of a system
// (a multi-measure rest stands for several), its barlines with endings,
// repeats and jump marks, and the staves' items one staff after the other.
#include "MusicXmlExporter.h"
#include "MusicXmlRepeats.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDynamicCommonChunkData.h"
#include "Items/CJumpChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CPedalChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "XmlWriter.h"

#include <algorithm>

namespace jx {

namespace {

// The jump marks written before a right barline, in their order, with their
// words.
struct TMeasureJumpWords {
    std::int32_t kind;
    const char* words;
};
// Table order is writing order. WriteBarline runs through all the entries and writes a separate
// direction for each kind the barline has, so one barline can yield several. The coda and segno
// signs have no entry, because they are written as symbols after a left barline.
constexpr TMeasureJumpWords kMeasureJumpsBeforeRight[] = {
    {jumpDaCapoAlCoda, "D.C. al Coda"}, {jumpDalSegnoAlCoda, "D.S. al Coda"}, {jumpDaCapoAlFine, "D.C. al Fine"},
    {jumpDaCapoAlSegno, "D.C. al Segno"}, {jumpFine, "Fine"}, {jumpDalSegnoAlFine, "D.S. al Fine"},
    {jumpToCoda, "To Coda"}, {jumpDaCapo, "D.C."}, {jumpDalSegno, "D.S."},
};

// What each side of a barline of a kind shows: its bar style and repeat.
struct TMeasureBarSide {
    const char* style;   // null: nothing
    // Read only once the barline element is open, which takes a style or an ending. Each side that
    // sets this therefore has to name a style too, or its repeat could be lost.
    bool repeat;
};

// One barline is shared by two measures: with left false this is what closes the measure before
// it, with left true what opens the measure after it. For barlineEndAndStartRepeat the first
// measure ends with light-heavy and a backward repeat, and the next begins with heavy-light and a
// forward one.
TMeasureBarSide MeasureBarSide(std::int32_t kind, bool left)
{
    switch (kind) {
    case barlineDouble:
        return left ? TMeasureBarSide{nullptr, false} : TMeasureBarSide{"light-light", false};
    case barlineFinal:
        return left ? TMeasureBarSide{nullptr, false} : TMeasureBarSide{"light-heavy", false};
    case barlineStartRepeat:
        return left ? TMeasureBarSide{"heavy-light", true} : TMeasureBarSide{nullptr, false};
    case barlineEndRepeat:
        return left ? TMeasureBarSide{nullptr, false} : TMeasureBarSide{"light-heavy", true};
    case barlineEndAndStartRepeat:
        return left ? TMeasureBarSide{"heavy-light", true} : TMeasureBarSide{"light-heavy", true};
    case barlineDoubleThenStartRepeat:
        return left ? TMeasureBarSide{"heavy-light", true} : TMeasureBarSide{"light-light", false};
    case barlineFinalThenStartRepeat:
        return left ? TMeasureBarSide{"heavy-light", true} : TMeasureBarSide{"light-heavy", false};
    // Kinds without a case show nothing on either side, so WriteBarline writes an element for them
    // only when an ending starts or stops there.
    default:
        return {nullptr, false};
    }
}

// Exactly one of words and symbol is meant to be given: symbol is used as the element name, and
// only when words is null, so both must not be null together. The two EndElement calls close
// direction-type and direction; the symbol is started as an empty element and needs no end of its
// own.
void MeasureJumpDirection(CXmlWriter& writer, const char* words, const char* symbol)
{
    writer.StartElement("direction", false, true);
    writer.AddAttribute("placement", "above");
    writer.CloseStartTag();
    writer.StartElement("direction-type", false, false);
    if (words)
        writer.TextElement("words", words);
    else
        writer.StartElement(symbol, true, false);
    writer.EndElement();
    writer.EndElement();
}

// The endings that stop at a barline are those that started at the nearest
// barline before it with endings, unless an ending stopped in between.
std::uint32_t MeasureStoppingEndings(const CBarlineChunk& barline)
{
    // Walks leftwards, from the system before the barline to that system's start barline and on.
    // For an ending three measures long, it passes two plain barlines before it meets the one
    // holding the numbers.
    for (const CSystem* system = barline.GetLeft(); system;) {
        const CBarlineChunk* start = system->GetStartBarline();
        if (!start)
            return 0;
        // This has to come before the EndsEnding test. Where a first ending stops and a second
        // starts at the same barline, that barline passes both tests, and the second ending would
        // otherwise lose its number.
        if (start->GetEndingNumbers() != 0)
            return start->GetEndingNumbers();
        if (start->EndsEnding())
            return 0;
        system = start->GetLeft();
    }
    return 0;
}

// A measure whose only event holds one undotted whole rest and no note is
// a whole-measure rest, written as one rest of the measure's length; the
// rest, or null.
const CRestChunk* MeasureWholeRest(const CMeasure& measure)
{
    if (measure.CountEvents() != 1)
        return nullptr;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i))) {
            // All voices are checked before any is chosen, so a rest in one voice does not hide a
            // note in another.
            for (int v = 0; v < kEventVoiceSlots; ++v)
                if (event->GetVoice(v) && !dynamic_cast<const CRestChunk*>(event->GetVoice(v)))
                    return nullptr;
            // The first voice with a duration decides alone: the loop returns there whether or not
            // its rest qualifies, and later voices are not looked at.
            for (int v = 0; v < kEventVoiceSlots; ++v)
                if (const CDurationChunk* first = event->GetDurationVoice(v))
                    return first->GetCode() == 2 && first->GetDots() == 0 ? dynamic_cast<const CRestChunk*>(first)
                                                                            : nullptr;
            return nullptr;
        }
    return nullptr;
}

} // namespace

// Bit 0 stands for ending 1, so a mask of 5 (bits 0 and 2) gives "1, 3". A mask of 0 gives an
// empty string; WriteBarline calls this only for a nonzero mask.
CString CMusicXmlExporter::EndingNumbers(std::uint32_t mask)
{
    CString numbers;
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (std::uint32_t(1) << bit)) {
            if (!numbers.IsEmpty())
                numbers += ", ";
            CString number;
            number.Format("%i", bit + 1);
            numbers += number;
        }
    return numbers;
}

// The group needs at least one staff, as the first one supplies the system that all the staves
// share here. When that staff has no measure at the index, or the measure no system, nothing is
// written.
void CMusicXmlExporter::WriteMeasure(CXmlWriter& writer, TPartGroup& group, int systemIndex)
{
    const CMeasure* firstMeasure = group.staves.front()->GetMeasure(static_cast<std::size_t>(systemIndex));
    const CSystem* system = firstMeasure ? firstMeasure->GetSystem() : nullptr;
    if (!system)
        return;
    if (systemIndex != 0)
        writer.WriteSeparatorComment();

    // A system without a multi-measure rest still gives one measure. With a count of 4 and a first
    // number of 9, the loop below writes measures 9 to 12.
    const int count = std::max(1, system->GetMultiRestCount());
    const CBarlineChunk* left = system->GetStartBarline();
    const CBarlineChunk* right = system->GetEndBarline();
    const int firstNumber = left ? left->GetMeasureNumber() : systemIndex + 1;
    const CTimeSignatureChunk* time = system->GetTimeSignature();
    // Lengths are counted in divisions of a quarter note, so this default is four quarters, used
    // when the system has no time signature.
    int length = 4 * m_nDivisions;
    if (time) {
        const int beats = time->GetNumerator();
        // A denominator of 0 is replaced by the numerator, which makes the measure four quarters
        // long whatever nonzero numerator it has.
        const int beatType = time->GetDenominator() == 0 ? beats : time->GetDenominator();
        // Multiplying before dividing keeps the integer result exact for short beats: with 480
        // divisions, 6/8 gives 480 * 6 * 4 / 8 = 1440.
        length = m_nDivisions * beats * 4 / beatType;
    }

    // An upbeat: a first measure whose staves all end before its time
    // signature's length is written as short as it is.
    bool implicit = false;
    if (systemIndex == 0 && count == 1) {
        // The latest end over all staves counts, so one staff that fills the measure is enough to
        // make it a normal one. With 480 divisions in 4/4, a lone quarter ends at 480 of 1920 and
        // makes an upbeat; an end of 0 means no timed content, and the measure keeps its full
        // length.
        int end = 0;
        for (const CStaff* staff : group.staves)
            if (const CMeasure* measure = staff->GetMeasure(0))
                end = std::max(end, MeasureContentEnd(*measure));
        implicit = end > 0 && end < length;
    }

    // Layout, attributes and the left barline belong to the first measure of the run and the right
    // barline to the last, while the staves' items are written again for each measure.
    for (int i = 0; i < count; ++i) {
        writer.StartElement("measure", false, true);
        writer.AddIntAttribute("number", firstNumber + i);
        if (implicit)
            writer.AddAttribute("implicit", "yes");
        if (i == 0)
            writer.AddIntAttribute("width", system->GetWidth() / 54);
        writer.CloseStartTag();
        if (i == 0) {
            // A system that starts a line gets the full print element; any other says explicitly
            // that no new system begins.
            if (const CPageLine* line = FindLineStart(*system)) {
                WritePrint(writer, *line, group);
            } else {
                writer.StartElement("print", false, true);
                writer.AddAttribute("new-system", "no");
                writer.CloseStartTag();
                writer.EndElement();
            }
            if (system->IsFirst())
                WriteOpeningAttributes(writer, group);
            WriteSystemAttributes(writer, group, systemIndex);
            if (left)
                WriteBarline(writer, *left, true);
        }

        // The time reached so far in the measure being written. MusicXML has one running position
        // for the whole part, so before each staff the position is moved back by what the staff
        // before it used.
        int cursor = 0;
        for (std::size_t j = 0; j < group.staves.size(); ++j) {
            MoveTime(writer, -cursor);
            // WriteStaffItems leaves the cursor alone when the staff has no measure. Without this
            // reset, the next staff would move back a second time by the same amount.
            cursor = 0;
            WriteStaffItems(writer, group, static_cast<int>(j), systemIndex, cursor, length);
        }
        // Brings the position to the measure's end when the last staff stopped short: with a
        // length of 1920 and a cursor of 1440 it moves on by 480. An upbeat stays as short as its
        // content.
        if (!implicit)
            MoveTime(writer, length - cursor);

        // Gathered over the staves first so that no empty attributes element is written when none
        // of them has the flag. One flagged staff is enough for WriteMeasureStyle to be called for
        // every staff with a measure.
        bool repeatFlag = false;
        for (const CStaff* staff : group.staves) {
            const CMeasure* measure = staff->GetMeasure(static_cast<std::size_t>(systemIndex));
            repeatFlag = repeatFlag || (measure && measure->IsRepeatLast());
        }
        if (repeatFlag) {
            writer.StartElement("attributes", false, false);
            for (std::size_t l = 0; l < group.staves.size(); ++l)
                if (const CMeasure* measure = group.staves[l]->GetMeasure(static_cast<std::size_t>(systemIndex)))
                    WriteMeasureStyle(writer, *measure, static_cast<int>(l), false);
            writer.EndElement();
        }
        if (i == count - 1 && right)
            WriteBarline(writer, *right, false, BackwardRepeatTimes(*system, systemIndex));
        writer.EndElement();
    }
}

// Finds where the content ends without writing anything. An event starts at the latest end among
// the voices it has durations in, and each voice then runs on from there. If voice 0 has 480 and
// voice 1 has 960, an event in both starts at 960, but one in voice 0 alone starts at 480. Grace
// events take no time and are skipped.
int CMusicXmlExporter::MeasureContentEnd(const CMeasure& measure) const
{
    std::array<int, kEventVoiceSlots> voiceEnd{};
    int end = 0;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i));
        if (!event || event->GetGrace() != graceNone)
            continue;
        int t = 0;
        for (int v = 0; v < kEventVoiceSlots; ++v)
            if (event->GetDurationVoice(v))
                t = std::max(t, voiceEnd[static_cast<std::size_t>(v)]);
        for (int v = 0; v < kEventVoiceSlots; ++v) {
            int& voice = voiceEnd[static_cast<std::size_t>(v)];
            // A voice silent in this event is pulled up to the event's start if it lags behind, so
            // that when it enters later it cannot begin before this event.
            if (const CDurationChunk* chunk = event->GetDurationVoice(v))
                voice = t + chunk->GetDurationIn(m_nDivisions);
            else
                voice = std::max(voice, t);
            end = std::max(end, voice);
        }
    }
    return end;
}

// Items are written in the order the measure holds them. Only events move the cursor; the other
// items land at the position reached by the events before them. The first matching cast wins, so a
// class derived from another one tested here has to be tested before its base.
void CMusicXmlExporter::WriteStaffItems(CXmlWriter& writer, const TPartGroup& group, int staffIndex,
                                        int systemIndex, int& cursor, int length)
{
    const CMeasure* measure = group.staves[static_cast<std::size_t>(staffIndex)]->GetMeasure(
        static_cast<std::size_t>(systemIndex));
    if (!measure)
        return;
    const CRestChunk* wholeRest = MeasureWholeRest(*measure);
    const int staffCount = static_cast<int>(group.staves.size());
    // These two carry the timing from one event to the next and start at zero for each staff and
    // measure.
    int currentTime = 0;
    std::array<int, 4> voiceEnd{};
    for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
        const CMeasureChunk* item = measure->GetChunk(i);
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(item)) {
            if (wholeRest) {
                // The rest takes the measure's length instead of its own: with 480 divisions in
                // 3/4 that is 1440, not the 1920 of a whole note. The cursor is set to match, so
                // no further move is needed to reach the measure's end. A part with a single staff
                // passes -1 as the staff.
                WriteMeasureRest(writer, *wholeRest, staffCount == 1 ? -1 : staffIndex, length);
                cursor = length;
                continue;
            }
            WriteVerticalEvent(writer, *event, currentTime, voiceEnd, staffIndex, staffCount, group);
            cursor = currentTime;
        } else if (const auto* clef = dynamic_cast<const CClefChunk*>(item)) {
            // Only a clef at position 0 of the first system is left out here; one at position 0 of
            // a later system is a change and is written. The staff number is counted from 1, with
            // 0 for a part of one staff.
            if (clef->GetPosition() != 0 || systemIndex != 0) {
                writer.StartElement("attributes", false, false);
                WriteClef(writer, clef, staffCount >= 2 ? staffIndex + 1 : 0);
                writer.EndElement();
            }
        } else if (const auto* marker = dynamic_cast<const CLongChunkEnd*>(item)) {
            WriteSpanEnd(writer, *marker, staffIndex);
        } else if (const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(item)) {
            WriteDynamics(writer, PlacementOf(dynamic->GetPitch()), dynamic->GetKind(), dynamic->GetVolume(),
                          staffIndex);
        } else if (const auto* expression = dynamic_cast<const CExpressionChunk*>(item)) {
            WriteExpression(writer, *expression, staffIndex);
        } else if (const auto* rehearsal = dynamic_cast<const CRehearsalChunk*>(item)) {
            WriteRehearsal(writer, *rehearsal, staffIndex, cursor, length);
        } else if (const auto* text = dynamic_cast<const CTextChunk*>(item)) {
            WriteTextDirection(writer, *text, staffIndex, cursor, length);
        } else if (const auto* pedal = dynamic_cast<const CPedalChunk*>(item)) {
            WritePedal(writer, *pedal, staffIndex);
        } else if (const auto* metronome = dynamic_cast<const CTempoMarkChunk*>(item)) {
            WriteMetronome(writer, *metronome, staffIndex);
        } else if (const auto* word = dynamic_cast<const CTempoSymbolChunk*>(item)) {
            WriteTempoWord(writer, *word, staffIndex);
        } else if (const auto* rubato = dynamic_cast<const CTempoRubatoChunk*>(item)) {
            WriteRubatoTempo(writer, *rubato, staffIndex);
        }
    }
}

void CMusicXmlExporter::WriteSpanEnd(CXmlWriter& writer, const CLongChunkEnd& marker, int staffIndex)
{
    const CLongChunkData* data = marker.GetData();
    const bool begin = marker.IsBegin();
    // A marker that is neither a beginning nor an end writes nothing. Past this point, not begin
    // means end.
    if (!data || (!begin && !marker.IsEnd()))
        return;
    if (const auto* line = dynamic_cast<const CAccelerandoChunkData*>(data)) {
        // Written once, at its beginning; unlike octave shifts and wedges, it has nothing to write
        // at its end marker.
        if (begin)
            WriteAccelerando(writer, *line, staffIndex);
    } else if (const auto* ottava = dynamic_cast<const CAll8ChunkData*>(data)) {
        if (begin)
            WriteOctaveShiftStart(writer, *ottava, staffIndex);
        else
            WriteOctaveShiftStop(writer, *ottava, staffIndex);
    } else if (const auto* wedge = dynamic_cast<const CDynamicCommonChunkData*>(data)) {
        if (begin)
            WriteWedgeStart(writer, *wedge, staffIndex);
        else
            WriteWedgeStop(writer, *wedge, staffIndex);
    }
}

int CMusicXmlExporter::BackwardRepeatTimes(const CSystem& system, int systemIndex)
{
    const CSystemManager* manager = system.GetSystemManager();
    const int start = manager ? RepeatSectionStart(*manager, systemIndex) : -1;
    // A start of 0 or more implies a manager, since a missing one gives -1, so the pointer can be
    // used here without another check. Without a section start, system or start barline, the
    // default count is returned and no times attribute appears.
    const CSystem* opening = start >= 0 ? manager->GetSystem(static_cast<std::size_t>(start)) : nullptr;
    const CBarlineChunk* barline = opening ? opening->GetStartBarline() : nullptr;
    return barline ? barline->GetRepeatCount() : kDefaultRepeatTimes;
}

// Position in the output follows position in the score: jump words come before the barline that
// closes a measure, coda and segno signs after the one that opens it. The times value matters only
// for a backward repeat and is ignored on the left side.
void CMusicXmlExporter::WriteBarline(CXmlWriter& writer, const CBarlineChunk& barline, bool left, int times)
{
    if (!left)
        for (const TMeasureJumpWords& jump : kMeasureJumpsBeforeRight)
            if (barline.HasJumpOfKind(jump.kind))
                MeasureJumpDirection(writer, jump.words, nullptr);

    const TMeasureBarSide side = MeasureBarSide(barline.GetKind(), left);
    // An ending calls for the element even at a barline whose kind shows no style on this side.
    const bool endingHere = left ? barline.GetEndingNumbers() != 0 : barline.EndsEnding();
    if (endingHere || side.style) {
        writer.StartElement("barline", false, true);
        writer.AddAttribute("location", left ? "left" : "right");
        writer.CloseStartTag();
        // MusicXML fixes the order of the children of barline: bar-style, then ending, then
        // repeat. Reordering these blocks would make the output invalid against its schema.
        if (side.style)
            writer.TextElement("bar-style", side.style);
        // A left barline carries its own numbers, but a right one knows only that an ending stops,
        // so the numbers are looked up at the barline where it started. If none is found, no
        // ending element is written.
        const std::uint32_t endings = !left ? (barline.EndsEnding() ? MeasureStoppingEndings(barline) : 0)
                                            : barline.GetEndingNumbers();
        if (endings != 0) {
            writer.StartElement("ending", false, true);
            writer.AddAttribute("number", EndingNumbers(endings));
            writer.AddAttribute("type", left ? "start" : "stop");
            writer.CloseStartTag();
            writer.EndElement();
        }
        if (side.repeat) {
            writer.StartElement("repeat", true, true);
            writer.AddAttribute("direction", left ? "forward" : "backward");
            // The score keeps the count on the barline that opens the
            // section; MusicXML gives it to the sign that closes it.
            if (!left && times != kDefaultRepeatTimes)
                writer.AddIntAttribute("times", times);
            writer.CloseStartTag();
        }
        writer.EndElement();
    }

    if (left) {
        if (barline.HasJumpOfKind(jumpCoda))
            MeasureJumpDirection(writer, nullptr, "coda");
        if (barline.HasJumpOfKind(jumpSegno))
            MeasureJumpDirection(writer, nullptr, "segno");
    }
}

} // namespace jx
