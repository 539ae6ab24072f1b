// Keeping the voices of a vertical event continuous with the events around
// it: the voice assigner's order applied to the slots, and the spans that
// start at its chords brought into the voices they now stand in.
#include "Items/CVerticalEventChunk.h"

#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVoiceAssigner.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDurationChunk.h"
#include "Operations/COpVerticalEvent.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

CLongChunkData* VoiceOrderSpanData(IMemberSpanData* span)
{
    return span ? dynamic_cast<CLongChunkData*>(&span->GetSpanObject()) : nullptr;
}

// The beam, tuplets and ties that start at the chunk.
std::vector<CLongChunkData*> VoiceOrderSpansStartingAt(const CDurationChunk& chunk)
{
    std::vector<CLongChunkData*> spans;
    if (CLongChunkData* beam = VoiceOrderSpanData(FindBeamOfChunk(chunk)); beam && beam->GetFirstMember() == &chunk)
        spans.push_back(beam);
    for (CLongChunkData* tuplet : FindTupletsOfChunk(chunk))
        if (tuplet->GetFirstMember() == &chunk)
            spans.push_back(tuplet);
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&chunk))
        for (const auto& note : chord->GetNotes())
            if (CLongChunkData* tie = VoiceOrderSpanData(note->GetSpanLink(noteTieOut)))
                spans.push_back(tie);
    return spans;
}

} // namespace

void CVerticalEventChunk::MakeVoicesContinuous(CEditTransaction& transaction, bool withSpans)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = transaction.RecordingScore(measure ? measure->GetScore() : nullptr);
    VoiceOrder order = kIdentityVoiceOrder;
    CVoiceAssigner assigner;
    assigner.Assign(*this, order);
    if (order != kIdentityVoiceOrder) {
        if (score)
            transaction.Execute(std::make_unique<COpVeReorderVoices>(*score, *this, order));
        else
            ReorderVoices(order);
    }
    for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
        CDurationChunk* chunk = GetDurationVoice(slot);
        if (!chunk)
            continue;
        const int voice = chunk->GetVoice();
        if (withSpans)
            for (CLongChunkData* span : VoiceOrderSpansStartingAt(*chunk))
                if (span->GetVoice() != voice)
                    span->SetVoiceEx(transaction, voice);
        // A beam keeps one voice: its chords follow this one.
        auto* beam = dynamic_cast<CBeamChunkData*>(VoiceOrderSpanData(FindBeamOfChunk(*chunk)));
        if (!beam || beam->GetVoice() == voice)
            continue;
        const std::vector<CDurationChunk*> members = beam->GetStems();
        for (CDurationChunk* member : members) {
            if (member->GetVoice() == voice)
                continue;
            if (score)
                transaction.Execute(std::make_unique<COpDurationChunkVoice>(*score, *member, voice));
            else
                COpDurationChunkVoice::Apply(*member, voice);
        }
    }
}

} // namespace jx
