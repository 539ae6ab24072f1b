/*
 * Keeps a score's parts in order and links the score with its document. m_parts owns the parts,
 * and each change to the list renumbers them so that a part's number equals its index. The
 * document points back to the score, so SetDocument and the destructor clear that pointer when the
 * link ends. The static lookups take general score objects and give null when the object is of
 * another kind.
 */
#include "Skeleton/CScore.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <climits>

namespace jx {

CScore::CScore() : CScoreObject(kTag, kNoScoreId) {}

CScore::~CScore()
{
    // The parts are destroyed first, while the score is still linked to its document.
    for (auto& part : m_parts)
        part.reset();
    m_parts.clear();
    // Another score may have registered with the document since, and its entry must stay.
    if (m_pDocument && m_pDocument->GetScorePathModel() == this)
        m_pDocument->SetScorePathModel(nullptr);
}

// The old document lets go of this score before the new one is stored. Null only detaches, and
// passing the current document again just registers the score once more.
void CScore::SetDocument(CScoreDocumentCore* document)
{
    if (m_pDocument && m_pDocument != document && m_pDocument->GetScorePathModel() == this)
        m_pDocument->SetScorePathModel(nullptr);
    m_pDocument = document;
    if (document)
        document->SetScorePathModel(this);
}

ScoreId* CScore::GetIdCounter() const
{
    return m_pDocument ? m_pDocument->GetIdCounter() : nullptr;
}

CPart* CScore::GetPart(std::size_t index) const
{
    return index < m_parts.size() ? m_parts[index].get() : nullptr;
}

// The part must not be null. The returned reference survives later insertions, since the vector
// moves its pointers and not the parts; it ends when the part is removed.
CPart& CScore::AddPart(std::unique_ptr<CPart> part)
{
    part->SetScore(this);
    m_parts.push_back(std::move(part));
    RenumberParts();
    return *m_parts.back();
}

CPart& CScore::InsertPartAt(std::size_t position, ScoreId partId, ScoreId staffId, ScoreId systemId,
                            ScoreId measureId, ScoreId startBarlineId, ScoreId endBarlineId)
{
    auto part = std::make_unique<CPart>(partId);
    part->CreateWithIds(this, staffId, systemId, measureId, startBarlineId, endBarlineId);
    // A position past the end appends: with 3 parts, position 10 becomes index 3.
    const std::size_t at = std::min(position, m_parts.size());
    CPart& inserted = **m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(at), std::move(part));
    RenumberParts();
    return inserted;
}

// An index out of range does nothing. The MIDI link and the drum track pointer are dealt with
// before the erase, because the erase destroys the part they refer to.
void CScore::RemovePartAt(std::size_t index)
{
    if (index >= m_parts.size())
        return;
    if (m_pDocument)
        m_pDocument->GetMidiLink().RemovePartner(*m_parts[index]);
    if (m_pDrumTrackPart == m_parts[index].get())
        m_pDrumTrackPart = nullptr;
    m_parts.erase(m_parts.begin() + static_cast<std::ptrdiff_t>(index));
    RenumberParts();
}

CPart* CScore::FindPart(ScoreId id)
{
    for (const auto& part : m_parts)
        if (part->GetObjectId() == id)
            return part.get();
    return nullptr;
}

int CScore::IndexOfPart(const CPart* part) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i].get() == part)
            return static_cast<int>(i);
    return -1;
}

CPart* CScore::FirstMarkedPart() const
{
    for (const auto& part : m_parts)
        if (part->IsCopyMarked())
            return part.get();
    return nullptr;
}

int CScore::MarkPartsFromSelection()
{
    int marked = 0;
    // Every part is asked, even after one has been marked; the result counts the parts that
    // reported a mark.
    for (auto& part : m_parts)
        if (part->MarkCopyFromSelection())
            ++marked;
    return marked;
}

void CScore::RenumberParts()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->SetNumber(static_cast<int>(i));
}

void CScore::GetDefaultTempo(std::int32_t& beatUnit, std::int32_t& dots, std::int32_t& rate) const
{
    beatUnit = m_nBeatUnit;
    dots = m_nBeatDots;
    rate = m_nTempoRate;
}

// The fields are stored first because the tempo sent to the MIDI link is computed from them.
// Without a document only the fields change.
void CScore::ApplyDefaultTempo(std::int32_t beatUnit, std::int32_t dots, std::int32_t rate)
{
    m_nBeatUnit = beatUnit;
    m_nBeatDots = dots;
    m_nTempoRate = rate;
    if (IScoreMidiLink* midi = ScoreMidiLink(this))
        midi->SetInitialTempo(GetDefaultQuarterTempo());
}

// Converts the rate from its beat unit to quarters. Code 4 is a quarter, as is 0, and each step up
// halves the length. For code 5 with one dot at rate 120, the length is 8192 + 4096 = 12288, and
// 120 * 12288 / 16384 gives 90. From code 19 on the length, and so the tempo, is 0.
std::int32_t CScore::GetDefaultQuarterTempo() const
{
    constexpr std::int64_t kQuarter = 16384;
    const std::int32_t code = m_nBeatUnit == 0 ? 4 : m_nBeatUnit;
    // Codes far outside the note values would shift past the word.
    std::int64_t length = kQuarter;
    if (code >= 5)
        length = code - 4 < 15 ? kQuarter >> (code - 4) : 0;
    else if (code >= 1)
        length = kQuarter << (4 - code);
    std::int64_t dotted = length;
    // Each dot adds half of what the one before added. The loop also ends when that half reaches
    // 0, so a huge dot count costs little.
    for (std::int64_t dot = length / 2, n = 0; n < m_nBeatDots && dot > 0; dot /= 2, ++n)
        dotted += dot;
    const std::int64_t tempo = std::int64_t{m_nTempoRate} * dotted / kQuarter;
    // Long beat units can push a large rate beyond 32 bits, so the 64-bit result is limited before
    // it is narrowed.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(tempo, INT32_MIN, INT32_MAX));
}

void CScore::AdvanceLayoutCounter()
{
    // Wraps as a 32-bit counter does, skipping 0.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nLayoutCounter) + 1u);
    // The unsigned addition avoids signed overflow: the largest value is followed by the smallest
    // negative one, and -1 is followed by 1.
    m_nLayoutCounter = next == 0 ? 1 : next;
}

// Parameter 0 is the only one held here; others read as 0 and ApplyParam ignores them. Any nonzero
// value stored reads back as 1.
std::int32_t CScore::GetParam(int parameter) const
{
    return parameter == 0 && m_bSpacingFlag ? 1 : 0;
}

void CScore::ApplyParam(int parameter, std::int32_t value)
{
    if (parameter == 0)
        m_bSpacingFlag = value != 0;
}

void CScore::Collect(std::vector<CScoreObject*>& objects)
{
    for (auto& part : m_parts)
        part->Collect(objects);
}

// A failed dynamic_cast gives null, so an object that is not a part finds nothing, as does a part
// without a system manager. The lookups below handle a wrong kind the same way.
CSystem* CScore::FindSystem(CScoreObject& part, ScoreId id)
{
    auto* p = dynamic_cast<CPart*>(&part);
    return p && p->GetSystemManager() ? p->GetSystemManager()->FindSystemById(id) : nullptr;
}

CStaff* CScore::FindStaff(CScoreObject& part, ScoreId id)
{
    auto* p = dynamic_cast<CPart*>(&part);
    return p && p->GetSystemManager() ? p->GetSystemManager()->FindStaffById(id) : nullptr;
}

CMeasure* CScore::FindMeasure(CScoreObject& system, ScoreId id)
{
    auto* s = dynamic_cast<CSystem*>(&system);
    return s ? s->FindMeasureById(id) : nullptr;
}

CChunk* CScore::FindChunk(CScoreObject& measure, ScoreId id)
{
    auto* m = dynamic_cast<CMeasure*>(&measure);
    return m ? m->FindChunkById(id) : nullptr;
}

CScoreObject* CScore::GetMeasureStaff(CScoreObject& measure)
{
    auto* m = dynamic_cast<CMeasure*>(&measure);
    return m ? m->GetStaff() : nullptr;
}

CScoreObject* CScore::GetMeasureSystem(CScoreObject& measure)
{
    auto* m = dynamic_cast<CMeasure*>(&measure);
    return m ? m->GetSystem() : nullptr;
}

CScoreObject* CScore::GetStaffPart(CScoreObject& staff)
{
    auto* s = dynamic_cast<CStaff*>(&staff);
    return s ? s->GetPart() : nullptr;
}

CScoreObject* CScore::GetSystemPart(CScoreObject& system)
{
    auto* s = dynamic_cast<CSystem*>(&system);
    return s ? s->GetPart() : nullptr;
}

// Accepts a null score and gives null when there is no document, so callers need to test only the
// result.
IScoreMidiLink* ScoreMidiLink(const CScore* score)
{
    CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    return document ? &document->GetMidiLink() : nullptr;
}

} // namespace jx
