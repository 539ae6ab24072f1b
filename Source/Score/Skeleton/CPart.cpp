/*
 * Gives a part its system manager and passes requests for the whole part on to it: creating the
 * first content, finding barlines, copy marks and collecting objects. Until a manager exists, a
 * part finds no barline, marks only itself and collects only itself. The header values are kept in
 * the part and reached by number.
 */
#include "Skeleton/CPart.h"

#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

CPart::CPart(ScoreId id) : CScoreObject(kTag, id) {}

// Defined here because the header only declares CSystemManager, and the unique_ptr needs the
// complete type to delete it.
CPart::~CPart() = default;

void CPart::MakeSystemManager(CScore* score)
{
    m_pScore = score;
    m_pManager = std::make_unique<CSystemManager>(score ? score->GetIdCounter() : nullptr);
}

void CPart::CreateEmpty(CScore* score)
{
    MakeSystemManager(score);
    m_pManager->InitEmpty(this);
}

void CPart::CreateWithIds(CScore* score, ScoreId staffId, ScoreId systemId, ScoreId measureId,
                          ScoreId startBarlineId, ScoreId endBarlineId)
{
    MakeSystemManager(score);
    m_pManager->InitWithIds(this, staffId, systemId, measureId, startBarlineId, endBarlineId);
}

CBarlineChunk* CPart::FindBarline(ScoreId id) const
{
    if (!m_pManager)
        return nullptr;
    const std::size_t count = m_pManager->GetSystemCount();
    for (std::size_t i = 0; i < count; ++i) {
        // Starts at the system of the last hit and wraps round: with 5 systems and a last hit in 3
        // the order is 3, 4, 0, 1, 2. The remainder also keeps a remembered index in range after
        // systems were removed.
        const std::size_t k = (m_nLastBarlineSystem + i) % count;
        const CSystem* system = m_pManager->GetSystem(k);
        if (!system)
            continue;
        for (CBarlineChunk* barline : {system->GetStartBarline(), system->GetEndBarline()})
            if (barline && barline->GetObjectId() == id) {
                m_nLastBarlineSystem = k;
                return barline;
            }
    }
    return nullptr;
}

std::int32_t CPart::GetParam(int kind) const
{
    switch (kind) {
    case partParamTitleShown: return m_bTitleShown ? 1 : 0;
    case partParamComposerShown: return m_bComposerShown ? 1 : 0;
    case partParamTitleOffset: return m_nTitleOffset;
    case partParamComposerOffset: return m_nComposerOffset;
    default: return 0;
    }
}

void CPart::SetParam(int kind, std::int32_t value)
{
    switch (kind) {
    case partParamTitleShown: m_bTitleShown = value != 0; break;
    case partParamComposerShown: m_bComposerShown = value != 0; break;
    case partParamTitleOffset: m_nTitleOffset = value; break;
    case partParamComposerOffset: m_nComposerOffset = value; break;
    default: break;
    }
}

void CPart::SetCopyMark(bool marked)
{
    CScoreObject::SetCopyMark(marked);
    if (m_pManager)
        m_pManager->SetMarked(marked);
}

bool CPart::MarkCopyFromSelection()
{
    const bool marked = m_pManager && m_pManager->MarkFromSelection();
    // The base version marks the part alone; the part's own SetCopyMark would spread the mark over
    // everything in the manager and overwrite the selective marks just made.
    CScoreObject::SetCopyMark(marked);
    return marked;
}

void CPart::Collect(std::vector<CScoreObject*>& objects)
{
    if (m_pManager)
        m_pManager->Collect(objects);
    objects.push_back(this);
}

} // namespace jx
