// The "direction" elements of the items that stand beside the notes:
// accelerando words, octave shifts, wedges, dynamics, expressions,
// rehearsal marks, free text, pedal marks and tempo marks. Inside a
// direction the order is direction-type, staff, sound.
#include "MusicXmlExporter.h"
#include "MusicXmlNames.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CDynamicCommonChunkData.h"
#include "Items/CPedalChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Tables/ETextStyle.h"
#include "XmlWriter.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// A metronome mark's beat unit in quarter notes; codes outside the table
// count as a quarter.
float DirectionBeatInQuarters(int code)
{
    // Each code halves the one before: code 1 is 8 quarters, code 4 is 1 and code 9 is 0.03125.
    // The range test runs first, so a code of 0 or 10 does not index the table.
    static const float kBeats[] = {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
    return code >= 1 && code <= 9 ? kBeats[code - 1] : 1.0f;
}

// The "staff" and the end of a direction.
void DirectionEnd(CXmlWriter& writer, int staff)
{
    // The argument counts staves from 0 and MusicXML from 1, so index 0 is written as 1 and -1
    // writes nothing. The direction itself stays open here: a caller may still add a sound and
    // must then end it.
    if (staff >= 0)
        writer.IntElement("staff", staff + 1);
}

// The first flag of StartElement makes an element that takes no EndElement; the second keeps the
// start tag open for attributes until CloseStartTag.
void DirectionSound(CXmlWriter& writer, const char* attribute, int value)
{
    writer.StartElement("sound", true, true);
    writer.AddIntAttribute(attribute, value);
    writer.CloseStartTag();
}

// An empty element of a span direction: "type" and "number".
void DirectionSpanElement(CXmlWriter& writer, const char* name, const char* type, int number)
{
    writer.StartElement(name, true, true);
    writer.AddAttribute("type", type);
    writer.AddIntAttribute("number", number);
    writer.CloseStartTag();
}

} // namespace

// The whole word is compared, and the limit itself still counts as below: 0x08800600 gives 1,
// 0x08800601 gives -1. The result is never 0, so a direction started with it always carries a
// placement.
int CMusicXmlExporter::PlacementOf(std::int32_t positionWord)
{
    return positionWord <= kPlacementBelowLimit ? 1 : -1;
}

// Leaves the direction open, so each caller must end it after the staff and any sound.
void CMusicXmlExporter::StartDirection(CXmlWriter& writer, int placement)
{
    // The start tag is held open only when a placement follows; with 0 there is no attribute to
    // add and no CloseStartTag to make.
    writer.StartElement("direction", false, placement != 0);
    if (placement != 0) {
        writer.AddAttribute("placement", placement > 0 ? "below" : "above");
        writer.CloseStartTag();
    }
}

void CMusicXmlExporter::WriteAccelerando(CXmlWriter& writer, const CAccelerandoChunkData& line, int staff)
{
    CString text;
    // Three subtypes have fixed words; one outside them prints the name stored with the line.
    switch (line.GetSubtype()) {
    case CAccelerandoChunkData::kindAccelerando: text = "accel."; break;
    case CAccelerandoChunkData::kindDecelerando: text = "decel."; break;
    case CAccelerandoChunkData::kindRitenuto: text = "rit."; break;
    default: text = line.GetUncommonName(); break;
    }
    StartDirection(writer, -1);
    writer.StartElement("direction-type", false, false);
    writer.StartElement("words", false, true);
    writer.AddAttribute("font-style", "italic");
    writer.CloseStartTag();
    writer.WriteText(text);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteOctaveShiftStart(CXmlWriter& writer, const CAll8ChunkData& ottava, int staff)
{
    // The object id is the key under which the stop later asks for this number. The test for 0
    // comes before the direction is opened, so that no empty one is left behind.
    const int number = Pool(poolOctaveShifts).Acquire(ottava.GetObjectId());
    if (number == 0)
        return;
    StartDirection(writer, PlacementOf(ottava.GetBasePitch()));
    writer.StartElement("direction-type", false, false);
    // MusicXML names the shift of the written notes: an ottava alta writes
    // them an octave down.
    DirectionSpanElement(writer, "octave-shift", ottava.GetSubtype() == CAll8ChunkData::kKindAlta ? "down" : "up",
                         number);
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteOctaveShiftStop(CXmlWriter& writer, const CAll8ChunkData& ottava, int staff)
{
    // Asks with the same object id as the start, so that the stop carries the start's number. With
    // 0 there is no span to close and nothing is written.
    const int number = Pool(poolOctaveShifts).Release(ottava.GetObjectId());
    if (number == 0)
        return;
    StartDirection(writer, PlacementOf(ottava.GetBasePitch()));
    writer.StartElement("direction-type", false, false);
    DirectionSpanElement(writer, "octave-shift", "stop", number);
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteWedgeStart(CXmlWriter& writer, const CDynamicCommonChunkData& wedge, int staff)
{
    // Wedges take numbers from a pool of their own, apart from the octave shifts.
    const int number = Pool(poolWedges).Acquire(wedge.GetObjectId());
    if (number == 0)
        return;
    StartDirection(writer, PlacementOf(wedge.GetBasePitch()));
    writer.StartElement("direction-type", false, false);
    // Any subtype but the growing one becomes a diminuendo.
    DirectionSpanElement(writer, "wedge",
                         wedge.GetSubtype() == CDynamicCommonChunkData::subtypeGrowing ? "crescendo" : "diminuendo",
                         number);
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteWedgeStop(CXmlWriter& writer, const CDynamicCommonChunkData& wedge, int staff)
{
    const int number = Pool(poolWedges).Release(wedge.GetObjectId());
    if (number == 0)
        return;
    StartDirection(writer, PlacementOf(wedge.GetBasePitch()));
    writer.StartElement("direction-type", false, false);
    DirectionSpanElement(writer, "wedge", "stop", number);
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

// The sound is a percentage of velocity 90, cut to a whole number: 90 gives 100 and 110 gives
// 11000 / 90 = 122. The caller decides the placement, since no item is passed whose position could
// be read.
void CMusicXmlExporter::WriteDynamics(CXmlWriter& writer, int placement, int kind, int velocity, int staff)
{
    StartDirection(writer, placement);
    writer.StartElement("direction-type", false, false);
    writer.StartElement("dynamics", false, false);
    // A kind without a text leaves the dynamics element empty, yet the sound below still carries
    // the velocity.
    if (const char* name = CDynaSymbolChunk::KindText(kind))
        writer.StartElement(name, true, false);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    // 90 is the velocity that f plays with.
    DirectionSound(writer, "dynamics", velocity * 100 / 90);
    writer.EndElement();
}

void CMusicXmlExporter::WriteExpression(CXmlWriter& writer, const CExpressionChunk& expression, int staff)
{
    StartDirection(writer, PlacementOf(expression.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("words", false, true);
    writer.AddAttribute("font-weight", "bold");
    writer.CloseStartTag();
    writer.WriteText(expression.GetUncommonName());
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteRehearsal(CXmlWriter& writer, const CTextChunk& mark, int staff, int time, int length)
{
    StartDirection(writer, PlacementOf(mark.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("rehearsal", false, true);
    writer.AddAttribute("enclosure", "rectangle");
    // Adds its attributes to the open start tag, closes it and writes the text, so the enclosure
    // must come before this call and no CloseStartTag may follow.
    WriteTextAttributes(writer, mark, time, length);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteTextDirection(CXmlWriter& writer, const CTextChunk& text, int staff, int time,
                                           int length)
{
    StartDirection(writer, PlacementOf(text.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("words", false, true);
    WriteTextAttributes(writer, text, time, length);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WritePedal(CXmlWriter& writer, const CPedalChunk& pedal, int staff)
{
    StartDirection(writer, PlacementOf(pedal.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("pedal", false, true);
    // Any role other than down is written as a stop, and no pool number is involved.
    writer.AddAttribute("type", pedal.GetRole() == PedalRole::down ? "start" : "stop");
    writer.CloseStartTag();
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteMetronome(CXmlWriter& writer, const CTempoMarkChunk& mark, int staff)
{
    int unit = 0, dots = 0, perMinute = 0;
    mark.GetTempo(unit, dots, perMinute);
    // A mark that is not shown only sets the tempo: a sound of its own says
    // so without a metronome mark to print.
    if (!mark.IsShown()) {
        // Returns before a direction is opened, so the sound stands by itself and takes the
        // quarter tempo the mark reports.
        DirectionSound(writer, "tempo", mark.GetQuarterTempo());
        return;
    }
    StartDirection(writer, PlacementOf(mark.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("metronome", false, false);
    // A metronome mark needs its beat unit: a code outside the table is
    // counted as a quarter, and written as one.
    const char* unitName = MusicXmlNoteTypeName(unit);
    writer.TextElement("beat-unit", unitName ? unitName : "quarter");
    for (int d = 0; d < dots; ++d)
        writer.StartElement("beat-unit-dot", true, false);
    writer.IntElement("per-minute", perMinute);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    // The dotted beat in quarters, in single precision as the tempo is
    // counted elsewhere.
    const float beat = DirectionBeatInQuarters(unit);
    // Each dot adds half of what the one before added, in all beat * (2 - 1 / 2^dots): a quarter
    // with one dot is 1.5, with two 1.75. The cap of 30 keeps the shifted 1 inside a 32-bit int.
    const float dotted = beat + beat - beat / static_cast<float>(1 << std::min(dots, 30));
    // The sound's tempo counts quarters per minute, so the beats are converted; adding 0.5 before
    // the cut rounds to the nearest. A dotted eighth at 90 gives 90 * 0.75 = 67.5 and is written
    // as 68.
    DirectionSound(writer, "tempo", static_cast<int>(static_cast<float>(perMinute) * dotted + 0.5f));
    writer.EndElement();
}

void CMusicXmlExporter::WriteRubatoTempo(CXmlWriter& writer, const CTempoRubatoChunk& mark, int staff)
{
    // This tempo is already in quarters, so the printed mark and the sound take the same number
    // without conversion.
    const int tempo = mark.GetQuarterTempo();
    StartDirection(writer, PlacementOf(mark.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("metronome", false, false);
    writer.TextElement("beat-unit", "quarter");
    writer.IntElement("per-minute", tempo);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    DirectionSound(writer, "tempo", tempo);
    writer.EndElement();
}

void CMusicXmlExporter::WriteTempoWord(CXmlWriter& writer, const CTempoSymbolChunk& word, int staff)
{
    StartDirection(writer, PlacementOf(word.GetPitch()));
    writer.StartElement("direction-type", false, false);
    writer.StartElement("words", false, true);
    writer.AddAttribute("font-weight", "bold");
    writer.CloseStartTag();
    // The word's own text wins over the standard word of its kind. With neither, the words element
    // is written empty.
    if (word.HasText())
        writer.WriteText(word.GetUncommonName());
    else if (const char* text = CTempoSymbolChunk::KindWord(word.GetKind()))
        writer.WriteText(text);
    writer.EndElement();
    writer.EndElement();
    DirectionEnd(writer, staff);
    writer.EndElement();
}

void CMusicXmlExporter::WriteTextAttributes(CXmlWriter& writer, const CTextChunk& item, int time, int length)
{
    const CETextStyleMgr& styles = m_score.GetTextStyles();
    const CMeasure* measure = item.GetMeasure();
    // Without a system the width is 0 and so is the offset; without a measure no default-y is
    // written either.
    const CSystem* system = measure ? measure->GetSystem() : nullptr;

    // The item's place against the time cursor, which stands where the
    // last note written ended.
    const double width = system ? system->GetWidth() : 0.0;
    // Position is a fraction of the width in 1/32768, less the part the time cursor has covered.
    // Position 16384 at time 10 of 40 gives 0.5 - 0.25 = 0.25; a width of 5400 page units makes
    // that 25 tenths. The length test avoids dividing by 0.
    const double x = item.GetPosition() / 32768.0 - (length > 0 ? static_cast<double>(time) / length : 0.0);
    writer.AddRealAttribute("relative-x", x * width / 54.0);
    if (measure) {
        const std::int32_t lines = measure->GetParam(measureParamLineCount);
        // Height of the top line in 1/256 steps: the first line's step plus two for each further
        // line. Five lines from step 0 give 8 * 256 = 2048. Both this and the item's pitch keep
        // their low 24 bits, so they can be subtracted.
        const std::int32_t top = ((measure->GetParam(measureParamFirstLineStep) + 2 * lines - 2) * 256) & 0xFFFFFF;
        const std::int32_t place = item.GetPitch() & 0xFFFFFF;
        const double space = measure->GetParam(measureParamLineSpacing);
        // 512 is two steps, one line space, so the difference becomes spaces, then page units,
        // then tenths. An item 1024 above the top line with a spacing of 540 comes out at 20; one
        // below that line is negative.
        writer.AddRealAttribute("default-y", space * (place - top) / 512.0 / 54.0);
    }
    if (styles.GetSize() > 0) {
        const tagETextStyle& style = styles.GetAt(item.GetDrawnStyle(&styles));
        // A style without a face name leaves the reader's font: an empty
        // font-family is no font list.
        const CString face = ETextStyleFaceName(style);
        if (!face.IsEmpty())
            writer.AddAttribute("font-family", face);
        writer.AddAttribute("font-style", style.italic ? "italic" : "normal");
        writer.AddIntAttribute("font-size", std::abs(style.height));
        writer.AddAttribute("font-weight", style.weight < 700 ? "normal" : "bold");
        writer.AddColorAttribute("color", style.colour);
    }
    writer.CloseStartTag();

    const CTextData& text = item.GetData();
    for (int i = 0; i < text.LineCount(); ++i) {
        if (i > 0)
            writer.WriteText("\n");
        writer.WriteText(text.LinePrefix(i, text.LineLength(i)));
    }
}

} // namespace jx
