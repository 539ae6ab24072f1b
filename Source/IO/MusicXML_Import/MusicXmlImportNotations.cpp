// What a note's "notations" carry into the score: tuplets, slurs 1 to 6
// across notes, measures and staves, articulations, ties drawn as "tied", and
// the tablature string and fret. Fermatas, ornaments other than two-chord
// tremolos, and arpeggios are not imported.
#include "MusicXmlImporter.h"

#include "Items/CDurationChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystemManager.h"
#include "XmlTree.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace jx {

namespace {

// 1 for a mark placed above, 2 below, 3 for one without a placement.
int NotationsMark(const CJXXmlElement& element)
{
    CString placement;
    if (!element.GetAttribute("placement", placement))
        return 3;
    return placement == "below" ? 2 : 1;
}

} // namespace

void CMusicXmlImporter::ReadNotations(const CJXXmlElement& element, TXmlNotations& notations)
{
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "tuplet") {
            CString text;
            notations.tuplet = true;
            notations.tupletNumber = child->GetAttribute("number", text) ? ReadNumber(text) : 0;
            notations.tupletStop = child->GetAttribute("type", text) && text == "stop";
            // The ratio the bracket shows, when it shows one of its own.
            for (const CJXXmlElement* part = child->GetFirstChild(); part; part = part->GetNextSibling())
                for (const CJXXmlElement* item = part->GetFirstChild(); item; item = item->GetNextSibling())
                    if (item->GetName() == "tuplet-number") {
                        if (part->GetName() == "tuplet-actual")
                            notations.tupletActual = ReadNumber(item->GetText());
                        else if (part->GetName() == "tuplet-normal")
                            notations.tupletNormal = ReadNumber(item->GetText());
                    }
        } else if (name == "slur") {
            ReadSlur(*child, notations);
        } else if (name == "tied") {
            CString type;
            child->GetAttribute("type", type);
            notations.tiedStart = notations.tiedStart || type == "start" || type == "continue";
            notations.tiedStop = notations.tiedStop || type == "stop" || type == "continue";
        } else if (name == "ornaments") {
            for (const CJXXmlElement* item = child->GetFirstChild(); item; item = item->GetNextSibling()) {
                CString type;
                if (item->GetName() != "tremolo" || !item->GetAttribute("type", type))
                    continue;
                notations.tremolo = type == "start" ? 1 : type == "stop" ? 2 : 0;
                notations.tremoloStrokes = std::clamp(ReadNumber(item->GetText()), 1, 8);
            }
        } else if (name == "dynamics") {
            notations.dynamics.push_back(child);
        } else if (name == "technical") {
            for (const CJXXmlElement* item = child->GetFirstChild(); item; item = item->GetNextSibling()) {
                if (item->GetName() == "string")
                    notations.string = ReadNumber(item->GetText());
                else if (item->GetName() == "fret")
                    notations.fret = ReadNumber(item->GetText());
            }
        } else if (name == "articulations") {
            ReadArticulations(*child, notations);
        }
    }
}

void CMusicXmlImporter::ReadSlur(const CJXXmlElement& element, TXmlNotations& notations)
{
    CString text;
    const int number = element.GetAttribute("number", text) ? ReadNumber(text) : 1;
    if (number < 1 || number > 6)
        return;
    TXmlNotations::TSlurMark& mark = notations.slurs[static_cast<std::size_t>(number - 1)];
    if (!element.GetAttribute("type", text))
        return;
    if (text == "start") {
        mark.start = true;
        if (element.GetAttribute("placement", text))
            mark.placement = text == "above" ? 1 : text == "below" ? 2 : 0;
    } else if (text == "stop") {
        mark.stop = true;
    } else if (text == "continue") {
        mark.cont = true;
    }
}

void CMusicXmlImporter::ReadArticulations(const CJXXmlElement& element, TXmlNotations& notations)
{
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
        const CString& name = child->GetName();
        if (name == "accent")
            notations.accent = NotationsMark(*child);
        else if (name == "strong-accent")
            notations.strongAccent = NotationsMark(*child);
        else if (name == "staccato")
            notations.staccato = NotationsMark(*child);
        else if (name == "tenuto")
            notations.tenuto = NotationsMark(*child);
    }
}

void CMusicXmlImporter::ApplyArticulations(const TXmlNotations& notations, CStemChunk& stem)
{
    const struct {
        int mark;
        int byte;
    } marks[] = {{notations.staccato, articulationStaccato},
                 {notations.accent, articulationAccent},
                 {notations.strongAccent, articulationSoftAccent},
                 {notations.tenuto, articulationTenuto}};
    if (std::none_of(std::begin(marks), std::end(marks), [](const auto& entry) { return entry.mark != 0; }))
        return;
    CStemArticulations articulations = stem.GetArticulations();
    // Negative stands above the chord, positive below; an unplaced mark
    // stands above until its stem is known.
    for (const auto& entry : marks) {
        if (entry.mark != 0)
            articulations.Set(entry.byte, entry.mark == 2 ? 1 : -1);
        if (entry.mark == 3)
            m_unplacedMarks.emplace_back(&stem, entry.byte);
    }
    CStemChunk::ChangeArticulations(stem, *m_pTransaction, articulations);
}

void CMusicXmlImporter::PlaceUnplacedArticulations()
{
    for (const auto& [stem, byte] : m_unplacedMarks) {
        // A mark beside the heads reads with its note; over the stem's end
        // it floats far above or below it.
        const std::int8_t side = stem->IsStemDown() ? -1 : 1;
        if (stem->GetArticulations().Get(byte) == side)
            continue;
        CStemArticulations articulations = stem->GetArticulations();
        articulations.Set(byte, side);
        CStemChunk::ChangeArticulations(*stem, *m_pTransaction, articulations);
    }
    m_unplacedMarks.clear();
}

CTupletChunkData* CMusicXmlImporter::OpenTuplet(CVerticalEventChunk& event, int actual, int normal)
{
    CMeasure& measure = *event.GetMeasure();
    const std::int32_t position = event.GetPosition();
    CTupletChunkData* tuplet =
        CTupletChunkData::Create(m_pTransaction, measure, std::max(position - 1, 0), measure, position + 1);
    if (tuplet) {
        tuplet->SetRatioEx(*m_pTransaction, actual, normal, CTupletChunkData::DefaultNumberText(normal, actual));
        m_tupletList.push_back(tuplet);
    }
    return tuplet;
}

void CMusicXmlImporter::ExtendTuplet(CTupletChunkData& tuplet, CVerticalEventChunk& event)
{
    // The notes between start and stop lie inside the span.
    if (CLongChunkEnd* end = tuplet.GetEndMarker()) {
        end->MoveTo(m_pTransaction, *event.GetMeasure(), event.GetPosition() + 1);
        tuplet.RebuildChunks();
    }
}

void CMusicXmlImporter::ApplyTuplet(const TXmlNotations& notations, const TXmlTimeModification& modification,
                                    CVerticalEventChunk& event, int voice, int duration, int type, int dots,
                                    bool grace)
{
    CMeasure* measure = event.GetMeasure();
    if (!measure || (!notations.tuplet && modification.actual == modification.normal))
        return;
    // Markers far past the measure's end have no place on the page: only a
    // damaged file's durations put a tuplet there.
    if (event.GetPosition() > kMaxTupletPosition) {
        Fail("a tuplet starts far past the end of its measure");
        return;
    }
    // The time modification is the product of the ratios of every tuplet
    // the note is in: what the open ones of its voice do not account for
    // belongs to a tuplet of its own.
    std::int64_t actual = std::max(modification.actual, 1);
    std::int64_t normal = std::max(modification.normal, 1);
    // The two chords of a tremolo play in the time of one by themselves.
    if (notations.tremolo != 0) {
        normal *= 2;
        const std::int64_t common = std::gcd(actual, normal);
        actual /= common;
        normal /= common;
    }
    for (const auto& [number, open] : m_openTuplets) {
        if (open.voice != voice || (notations.tuplet && number == notations.tupletNumber))
            continue;
        // Divided by the open tuplet's ratio, in lowest terms.
        actual *= std::max<std::int64_t>(open.tuplet->GetNormal(), 1);
        normal *= std::max<std::int64_t>(open.tuplet->GetActual(), 1);
        const std::int64_t common = std::gcd(actual, normal);
        actual /= common;
        normal /= common;
    }
    if (notations.tuplet) {
        const auto open = m_openTuplets.find(notations.tupletNumber);
        if (open != m_openTuplets.end()) {
            ExtendTuplet(*open->second.tuplet, event);
        } else {
            // What the tuplets around it leave of the time modification, in
            // the numbers the bracket shows when they are that ratio (6:4).
            int shownActual = static_cast<int>(std::min<std::int64_t>(actual, INT_MAX));
            int shownNormal = static_cast<int>(std::min<std::int64_t>(normal, INT_MAX));
            if (notations.tupletActual >= 1 && notations.tupletNormal >= 1 &&
                std::int64_t{notations.tupletActual} * normal == std::int64_t{notations.tupletNormal} * actual) {
                shownActual = notations.tupletActual;
                shownNormal = notations.tupletNormal;
            }
            if (shownActual != shownNormal)
                if (CTupletChunkData* tuplet = OpenTuplet(event, shownActual, shownNormal))
                    m_openTuplets[notations.tupletNumber] = {tuplet, voice};
        }
        if (notations.tupletStop)
            m_openTuplets.erase(notations.tupletNumber);
        return;
    }
    // A grace note takes no time of the tuplet around it.
    if (grace || actual == normal || actual > INT_MAX || normal > INT_MAX)
        return;
    // A tuplet given by time modification alone.
    auto implied = m_impliedTuplets.find(voice);
    if (implied != m_impliedTuplets.end() &&
        (implied->second.tuplet->GetActual() != actual || implied->second.tuplet->GetNormal() != normal))
        m_impliedTuplets.erase(implied), implied = m_impliedTuplets.end();
    if (implied == m_impliedTuplets.end()) {
        CTupletChunkData* tuplet = OpenTuplet(event, static_cast<int>(actual), static_cast<int>(normal));
        if (!tuplet)
            return;
        // Its normal notes, of the normal type or else of the note's own
        // value, in divisions, scaled as the note is by the tuplets around it.
        const int unitType = modification.normalType != 0 ? modification.normalType : type;
        const int unitDots = modification.normalType != 0 ? modification.normalDots : dots;
        const double unit = m_nDivisions * std::ldexp(2.0 - std::ldexp(1.0, -unitDots), 4 - unitType);
        const double scale = static_cast<double>(std::max(modification.normal, 1)) /
                             std::max(modification.actual, 1) * static_cast<double>(actual) / normal;
        implied = m_impliedTuplets.emplace(voice, TImpliedTuplet{tuplet, 0, normal * unit * scale}).first;
    } else {
        ExtendTuplet(*implied->second.tuplet, event);
    }
    implied->second.filled += duration;
    if (implied->second.filled >= implied->second.length - 1e-9)
        m_impliedTuplets.erase(implied);
}

void CMusicXmlImporter::RefitTuplets()
{
    std::vector<CScoreObject*> members;
    for (CTupletChunkData* tuplet : m_tupletList) {
        members.clear();
        tuplet->CollectMembers(members);
        CMeasure* measure = nullptr;
        std::int32_t first = INT_MAX;
        std::int32_t last = 0;
        for (CScoreObject* member : members) {
            const auto* chunk = dynamic_cast<const CDurationChunk*>(member);
            const CVerticalEventChunk* event = chunk ? chunk->GetVerticalEvent() : nullptr;
            if (!event || !event->GetMeasure())
                continue;
            measure = event->GetMeasure();
            first = std::min(first, event->GetPosition());
            last = std::max(last, event->GetPosition());
        }
        CLongChunkEnd* begin = tuplet->GetBeginMarker();
        CLongChunkEnd* end = tuplet->GetEndMarker();
        if (!measure || !begin || !end)
            continue;
        begin->MoveTo(m_pTransaction, *measure, std::max(first - 1, 0));
        end->MoveTo(m_pTransaction, *measure, last == INT_MAX ? last : last + 1);
        tuplet->RebuildChunks();
        FlushStep();
    }
}

void CMusicXmlImporter::RefitSlurs()
{
    for (const TMadeSlur& made : m_slurList) {
        CLongChunkEnd* begin = made.slur->GetBeginMarker();
        CLongChunkEnd* end = made.slur->GetEndMarker();
        if (!begin || !end || !begin->GetMeasure() || !end->GetMeasure())
            continue;
        begin->MoveTo(m_pTransaction, *begin->GetMeasure(), std::max(made.first->GetPosition() - 1, 0));
        end->MoveTo(m_pTransaction, *end->GetMeasure(),
                    static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(made.last->GetPosition()) + 1, INT_MAX)));
        made.slur->RebuildChunks();
        FlushStep();
    }
}

void CMusicXmlImporter::ApplySlurs(const TXmlNotations& notations, CStemChunk& stem)
{
    CMeasure* measure = stem.GetMeasure();
    const CVerticalEventChunk* event = stem.GetVerticalEvent();
    if (!measure || !event)
        return;
    CSystemManager& manager = *m_pPart->GetSystemManager();
    for (std::size_t n = 0; n < notations.slurs.size(); ++n) {
        const TXmlNotations::TSlurMark& mark = notations.slurs[n];
        TXmlSlur& slur = m_slurs[n];
        // A stop ends the open slur before a start of the same number
        // opens the next one.
        if (mark.stop && slur.measure) {
            // The stop's system holds the slur's end on the start's staff.
            const CStaff* startStaff = slur.measure->GetStaff();
            const bool down = manager.GetStaffIndex(measure->GetStaff()) < manager.GetStaffIndex(startStaff);
            CMeasure* end = measure;
            while (end && end->GetStaff() != startStaff)
                end = down ? end->GetNextInSystem(false) : end->GetPrevInSystem(false);
            if (end) {
                const std::int32_t position =
                    static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(event->GetPosition()) + 1, INT_MAX));
                if (CSlurChunkData* made =
                        CSlurChunkData::Create(*m_pTransaction, *slur.measure, slur.position, *end, position)) {
                    made->SetVoice(slur.voice);
                    made->PlaceSide(*m_pTransaction, slur.placement == 2);
                    m_slurList.push_back({made, slur.event, event});
                }
            }
            slur = TXmlSlur();
        }
        if (mark.start) {
            slur.measure = measure;
            slur.event = event;
            slur.position = std::max(event->GetPosition() - 1, 0);
            slur.placement = mark.placement;
            slur.voice = stem.GetVoice();
        } else if (mark.cont && slur.measure && stem.GetVoice() != slur.voice) {
            slur.voice = -1;
        }
    }
}

} // namespace jx
