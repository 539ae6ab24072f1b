// Staff-wide edits made through a measure strip: its spacing, lyric lines
// and voices over the line's measures, and the removal of its staff from
// the line.
#include "CMeasureStrip.h"

#include "CPageLine.h"
#include "Items/CDurationChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDurationChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// Gathers the events of the measures in strip order into a list of its own, so callers edit events
// while walking this list and not the measures. Null entries in the strip are passed over.
std::vector<CVerticalEventChunk*> StripEditEvents(const std::vector<CMeasure*>& measures)
{
    std::vector<CVerticalEventChunk*> events;
    for (CMeasure* measure : measures)
        if (measure)
            measure->CollectEvents(events);
    return events;
}

void StripEditSetParam(const std::vector<CMeasure*>& measures, CEditTransaction& transaction, int number,
                       std::int32_t value)
{
    for (CMeasure* measure : measures)
        if (measure)
            measure->SetParam(&transaction, number, value);
}

} // namespace

void CMeasureStrip::SetGapAbove(CEditTransaction& transaction, std::int32_t value)
{
    StripEditSetParam(m_measures, transaction, measureParamSpaceAbove, value);
}

void CMeasureStrip::SetGapBelow(CEditTransaction& transaction, std::int32_t value)
{
    StripEditSetParam(m_measures, transaction, measureParamSpaceBelow, value);
}

void CMeasureStrip::SetStaffSpace(CEditTransaction& transaction, std::int32_t value)
{
    StripEditSetParam(m_measures, transaction, measureParamLineSpacing, value);
}

void CMeasureStrip::InsertLyricLine(CEditTransaction& transaction, std::size_t line)
{
    // The line goes in at the same index in every event gathered from the strip, so that lyric
    // line numbers keep matching from one event to the next.
    for (CVerticalEventChunk* event : StripEditEvents(m_measures))
        event->InsertLyricLine(transaction, line);
}

void CMeasureStrip::RemoveLyricLine(CEditTransaction& transaction, std::size_t line)
{
    for (CVerticalEventChunk* event : StripEditEvents(m_measures))
        event->DeleteLyricLine(transaction, line);
}

bool CMeasureStrip::IsLyricLineFilled(std::size_t line) const
{
    // One event with too few lyric lines or an empty lyric is enough for false; a strip without
    // events gives true. The count is tested first because GetLyric is then asked only for a line
    // that exists.
    for (CVerticalEventChunk* event : StripEditEvents(m_measures))
        if (line >= event->GetLyricLineCount() || event->GetLyric(line).m_bEmpty)
            return false;
    return true;
}

void CMeasureStrip::ApplyVoiceOperation(CEditTransaction& transaction, int parameter, std::int32_t value)
{
    // The operations below need the score, so a strip whose staff has no part or score is left
    // unchanged.
    CScore* score = m_pStaff && m_pStaff->GetPart() ? m_pStaff->GetPart()->GetScore() : nullptr;
    if (!score)
        return;
    for (CVerticalEventChunk* event : StripEditEvents(m_measures))
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (CDurationChunk* voice = event->GetDurationVoice(slot))
                transaction.ExecuteOrApply(std::make_unique<COpStemParamChg>(*score, *voice, parameter, value));
}

void CMeasureStrip::MoveTextsTo(CEditTransaction& transaction, const CMeasureStrip& other)
{
    // Measures are paired by index, which only makes sense when both strips have equally many.
    if (other.m_measures.size() != m_measures.size() || &other == this)
        return;
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        CMeasure* from = m_measures[i];
        CMeasure* to = other.m_measures[i];
        if (!from || !to)
            continue;
        // The texts are listed before the first one moves, so that the walk over chunk indexes is
        // finished when chunks start to leave the measure.
        std::vector<CMeasureChunk*> texts;
        for (std::size_t k = 0; k < from->GetChunkCount(); ++k)
            if (CMeasureChunk* chunk = from->GetChunk(k); chunk && chunk->GetTag() == CTextChunk::kTag)
                texts.push_back(chunk);
        for (CMeasureChunk* text : texts)
            text->SetMeasure(&transaction, *to);
    }
}

void CMeasureStrip::DeleteVoice(CEditTransaction& transaction, int voice, bool toEnd)
{
    if (!m_pStaff || m_measures.empty())
        return;
    // With toEnd the last measure is passed as null in place of the strip's own last one, so the
    // range is not tied to the end of this line.
    m_pStaff->DeleteVoiceRange(transaction, m_measures.front(), toEnd ? nullptr : m_measures.back(), voice);
}

void CMeasureStrip::DeleteStaffInLine(CEditTransaction& transaction)
{
    if (!m_pLine || !m_pStaff)
        return;
    // The checks above return before the transaction is opened, so this Begin is always matched by
    // the End at the bottom, and the steps between them form one edit.
    transaction.Begin(kIdsDeleteStaff);
    const auto& strips = m_pLine->GetStrips();
    const int own = m_pLine->IndexOfStrip(this);
    const int count = static_cast<int>(strips.size());
    // The texts go to the regular staff below, or above for the last one.
    const CMeasureStrip* heir = nullptr;
    // Ossia strips are skipped as heirs. With strips A, ossia, B, deleting A passes over the ossia
    // and picks B; deleting B finds nothing after it, and the second loop goes back to A.
    for (int i = own + 1; i < count && !heir; ++i)
        if (!strips[static_cast<std::size_t>(i)]->IsOssiaStrip())
            heir = strips[static_cast<std::size_t>(i)].get();
    for (int i = own - 1; i >= 0 && !heir; --i)
        if (!strips[static_cast<std::size_t>(i)]->IsOssiaStrip())
            heir = strips[static_cast<std::size_t>(i)].get();
    if (heir)
        MoveTextsTo(transaction, *heir);
    // The staff's own ossias go with it.
    auto clearAndHide = [&transaction](const CMeasureStrip& strip) {
        for (CMeasure* measure : strip.GetMeasures())
            if (measure)
                measure->DeleteContents(transaction, true);
    };
    // Both loops stop at the first strip of another kind, so only the unbroken run of ossias
    // directly next to this strip is cleared, not those of staves further off.
    for (int i = own - 1; i >= 0 && strips[static_cast<std::size_t>(i)]->GetStaff()->GetOssiaKind() == ossiaAbove; --i)
        clearAndHide(*strips[static_cast<std::size_t>(i)]);
    for (int i = own + 1; i < count && strips[static_cast<std::size_t>(i)]->GetStaff()->GetOssiaKind() == ossiaBelow;
         ++i)
        clearAndHide(*strips[static_cast<std::size_t>(i)]);
    // Key and clef are handed on measure by measure, so that they reach the
    // first measure after the line; the staff chains and spells once, after
    // the line is cleared.
    m_pStaff->SetChainsHeld(transaction, true);
    // This must run from left to right and before the clearing: what the first measure hands to
    // the second is taken on in the second's own turn, and clearing first would empty the measures
    // it is read from. A measure without a successor hands nothing on.
    for (CMeasure* measure : m_measures)
        if (CMeasure* next = measure ? m_pStaff->GetNextMeasure(measure) : nullptr)
            measure->MoveKeyAndClefTo(transaction, *next);
    clearAndHide(*this);
    m_pStaff->SetChainsHeld(transaction, false);
    // This goes through the slots of the first system, not the measures of this line. It comes
    // after the chains are released but before End, so it belongs to the same edit.
    if (CSystemManager* manager = m_pStaff->GetSystemManager())
        if (CSystem* first = manager->GetFirstSystem())
            for (std::size_t s = 0; s < first->GetSlotCount(); ++s)
                if (CMeasure* measure = first->GetMeasure(s))
                    measure->NormalizeVoicesHere(transaction);
    transaction.End();
}

} // namespace jx
