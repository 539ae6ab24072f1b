// The attributes and barlines of an imported measure: divisions and time
// signature (and with them the units of the measure), keys, staves, clefs,
// staff details and transposition, and the kinds of the barlines.
#include "MusicXmlImporter.h"
#include "MusicXmlRepeats.h"

#include "Core/CScoreDocumentCore.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CMidiInstrumentList.h"
#include "XmlTree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace jx {

namespace {

// The first child of the name, or null.
const CJXXmlElement* AttributesChild(const CJXXmlElement& element, const char* name)
{
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

// The clef kind of a sign on a line, an octave up or down for the G and F
// clefs that have such kinds (other octave changes keep the plain clef);
// 0 for a combination the score has not.
int AttributesClefKind(const CString& sign, int line, int octaveChange)
{
    if (sign == "G" && line == 2) {
        switch (octaveChange) {
        case 0: return clefTreble;
        case 1: return clefTrebleOttavaAlta;
        case -1: return clefTrebleOttavaBassa;
        default: return clefTreble;
        }
    }
    if (sign == "F" && line == 4) {
        switch (octaveChange) {
        case 0: return clefBass;
        case 1: return clefBassOttavaAlta;
        case -1: return clefBassOttavaBassa;
        default: return clefBass;
        }
    }
    if (sign == "G" || sign == "F")
        return 0;
    // The octave change plays no part from here on, and the tablature and percussion clefs below
    // ignore the line as well.
    if (sign == "C") {
        switch (line) {
        case 1: return clefSoprano;
        case 2: return clefMezzoSoprano;
        case 3: return clefAlto;
        case 4: return clefTenor;
        default: return 0;
        }
    }
    if (sign == "TAB")
        return clefTablature;
    if (sign == "percussion")
        return clefPercussion;
    return 0;
}

// Turns a bar style text into its index in the table. The order of the table is therefore fixed by
// BarStyle: "light-light" must stay at 4 and "heavy-heavy" at 7. An unknown text gives 0, the same
// as "regular", which leaves a barline's kind unchanged.
int BarStyleCode(const CString& text)
{
    static const char* const kStyles[] = {"regular",     "dotted",      "dashed",      "heavy", "light-light",
                                          "light-heavy", "heavy-light", "heavy-heavy", "none"};
    for (int code = 0; code < static_cast<int>(std::size(kStyles)); ++code)
        if (text == kStyles[code])
            return code;
    return 0;
}

// The values are indexes into the table of BarStyleCode. Styles without a name here, such as
// "dotted" or "none", fall through BarlineKindAfter without effect.
enum BarStyle { barStyleLightLight = 4, barStyleLightHeavy = 5, barStyleHeavyLight = 6, barStyleHeavyHeavy = 7 };
enum BarRepeat { barRepeatNone = 0, barRepeatBackward = 1, barRepeatForward = 2 };

// The kind a barline takes from a bar style and repeat; the kind it had
// when the combination changes nothing.
std::int32_t BarlineKindAfter(int style, int repeat, std::int32_t kind)
{
    // The kind passed in is the one the barline already has, so a double style upgrades a single
    // barline but never takes away a final or repeat sign set before.
    if (style == barStyleLightLight || style == barStyleHeavyHeavy)
        return kind == barlineSingle ? barlineDouble : kind;
    // A backward repeat on a barline that already starts a repeat joins both signs. The branch for
    // heavy-light below does the same from the other side, so the two signs can be read in either
    // order with one result.
    if (style == barStyleLightHeavy) {
        if (repeat == barRepeatBackward) {
            if (kind == barlineSingle)
                return barlineEndRepeat;
            if (kind == barlineStartRepeat)
                return barlineEndAndStartRepeat;
            return kind;
        }
        return kind == barlineSingle ? barlineFinal : kind;
    }
    // A heavy-light style without a forward repeat changes nothing. With one, the closing half
    // already there is kept: a final barline becomes final then start repeat rather than losing
    // its ending.
    if (style == barStyleHeavyLight && repeat == barRepeatForward) {
        switch (kind) {
        case barlineSingle: return barlineStartRepeat;
        case barlineDouble: return barlineDoubleThenStartRepeat;
        case barlineFinal: return barlineFinalThenStartRepeat;
        case barlineEndRepeat: return barlineEndAndStartRepeat;
        default: return kind;
        }
    }
    return kind;
}

} // namespace

// Works through the children in file order, since each may depend on the ones before it: new
// divisions change the units, and "staves" copies a key read earlier. The results of the child
// readers are not looked at, so a clef the score cannot hold does not stop the rest. Only the clef
// needs sum, the moment within the measure.
bool CMusicXmlImporter::ReadAttributes(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum)
{
    if (element.GetChildCount() == 0)
        return false;
    for (const CJXXmlElement* child = element.GetFirstChild(); child && !m_bFailed; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "divisions") {
            const int divisions = ReadNumber(child->GetText());
            // Divisions below 1 end the reading here: the old value stays in force and the
            // children that follow are skipped.
            if (divisions < 1)
                return false;
            m_nDivisions = divisions;
            // The units depend on the divisions, so they are computed again at once, before a
            // later child or note uses them.
            ComputeUnits();
        } else if (name == "key") {
            ReadKey(*child, partIndex, m);
        } else if (name == "time") {
            ReadTime(*child, partIndex, m);
        } else if (name == "staves") {
            ReadStaves(*child, partIndex, m);
        } else if (name == "clef") {
            ReadClef(*child, partIndex, m, sum);
        } else if (name == "staff-details") {
            ReadStaffDetails(*child, partIndex, m);
        } else if (name == "transpose") {
            ReadTranspose(*child, partIndex);
        }
    }
    return !m_bFailed;
}

// Shared by ReadKey and ReadStaves. When the insertion gives no chunk, the measure simply keeps
// the key it had.
void CMusicXmlImporter::InsertKey(CMeasure& measure, int count, int kind)
{
    if (CKeySignatureChunk* key = CKeySignatureChunk::Insert(*m_pTransaction, m_pTransaction->NextId(), measure))
        key->SetKey(count, kind, true);
}

// Splits the signed number of fifths into a count and a kind: -3 becomes three flats, 2 two
// sharps, and 9 is cut to seven sharps. The key then goes to one staff or to each staff the part
// has at this moment.
void CMusicXmlImporter::ReadKey(const CJXXmlElement& element, int partIndex, int m)
{
    const CJXXmlElement* fifthsElement = AttributesChild(element, "fifths");
    // A missing "fifths" counts as 0, a key without accidentals. The value is widened to 64 bits
    // before its absolute value is taken, because the lowest int has no positive counterpart.
    const int fifths = fifthsElement ? ReadNumber(fifthsElement->GetText()) : 0;
    // The score's key signatures hold at most seven accidentals.
    const int count = static_cast<int>(std::min<std::int64_t>(std::abs(std::int64_t(fifths)),
                                                              CKeySignatureChunk::kMaxCount));
    // With 0 fifths the kind is flats and the count 0.
    const int kind = fifths >= 1 ? keySharps : keyFlats;
    // A key of one staff ("number") leaves the part's other staves alone.
    CString numberText;
    if (element.GetAttribute("number", numberText)) {
        const int number = ReadNumber(numberText);
        // Staff numbers start at 1 and slots at 0. The slot is checked before its measure is asked
        // for, and a number without a slot inserts nothing instead of falling back to the whole
        // part.
        if (number >= 1 && GetStaffSlot(*m_parts[static_cast<std::size_t>(partIndex)], number - 1))
            if (CMeasure* measure = GetStaffMeasure(partIndex, number - 1, m))
                InsertKey(*measure, count, kind);
        return;
    }
    const auto& staffSlots = m_parts[static_cast<std::size_t>(partIndex)]->staffSlots;
    for (std::size_t s = 0; s < staffSlots.size(); ++s)
        if (CMeasure* measure = GetStaffMeasure(partIndex, static_cast<int>(s), m))
            InsertKey(*measure, count, kind);
}

// Gathers the signatures of the element into one fraction, inserts it in the system if none starts
// there yet, and then sets the importer's own beats and units from it. It returns true in each
// case, also when no signature was inserted.
bool CMusicXmlImporter::ReadTime(const CJXXmlElement& element, int partIndex, int m)
{
    // A measure of no beats would have no length. Beats joined by "+"
    // ("3+2") fill the measure together, and so do several signatures in
    // one ("3+2/8 3/4" is 11/8), on the denominator they share. A single
    // signature keeps its groups, so that the score writes them back.
    std::int64_t beats = 0;
    std::int64_t beatType = 0;
    // Tells the first signature from those after it: the first sets beats and beatType directly,
    // the later ones are added to them.
    bool any = false;
    std::vector<std::int32_t> groups;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName() != "beats")
            continue;
        std::int64_t count = 0;
        const CString text = child->GetText();
        // For "3+2" the first pass reads 3 and moves from to 2, the second finds no further plus,
        // reads 2 and moves from to 4, past the length of 3. Stepping beyond the plus or the end
        // is what makes the loop stop, also for an empty text, which takes one pass.
        for (int from = 0; from <= text.GetLength();) {
            int plus = text.Find('+', from);
            if (plus < 0)
                plus = text.GetLength();
            const int group = std::max(ReadNumber(text.Mid(from, plus - from)), 0);
            // The sum stops at INT_MAX and negative groups count as 0, so that the count stays in
            // the range of an int.
            count = std::min<std::int64_t>(count + group, INT_MAX);
            if (!any)
                groups.push_back(group);
            from = plus + 1;
        }
        const CJXXmlElement* typeElement = child->GetNextSibling();
        // The search stops at the next "beats" too, so that a count without its own "beat-type"
        // takes 4 and not the type of the signature after it.
        while (typeElement && typeElement->GetName() != "beat-type" && typeElement->GetName() != "beats")
            typeElement = typeElement->GetNextSibling();
        const std::int64_t type = typeElement && typeElement->GetName() == "beat-type" ? ReadNumber(typeElement->GetText()) : 4;
        if (!any) {
            beats = count;
            beatType = type;
            any = true;
            continue;
        }
        // The groups belong to the first signature alone and would not add up to the combined
        // beats, so a second signature drops them.
        groups.clear();
        if (type <= 0 || beatType <= 0)
            continue;
        // For 5/8 and 3/4 the shared type is 8, and the beats become 5 * 1 + 3 * 2 = 11. A shared
        // type beyond an int ends the loop with the sum reached so far.
        const std::int64_t shared = std::lcm(beatType, type);
        if (shared > INT_MAX)
            break;
        // Each factor fits an int, so the two products and their sum fit 64 bits before the result
        // is cut to INT_MAX.
        beats = std::min<std::int64_t>(beats * (shared / beatType) + count * (shared / type), INT_MAX);
        beatType = shared;
    }
    // An element without "beats", as for music in no fixed measure, is read as four beats, on its
    // "beat-type" if it has one and otherwise on 4.
    if (!any) {
        beats = 4;
        const CJXXmlElement* typeElement = AttributesChild(element, "beat-type");
        beatType = typeElement ? ReadNumber(typeElement->GetText()) : 4;
    }
    beats = std::max<std::int64_t>(beats, 1);

    // The first part that states a time in a measure sets it for the system.
    CMeasure* measure = GetStaffMeasure(partIndex, 0, m);
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    const int numerator = static_cast<int>(beats);
    const int denominator = static_cast<int>(std::clamp<std::int64_t>(beatType, INT_MIN, INT_MAX));
    // Values the score does not accept leave the system without a new signature, as does one that
    // already starts here.
    if (system && !system->TimeSignatureStartsHere() && CTimeSignatureChunk::AreValidValues(numerator, denominator))
        if (CTimeSignatureChunk* time = CTimeSignatureChunk::Insert(*m_pTransaction, *system, m_pTransaction->NextId())) {
            time->SetValues(numerator, denominator, true);
            time->SetBeatGroups(std::move(groups));
        }

    // Set even when nothing was inserted above, so a later part that states the time again still
    // counts its notes by it. A negative beat type is stored as 0.
    m_nBeats = numerator;
    m_nBeatType = std::max(denominator, 0);
    ComputeUnits();
    return true;
}

// Makes sure the part has as many staves as the text says, at least one: "2" asks for the slot of
// index 1. Then it hands the first staff's key on to the others.
bool CMusicXmlImporter::ReadStaves(const CJXXmlElement& element, int partIndex, int m)
{
    TXmlPart& part = *m_parts[static_cast<std::size_t>(partIndex)];
    const int count = std::max(ReadNumber(element.GetText()), 1);
    if (!EnsureStaffSlot(part, count - 1))
        return false;
    // "staves" follows "key": the staves it has just made take the key that
    // starts in the first staff, unless a key of their own starts there.
    CMeasure* first = GetStaffMeasure(partIndex, 0, m);
    // A key merely carried over from an earlier measure is not copied; it has to start in this
    // one.
    if (!first || !first->OwnsKeySignature())
        return true;
    const int keyCount = first->GetKeySignature()->GetCount();
    const int kind = first->GetKeySignature()->GetAccidentalKind();
    // Begins at 1 because staff 0 is the source. The ownership check keeps a staff from getting a
    // second key in the same measure.
    for (std::size_t s = 1; s < part.staffSlots.size(); ++s)
        if (CMeasure* measure = GetStaffMeasure(partIndex, static_cast<int>(s), m); measure && !measure->OwnsKeySignature())
            InsertKey(*measure, keyCount, kind);
    return true;
}

// Finds the staff and the kind first and inserts last, so that a clef refused by a check leaves no
// chunk behind in the measure.
bool CMusicXmlImporter::ReadClef(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum)
{
    CString numberText;
    const int number = element.GetAttribute("number", numberText) ? ReadNumber(numberText) : 1;
    // A missing number, or one below 1, means the first staff.
    const int slotIndex = number < 1 ? 0 : number - 1;
    if (!GetStaffSlot(*m_parts[static_cast<std::size_t>(partIndex)], slotIndex))
        return false;

    const CJXXmlElement* signElement = AttributesChild(element, "sign");
    const CJXXmlElement* lineElement = AttributesChild(element, "line");
    const CJXXmlElement* octaveElement = AttributesChild(element, "clef-octave-change");
    const int kind = AttributesClefKind(signElement ? signElement->GetText() : CString("G"),
                                        lineElement ? ReadNumber(lineElement->GetText()) : 2,
                                        octaveElement ? ReadNumber(octaveElement->GetText()) : 0);
    if (kind == 0)
        return false;

    // Just before the notes of its moment and after those before it, at
    // any divisions; a clef at the measure's start stands at 0.
    const std::int32_t position = sum > 0 ? PositionOf(sum) - 1 : 0;

    CMeasure* measure = GetStaffMeasure(partIndex, slotIndex, m);
    if (!measure)
        return false;
    CClefChunk* clef = CClefChunk::Insert(*m_pTransaction, *measure, position,
                                          m_pTransaction->NextId());
    if (!clef)
        return false;
    clef->SetKindRaw(kind);
    return true;
}

// The tuning needs a tablature clef in the measure and is skipped without one; the print flag and
// the number of staff lines are read in either case.
void CMusicXmlImporter::ReadStaffDetails(const CJXXmlElement& element, int partIndex, int m)
{
    // The tuning of a tablature staff becomes its clef's own string pitches
    // (line 1 the lowest string), so that its notes sound as written.
    CString numberText;
    const int number = element.GetAttribute("number", numberText) ? ReadNumber(numberText) : 1;
    CMeasure* measure = GetStaffMeasure(partIndex, std::max(number, 1) - 1, m);
    CClefChunk* tablature = measure && measure->GetStartClef() && measure->GetStartClef()->GetKind() == clefTablature
                                ? measure->GetStartClef()
                                : nullptr;
    // Searched after the start clef, so a tablature clef standing in the measure replaces it as
    // the target, and the last of several wins.
    for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
        if (auto* clef = dynamic_cast<CClefChunk*>(measure->GetChunk(i)); clef && clef->GetKind() == clefTablature)
            tablature = clef;
    // Stays empty until a named line among the lowest six settles the register; the lines left
    // unnamed are filled only once it has a value.
    std::optional<int> octaveShift;
    for (const CJXXmlElement* child = element.GetFirstChild(); tablature && child; child = child->GetNextSibling()) {
        CString lineText;
        if (child->GetName() != "staff-tuning" || !child->GetAttribute("line", lineText))
            continue;
        const int line = ReadNumber(lineText);
        if (line < 1 || line > 32)
            continue;
        static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
        static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
        // Stays -1 for a missing or unknown step, and the line is then passed over, as it is
        // without an octave.
        int semitone = -1;
        if (const CJXXmlElement* step = AttributesChild(*child, "tuning-step"))
            for (int s = 0; s < 7; ++s)
                if (step->GetText() == kSteps[s])
                    semitone = kSemitones[s];
        const CJXXmlElement* octave = AttributesChild(*child, "tuning-octave");
        if (semitone < 0 || !octave)
            continue;
        const CJXXmlElement* alter = AttributesChild(*child, "tuning-alter");
        // The key number of MIDI, where octave 4 starts at 60: E in octave 2 is 12 * (2 + 1) + 4 =
        // 40. Octave and alteration are clamped first, the whole key to 0 to 127 after.
        const std::int64_t key = 12 * (std::int64_t(std::clamp(ReadNumber(octave->GetText()), 0, 9)) + 1) + semitone +
                                 (alter ? std::clamp(ReadNumber(alter->GetText()), -2, 2) : 0);
        const auto pitch = static_cast<std::int32_t>(std::clamp<std::int64_t>(key, 0, 127));
        tablature->SetStringPitch(*m_pTransaction, line - 1, pitch);
        // The standard tuning compared with has six strings, so higher lines cannot give the
        // register. The first line that can decides, and later ones do not change it.
        if (!octaveShift && line <= 6) {
            const int fromDefault = pitch - CClefChunk::GetDefaultStringPitch(6, line - 1);
            // Rounding to whole octaves separates register from retuning: a string 2 semitones
            // below standard gives a shift of 0, one 12 below gives -12.
            octaveShift = 12 * static_cast<int>(std::lround(fromDefault / 12.0));
        }
    }
    // A tuning that names some lines only leaves the lines below them without
    // a key; they take the standard tuning in the register the named lines
    // give, so that the notes on them keep a pitch.
    for (std::size_t i = 0; tablature && octaveShift && i < tablature->GetStringPitches().size(); ++i)
        if (tablature->GetStringPitches()[i] == 0 && CClefChunk::GetDefaultStringPitch(6, static_cast<int>(i)) > 0)
            tablature->SetStringPitch(*m_pTransaction, static_cast<int>(i),
                                      std::clamp(CClefChunk::GetDefaultStringPitch(6, static_cast<int>(i)) + *octaveShift, 12, 127));
    CString printObject;
    // Any other value, or no attribute, leaves the flag as an earlier element set it.
    if (element.GetAttribute("print-object", printObject)) {
        if (printObject == "no")
            m_bPrintObject = false;
        else if (printObject == "yes")
            m_bPrintObject = true;
    }
    if (const CJXXmlElement* lines = AttributesChild(element, "staff-lines"))
        m_nStaffLines = ReadNumber(lines->GetText());
}

// Sets the transposition on the first staff as a whole, for each of its voices, and not from a
// measure onwards. An absent or empty "chromatic" leaves the present values alone.
void CMusicXmlImporter::ReadTranspose(const CJXXmlElement& element, int partIndex)
{
    const CJXXmlElement* chromatic = AttributesChild(element, "chromatic");
    if (!chromatic || chromatic->GetText().IsEmpty())
        return;
    TXmlStaffSlot* slot = GetStaffSlot(*m_parts[static_cast<std::size_t>(partIndex)], 0);
    if (!slot)
        return;
    const int semitones = ReadNumber(chromatic->GetText());
    CScoreDocumentCore* document = m_score.GetDocument();
    for (int voice = 0; voice < CStaff::kVoiceCount; ++voice) {
        slot->staff->VoiceInstrument(voice).m_nTransposition = semitones;
        // The document's instrument list can hold its own entry for the same staff and voice; both
        // get the value so that they agree.
        if (TListedInstrument* listed =
                document ? document->GetMidiInstruments().FindByStaffVoice(*slot->staff, voice) : nullptr)
            listed->sound.m_nTransposition = semitones;
    }
}

// The barline belongs to the system of the measure and not to a part, hence no part index.
// Elements from several parts can thus reach the same barline, and BarlineKindAfter adds each to
// what is already there.
bool CMusicXmlImporter::ReadBarline(const CJXXmlElement& element, int m)
{
    // The preset serves an element without a location. Other places, such as "middle", have no
    // barline in the score and are refused.
    CString location = "right";
    element.GetAttribute("location", location);
    if (location != "right" && location != "left")
        return false;
    CSystemManager& manager = *m_pPart->GetSystemManager();
    CSystem* system = manager.GetSystem(static_cast<std::size_t>(m));
    CBarlineChunk* barline = system ? (location == "left" ? system->GetStartBarline() : system->GetEndBarline())
                                    : nullptr;
    if (!barline)
        return false;

    int style = 0;
    int repeat = barRepeatNone;
    // A repeated section is played twice unless the file says otherwise. timesGiven keeps this
    // default apart from a stated 2, since a closing sign passes on stated counts only.
    int times = 2;
    bool timesGiven = false;
    // Style and repeat are collected first and combined after the loop, because the kind depends
    // on both. An ending is applied at once, as it does not depend on them.
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName() == "bar-style") {
            style = BarStyleCode(child->GetText());
        } else if (child->GetName() == "repeat") {
            CString value;
            if (child->GetAttribute("direction", value))
                repeat = value == "backward" ? barRepeatBackward : value == "forward" ? barRepeatForward : barRepeatNone;
            if (child->GetAttribute("times", value) && ReadNumber(value) >= 1) {
                times = ReadNumber(value);
                timesGiven = true;
            }
        } else if (child->GetName() == "ending") {
            ReadEnding(*child, *barline);
        }
    }
    barline->SetParamRaw(barlineParamKind, BarlineKindAfter(style, repeat, barline->GetKind()));
    // The opening sign stores its count even when none is given, so it starts at 2; a closing sign
    // with times="3" later overwrites that with 3 through RepeatOpening.
    if (style == barStyleHeavyLight && repeat == barRepeatForward)
        barline->SetParam(*m_pTransaction, barlineParamRepeatCount, times);
    // A count on the closing sign belongs to the section it closes: the
    // score keeps it on the barline that opens the section.
    if (repeat == barRepeatBackward && timesGiven)
        if (CBarlineChunk* opening = RepeatOpening(manager, m))
            opening->SetParam(*m_pTransaction, barlineParamRepeatCount, times);
    return true;
}

// A "start" puts the pass numbers on the barline and a "stop" or "discontinue" marks the end of
// the bracket there. A start without a "number" attribute is ignored.
void CMusicXmlImporter::ReadEnding(const CJXXmlElement& element, CBarlineChunk& barline)
{
    CString type;
    if (!element.GetAttribute("type", type))
        return;
    if (type == "stop" || type == "discontinue") {
        barline.SetEndsEnding(true);
        return;
    }
    CString numbers;
    if (type != "start" || !element.GetAttribute("number", numbers))
        return;
    // "1, 2" plays on the first and second passes.
    std::uint32_t passes = 0;
    // Each run of digits is a number and everything else separates. "1, 2" sets bit 0 and then bit
    // 1, giving 3.
    for (const char* at = numbers; *at;) {
        if (*at < '0' || *at > '9') {
            ++at;
            continue;
        }
        int number = 0;
        // The cap at 100 keeps a long run of digits from overflowing and still lies above 32, so
        // such a number is dropped by the range check below.
        for (; *at >= '0' && *at <= '9'; ++at)
            number = std::min(number * 10 + (*at - '0'), 100);
        if (number >= 1 && number <= 32)
            passes |= 1u << (number - 1);
    }
    // Without a usable number the barline keeps the ending it had.
    if (passes != 0)
        barline.SetEndingNumbers(passes);
}

// Gives the start barline of the repeated section that closes in measure m. A negative start or a
// missing system gives null, which the caller has to check.
CBarlineChunk* CMusicXmlImporter::RepeatOpening(CSystemManager& manager, int m)
{
    const int start = RepeatSectionStart(manager, m);
    CSystem* system = start >= 0 ? manager.GetSystem(static_cast<std::size_t>(start)) : nullptr;
    return system ? system->GetStartBarline() : nullptr;
}

} // namespace jx
