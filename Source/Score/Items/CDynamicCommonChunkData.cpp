/*
 * Builds a crescendo line or hairpin from its two markers, gathers the chords between them and
 * hands their notes with a begin and an end velocity to the MIDI link. RebuildChunks drives this:
 * pieces come from the markers, then UpdateMembers asks each covered chord to link itself, and
 * m_members is filled through AddStemMember. Changes to that list or to the per-mille values go
 * through SyncMidiGroup, because the first covered note sets the base velocity for the whole line.
 * Edits run as undoable operations when the transaction offers a score model, and act directly on
 * the objects otherwise.
 */
#include "Items/CDynamicCommonChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/ScoreItemTools.h"
#include "Items/SpanLineMidi.h"
#include "Items/SpanLinePreferences.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COpSpanLineValues.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsDynamicsProperties = 44104;
// These four options hold percentages; DefaultBeginPermill and DefaultEndPermill multiply them by
// ten.
constexpr UINT kOptionDecrescendoEnd = 1023;
constexpr UINT kOptionDecrescendoBegin = 1024;
constexpr UINT kOptionCrescendoBegin = 1028;
constexpr UINT kOptionCrescendoEnd = 1029;

// Climbs from staff to part to score and passes null on when a step is absent, so callers must
// test the result before use.
IScoreMidiLink* DynamicLineMidiLink(const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return ScoreMidiLink(part ? part->GetScore() : nullptr);
}

} // namespace

// ---- CDynamicCommonChunkData ---------------------------------------------------------------

CDynamicCommonChunkData::CDynamicCommonChunkData(const ChunkTypes& types, ScoreId id, std::int32_t subtype,
                                                 std::int32_t basePitch)
    : CLongChunkData(types.GetDataTag(), id, subtype), m_pTypes(&types), m_nBasePitch(basePitch)
{
}

CDynamicCommonChunkData::~CDynamicCommonChunkData()
{
    // Must come before ClearMembers: each chord let go ends in SyncMidiGroup, which would call the
    // pure virtual per-mille getters after the derived part of the object is gone. With the flag
    // set SyncMidiGroup returns at once.
    m_bReleasing = true;
    ClearMembers();
    if (IScoreMidiLink* link = DynamicLineMidiLink(GetOwner()))
        link->RemovePartner(*this);
}

// Chords without notes are passed over, so the base is the first note of the first chord that has
// one, in the order the chords were added.
int CDynamicCommonChunkData::GetBaseVelocity() const
{
    for (const CStemChunk* stem : m_members)
        if (!stem->GetNotes().empty())
            return stem->GetNotes().front()->GetVelocity();
    return kDefaultNoteVelocity;
}

int CDynamicCommonChunkData::GetBeginVelocity() const
{
    return DynamicLineVelocity(GetBeginPermill(), GetBaseVelocity());
}

int CDynamicCommonChunkData::GetEndVelocity() const
{
    return DynamicLineVelocity(GetEndPermill(), GetBaseVelocity());
}

CDynamicCommonChunkData* CDynamicCommonChunkData::Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                                         std::int32_t beginPosition, CMeasure& endMeasure,
                                                         std::int32_t endPosition, const ChunkTypes& types,
                                                         std::int32_t subtype)
{
    CStaff* staff = beginMeasure.GetStaff();
    IScorePathModel* score = transaction.PathScore(staff && staff->GetPart() ? staff->GetPart()->GetScore() : nullptr);
    // Checked before an id is taken or an operation runs, so a failure here leaves the score
    // untouched.
    if (!staff || !score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, types.GetDataTag(), id, subtype));
    // The operation hands back no pointer, so the new data is looked up in the staff by its id.
    // The markers below need it, which is why the data is created first.
    auto* data = dynamic_cast<CDynamicCommonChunkData*>(staff->FindLongChunkData(id));
    if (!data)
        return nullptr;
    // The preferences' values become the line's own: later changes of the
    // preferences leave it as it was made.
    if (auto* line = dynamic_cast<CRelativeDynamicChunkData*>(data))
        line->SetPermillEx(transaction, line->GetBeginPermill(), line->GetEndPermill());
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(
        *score, *data, beginMeasure, types.GetBeginMarkerTag(), transaction.NextId(), beginPosition));
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(
        *score, *data, endMeasure, types.GetEndMarkerTag(), transaction.NextId(), endPosition));
    return data;
}

// The group is synced after the list has changed, since a new first chord can alter the base
// velocity and with it both end velocities. The chord's measure is then invalidated; a chord
// outside a measure skips that step.
void CDynamicCommonChunkData::AddStemMember(CStemChunk& stem)
{
    m_members.push_back(&stem);
    SyncMidiGroup();
    if (CMeasure* measure = stem.GetMeasure())
        if (IScoreMidiLink* link = DynamicLineMidiLink(GetOwner()))
            link->InvalidateMeasure(*measure);
}

void CDynamicCommonChunkData::RemoveStemMember(CStemChunk& stem)
{
    // Takes out each entry of this chord; a chord that is not listed leaves the list as it is.
    // Losing the first chord moves the base velocity to the next chord with notes, hence the sync
    // that follows.
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &stem), m_members.end());
    SyncMidiGroup();
    if (CMeasure* measure = stem.GetMeasure())
        if (IScoreMidiLink* link = DynamicLineMidiLink(GetOwner()))
            link->InvalidateMeasure(*measure);
}

void CDynamicCommonChunkData::ClearMembers()
{
    // The chord calls back (OnMemberRemoved), which edits the list.
    const std::vector<CStemChunk*> members = m_members;
    for (CStemChunk* stem : members)
        stem->RemoveDynamicLine(*this);
    // Drops whatever entries are left if a chord did not call back.
    m_members.clear();
}

void CDynamicCommonChunkData::OnMemberAdded(CChunk& member)
{
    if (auto* stem = dynamic_cast<CStemChunk*>(&member))
        AddStemMember(*stem);
}

void CDynamicCommonChunkData::OnMemberRemoved(CChunk& member)
{
    if (auto* stem = dynamic_cast<CStemChunk*>(&member))
        RemoveStemMember(*stem);
}

// Unlike RemoveStemMember this just forgets the pointer: the chord is not called and MIDI is not
// synced. The comparison works on the address, so the member needs no cast to a chord.
void CDynamicCommonChunkData::DropMember(CChunk& member)
{
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &member), m_members.end());
}

// First and last member, like CollectMembers, mean the line's pieces here, not the covered chords
// in m_members.
CChunk* CDynamicCommonChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CDynamicCommonChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

void CDynamicCommonChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    members.insert(members.end(), GetPieces().begin(), GetPieces().end());
}

bool CDynamicCommonChunkData::AttachEnd(CLongChunkEnd& marker)
{
    return LinkEnd(marker);
}

void CDynamicCommonChunkData::RebuildChunks()
{
    RebuildFromMarkers();
    UpdateMembers();
    UpdateGeometry();
}

// Walks the measures from the begin marker to the end marker in chunk order. With the chunks event
// A, begin, event B, event C, end, event D in one measure, the chords of B and C are covered while
// A and D are not.
void CDynamicCommonChunkData::UpdateMembers()
{
    // Clearing first keeps a chord from being listed twice, as AddStemMember does not look for
    // duplicates. It also leaves the line without members when a marker or its measure is missing.
    ClearMembers();
    CLongChunkEnd* begin = GetBeginMarker();
    CLongChunkEnd* end = GetEndMarker();
    if (!begin || !end || begin == end || !begin->GetMeasure() || !end->GetMeasure())
        return;
    bool started = false;
    for (CMeasure* measure = begin->GetMeasure(); measure; measure = measure->GetNextSystemMeasure()) {
        for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
            CMeasureChunk* chunk = measure->GetChunk(i);
            // Tested before the chunk is treated as an event, so what is stored after the end
            // marker stays out even at the same position.
            if (chunk == end)
                return;
            if (chunk == begin)
                started = true;
            auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
            if (!started || !event)
                continue;
            // Voice -1 takes the chords of all slots, another value just its own slot. The cast
            // passes over empty slots and items that are not chords.
            for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                if (m_nVoice == -1 || m_nVoice == slot)
                    if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoice(slot)))
                        stem->AddDynamicLine(*this);
        }
        // Stops the walk at the end marker's measure even if the marker is not found among its
        // chunks; otherwise the walk would run on through the following measures.
        if (measure == end->GetMeasure())
            return;
    }
}

void CDynamicCommonChunkData::SyncMidi()
{
    SyncMidiGroup();
}

// Sends the complete note list and both velocities each time, not a difference. A line without
// chords still sends an empty list, with velocities based on the default.
void CDynamicCommonChunkData::SyncMidiGroup()
{
    IScoreMidiLink* link = m_bReleasing ? nullptr : DynamicLineMidiLink(GetOwner());
    if (!link)
        return;
    std::vector<CScoreObject*> notes;
    for (CStemChunk* stem : m_members)
        for (const auto& note : stem->GetNotes())
            notes.push_back(note.get());
    link->SyncDynamicLine(*this, notes, GetBeginVelocity(), GetEndVelocity());
}

void CDynamicCommonChunkData::Paste(CStaff& target, CEditTransaction& transaction,
                                    CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    PasteByMarkers(target, transaction, associations, offset);
}

void CDynamicCommonChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    // Voice -1 is stored as the byte 255 and becomes -1 again through the signed cast in Read. The
    // order of the fields here must match Read.
    writer.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(m_nVoice)));
    writer.WriteU32(static_cast<std::uint32_t>(GetSubtype()));
    writer.WriteU32(static_cast<std::uint32_t>(m_nBasePitch));
    WriteKindBody(writer);
}

void CDynamicCommonChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    // Files before version 524 have no voice byte; reading one would shift all the fields behind
    // it.
    m_nVoice = reader.GetVersion() >= 524 ? static_cast<std::int8_t>(reader.ReadU8()) : -1;
    // A voice outside the four slots takes every voice.
    if (m_nVoice < -1 || m_nVoice >= kEventVoiceSlots)
        m_nVoice = -1;
    SetSubtypeRaw(static_cast<std::int32_t>(reader.ReadU32()));
    m_nBasePitch = static_cast<std::int32_t>(reader.ReadU32());
    ReadKindBody(reader);
}

// Null tells the caller to change the objects directly. That happens when no step is open or the
// transaction gives no model for the score.
IScorePathModel* CDynamicCommonChunkData::GetHistoryModel(CEditTransaction& transaction) const
{
    if (!transaction.IsStepOpen())
        return nullptr;
    const CPart* part = GetOwner() ? GetOwner()->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

// Takes the line apart in the reverse order of Insert: markers first, then the data they belong
// to.
bool CDynamicCommonChunkData::RemoveMarkersAndData(CEditTransaction& transaction, IScorePathModel* score)
{
    // Both marker pointers are fetched before the loop starts, so removing the first marker cannot
    // affect which second one is visited.
    for (CLongChunkEnd* marker : {GetBeginMarker(), GetEndMarker()}) {
        if (!marker || !marker->GetMeasure())
            continue;
        if (score)
            transaction.Execute(std::make_unique<COpLongChunkEndDel>(*score, *marker));
        else
            marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
    }
    if (score)
        return transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
    return DetachLongChunkData(this);
}

// ---- CRelativeDynamicChunkData -------------------------------------------------------------

CRelativeDynamicChunkData::CRelativeDynamicChunkData(const ChunkTypes& types, ScoreId id, std::int32_t subtype,
                                                     std::int32_t basePitch)
    : CDynamicCommonChunkData(types, id, subtype, basePitch)
{
}

// The option is a percentage: the default 70 gives 700 per mille for a growing line, 130 gives
// 1300 for a diminishing one. An unknown subtype gets 1000, which leaves the velocity unchanged.
std::int32_t CRelativeDynamicChunkData::DefaultBeginPermill(std::int32_t subtype)
{
    if (subtype == subtypeGrowing)
        return SpanLinePreference(kOptionCrescendoBegin, 70) * 10;
    if (subtype == subtypeDiminishing)
        return SpanLinePreference(kOptionDecrescendoBegin, 130) * 10;
    return 1000;
}

std::int32_t CRelativeDynamicChunkData::DefaultEndPermill(std::int32_t subtype)
{
    if (subtype == subtypeGrowing)
        return SpanLinePreference(kOptionCrescendoEnd, 130) * 10;
    if (subtype == subtypeDiminishing)
        return SpanLinePreference(kOptionDecrescendoEnd, 70) * 10;
    return 1000;
}

// The marker value -1 cannot be mistaken for a real one, since the setters clamp to zero and the
// reader takes unsigned numbers.
std::int32_t CRelativeDynamicChunkData::GetBeginPermill() const
{
    return m_nBeginPermill != kUnset ? m_nBeginPermill : DefaultBeginPermill(GetSubtype());
}

std::int32_t CRelativeDynamicChunkData::GetEndPermill() const
{
    return m_nEndPermill != kUnset ? m_nEndPermill : DefaultEndPermill(GetSubtype());
}

void CRelativeDynamicChunkData::SetBeginPermill(std::int32_t permill)
{
    m_nBeginPermill = std::max<std::int32_t>(0, permill);
    AfterPermillChange();
}

void CRelativeDynamicChunkData::SetEndPermill(std::int32_t permill)
{
    m_nEndPermill = std::max<std::int32_t>(0, permill);
    AfterPermillChange();
}

// Syncs the group with the new velocities, then invalidates each covered measure once, however
// many member chords it holds.
void CRelativeDynamicChunkData::AfterPermillChange()
{
    SyncMidiGroup();
    std::vector<CMeasure*> measures;
    for (const CStemChunk* stem : GetMemberList())
        if (CMeasure* measure = stem->GetMeasure(); measure
            && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
    for (CMeasure* measure : measures)
        if (IScoreMidiLink* link = DynamicLineMidiLink(GetOwner()))
            link->InvalidateMeasure(*measure);
    UpdateGeometry();
}

// With history a single operation carries both values. Without it the two setters run in turn, and
// each syncs MIDI and geometry.
void CRelativeDynamicChunkData::SetPermillEx(CEditTransaction& transaction, std::int32_t begin, std::int32_t end)
{
    if (IScorePathModel* score = GetHistoryModel(transaction)) {
        transaction.Execute(std::make_unique<COpDynamicsBeginEndPermill>(*score, *this, begin, end));
        return;
    }
    SetBeginPermill(begin);
    SetEndPermill(end);
}

void CRelativeDynamicChunkData::ChangePermill(CEditTransaction& transaction, std::int32_t begin, std::int32_t end)
{
    // Opening the step first matters: GetHistoryModel returns null while no step is open, and the
    // change would then bypass undo.
    transaction.Begin(kIdsDynamicsProperties);
    SetPermillEx(transaction, begin, end);
    transaction.End();
}

// Writes the values in effect rather than the raw fields, so an unset line is saved with its
// current preferences. Values above 65535 are cut to fit the field.
void CRelativeDynamicChunkData::WritePermill(CLnfWriter& writer)
{
    writer.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int32_t>(GetBeginPermill(), 0, 0xFFFF)));
    writer.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int32_t>(GetEndPermill(), 0, 0xFFFF)));
}

void CRelativeDynamicChunkData::ReadPermill(CLnfReader& reader)
{
    if (reader.GetVersion() >= 586) {
        m_nBeginPermill = reader.ReadU16();
        m_nEndPermill = reader.ReadU16();
    } else {
        // Older files stored velocities on the scale of the default 85.
        m_nBeginPermill = reader.ReadU8() * 1000 / kDefaultNoteVelocity;
        // Integer division drops the fraction: a stored 85 gives 1000, 110 gives 1294 and 60 gives
        // 705.
        m_nEndPermill = reader.ReadU8() * 1000 / kDefaultNoteVelocity;
    }
}

// ---- CDynamicCommonChunk -----------------------------------------------------------------

CDynamicCommonChunk::CDynamicCommonChunk(ScoreId id, CDynamicCommonChunkData& data)
    : CLongChunk(id, data.GetTypes().GetPieceTag())
{
    SetDataLink(&data);
}

// The unchecked cast relies on the piece being linked to dynamic line data, as the constructor
// does. A null link gives null.
CDynamicCommonChunkData* CDynamicCommonChunk::GetDynamicData() const
{
    return static_cast<CDynamicCommonChunkData*>(m_pSpanData);
}

int CDynamicCommonChunk::GetSubtype() const
{
    // Without data the result is 0, which is neither growing (1) nor diminishing (2).
    return m_pSpanData ? m_pSpanData->GetSubtype() : 0;
}

bool CDynamicCommonChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // This mode bit accepts any tool, before the tool number is looked at.
    if (mode & 0x400u)
        return true;
    const bool own = tool >= 16504 && tool <= 16507;
    return ItemAcceptsTool(mode, tool, extra, own, false);
}

} // namespace jx
