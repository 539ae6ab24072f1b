// The attach of a score: the whole rendition built part by part, every
// pair linked, and the link through which later score edits arrive
// installed in the document.
#include "CMidi.h"

#include "CMidiPart.h"
#include "CScoreMidiLink.h"
#include "IMidiDocumentServices.h"
#include "Core/CScoreDocumentCore.h"
#include "MidiScoreStructure.h"
#include "MidiScoreSync.h"
#include "Skeleton/CScore.h"
#include "Tables/CMidiInstrumentList.h"

namespace jx {

void CMidi::AttachScore(CScore* score)
{
    StopPlayback();
    if (score && GetScorePartner() == score)
        return;
    if (!score) {
        DetachPartner();
        return;
    }
    score->SetMidiPartner(this);
    if (CScoreDocumentCore* document = score->GetDocument()) {
        m_pDocument = document;
        document->GetMidiInstruments().SetMidi(this);
    }
    StopPlayback();
    RemoveAllParts();
    m_nDivision = kDefaultDivision;
    const ScoreOutputPairs& pairs = score->GetOutputPairs();
    for (int slot = 0; slot < kMasterVolumeSlots; ++slot) {
        m_masterVolumeA[static_cast<std::size_t>(slot)] = pairs[static_cast<std::size_t>(slot)][0];
        m_masterVolumeB[static_cast<std::size_t>(slot)] = pairs[static_cast<std::size_t>(slot)][1];
    }
    MidiScoreSyncEnabled = true;
    BuildPartsFromScore(*score);
    ApplyVstDeviceFlag(m_pServices && m_pServices->HasVstDevice());
    if (m_pDocument) {
        auto link = std::make_unique<CScoreMidiLink>(*this);
        CScoreMidiLink& installed = *link;
        m_pDocument->SetMidiLink(std::move(link));
        // The marks' groups are made through the score's own calls, which
        // reach the rendition only once the link is installed.
        installed.SyncAllGroups();
    }
}

bool CMidi::BuildPartsFromScore(CScore& score)
{
    RemoveAllParts();
    ForgetDefaultTempo();
    EnsureDefaultTempo();
    if (score.GetPartCount() == 0) {
        RemoveAllParts();
        return false;
    }
    for (std::size_t k = 0; k < score.GetPartCount(); ++k) {
        CPart& part = *score.GetPart(k);
        auto* midiPart = new CMidiPart(part.GetObjectId(), this);
        InsertPart(static_cast<int>(k), midiPart);
        if (!BuildMidiPart(part, *midiPart)) {
            RemoveAllParts();
            return false;
        }
        midiPart->Flush(true);
    }
    EnsureDefaultTempo();
    return true;
}

} // namespace jx
