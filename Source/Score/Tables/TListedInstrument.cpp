/*
 * Resolves an instrument's values from the staff voice it stands for, or from its own record when
 * there is none. The staff is looked up by id on each access, so the source switches by itself as
 * the staff enters or leaves the list's score. Solo and mute work through the list and reach
 * instruments by equal channel and port, while the use counts mark when a channel needs
 * allocating.
 */
#include "Tables/TListedInstrument.h"

#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>

namespace jx {

CStaff* TListedInstrument::GetStaff() const
{
    // A free copy has no list, so it resolves to its own record whatever its voice says.
    if (staff == kNoScoreId || voice < 0 || voice >= CStaff::kVoiceCount || !list)
        return nullptr;
    CScore* score = list->GetScore();
    for (std::size_t p = 0; score && p < score->GetPartCount(); ++p)
        if (CStaff* found = score->GetPart(p)->FindStaff(staff))
            return found;
    return nullptr;
}

const ScoreVoiceEntry* TListedInstrument::GetVoiceEntry() const
{
    const CStaff* linked = GetStaff();
    CPart* part = linked ? linked->GetPart() : nullptr;
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return nullptr;
    const CScoreVoiceTable& table = score->GetVoiceTable();
    const int index = linked->GetVoiceTableIndex();
    return index >= 0 && index < table.GetCount() ? &table.GetEntry(index) : nullptr;
}

// With a staff, writes through this reference land in the staff voice's record and leave the own
// one untouched.
CMidiInstrument& TListedInstrument::Sound()
{
    CStaff* linked = GetStaff();
    return linked ? linked->VoiceInstrument(voice) : sound;
}

const CMidiInstrument& TListedInstrument::Sound() const
{
    const CStaff* linked = GetStaff();
    return linked ? linked->VoiceInstrument(voice) : sound;
}

int TListedInstrument::GetProgram() const
{
    if (HasOwnProgram())
        return Sound().m_nProgram;
    const ScoreVoiceEntry* entry = GetVoiceEntry();
    // Just the low byte of the entry's program counts: 0x0128 reads as 0x28.
    return entry ? entry->program & 0xFF : 0;
}

int TListedInstrument::GetCurrentProgram() const
{
    return currentProgram != kNoCurrentProgram ? currentProgram : GetProgram();
}

int TListedInstrument::GetTransposition() const
{
    if (HasOwnTransposition())
        return Sound().m_nTransposition;
    const ScoreVoiceEntry* entry = GetVoiceEntry();
    return entry ? entry->transposition : 0;
}

bool TListedInstrument::IsPercussion() const
{
    if (!GetStaff())
        return percussion;
    // A staff without a voice-table entry answers false, even if the own flag is set.
    const ScoreVoiceEntry* entry = GetVoiceEntry();
    return entry && entry->percussion;
}

std::int32_t TListedInstrument::StoredTransposition(int semitones) const
{
    const ScoreVoiceEntry* entry = GetVoiceEntry();
    // With an entry at -12, storing -12 writes the marker, so the instrument follows the entry if
    // that changes later; -10 is stored as it is.
    return entry && entry->transposition == semitones ? CMidiInstrument::kTranspositionAsStaff : semitones;
}

void TListedInstrument::StorePan(int pan, bool set)
{
    CMidiInstrument& record = Sound();
    // Clamped before narrowing to a byte, as 300 would otherwise wrap to 44 instead of becoming
    // 127.
    record.m_nBalance = static_cast<std::uint8_t>(std::clamp(pan, 0, 127));
    record.m_bBalanceSet = set;
}

void TListedInstrument::StoreVolume(int volume, bool set)
{
    CMidiInstrument& record = Sound();
    record.m_nVolume = static_cast<std::uint8_t>(std::clamp(volume, 0, 127));
    record.m_bVolumeSet = set;
}

CString TListedInstrument::GetName() const
{
    const CStaff* linked = GetStaff();
    return linked ? linked->GetName() : name;
}

void TListedInstrument::SetName(const CString& text)
{
    // The own name is kept up to date with a staff too, so it still applies once the staff is
    // gone.
    name = text;
    CStaff* linked = GetStaff();
    if (linked && linked->GetName() != text)
        linked->SetName(text);
}

int TListedInstrument::GetChannelKey() const
{
    return GetStaff() ? voice : GetChannel();
}

bool TListedInstrument::IsSolo() const
{
    const TListedInstrument* solo = list ? list->GetSolo() : nullptr;
    return solo && SameChannelAndPort(*this, solo);
}

bool TListedInstrument::IsMuted() const
{
    const TListedInstrument* solo = list ? list->GetSolo() : nullptr;
    // A solo instrument overrides the stored mute flags without changing them, so they apply again
    // when solo ends.
    if (solo)
        return !SameChannelAndPort(*this, solo);
    return Sound().m_bMuted;
}

void TListedInstrument::SetMute(bool value)
{
    // Written first so that it also works without a list.
    Sound().m_bMuted = value;
    for (std::size_t i = 0; list && i < list->GetCount(); ++i) {
        TListedInstrument& other = list->GetAt(i);
        if (SameChannelAndPort(*this, &other))
            other.Sound().m_bMuted = value;
    }
}

void TListedInstrument::SetSolo(bool value)
{
    if (!list)
        return;
    if (value)
        list->SetSolo(this);
    else if (list->GetSolo() && SameChannelAndPort(*this, list->GetSolo()))
        list->SetSolo(nullptr);
}

std::uint32_t TListedInstrument::GetChannelFlags() const
{
    return (IsPanSet() ? kFlagPanSet : 0) | (IsVolumeSet() ? kFlagVolumeSet : 0) | (IsMuted() ? kFlagMuted : 0);
}

// A null b counts as a match, so IsSolo and SetSolo check that a solo instrument exists before
// asking.
bool TListedInstrument::SameChannelAndPort(const TListedInstrument& a, const TListedInstrument* b)
{
    return !b || (a.GetChannel() == b->GetChannel() && a.GetPort() == b->GetPort());
}

// A first note after other events changes only the note count from 0 to 1, and that alone marks
// the channel again.
void TListedInstrument::AddUse(bool note)
{
    if (eventUses++ == 0)
        allocationPending = true;
    if (note && noteUses++ == 0)
        allocationPending = true;
}

void TListedInstrument::RemoveUse(bool note)
{
    // The counts stop at 0, so a surplus removal neither goes negative nor marks the channel.
    if (eventUses > 0 && --eventUses == 0)
        allocationPending = true;
    if (note && noteUses > 0 && --noteUses == 0)
        allocationPending = true;
}

std::unique_ptr<TListedInstrument> TListedInstrument::Clone() const
{
    auto copy = std::make_unique<TListedInstrument>();
    copy->id = id;
    copy->name = GetName();
    copy->voice = voice;
    copy->vst = vst;
    copy->percussion = IsPercussion();
    copy->sound.m_nPort = Sound().m_nPort;
    copy->sound.m_nChannel = Sound().m_nChannel;
    // Values are resolved here because the copy has no staff, and so no entry to look an "as
    // staff" marker up in.
    copy->sound.m_nProgram = static_cast<std::uint8_t>(GetProgram());
    copy->sound.m_nTransposition = GetTransposition();
    return copy;
}

// Unlike Clone, this copies program and transposition unresolved: an "as staff" marker stays one
// and then follows the target's own entry.
void TListedInstrument::CopyValues(const TListedInstrument& source)
{
    const CMidiInstrument& from = source.Sound();
    CMidiInstrument& to = Sound();
    to.m_nProgram = from.m_nProgram;
    to.m_nChannel = from.m_nChannel;
    to.m_nAskedChannel = from.m_nAskedChannel;
    to.m_nPort = from.m_nPort;
    to.m_nTransposition = from.m_nTransposition;
    vst = source.vst;
    percussion = source.percussion;
}

} // namespace jx
