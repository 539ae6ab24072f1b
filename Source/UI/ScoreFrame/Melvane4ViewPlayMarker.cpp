// The score view following playback: the measure column that plays is
// marked in every part, the notes sounding are lit, and the view scrolls to
// keep the marked measure in sight.
#include "CMelvane4View.h"

#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "Items/CChunk.h"
#include "Playback/PlayHints.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

void MarkSystem(CSystem& system, bool on)
{
    for (std::size_t staff = 0; staff < system.GetSlotCount(); ++staff)
        if (CMeasure* measure = system.GetMeasure(staff))
            on ? measure->HighlightMeasure() : measure->UnhighlightMeasure();
}

// The first laid-out item of the system's measures: where the view scrolls to.
CChunkBox* FirstBoxOf(const CSystem& system)
{
    for (std::size_t staff = 0; staff < system.GetSlotCount(); ++staff)
        if (CMeasure* measure = system.GetMeasure(staff))
            for (std::size_t i = 0; i < measure->GetChunkCount(); ++i)
                if (CChunkBox* box = measure->GetChunk(i)->GetFirstBox())
                    return box;
    return nullptr;
}

} // namespace

void CMelvane4View::ShowPlayHighlight(const CPlayHighlight* hint)
{
    if (!IsEditingPane() || hint == nullptr || hint->GetNote() == nullptr)
        return;
    if (auto* chunk = dynamic_cast<CChunk*>(hint->GetNote()->GetScorePartner())) {
        hint->IsOn() ? chunk->Highlight() : chunk->Unhighlight();
        Invalidate(FALSE);
    }
}

void CMelvane4View::ShowPlayMeasure(const CPlayTimeHint* hint)
{
    CScore* score = GetScore();
    if (!IsEditingPane() || score == nullptr || hint == nullptr || hint->GetMidi() == nullptr)
        return;
    // The systems playing now, one per part; none once playback stopped. A
    // position moved while stopped comes as playing too: the player's own
    // state decides.
    std::vector<PlayedSystem> playing;
    if (hint->IsPlaying() && hint->GetMidi()->IsPlaying() && !hint->IsScrubMode()) {
        const CMidi& midi = *hint->GetMidi();
        for (int k = 0; k < midi.GetPartCount(); ++k) {
            const CMidiPart* part = midi.GetPart(k);
            const std::int32_t time = hint->GetPartTime(part);
            const CMidiSystem* column = time >= 0 ? part->FindSystem(time, 0) : nullptr;
            if (CSystem* system = column ? column->GetScoreSystem() : nullptr; system && system->GetSystemManager())
                playing.push_back({system->GetSystemManager(), system->GetObjectId()});
        }
    }
    if (playing == m_playedSystems)
        return;
    // A system that went away while it was marked has taken its marks along.
    for (const PlayedSystem& played : m_playedSystems)
        for (std::size_t p = 0; p < score->GetPartCount(); ++p)
            if (CSystemManager* manager = score->GetPart(p)->GetSystemManager(); manager == played.manager)
                if (CSystem* system = manager->FindSystemById(played.id))
                    MarkSystem(*system, false);
    m_playedSystems = playing;
    CChunkBox* scrollTo = nullptr;
    for (const PlayedSystem& played : m_playedSystems)
        if (CSystem* system = played.manager->FindSystemById(played.id)) {
            MarkSystem(*system, true);
            if (scrollTo == nullptr && m_pContext && system->GetPart() == m_pContext->GetPart())
                scrollTo = FirstBoxOf(*system);
        }
    if (scrollTo != nullptr)
        m_pContext->ShowBox(scrollTo, true, false);
    Invalidate(FALSE);
}

} // namespace jx
