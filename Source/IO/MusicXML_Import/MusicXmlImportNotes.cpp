// The notes, rests and forwards of an imported measure: rests, and notes in
// chords on ordinary, percussion and tablature staves, with their voices,
// grace notes, beams (one open beam per voice, grace notes apart), ties,
// stems, accidentals and notations.
#include "MusicXmlImporter.h"

#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CDurationChunk.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "XmlTree.h"
#include "base/Logging.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace jx {

namespace {

// Staff anchors of a note's pitch word, as the 16 bits above the step.
constexpr std::int32_t kNotesAnchorOwn = 0x08;
constexpr std::int32_t kNotesAnchorAbove = 0x20;
constexpr std::int32_t kNotesAnchorBelow = 0x01;
// The most hidden rests one voice gap is filled with: a whole measure of
// any meter takes far fewer.
constexpr int kMaxVoiceGapRests = 64;

// The running time moved on; it never leaves the range of an int.
void NotesAdvanceSum(std::int64_t& sum, int duration)
{
    sum = std::clamp<std::int64_t>(sum + duration, 0, INT_MAX);
}

// "C" to "B" as 0 to 6; anything else 0.
int NotesStepFromText(const CString& text)
{
    static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int step = 0; step < 7; ++step)
        if (text == kSteps[step])
            return step;
    return 0;
}

std::uint8_t NotesAccidentalCode(const CString& text)
{
    static const struct {
        const char* text;
        std::uint8_t code;
    } kAccidentals[] = {{"sharp", kAccidentalSharp},          {"natural-sharp", kAccidentalSharp},
                        {"flat", kAccidentalFlat},            {"natural-flat", kAccidentalFlat},
                        {"natural", kAccidentalNatural},      {"double-sharp", kAccidentalDoubleSharp},
                        {"sharp-sharp", kAccidentalDoubleSharp}, {"flat-flat", kAccidentalDoubleFlat}};
    for (const auto& entry : kAccidentals)
        if (text == entry.text)
            return entry.code;
    return 0;
}

// The semitones of an "alter" text, at the nearest one the score has (a
// quarter tone goes to the semitone away from the natural); microtone is
// set when the file asked for a finer step.
int NotesReadAlter(const CString& text, bool& microtone)
{
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')
        ++begin;
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, begin + std::strlen(begin), value);
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    const double rounded = std::clamp(std::round(value), -2.0, 2.0);
    microtone = microtone || rounded != value;
    return static_cast<int>(rounded);
}

// Step, octave and alteration of a "pitch" or "unpitched" element; the
// octave is 4 unless the element names one. An octave outside the format's
// 0 to 9 is taken at the nearest end, so that the score never holds what it
// cannot write; unclamped then takes the octave the file gave.
void NotesReadPitch(const CJXXmlElement& element, const char* stepName, const char* octaveName, int& step,
                    int& octave, int& alter, bool& microtone, int& unclamped)
{
    octave = 4;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName() == stepName) {
            step = NotesStepFromText(child->GetText());
        } else if (child->GetName() == octaveName) {
            const int read = CMusicXmlImporter::ReadNumber(child->GetText());
            octave = std::clamp(read, 0, 9);
            if (octave != read)
                unclamped = read;
        } else if (child->GetName() == "alter") {
            alter = NotesReadAlter(child->GetText(), microtone);
        }
    }
}

// The accidental that gives the alteration.
std::uint8_t NotesAccidentalOf(int alter)
{
    switch (alter) {
    case -2: return kAccidentalDoubleFlat;
    case -1: return kAccidentalFlat;
    case 1: return kAccidentalSharp;
    case 2: return kAccidentalDoubleSharp;
    default: return kAccidentalNatural;
    }
}

// The clef in force at the position: the measure's start clef, or the last
// of its own clefs at or before the position.
// The key a written pitch sounds.
int NotesMidiKey(int step, int alter, int octave)
{
    static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
    const std::int64_t key = 12 * (std::int64_t(octave) + 1) + kSemitones[step] + alter;
    return static_cast<int>(std::clamp<std::int64_t>(key, 0, 127));
}

CClefChunk* NotesClefAt(const CMeasure& measure, std::int32_t position)
{
    CClefChunk* clef = measure.GetStartClef();
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        CMeasureChunk* chunk = measure.GetChunk(i);
        if (chunk->GetPosition() > position)
            break;
        if (chunk->GetTag() == CClefChunk::kTag)
            clef = static_cast<CClefChunk*>(chunk);
    }
    return clef;
}

// How far a percussion step moves for the staff's visible lines, so that a
// display step stands where a five-line staff would show it.
int NotesPercussionLineShift(int lines)
{
    switch (lines) {
    case 1:
    case 3: return 2;
    case 2: return 4;
    case 4: return -1;
    case 5: return -2;
    default: return 0;
    }
}

} // namespace

CVerticalEventChunk* CMusicXmlImporter::EventAt(CMeasure& measure, std::int64_t sum)
{
    const std::int32_t position = PositionOf(sum);
    if (CVerticalEventChunk* event = measure.FindEventAtPosition(position, true, true))
        return event;
    return CVerticalEventChunk::Insert(*m_pTransaction, measure, position);
}

CRestChunk* CMusicXmlImporter::InsertRest(CVerticalEventChunk& event, int voice, int type, int dots)
{
    if (type == 0)
        return nullptr;
    const int slot = event.IsVoiceFree(voice) ? voice : event.FindFreeVoice();
    if (slot < 0)
        return nullptr;
    CRestChunk* rest = CRestChunk::Insert(*m_pTransaction, event, slot, type);
    if (rest && dots != 0)
        rest->SetParamRaw(durationParamDots, dots);
    return rest;
}

void CMusicXmlImporter::FillVoiceGap(CMeasure& measure, int voice, std::int64_t sum)
{
    std::int64_t& end = m_voiceEnds[{&measure, voice}];
    // Rests past the measure's end are never shown: a gap that runs past it
    // (a voice that jumps far ahead in a damaged file) is filled up to the
    // end only, and no gap takes more rests than any measure needs, so that
    // the work stays with the measure and not with the size of the jump.
    const std::int64_t target = m_nMeasureDivisions > 0 ? std::min(sum, std::max(end, m_nMeasureDivisions)) : sum;
    for (int rests = 0; end < target && rests < kMaxVoiceGapRests; ++rests) {
        // The longest rest value that fits the gap, if it is a whole
        // number of divisions.
        int type = 0;
        int dots = 0;
        DurationToType(static_cast<int>(std::min<std::int64_t>(target - end, INT_MAX)), type, dots);
        const double quarters = std::ldexp(2.0 - std::ldexp(1.0, -dots), 4 - type);
        const double length = quarters * m_nDivisions;
        if (length < 1 || length != std::floor(length) || end + std::int64_t(length) > target)
            return;
        if (CRestChunk* rest = InsertRest(*EventAt(measure, end), voice - 1, type, dots))
            rest->SetHiddenFlag(true);
        end += std::int64_t(length);
    }
}

CBeamChunkData* CMusicXmlImporter::ReadBeam(const CJXXmlElement& element, int key, CStaff& staff, int& hook)
{
    CString numberText;
    if (element.GetAttribute("number", numberText) && ReadNumber(numberText) != 1) {
        if (element.GetText() == "forward hook")
            hook = 1;
        else if (element.GetText() == "backward hook")
            hook = -1;
        return nullptr;
    }
    const CString& text = element.GetText();
    const auto open = m_openBeams.find(key);
    if (text == "begin") {
        if (open != m_openBeams.end())
            return open->second;
        CBeamChunkData* beam = CBeamChunkData::Create(m_pTransaction, staff);
        if (beam)
            m_openBeams[key] = beam;
        return beam;
    }
    if (open == m_openBeams.end())
        return nullptr;
    CBeamChunkData* beam = open->second;
    if (text == "end")
        m_openBeams.erase(open);
    else if (text != "continue")
        return nullptr;
    return beam;
}

std::int32_t CMusicXmlImporter::NotePitchWord(CMeasure& measure, std::int32_t position, std::int32_t anchor, int step,
                                              int octave, const CString& instrumentId, TXmlPart& part,
                                              TXmlStaffSlot& slot, int voice)
{
    const CClefChunk* clef = NotesClefAt(measure, position);
    if (clef && clef->GetKind() == clefPercussion) {
        const std::int64_t place = std::int64_t(step) + 7 * std::int64_t(octave) + 32740 +
                                   NotesPercussionLineShift(measure.GetVisibleLineCount());
        const std::int32_t word = (kNotesAnchorOwn << 16) | static_cast<std::int32_t>(place & 0xFFFF);
        if (!instrumentId.IsEmpty()) {
            const auto key = part.unpitchedKeys.find(instrumentId);
            if (CStaff* staff = measure.GetStaff())
                staff->PercussionMap().SetKey(measure.GetVisibleLineCount(), word,
                                              (key == part.unpitchedKeys.end() ? 0 : key->second) - 1);
        }
        return word;
    }
    // Where no clef is in force the score reads notes under its default
    // treble clef; so does the import, rather than piling them on one line.
    if (!clef)
        clef = &CClefChunk::GetDefaultClef();
    const std::int64_t octaveNumber = std::clamp<std::int64_t>(std::int64_t(octave) + 1, -1000, 1000);
    const std::int32_t placed = clef->NoteToStep(step, static_cast<int>(octaveNumber));
    const std::int32_t word = (anchor << 16) | (placed & 0xFFFF);
    // The note names the instrument of its voice.
    if (!instrumentId.IsEmpty() && voice >= 0 && voice < 4 && !slot.voiceAssigned[static_cast<std::size_t>(voice)]) {
        const auto instrument = part.instruments.find(instrumentId);
        if (instrument != part.instruments.end()) {
            if (CStaff* staff = measure.GetStaff())
                AssignMidiInstrument(*staff, voice, instrument->second);
            slot.voiceAssigned[static_cast<std::size_t>(voice)] = true;
        }
    }
    return word;
}

void CMusicXmlImporter::ApplyTies(CNoteChunk& note, bool tieStop, bool tieStart)
{
    if (tieStop) {
        // The earliest waiting note of the same place on the same staff.
        CStaff* staff = note.GetChord() && note.GetChord()->GetMeasure() ? note.GetChord()->GetMeasure()->GetStaff()
                                                                         : nullptr;
        const auto matches = [&](const CNoteChunk* waiting) {
            const CStemChunk* chord = waiting->GetChord();
            return waiting->GetPitch() == note.GetPitch() && chord && chord->GetMeasure() &&
                   chord->GetMeasure()->GetStaff() == staff;
        };
        const auto found = std::find_if(m_pendingTies.begin(), m_pendingTies.end(), matches);
        if (found != m_pendingTies.end() && staff) {
            CNoteChunk* start = *found;
            m_pendingTies.erase(std::remove(m_pendingTies.begin(), m_pendingTies.end(), start), m_pendingTies.end());
            IScorePathModel* score = m_pTransaction->PathScore(&m_score);
            const ScoreId id = m_pTransaction->NextId();
            if (score && m_pTransaction->Execute(std::make_unique<COpLongChunkCreate>(*score, *staff,
                                                                                      CTieChunkData::kTag, id, 0))) {
                if (CLongChunkData* tie = staff->FindLongChunkData(id)) {
                    m_pTransaction->Execute(std::make_unique<COpLongChunkAssociate>(*score, *tie, *start));
                    m_pTransaction->Execute(std::make_unique<COpLongChunkAssociate>(*score, *tie, note));
                }
            }
        }
    }
    if (tieStart)
        m_pendingTies.push_back(&note);
}

void CMusicXmlImporter::SpellWrittenAlters()
{
    // Staff by staff, measure by measure, in time order: an accidental given
    // to one note changes what the notes after it in the measure read.
    struct TPlace {
        int system;
        std::int32_t position;
        std::size_t order;
    };
    const CSystemManager& manager = *m_pPart->GetSystemManager();
    // The notes were read measure by measure: each staff's come in system
    // order already, and only the notes of one measure are sorted by time.
    std::vector<std::vector<TPlace>> staves(manager.GetStaffCount());
    for (std::size_t i = 0; i < m_writtenAlters.size(); ++i) {
        const CStemChunk* chord = m_writtenAlters[i].note->GetChord();
        const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
        const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
        const int staff = measure ? manager.GetStaffIndex(measure->GetStaff()) : -1;
        if (event && staff >= 0 && static_cast<std::size_t>(staff) < staves.size())
            staves[static_cast<std::size_t>(staff)].push_back({measure->GetSystemIndex(), event->GetPosition(), i});
    }
    const auto bySystem = [](const TPlace& a, const TPlace& b) { return a.system < b.system; };
    for (std::vector<TPlace>& places : staves) {
        if (!std::is_sorted(places.begin(), places.end(), bySystem))
            std::stable_sort(places.begin(), places.end(), bySystem);
        for (auto from = places.begin(); from != places.end();) {
            const auto to = std::find_if(from, places.end(), [&](const TPlace& p) { return p.system != from->system; });
            std::sort(from, to, [](const TPlace& a, const TPlace& b) {
                return std::tie(a.position, a.order) < std::tie(b.position, b.order);
            });
            from = to;
        }
        for (const TPlace& place : places) {
            const TWrittenAlter& written = m_writtenAlters[place.order];
            if (written.note->GetAlteration() != written.alter)
                written.note->SetAccidental(*m_pTransaction, NotesAccidentalOf(written.alter));
        }
    }
    m_writtenAlters.clear();
}

void CMusicXmlImporter::StartChord(CDurationChunk& made, const TXmlNotations& notations, int stemDirection,
                                   bool grace, int dots, int hook, CBeamChunkData* beam)
{
    if (auto* stem = dynamic_cast<CStemChunk*>(&made)) {
        if (stemDirection != 0) {
            std::int32_t height = std::abs(stem->GetStemHeight());
            if (grace)
                height /= 2;
            CStemChunk::SetStemHeight(*stem, *m_pTransaction, stemDirection < 0 ? height : -height);
            stem->LayoutNoteHeads();
        } else {
            m_autoStems.push_back(stem);
        }
        ApplyArticulations(notations, *stem);
    }
    if (dots != 0)
        made.SetDots(*m_pTransaction, dots, false);
    if (hook != 0)
        made.SetStemParam(*m_pTransaction, stemParamHalfBeamSide, hook < 0 ? 0 : 1);
    if (beam) {
        beam->AddMember(m_pTransaction, made);
        beam->AutoSlope(m_pTransaction);
    }
}

bool CMusicXmlImporter::ReadNote(const CJXXmlElement& element, int partIndex, int m, std::int64_t& sum,
                                 CDurationChunk*& currentStem)
{
    if (element.GetChildCount() == 0)
        return false;
    TXmlPart& part = *m_parts[static_cast<std::size_t>(partIndex)];
    bool chord = false;
    bool rest = false;
    bool grace = false;
    std::uint8_t graceSlash = 0;
    int duration = 1;
    int voice = 1;
    int staffNumber = 1;
    int type = 0;
    int dots = 0;
    int step = 0;
    int octave = 3;
    int alter = 0;
    bool microtone = false;
    int unclampedOctave = INT_MIN;
    int stemDirection = 0;
    std::uint8_t accidental = 0;
    bool accidentalWritten = false;
    CBeamChunkData* beam = nullptr;
    int hook = 0;
    bool tieStart = false;
    bool tieStop = false;
    CString instrumentId;
    TXmlTimeModification modification;
    TXmlNotations notations;
    CString printObject;
    const bool hidden = element.GetAttribute("print-object", printObject) && printObject == "no";
    TXmlStaffSlot* slot = GetStaffSlot(part, 0);
    if (!slot)
        return false;

    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "chord") {
            chord = true;
        } else if (name == "rest") {
            rest = true;
        } else if (name == "duration") {
            duration = ReadNumber(child->GetText());
        } else if (name == "voice") {
            voice = ReadNumber(child->GetText());
        } else if (name == "type") {
            type = NoteTypeFromText(child->GetText());
        } else if (name == "dot") {
            ++dots;
        } else if (name == "staff") {
            staffNumber = std::max(ReadNumber(child->GetText()), 1);
            slot = GetStaffSlot(part, staffNumber - 1);
            if (!slot)
                return false;
        } else if (name == "pitch") {
            NotesReadPitch(*child, "step", "octave", step, octave, alter, microtone, unclampedOctave);
        } else if (name == "unpitched") {
            NotesReadPitch(*child, "display-step", "display-octave", step, octave, alter, microtone, unclampedOctave);
        } else if (name == "grace") {
            grace = true;
            CString slash;
            graceSlash = child->GetAttribute("slash", slash) && slash == "yes" ? graceAcciaccatura
                                                                               : graceAppoggiatura;
        } else if (name == "stem") {
            stemDirection = child->GetText() == "up" ? -1 : child->GetText() == "down" ? 1 : 0;
        } else if (name == "accidental") {
            accidental = NotesAccidentalCode(child->GetText());
            accidentalWritten = true;
        } else if (name == "beam") {
            const int key = voice + (grace ? 100 : 0);
            if (CBeamChunkData* read = ReadBeam(*child, key, *slot->staff, hook))
                beam = read;
        } else if (name == "notations") {
            ReadNotations(*child, notations);
        } else if (name == "tie") {
            CString tieType;
            child->GetAttribute("type", tieType);
            tieStart = tieStart || tieType == "start";
            tieStop = tieStop || tieType == "stop";
        } else if (name == "instrument") {
            child->GetAttribute("id", instrumentId);
        } else if (name == "time-modification") {
            for (const CJXXmlElement* item = child->GetFirstChild(); item; item = item->GetNextSibling()) {
                if (item->GetName() == "actual-notes")
                    modification.actual = ReadNumber(item->GetText());
                else if (item->GetName() == "normal-notes")
                    modification.normal = ReadNumber(item->GetText());
                else if (item->GetName() == "normal-type")
                    modification.normalType = NoteTypeFromText(item->GetText());
                else if (item->GetName() == "normal-dot")
                    ++modification.normalDots;
            }
        }
    }

    if (unclampedOctave != INT_MIN)
        LOG(WARNING) << "MusicXML import of " << static_cast<const char*>(m_strPath) << ": measure " << m + 1
                     << ": octave " << unclampedOctave << " taken as " << octave;
    if (microtone)
        ++m_nMicrotones;
    // A tie the notations draw ties the notes as a sounding tie does.
    tieStart = tieStart || notations.tiedStart;
    tieStop = tieStop || notations.tiedStop;
    if (type == 0)
        DurationToType(duration, type, dots);
    dots = std::clamp(dots, 0, kMaxDots);
    CStaff* targetStaff = slot->staff;
    std::int32_t anchor = kNotesAnchorOwn;

    // A head can stand on the staff above or below its chord's only: a chord
    // note further away makes a chord of its own there, at the chord's moment.
    CSystemManager& manager = *m_pPart->GetSystemManager();
    const CMeasure* chordMeasure = chord && currentStem ? currentStem->GetMeasure() : nullptr;
    const bool ownChord = chordMeasure && !rest &&
                          std::abs(manager.GetStaffIndex(targetStaff) - manager.GetStaffIndex(chordMeasure->GetStaff())) > 1;
    // A chord note goes with its chord's beam.
    if (chord && currentStem && !ownChord) {
        if (const auto* stem = dynamic_cast<const CStemChunk*>(currentStem))
            beam = dynamic_cast<CBeamChunkData*>(stem->GetBeamData());
        else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(currentStem))
            beam = dynamic_cast<CBeamChunkData*>(tab->GetBeamData());
    }
    // A beam drawn across staves keeps its notes in the beam's staff.
    if (!rest && beam && beam->GetOwner() && beam->GetOwner() != targetStaff) {
        anchor = manager.GetStaffIndex(targetStaff) < manager.GetStaffIndex(beam->GetOwner()) ? kNotesAnchorAbove
                                                                                             : kNotesAnchorBelow;
        targetStaff = beam->GetOwner();
    }
    CMeasure* measure = static_cast<std::size_t>(m) < targetStaff->GetMeasureCount()
                            ? targetStaff->GetMeasure(static_cast<std::size_t>(m))
                            : nullptr;
    if (!measure) {
        if (!chord && !grace)
            NotesAdvanceSum(sum, duration);
        return true;
    }

    // The vertical event: a chord note's is its chord's (time has moved on
    // past it already), grace notes stand one unit apart just after the
    // moment before theirs, every other note at its moment. A grace rest is
    // not written.
    CVerticalEventChunk* event = nullptr;
    if (ownChord) {
        event = grace ? nullptr : EventAt(*measure, m_nChordSum);
    } else if (chord && currentStem && !rest) {
        event = currentStem->GetVerticalEvent();
    } else if (grace) {
        if (!rest) {
            const std::int64_t base = sum > 0 ? std::int64_t(PositionOf(sum - 1)) + 1 : 0;
            const std::int64_t position = std::clamp<std::int64_t>(base + 1 + m_nGraceCount, 0, INT_MAX);
            ++m_nGraceCount;
            event = CVerticalEventChunk::Insert(*m_pTransaction, *measure, static_cast<std::int32_t>(position));
            if (event)
                event->SetGraceRaw(graceSlash);
        }
    } else {
        m_nGraceCount = 0;
        FillVoiceGap(*measure, voice, sum);
        event = EventAt(*measure, sum);
    }

    const int voiceSlot = event ? (event->IsVoiceFree(voice - 1) ? voice - 1 : event->FindFreeVoice()) : -1;
    if (rest) {
        if (event)
            if (CRestChunk* made = InsertRest(*event, voice - 1, type, dots))
                made->SetHiddenFlag(hidden);
    } else if (event) {
        // A new chord, unless the note belongs to the current one; a note
        // that finds no free voice joins the current chord.
        CDurationChunk* noteStem = ownChord ? nullptr : currentStem;
        if ((!chord || !currentStem || ownChord) && voiceSlot >= 0 && type != 0) {
            const CClefChunk* clef = NotesClefAt(*measure, event->GetPosition());
            CDurationChunk* made = clef && clef->GetKind() == clefTablature
                                       ? CTabulatureStemChunk::Insert(*m_pTransaction, *event, voiceSlot, type)
                                       : CStemChunk::Insert(*m_pTransaction, *event, voiceSlot, type);
            if (made) {
                StartChord(*made, notations, stemDirection, grace, dots, hook, beam);
                noteStem = made;
                if (!ownChord) {
                    currentStem = made;
                    m_nChordSum = sum;
                }
            }
        }
        if (auto* tab = dynamic_cast<CTabulatureStemChunk*>(noteStem)) {
            // A tablature note: the string's line and the fret.
            const CMeasure* tabMeasure = tab->GetMeasure();
            const int lines = tabMeasure ? tabMeasure->GetVisibleLineCount() : 6;
            if (notations.string >= 1 && notations.string <= lines) {
                if (CTabulatureNoteChunk* note =
                        CTabulatureNoteChunk::Insert(*m_pTransaction, *tab, lines - notations.string))
                    CNoteBaseChunk::SetNoteParamEx(*note, *m_pTransaction, tabNoteParamFret, notations.fret);
            } else if (CTabulatureNoteChunk* note = CTabulatureNoteChunk::Insert(*m_pTransaction, *tab, 0)) {
                // Without a string of the staff the note is placed by the
                // key it sounds, on the first string that plays it; a key no
                // string plays leaves it open on the lowest string.
                note->SetMidiKey(NotesMidiKey(step, alter, octave), *m_pTransaction);
            }
        } else if (auto* stem = dynamic_cast<CStemChunk*>(noteStem)) {
            // A head on another staff than its chord's reads that staff's clef.
            CMeasure* home = stem->GetMeasure() ? stem->GetMeasure() : measure;
            if (home != measure)
                anchor = manager.GetStaffIndex(targetStaff) < manager.GetStaffIndex(home->GetStaff())
                             ? kNotesAnchorAbove
                             : kNotesAnchorBelow;
            CMeasure* clefMeasure = home;
            if (anchor != kNotesAnchorOwn) {
                CMeasure* neighbour =
                    anchor == kNotesAnchorAbove ? home->GetPrevInSystem(false) : home->GetNextInSystem(false);
                if (neighbour) {
                    clefMeasure = neighbour;
                    stem->GetVerticalEvent()->GetVisitingEvent(anchor << 16);
                } else {
                    anchor = kNotesAnchorOwn;
                }
            }
            const std::int32_t position = stem->GetVerticalEvent()->GetPosition();
            const CClefChunk* clef = NotesClefAt(*clefMeasure, position);
            const std::int32_t word =
                NotePitchWord(*clefMeasure, position, anchor, step, octave, instrumentId, part, *slot, stem->GetVoice());
            if (CNoteChunk* note = CNoteChunk::Insert(*m_pTransaction, *stem, word)) {
                if (accidental != 0)
                    note->SetAccidental(*m_pTransaction, accidental);
                ApplyTies(*note, tieStop, tieStart);
                // A sign the file writes stands; a note without one sounds
                // as its alteration says.
                if (accidental == 0 && !accidentalWritten && (!clef || clef->GetKind() != clefPercussion))
                    m_writtenAlters.push_back({note, alter});
            }
            ApplySlurs(notations, *stem);
            // A two-chord tremolo is one item of the two chords, which
            // then play in the time of one.
            if (!chord && notations.tremolo == 1) {
                m_openTremolos[voice] = stem;
            } else if (!chord && notations.tremolo == 2) {
                const auto open = m_openTremolos.find(voice);
                if (open != m_openTremolos.end() && open->second != stem)
                    if (CLongTremoloChunkData* tremolo =
                            CLongTremoloChunkData::CreateTremolo(*m_pTransaction, *open->second, *stem))
                        m_pTransaction->Execute(std::make_unique<COpLongChunkProperty>(
                            m_score, *tremolo, CLongTremoloChunkData::kParamStrokes, notations.tremoloStrokes));
                m_openTremolos.erase(voice);
            }
            if (auto* stemBeam = dynamic_cast<CBeamChunkData*>(stem->GetBeamData()))
                stemBeam->AutoSlope(m_pTransaction);
        }
    }

    if (event)
        ApplyTuplet(notations, modification, *event, voice, chord || grace ? 0 : duration, type, dots, grace);

    // Dynamics written at the note stand one unit before it.
    if (event)
        for (const CJXXmlElement* dynamics : notations.dynamics)
            ReadDynamics(*dynamics, event->GetMeasure() ? *event->GetMeasure() : *measure,
                         std::max(event->GetPosition() - 1, 0), false);

    if (!chord && !grace) {
        NotesAdvanceSum(sum, duration);
        std::int64_t& end = m_voiceEnds[{measure, voice}];
        end = std::max(end, sum);
    }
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
    NotesAdvanceSum(sum, duration);
    return true;
}

} // namespace jx
