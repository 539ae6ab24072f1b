// What a note's "notations" carry into the score: tuplets, slurs 1 to 6
// across notes, measures and staves, articulations, and the tablature string
// and fret. Ties come from the note's "tie" elements, fermatas, ornaments and
// arpeggios are not imported.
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
        } else if (name == "slur") {
            ReadSlur(*child, notations);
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

void CMusicXmlImporter::ApplyTuplet(const TXmlNotations& notations, int actual, int normal,
                                    CVerticalEventChunk& event)
{
    CMeasure* measure = event.GetMeasure();
    if (!notations.tuplet || (actual == normal) || actual < 1 || normal < 1 || !measure)
        return;
    const std::int32_t position = event.GetPosition();
    // Markers far past the measure's end have no place on the page: only a
    // damaged file's durations put a tuplet there.
    if (position > kMaxTupletPosition) {
        Fail("a tuplet starts far past the end of its measure");
        return;
    }
    const std::int32_t after = position + 1;
    const auto open = m_openTuplets.find(notations.tupletNumber);
    if (open != m_openTuplets.end()) {
        // The notes between start and stop lie inside the span.
        if (CLongChunkEnd* end = open->second->GetEndMarker()) {
            end->MoveTo(m_pTransaction, *measure, after);
            open->second->RebuildChunks();
        }
    } else if (CTupletChunkData* tuplet = CTupletChunkData::Create(m_pTransaction, *measure, std::max(position - 1, 0),
                                                                  *measure, after)) {
        tuplet->SetRatioEx(*m_pTransaction, actual, normal, CTupletChunkData::DefaultNumberText(normal, actual));
        m_openTuplets[notations.tupletNumber] = tuplet;
        m_tupletList.push_back(tuplet);
    }
    if (notations.tupletStop)
        m_openTuplets.erase(notations.tupletNumber);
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
