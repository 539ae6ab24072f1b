// The "attributes" of a MusicXML part: what opens the part, what changes at
// a system, and their pieces (key, time, clef, staff details, transpose and
// measure style).
#include "MusicXmlExporter.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "XmlWriter.h"

#include <string>

namespace jx {

namespace {

// What a clef element needs. WriteClef leaves out the line and the octave change when they are 0.
struct TAttributeClefSign {
    const char* sign;
    int line;          // 0: none
    int octaveChange;  // 0: none
};

// Maps a clef kind to its sign, staff line and octave shift. A missing clef becomes the sign
// "none", while a kind not listed is written as a plain treble clef.
TAttributeClefSign AttributeClefSign(const CClefChunk* clef)
{
    if (!clef)
        return {"none", 0, 0};
    switch (clef->GetKind()) {
    case clefTreble: return {"G", 2, 0};
    case clefBass: return {"F", 4, 0};
    case clefMezzoSoprano: return {"C", 2, 0};
    case clefAlto: return {"C", 3, 0};
    case clefTenor: return {"C", 4, 0};
    case clefTrebleOttavaAlta: return {"G", 2, 1};
    case clefTrebleOttavaBassa: return {"G", 2, -1};
    case clefBassOttavaAlta: return {"F", 4, 1};
    case clefBassOttavaBassa: return {"F", 4, -1};
    case clefPercussion: return {"percussion", 0, 0};
    case clefTablature: return {"TAB", 5, 0};
    case clefSoprano: return {"C", 1, 0};
    default: return {"G", 2, 0};
    }
}

// The kind of the clef the measure starts with, or 0 when it has none, so the two tests below need
// no null check of their own.
int AttributeStartClefKind(const CMeasure& measure)
{
    return measure.GetStartClef() ? measure.GetStartClef()->GetKind() : 0;
}

bool AttributeIsTablature(const CMeasure& measure)
{
    return AttributeStartClefKind(measure) == clefTablature;
}

bool AttributeIsPercussion(const CMeasure& measure)
{
    return AttributeStartClefKind(measure) == clefPercussion;
}

bool AttributeSameKey(const CKeySignatureChunk& a, const CKeySignatureChunk& b)
{
    return a.GetAccidentalKind() == b.GetAccidentalKind() && a.GetCount() == b.GetCount();
}

} // namespace

// Writes one attributes element for the whole group, which must hold at least one staff. The
// schema fixes the order of the children: divisions, key, time, staves, clef, staff-details,
// transpose, measure-style. That is why each kind has its own loop over the staves; a single loop
// writing everything per staff would mix the kinds and give an invalid file.
void CMusicXmlExporter::WriteOpeningAttributes(CXmlWriter& writer, const TPartGroup& group)
{
    const CMeasure* first = group.staves.front()->GetMeasure(0);
    writer.StartElement("attributes", false, false);
    writer.IntElement("divisions", m_nDivisions);
    WriteGroupKeys(writer, group, 0);
    WriteTime(writer, first ? first->GetSystem()->GetTimeSignature() : nullptr);
    // Clefs carry a staff number only when the group has several staves; a 0 tells WriteClef to
    // leave the attribute out.
    const bool numbered = group.staves.size() >= 2;
    if (numbered)
        writer.IntElement("staves", static_cast<int>(group.staves.size()));
    for (std::size_t j = 0; j < group.staves.size(); ++j) {
        const CMeasure* measure = group.staves[j]->GetMeasure(0);
        // A staff without a first measure still gets a clef, with the sign "none", while the staff
        // details and the measure style below skip such a staff.
        WriteClef(writer, measure ? measure->GetStartClef() : nullptr, numbered ? static_cast<int>(j) + 1 : 0);
    }
    for (std::size_t j = 0; j < group.staves.size(); ++j)
        if (const CMeasure* measure = group.staves[j]->GetMeasure(0))
            WriteStaffDetails(writer, *measure, static_cast<int>(j));
    for (const CStaff* staff : group.staves)
        WriteTranspose(writer, *staff);
    for (std::size_t j = 0; j < group.staves.size(); ++j)
        if (const CMeasure* measure = group.staves[j]->GetMeasure(0))
            WriteMeasureStyle(writer, *measure, static_cast<int>(j), true);
    writer.EndElement();
}

// Writes what changes at one system, in the same child order as the opening. Key and time are held
// back at index 0, where WriteOpeningAttributes writes them. The first staff's measure decides for
// the group whether a new key or time is due.
void CMusicXmlExporter::WriteSystemAttributes(CXmlWriter& writer, const TPartGroup& group, int systemIndex)
{
    const auto at = static_cast<std::size_t>(systemIndex);
    const CMeasure* first = group.staves.front()->GetMeasure(at);
    writer.StartElement("attributes", false, false);
    if (systemIndex != 0 && first && first->OwnsKeySignature())
        WriteGroupKeys(writer, group, systemIndex);
    const CSystem* system = first ? first->GetSystem() : nullptr;
    // The time signature is written only at the system where it starts, not at later ones it still
    // applies to.
    if (systemIndex != 0 && system && system->GetTimeSignature() && system->GetTimeSignature()->StartsAt(*system))
        WriteTime(writer, system->GetTimeSignature());

    // A staff whose size changes here says so; so does every staff when a
    // staff is shown or hidden from here on, but only those whose size changed.
    bool changed = false;
    for (const CStaff* staff : group.staves) {
        const CMeasure* measure = staff->GetMeasure(at);
        const CMeasure* previous = measure ? staff->GetPreviousMeasure(measure) : nullptr;
        if (measure && previous &&
            (measure->GetParam(measureParamLineSpacing) != previous->GetParam(measureParamLineSpacing) ||
             measure->IsShown() != previous->IsShown()))
            changed = true;
    }
    if (changed)
        for (std::size_t j = 0; j < group.staves.size(); ++j) {
            const CMeasure* measure = group.staves[j]->GetMeasure(at);
            const CMeasure* previous = measure ? group.staves[j]->GetPreviousMeasure(measure) : nullptr;
            // A null measure leaves previous null as well, so this test also covers the use of
            // measure after it.
            if (previous &&
                measure->GetParam(measureParamLineSpacing) != previous->GetParam(measureParamLineSpacing))
                WriteStaffDetails(writer, *measure, static_cast<int>(j));
        }

    for (std::size_t j = 0; j < group.staves.size(); ++j)
        if (const CMeasure* measure = group.staves[j]->GetMeasure(at))
            WriteMeasureStyle(writer, *measure, static_cast<int>(j), true);
    writer.EndElement();
}

// Compares every staff's key with the first staff's and writes either one key without a number or
// one numbered key per staff. A staff without a key does not count as different, and when the
// first staff has none the comparison is skipped and a single key of 0 fifths is written.
void CMusicXmlExporter::WriteGroupKeys(CXmlWriter& writer, const TPartGroup& group, int systemIndex)
{
    // One key stands for every staff unless some staff's key differs.
    const auto at = static_cast<std::size_t>(systemIndex);
    const CMeasure* first = group.staves.front()->GetMeasure(at);
    const CKeySignatureChunk* k0 = first ? first->GetKeySignature() : nullptr;
    bool differs = false;
    for (std::size_t j = 1; j < group.staves.size() && k0; ++j) {
        const CMeasure* measure = group.staves[j]->GetMeasure(at);
        const CKeySignatureChunk* key = measure ? measure->GetKeySignature() : nullptr;
        differs = differs || (key && !AttributeSameKey(*key, *k0));
    }
    if (!differs) {
        WriteKey(writer, k0, 0);
        return;
    }
    for (std::size_t j = 0; j < group.staves.size(); ++j) {
        const CMeasure* measure = group.staves[j]->GetMeasure(at);
        // Once the keys are split, a staff without one gets 0 fifths under its own number.
        WriteKey(writer, measure ? measure->GetKeySignature() : nullptr, static_cast<int>(j) + 1);
    }
}

// Writes one key, or nothing when it equals the key before it. A null key is written as 0 fifths,
// and staff number 0 means no number attribute.
void CMusicXmlExporter::WriteKey(CXmlWriter& writer, const CKeySignatureChunk* key, int staffNumber)
{
    const CKeySignatureChunk* previous = key ? key->GetPrevious() : nullptr;
    if (key && previous && AttributeSameKey(*key, *previous))
        return;
    // The last argument keeps the start tag open for attributes, so it must be true exactly when
    // CloseStartTag follows.
    writer.StartElement("key", false, staffNumber > 0);
    if (staffNumber > 0) {
        writer.AddIntAttribute("number", staffNumber);
        writer.CloseStartTag();
    }
    // A previous key is only looked up through key, so key cannot be null here.
    if (previous) {
        // A change of kind cancels the whole old key: from three flats to two sharps, cancel is
        // -3. When accidentals of the same kind are added, as from one sharp to three, the
        // difference is -2 and no cancel is written.
        const int cancel = previous->GetAccidentalKind() == key->GetAccidentalKind()
                               ? previous->GetCount() - key->GetCount()
                               : previous->GetCount();
        if (cancel > 0)
            writer.IntElement("cancel", previous->IsFlats() ? -cancel : cancel);
    }
    int fifths = 0;
    // Sharps count upwards and flats downwards, so two flats give -2.
    if (key)
        fifths = key->GetAccidentalKind() == keySharps ? key->GetCount() : -key->GetCount();
    writer.IntElement("fifths", fifths);
    writer.EndElement();
}

// Writes the time signature in one of three forms: grouped beats, plain numbers, or 4/4 when there
// is none. A denominator of 0 marks a signature drawn as a symbol, cut for a numerator of 2 and
// common otherwise.
void CMusicXmlExporter::WriteTime(CXmlWriter& writer, const CTimeSignatureChunk* time)
{
    const bool symbol = time && time->GetDenominator() == 0;
    writer.StartElement("time", false, symbol);
    if (symbol) {
        writer.AddAttribute("symbol", time->GetNumerator() == 2 ? "cut" : "common");
        writer.CloseStartTag();
    }
    if (time && !time->GetBeatGroups().empty()) {
        // Beats in groups, as the file they came from joined them.
        std::string groups;
        // Groups of 3 and 2 are joined as "3+2".
        for (const std::int32_t group : time->GetBeatGroups())
            groups += (groups.empty() ? "" : "+") + std::to_string(group);
        writer.TextElement("beats", CString(groups.c_str()));
        writer.IntElement("beat-type", time->GetDenominator());
    } else if (time) {
        writer.IntElement("beats", time->GetNumerator());
        // A symbol has no denominator of its own, so its numerator serves for both: 2 gives 2/2
        // and 4 gives 4/4.
        writer.IntElement("beat-type", symbol ? time->GetNumerator() : time->GetDenominator());
    } else {
        writer.IntElement("beats", 4);
        writer.IntElement("beat-type", 4);
    }
    writer.EndElement();
}

void CMusicXmlExporter::WriteClef(CXmlWriter& writer, const CClefChunk* clef, int staffNumber)
{
    const TAttributeClefSign sign = AttributeClefSign(clef);
    writer.StartElement("clef", false, staffNumber > 0);
    if (staffNumber > 0) {
        writer.AddIntAttribute("number", staffNumber);
        writer.CloseStartTag();
    }
    writer.TextElement("sign", sign.sign);
    if (sign.line != 0)
        writer.IntElement("line", sign.line);
    if (sign.octaveChange != 0)
        writer.IntElement("clef-octave-change", sign.octaveChange);
    writer.EndElement();
}

// Writes a staff's visibility, line count, tuning and size, in the order the schema asks for. The
// index counts from 0, the number written from 1. Line counts go out only for tablature and
// percussion staves, and tunings only for tablature.
void CMusicXmlExporter::WriteStaffDetails(CXmlWriter& writer, const CMeasure& measure, int staffIndex)
{
    // The tuning the notes' keys are made from, lowest string first, black
    // keys as sharps.
    static const char* const kTuningSteps[] = {"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
    static const int kTuningAlters[] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};

    writer.StartElement("staff-details", false, true);
    writer.AddIntAttribute("number", staffIndex + 1);
    writer.AddAttribute("print-object", measure.IsShown() ? "yes" : "no");
    writer.CloseStartTag();
    const bool tablature = AttributeIsTablature(measure);
    if (tablature || AttributeIsPercussion(measure))
        writer.IntElement("staff-lines", measure.GetVisibleLineCount());
    if (tablature) {
        const int lines = measure.GetParam(measureParamLineCount);
        const CClefChunk* clef = measure.GetStartClef();
        // A line without a key (past the default tuning's six) gets none.
        for (int i = 0; i < lines; ++i) {
            // Without a clef object the default tuning for this number of lines is used. The clamp
            // keeps the key in the MIDI range, so a negative one becomes 0 and is skipped below.
            const int key = std::clamp(clef ? clef->GetStringPitch(i) : CClefChunk::GetDefaultStringPitch(lines, i), 0, 127);
            // Keys under 12 would come out as octave -1, below the lowest octave MusicXML allows.
            if (key < 12)
                continue;
            writer.StartElement("staff-tuning", false, true);
            writer.AddIntAttribute("line", i + 1);
            writer.CloseStartTag();
            writer.TextElement("tuning-step", kTuningSteps[key % 12]);
            if (kTuningAlters[key % 12] != 0)
                writer.IntElement("tuning-alter", kTuningAlters[key % 12]);
            // Key 54 is 4 * 12 + 6, which gives step F, alter 1 and octave 3.
            writer.IntElement("tuning-octave", key / 12 - 1);
            writer.EndElement();
        }
    }
    // The size is a percentage in which a line spacing of 540 is 100. Multiplying before the
    // integer division keeps the precision: 500 gives 92. A hidden staff gets no size.
    if (measure.IsShown())
        writer.IntElement("staff-size", measure.GetParam(measureParamLineSpacing) * 10 / 54);
    writer.EndElement();
}

// Writes the staff's transposition, split into whole octaves and a remainder. Voice 0's instrument
// decides for the whole staff, and nothing is written when the result is 0.
void CMusicXmlExporter::WriteTranspose(CXmlWriter& writer, const CStaff& staff)
{
    // Diatonic steps for -11 to 11 semitones, with 0 semitones at index 11.
    static const int kDiatonicSteps[23] = {-6, -6, -5, -5, -4, -3, -3, -2, -2, -1, -1, 0,
                                           1,  1,  2,  2,  3,  4,  4,  5,  5,  6,  6};
    int transposition = staff.VoiceInstrument(0).m_nTransposition;
    // This value defers to the staff's entry in the score's voice table; an index outside the
    // table counts as no transposition.
    if (transposition == CMidiInstrument::kTranspositionAsStaff) {
        CScoreVoiceTable& table = m_score.GetVoiceTable();
        const int index = staff.GetVoiceTableIndex();
        transposition = index >= 0 && index < table.GetCount() ? table.GetEntry(index).transposition : 0;
    }
    if (transposition == 0)
        return;
    // Remainder and quotient both round toward zero, so they share a sign and the table index
    // stays within 0 to 22. For -14 the remainder is -2, which gives -1 diatonic step and an
    // octave change of -1.
    const int chromatic = transposition % 12;
    writer.StartElement("transpose", false, false);
    writer.IntElement("diatonic", kDiatonicSteps[chromatic + 11]);
    writer.IntElement("chromatic", chromatic);
    writer.IntElement("octave-change", transposition / 12);
    writer.EndElement();
}

// Writes a multiple rest or a measure repeat for one staff, or nothing when neither applies.
// Multiple rests are considered only when start is true, and a measure without a system counts as
// having none.
void CMusicXmlExporter::WriteMeasureStyle(CXmlWriter& writer, const CMeasure& measure, int staffIndex, bool start)
{
    const int restCount = measure.GetSystem() ? measure.GetSystem()->GetMultiRestCount() : 0;
    if (!(start && restCount != 0) && !measure.IsRepeatLast())
        return;
    writer.StartElement("measure-style", false, true);
    writer.AddIntAttribute("number", staffIndex + 1);
    writer.CloseStartTag();
    // A measure-style element holds just one kind of style, so the multiple rest wins when the
    // measure also ends a repeat.
    if (start && restCount != 0) {
        writer.IntElement("multiple-rest", restCount);
    } else {
        writer.StartElement("measure-repeat", false, true);
        writer.AddAttribute("type", start ? "start" : "stop");
        writer.CloseStartTag();
        writer.EndElement();
    }
    writer.EndElement();
}

} // namespace jx
