// The directions of an imported measure: dynamics, pedal marks, hairpins,
// metronome marks and tempo words, and the tempo a "sound" asks for. Other
// directions (rehearsal marks, segno and coda, octave shifts, other words)
// are not imported.
#include "MusicXmlImporter.h"

#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Skeleton/CScore.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "XmlTree.h"
#include "base/Logging.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace jx {

namespace {

// The dynamic-mark kind of a "dynamics" child; 0 for one the score has not.
int DirectionsDynamicKind(const CString& name)
{
    static const struct {
        const char* name;
        int kind;
    } kKinds[] = {{"ppp", 3},     {"pp", 4},     {"p", 5},      {"mp", 6},      {"mf", 7},
                  {"f", 8},       {"ff", 9},     {"fff", 10},   {"pppp", 13},   {"ppppp", 13},
                  {"pppppp", 13}, {"ffff", 14},  {"fffff", 14}, {"ffffff", 14}, {"fp", 15}};
    for (const auto& entry : kKinds)
        if (name == entry.name)
            return entry.kind;
    return 0;
}

// The tempo-word kind of a text, compared exactly; 0 for any other text.
int DirectionsTempoWordKind(const CString& text)
{
    static const char* const kWords[] = {"Lento",  "Largo",  "Adagio",      "Andante", "Allegro",
                                         "Allegretto", "Presto", "Prestissimo", "a tempo"};
    for (int k = 0; k < static_cast<int>(std::size(kWords)); ++k)
        if (text == kWords[k])
            return k + 1;
    return 0;
}

// A whole decimal number: optional leading blanks and sign, then digits;
// what follows the digits is ignored. False without digits or beyond an int.
bool DirectionsParseInt(const CString& text, int& value)
{
    const char* at = text;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v')
        ++at;
    const bool negative = *at == '-';
    if (*at == '+' || *at == '-')
        ++at;
    if (*at < '0' || *at > '9')
        return false;
    std::int64_t number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + (*at - '0');
        if (number > std::int64_t(INT_MAX) + 1)
            return false;
    }
    number = negative ? -number : number;
    if (number > INT_MAX || number < INT_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The length of a note value (type code, 4 a quarter) with its dots, in
// quarters.
double DirectionsQuarters(int code, int dots)
{
    const double plain = std::ldexp(1.0, 4 - std::clamp(code, 1, 9));
    return plain * (2.0 - std::ldexp(1.0, -std::clamp(dots, 0, 6)));
}

// The "tempo" of a "sound" element in quarters a minute; 0 without one or
// for a value that is no positive number.
double DirectionsSoundTempo(const CJXXmlElement& sound)
{
    CString text;
    if (!sound.GetAttribute("tempo", text))
        return 0;
    const char* begin = text;
    const char* end = begin + text.GetLength();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    double tempo = 0;
    const auto [stop, error] = std::from_chars(begin, end, tempo);
    return error == std::errc() && stop != begin && std::isfinite(tempo) && tempo > 0 ? tempo : 0;
}

// A quarter tempo as a whole rate a tempo item stores.
int DirectionsRate(double quarterTempo)
{
    return static_cast<int>(std::clamp(std::lround(quarterTempo), 1L, 999L));
}

// Dynamics and hairpins the file places below the staff: three spaces under
// its bottom line, clear of the heads on the first ledger lines (the
// default place above is two spaces over the top line).
constexpr std::int32_t kDirectionsBelowPitch = 0x087FFA00;

std::int32_t DirectionsClampPosition(std::int64_t position)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, INT_MAX));
}

} // namespace

CMeasure* CMusicXmlImporter::DirectionMeasure(int partIndex, int staffIndex, int m)
{
    if (!GetStaffSlot(*m_parts[static_cast<std::size_t>(partIndex)], staffIndex))
        return nullptr;
    return GetStaffMeasure(partIndex, staffIndex, m);
}

void CMusicXmlImporter::ReadDirection(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum)
{
    // A staff below 1 is the first, as for notes.
    int staffIndex = 0;
    int voice = -1;
    double soundTempo = 0;
    CString placement;
    const bool below = element.GetAttribute("placement", placement) && placement == "below";
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName() == "staff")
            staffIndex = std::max(ReadNumber(child->GetText()), 1) - 1;
        else if (child->GetName() == "voice")
            voice = static_cast<int>((std::int64_t(ReadNumber(child->GetText())) - 1) % 4);
        else if (child->GetName() == "sound")
            soundTempo = DirectionsSoundTempo(*child);
    }
    for (const CJXXmlElement* child = element.GetFirstChild(); child && !m_bFailed; child = child->GetNextSibling())
        if (child->GetName() == "direction-type")
            ReadDirectionType(*child, partIndex, m, sum, staffIndex, voice, below, soundTempo);
    // The words were no tempo word, or there were none: the piece still
    // plays at the tempo the file asks for.
    if (soundTempo > 0 && !m_bFailed)
        InsertSoundTempo(partIndex, staffIndex, m, sum, soundTempo);
}

void CMusicXmlImporter::ReadSound(const CJXXmlElement& element, int m, std::int64_t sum)
{
    if (const double tempo = DirectionsSoundTempo(element); tempo > 0)
        InsertSoundTempo(m_nCurrentPart, 0, m, sum, tempo);
}

void CMusicXmlImporter::InsertSoundTempo(int partIndex, int staffIndex, int m, std::int64_t sum, double quarterTempo)
{
    CMeasure* measure = DirectionMeasure(partIndex, staffIndex, m);
    CTempoMarkChunk* mark =
        measure ? CTempoMarkChunk::Insert(*m_pTransaction, *measure, PositionOf(sum), m_pTransaction->NextId())
                : nullptr;
    if (!mark)
        return;
    const int rate = DirectionsRate(quarterTempo);
    m_pTransaction->ExecuteOrApply(
        std::make_unique<COpTempoMarkData>(m_score, *mark, TempoMarkValues{4, 0, rate, false}));
    m_dQuarterTempo = rate;
}

bool CMusicXmlImporter::ReadDirectionType(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum,
                                          int staffIndex, int voice, bool below, double& soundTempo)
{
    if (element.GetChildCount() == 0)
        return false;
    for (const CJXXmlElement* child = element.GetFirstChild(); child && !m_bFailed; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "wedge") {
            ReadWedge(*child, partIndex, m, sum, staffIndex, voice, below);
        } else if (name == "dynamics") {
            // One unit before a note of the same moment.
            if (CMeasure* measure = DirectionMeasure(partIndex, staffIndex, m))
                ReadDynamics(*child, *measure, DirectionsClampPosition(std::int64_t(PositionOf(sum)) - 1), below);
        } else if (name == "pedal") {
            if (CMeasure* measure = DirectionMeasure(partIndex, staffIndex, m))
                ReadPedal(*child, *measure, sum);
        } else if (name == "metronome") {
            ReadMetronome(*child, partIndex, m, sum, staffIndex, soundTempo);
        } else if (name == "words") {
            ReadWords(*child, partIndex, m, sum, staffIndex, soundTempo);
        }
    }
    return true;
}

void CMusicXmlImporter::ReadPedal(const CJXXmlElement& element, CMeasure& measure, std::int64_t sum)
{
    if (!element.GetFirstAttribute())
        return;
    std::uint16_t kind = CPedalChunk::kKindDown;
    CString type;
    if (element.GetAttribute("type", type)) {
        if (type == "start")
            kind = CPedalChunk::kKindDown;
        else if (type == "stop")
            kind = CPedalChunk::kKindUp;
    }
    InsertPedalMark(*m_pTransaction, measure, PositionOf(sum), kind);
}

bool CMusicXmlImporter::ReadDynamics(const CJXXmlElement& element, CMeasure& measure, std::int32_t position,
                                     bool below)
{
    // The element's own placement wins over its direction's.
    if (CString placement; element.GetAttribute("placement", placement))
        below = placement == "below";
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (const int kind = DirectionsDynamicKind(child->GetName()))
            if (CDynaSymbolChunk* mark = CDynaSymbolChunk::Insert(*m_pTransaction, measure, kind, position); mark && below)
                mark->SetPitch(m_pTransaction, kDirectionsBelowPitch);
    return element.GetChildCount() != 0;
}

bool CMusicXmlImporter::ReadWedge(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum,
                                  int staffIndex, int voice, bool below)
{
    CString text;
    int type = 0;
    if (element.GetAttribute("type", text))
        type = text == "crescendo" ? 1 : text == "diminuendo" ? 2 : text == "stop" ? 3 : 0;
    const int index = element.GetAttribute("number", text) ? ReadNumber(text) - 1 : 0;
    if (type == 0 || index < 0 || index > 5)
        return false;
    CMeasure* measure = DirectionMeasure(partIndex, staffIndex, m);
    if (!measure)
        return false;
    const std::int32_t p = DirectionsClampPosition(std::int64_t(PositionOf(sum)) + 1);
    TXmlWedge& wedge = m_wedges[static_cast<std::size_t>(index)];
    if (type != 3) {
        wedge.kind = type;
        wedge.measure = measure;
        wedge.position = std::max(p - 1, 0);
        wedge.below = below;
        return true;
    }
    if (!wedge.measure)
        return false;
    CHairpinChunkData* hairpin = CHairpinChunkData::Insert(
        *m_pTransaction, *wedge.measure, std::max(wedge.position - 1, 0), *measure, p,
        wedge.kind == 1 ? CDynamicCommonChunkData::subtypeGrowing : CDynamicCommonChunkData::subtypeDiminishing);
    if (hairpin) {
        hairpin->SetVoice(voice);
        if (wedge.below)
            hairpin->SetBasePitchEx(*m_pTransaction, kDirectionsBelowPitch);
        m_hairpinList.push_back({hairpin});
    }
    wedge = TXmlWedge();
    return hairpin != nullptr;
}

bool CMusicXmlImporter::ReadMetronome(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum,
                                      int staffIndex, double& soundTempo)
{
    CMeasure* measure = DirectionMeasure(partIndex, staffIndex, m);
    if (!measure)
        return false;
    // A mark may equate two note values ("quarter = dotted quarter") instead
    // of giving a number: the second value then sounds as long as the first
    // did, and the mark shows the second at the first one's pace, or at the
    // pace the direction's sound asks for.
    int units[2] = {0, 0};
    int dots[2] = {0, 0};
    int count = 0;
    bool perMinute = false;
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "beat-unit") {
            if (count < 2)
                units[count++] = NoteTypeFromText(child->GetText());
        } else if (name == "beat-unit-dot") {
            if (count > 0)
                ++dots[count - 1];
        } else if (name == "per-minute") {
            int tempo = 0;
            perMinute = true;
            if (DirectionsParseInt(child->GetText(), tempo))
                m_nTempo = tempo;
            else
                LOG(ERROR) << "MusicXml import: cannot convert " << static_cast<const char*>(child->GetText())
                           << " to tempo value";
        }
    }
    const int last = count == 2 && !perMinute ? 1 : 0;
    const int unit = units[last] == 0 ? 4 : units[last];
    const int unitDots = std::min(dots[last], 6);
    if (last == 1) {
        const double quarters = m_dQuarterTempo > 0 ? m_dQuarterTempo : m_score.GetDefaultQuarterTempo();
        m_nTempo = soundTempo > 0 ? static_cast<int>(soundTempo / DirectionsQuarters(unit, unitDots) + 0.5)
                                  : static_cast<int>(quarters / DirectionsQuarters(units[0] == 0 ? 4 : units[0],
                                                                                    dots[0]) + 0.5);
    }
    CTempoMarkChunk* mark = CTempoMarkChunk::Insert(*m_pTransaction, *measure, PositionOf(sum), m_pTransaction->NextId());
    if (!mark)
        return false;
    soundTempo = 0;
    const int tempo = std::clamp(m_nTempo, 30, 200);
    mark->ChangeTempo(*m_pTransaction, unit, unitDots, tempo);
    m_dQuarterTempo = tempo * DirectionsQuarters(unit, unitDots);
    return true;
}

bool CMusicXmlImporter::ReadWords(const CJXXmlElement& element, int partIndex, int m, std::int64_t sum,
                                  int staffIndex, double& soundTempo)
{
    const int kind = DirectionsTempoWordKind(element.GetText());
    if (kind == 0) {
        LOG(ERROR) << "MusicXML import: invalid Tempo Symbol word " << static_cast<const char*>(element.GetText());
        return false;
    }
    CMeasure* measure = DirectionMeasure(partIndex, staffIndex, m);
    CTempoSymbolChunk* word = measure ? CTempoSymbolChunk::Insert(*m_pTransaction, *measure, kind, PositionOf(sum))
                                      : nullptr;
    if (!word)
        return false;
    // The word plays at the tempo the file gives it, else at its own.
    if (soundTempo > 0)
        word->ChangeTempo(*m_pTransaction, DirectionsRate(soundTempo));
    soundTempo = 0;
    m_dQuarterTempo = word->GetQuarterTempo();
    return true;
}

void CMusicXmlImporter::AnchorHairpins()
{
    std::vector<CVerticalEventChunk*> events;
    // The first event at or after a position of the measure; null past its last.
    const auto eventFrom = [&events](const CMeasure& measure, std::int32_t position) -> const CVerticalEventChunk* {
        events.clear();
        measure.CollectEvents(events);
        for (const CVerticalEventChunk* event : events)
            if (event->GetPosition() >= position)
                return event;
        return nullptr;
    };
    for (TMadeHairpin& made : m_hairpinList) {
        const CLongChunkEnd* begin = made.hairpin->GetBeginMarker();
        const CLongChunkEnd* end = made.hairpin->GetEndMarker();
        if (!begin || !end || !begin->GetMeasure() || !end->GetMeasure())
            continue;
        // The begin marker stands just before its moment, the end marker
        // just after the moment of the stop.
        made.first = eventFrom(*begin->GetMeasure(), begin->GetPosition());
        made.stop = eventFrom(*end->GetMeasure(), end->GetPosition() - 1);
    }
}

void CMusicXmlImporter::RefitHairpins()
{
    for (const TMadeHairpin& made : m_hairpinList) {
        CLongChunkEnd* begin = made.hairpin->GetBeginMarker();
        CLongChunkEnd* end = made.hairpin->GetEndMarker();
        if (!begin || !end || !begin->GetMeasure() || !end->GetMeasure())
            continue;
        // From just before the first note to just after the moment it stops
        // at, or to the barline when no note follows the stop.
        if (made.first && made.first->GetMeasure() == begin->GetMeasure())
            begin->MoveTo(m_pTransaction, *begin->GetMeasure(), std::max(made.first->GetPosition() - 1, 0));
        const std::int32_t stop = made.stop && made.stop->GetMeasure() == end->GetMeasure()
            ? made.stop->GetPosition() + 1
            : kMeasureRightEdge;
        end->MoveTo(m_pTransaction, *end->GetMeasure(), stop);
        made.hairpin->RebuildChunks();
        FlushStep();
    }
    m_hairpinList.clear();
}

} // namespace jx
