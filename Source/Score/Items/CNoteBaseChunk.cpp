/*
 * Gives a note head the values it takes from its chord, and works out the velocity and key it
 * sounds with. Voice, visibility, time, duration, dynamics and the MIDI link are all reached
 * through the stem pointer, so without a chord the getters answer -1, 0, false or null. Edits
 * funnel through SetNoteParamEx, which either runs an undoable atom or calls the virtual
 * SetNoteParam directly, so a derived head can add parameters of its own. A change of the stored
 * velocity then refreshes the note's MIDI partner.
 */
#include "Items/CNoteBaseChunk.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CDurationChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpNote.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>

namespace jx {

namespace {
// The score to record an edit in; null tells the caller to change the note directly. A note
// without a chord or measure passes a null score on.
IScorePathModel* NoteBaseRecordingScore(const CEditTransaction& transaction, const CNoteBaseChunk& note)
{
    CMeasure* measure = note.GetStem() ? note.GetStem()->GetMeasure() : nullptr;
    return transaction.RecordingScore(measure ? measure->GetScore() : nullptr);
}
} // namespace

CNoteBaseChunk::CNoteBaseChunk(std::uint32_t tag, ScoreId id) : CChunk(tag, id) {}

int CNoteBaseChunk::GetVoice() const
{
    return m_pStem ? m_pStem->GetVoice() : -1;
}

bool CNoteBaseChunk::IsHidden() const
{
    return m_pStem && m_pStem->IsHidden();
}

bool CNoteBaseChunk::IsHighlighted() const
{
    return CChunk::IsHighlighted() || (m_pStem && m_pStem->IsHighlighted());
}

bool CNoteBaseChunk::IsGrace() const
{
    return m_pStem && m_pStem->GetGraceKind() != durationGraceNone;
}

// ---- Numbered parameters ------------------------------------------------------------------

std::int32_t CNoteBaseChunk::GetNoteParam(int index) const
{
    // Reading and writing are not symmetric: this answers the velocity after dynamics and grace
    // scaling, while SetNoteParam stores the unscaled one. Code that copies a note must take
    // GetVelocity.
    return index == noteParamVelocity ? GetSoundingVelocity() : 0;
}

void CNoteBaseChunk::SetNoteParam(int index, std::int32_t value)
{
    if (index != noteParamVelocity)
        return;
    m_nVelocity = std::clamp(value, 0, 127);
    // The partner is refreshed after the store, because the link is handed only the note and not
    // the new value.
    if (IScoreMidiLink* link = GetMidiLink())
        link->RefreshNotePartner(*this);
}

void CNoteBaseChunk::SetNoteParamEx(CNoteBaseChunk& note, CEditTransaction& transaction, int index,
                                    std::int32_t value)
{
    // SetNoteParam is virtual, so the direct path also reaches the parameters that only a derived
    // head knows.
    if (IScorePathModel* score = NoteBaseRecordingScore(transaction, note))
        transaction.Execute(std::make_unique<COpNoteParam>(*score, note, index, value));
    else
        note.SetNoteParam(index, value);
}

// ---- Velocity -------------------------------------------------------------------------------

std::int32_t CNoteBaseChunk::SoundingVelocity(std::int32_t velocity, std::int32_t volume, bool grace)
{
    // Widened to 64 bits so the products cannot overflow. Velocity 100 under volume 100 gives 100
    // * 100 / 85 = 117; in a grace chord 117 * 5 / 4 = 146, which the clamp brings down to 127.
    std::int64_t v = velocity;
    if (volume != kNoDynamicsVolume)
        v = v * volume / kNeutralDynamicsVolume;
    if (grace)
        v = v * 5 / 4;
    // A loud mark or a grace accent must not leave the MIDI range.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 127));
}

// MIDI velocity 60 under volume 100 is stored as 60 * 85 / 100 = 51, which sounds as 51 * 100 / 85
// = 60 again. The divisor is kept at 1 or more, so a volume of 0 cannot divide by zero.
std::int32_t CNoteBaseChunk::VelocityFromMidi(std::int32_t midiVelocity, std::int32_t volume)
{
    if (volume == kNoDynamicsVolume)
        return std::clamp(midiVelocity, 0, 127);
    // The inverse of the sounding scale, so that a velocity typed in the
    // MIDI editor sounds as typed.
    const std::int64_t v = std::int64_t{midiVelocity} * kNeutralDynamicsVolume / std::max(volume, 1);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 127));
}

std::int32_t CNoteBaseChunk::GetDynamicsVolume() const
{
    // The mark the staff's dynamics chain put in force at the chord's event;
    // marks without a volume of their own leave the note as written.
    const CVerticalEventChunk* event = m_pStem ? m_pStem->GetVerticalEvent() : nullptr;
    const CDynaSymbolChunk* mark = event ? event->GetDynamics() : nullptr;
    // A volume of 0 or less counts as no mark, so SoundingVelocity skips the scaling instead of
    // silencing the note.
    return mark && mark->GetVolume() > 0 ? mark->GetVolume() : kNoDynamicsVolume;
}

std::int32_t CNoteBaseChunk::GetSoundingVelocity() const
{
    return SoundingVelocity(m_nVelocity, GetDynamicsVolume(), IsGrace());
}

void CNoteBaseChunk::SetVelocity(CEditTransaction& transaction, std::int32_t velocity)
{
    SetNoteParamEx(*this, transaction, noteParamVelocity, velocity);
}

void CNoteBaseChunk::SetVelocityFromMidi(CEditTransaction& transaction, std::int32_t midiVelocity)
{
    SetVelocity(transaction, VelocityFromMidi(midiVelocity, GetDynamicsVolume()));
}

void CNoteBaseChunk::SetHeadKind(CEditTransaction& transaction, int kind)
{
    // The base SetNoteParam ignores this index; the kind is kept only by a head that overrides it.
    SetNoteParamEx(*this, transaction, noteParamHeadKind, kind);
}

// ---- MIDI partner ------------------------------------------------------------------------------

IScoreMidiLink* CNoteBaseChunk::GetMidiLink() const
{
    CMeasure* measure = m_pStem ? m_pStem->GetMeasure() : nullptr;
    return ScoreMidiLink(measure ? measure->GetScore() : nullptr);
}

void CNoteBaseChunk::PlayPreview()
{
    if (IScoreMidiLink* link = GetMidiLink())
        link->PlayNotePreview(*this);
}

// ---- The chord's values --------------------------------------------------------------------------

int CNoteBaseChunk::GetDurationCode() const
{
    return m_pStem ? m_pStem->GetCode() : 0;
}

int CNoteBaseChunk::GetDots() const
{
    return m_pStem ? m_pStem->GetDots() : 0;
}

std::int32_t CNoteBaseChunk::GetTime() const
{
    return m_pStem ? m_pStem->GetTime() : 0;
}

void CNoteBaseChunk::SetTieLink(IMemberSpanData*, bool) {}
// ---- Sounding key ----------------------------------------------------------------------------

std::int32_t CNoteBaseChunk::GetMidiKey(bool) const
{
    return GetMidiKey();
}

std::int32_t CNoteBaseChunk::UpdateMidiKey()
{
    int partnerKey = 0;
    IScoreMidiLink* link = GetMidiLink();
    // partnerKey counts only when the link reports success. Otherwise GetMidiKey(false) decides,
    // which lets a tied note take the key of its chain's first note.
    m_nMidiKey = link && link->GetNotePartnerKey(*this, partnerKey) ? partnerKey : GetMidiKey(false);
    return m_nMidiKey;
}

bool CNoteBaseChunk::SetMidiKey(std::int32_t, CEditTransaction&)
{
    return false;
}

} // namespace jx
