// Recognized time signatures checked against the rhythm of the measures
// they govern: a signature's digits are small and misread more often than
// the notes after them, which say how long each measure is.
#include "Skeleton/CSystemManager.h"

#include "Items/CDurationChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace jx {

namespace {

constexpr std::int64_t kWhole = kWholeNoteTime;
// As far as a voice may miss its measure and still fill it (quintuplets
// and the like do not come out exact).
constexpr std::int64_t kFitTolerance = 50;
constexpr std::int32_t kLargestNumerator = 16;

// A measure rest (whole or breve) lasts whatever the measure does, so its
// measure says nothing of the length.
bool HoldsMeasureRest(const CMeasure& measure)
{
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
            for (int v = 0; v < kEventVoiceSlots; ++v)
                if (const CDurationChunk* chunk = event->GetDurationVoice(v))
                    if (chunk->GetTag() == CRestChunk::kTag && chunk->GetCode() <= 2)
                        return true;
    return false;
}

// The signature lasting length: numerator over the first denominator of
// the list that gives a whole numerator of at most 16, the given one first
// (0 for none); {0, 0} for none.
std::pair<std::int32_t, std::int32_t> SignatureOfLength(std::int64_t length, std::int32_t denominator)
{
    for (const std::int32_t d : {denominator, 4, 8, 2, 16, 1}) {
        if (d <= 0)
            continue;
        const std::int64_t n = (length * d + kWhole / 2) / kWhole;
        if (n >= 1 && n <= kLargestNumerator && std::abs(n * kWhole / d - length) <= kFitTolerance)
            return {static_cast<std::int32_t>(n), d};
    }
    return {0, 0};
}

using TValues = std::pair<std::int32_t, std::int32_t>;

// A column of a signature's run: its measures that fill the signature and
// the signature each other measure fills.
struct TRhythmColumn {
    CSystem* system;
    int counted = 0, fitting = 0;
    std::vector<TValues> others;
};

std::vector<TRhythmColumn> RhythmColumns(const std::vector<CSystem*>& systems, std::size_t staves, std::int64_t own,
                                         std::int32_t denominator)
{
    std::vector<TRhythmColumn> columns;
    for (CSystem* system : systems) {
        TRhythmColumn& column = columns.emplace_back(TRhythmColumn{system, 0, 0, {}});
        if (system->GetMultiRestCount() != 0)
            continue;
        for (std::size_t s = 0; s < staves; ++s) {
            const CMeasure* measure = system->GetMeasure(s);
            if (measure == nullptr || measure->IsOssia() || measure->IsRepeatLast()
                || measure->GetContentLength() <= 0 || HoldsMeasureRest(*measure))
                continue;
            ++column.counted;
            if (std::abs(measure->GetContentLength() - own) <= kFitTolerance)
                ++column.fitting;
            else if (const TValues values = SignatureOfLength(measure->GetContentLength(), denominator);
                     values.first != 0)
                column.others.push_back(values);
        }
    }
    return columns;
}

// The signature most measures from column first on fill, with least
// measures at least (two unless told), more than half of them, and the
// signature's own length filled by a third as many at most, so that a
// pickup or a misread measure or two change nothing.
bool RhythmVote(const std::vector<TRhythmColumn>& columns, std::size_t first, TValues& best, int least = 2)
{
    std::map<TValues, int> votes;
    int counted = 0, fitting = 0, most = 0;
    for (std::size_t k = first; k < columns.size(); ++k) {
        counted += columns[k].counted;
        fitting += columns[k].fitting;
        for (const TValues& values : columns[k].others)
            if (++votes[values] > most) {
                most = votes[values];
                best = values;
            }
    }
    return most >= least && 2 * most > counted && 3 * fitting <= most;
}

// A change of signature that was not read: columns that fill the
// signature or say nothing of it (measure rests), then columns that fill
// another, none of them the signature's. The new one starts after the last
// that fills the signature, or at the first that says something, when most
// measures before it fill the signature. False when the run shows none.
bool SetUnreadChange(CEditTransaction& transaction, const CTimeSignatureChunk& signature, std::size_t staves)
{
    const std::vector<TRhythmColumn> columns =
        RhythmColumns(signature.GetSystems(), staves, signature.GetMeasureDuration(), signature.GetDenominator());
    std::size_t first = 0;
    while (first < columns.size() && columns[first].counted == 0)
        ++first;
    for (std::size_t k = first; k < columns.size(); ++k)
        if (columns[k].fitting > 0)
            first = k + 1;
    while (first < columns.size() && columns[first].counted == 0)
        ++first;
    int countedBefore = 0, fittingBefore = 0;
    for (std::size_t k = 0; k < first && k < columns.size(); ++k) {
        countedBefore += columns[k].counted;
        fittingBefore += columns[k].fitting;
    }
    TValues best{0, 0};
    // A new signature is read in no denominator: quarters first.
    if (first == 0 || first >= columns.size() || 2 * fittingBefore < countedBefore
        || !RhythmVote(RhythmColumns(signature.GetSystems(), staves, signature.GetMeasureDuration(), 0), first, best))
        return false;
    columns[first].system->SetTimeSignatureValues(transaction, best.first, best.second);
    return true;
}

} // namespace

void CSystemManager::ConfirmTimeSignaturesByRhythm(CEditTransaction& transaction)
{
    if (m_systems.empty())
        return;
    // No signature read at the start: the columns up to the first one are
    // timed as 4/4.
    if (m_systems.front()->GetTimeSignature() == nullptr) {
        std::vector<CSystem*> leading;
        for (const auto& system : m_systems) {
            if (system->GetTimeSignature() != nullptr)
                break;
            leading.push_back(system.get());
        }
        TValues best{0, 0};
        if (RhythmVote(RhythmColumns(leading, m_staves.size(), kWhole, 4), 0, best)) {
            m_systems.front()->SetTimeSignatureValues(transaction, best.first, best.second);
            PropagateTimeSignatures();
        }
    }
    std::vector<CTimeSignatureChunk*> signatures;
    for (const auto& system : m_systems)
        if (CTimeSignatureChunk* own = system->GetTimeSignature(); own && own->StartsAt(*system))
            signatures.push_back(own);
    for (CTimeSignatureChunk* signature : signatures) {
        if (SetUnreadChange(transaction, *signature, m_staves.size()))
            continue;
        // Otherwise the signature itself was misread. Mended, its run is
        // searched again: the measures after a change that was not read
        // filled neither the read signature nor, until now, the mended one.
        // A signature over one column that another follows (a 9/8 measure
        // between two others) has that column alone to go by; a last
        // column may be a short closing measure.
        const std::vector<CSystem*>& run = signature->GetSystems();
        const bool single = run.size() == 1 && run.front() != m_systems.back().get();
        TValues best{0, 0};
        if (RhythmVote(RhythmColumns(run, m_staves.size(), signature->GetMeasureDuration(), signature->GetDenominator()),
                       0, best, single ? 1 : 2)) {
            signature->ChangeValues(transaction, best.first, best.second, signature->GetShowCourtesy());
            SetUnreadChange(transaction, *signature, m_staves.size());
        }
    }
}

} // namespace jx
