/*
 * Handles a line over a run of chords that shifts their octave: the data object holds the kind,
 * voice, height and list of covered chords, and its pieces do the drawing and the tool checks.
 * Rebuilding goes from the markers to the pieces, then to the chords, then to the geometry. The
 * chord list is kept by callbacks: chords are asked to add or remove the line, and OnMemberAdded
 * and OnMemberRemoved edit m_chords. Pieces read their data through m_pSpanData and cope with
 * having none.
 */
#include "Items/CAll8Chunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CStemChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MarkedLineRemoval.h"
#include "Items/SpanCoveredChords.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"

#include <algorithm>

namespace jx {

CAll8ChunkData::CAll8ChunkData(ScoreId id, std::int32_t kind) : CLongChunkData(kTag, id, kind) {}

CAll8ChunkData::~CAll8ChunkData()
{
    // Chords hold a reference to this line, so they must drop it before the object goes; in the
    // destructor the callbacks still reach this class's own OnMemberRemoved.
    ReleaseChords();
}

void CAll8ChunkData::ReleaseChords()
{
    // Each release calls back into OnMemberRemoved, which edits the list.
    const std::vector<CStemChunk*> chords = m_chords;
    for (CStemChunk* chord : chords)
        chord->RemoveOttava(*this);
    m_chords.clear();
}

void CAll8ChunkData::RebuildChunks()
{
    RebuildFromMarkers();
    // The covered chords may have changed with the markers, so the list is collected again rather
    // than patched.
    UpdateMembers();
    UpdateGeometry();
}

bool CAll8ChunkData::IsComplete() const
{
    return GetBeginMarker() && GetEndMarker();
}

bool CAll8ChunkData::Remove(CEditTransaction& transaction)
{
    const UINT name = m_nSubtype == kKindAlta ? kIdsDeleteOttavaAlto : kIdsDeleteOttavaBaso;
    return RemoveMarkedLine(*this, transaction, name, [this](CEditTransaction& step, IScorePathModel& score) {
        SetVoiceEx(step, -1);
        step.Execute(std::make_unique<COpHideLongChunk>(score, *this, false));
        SetBasePitchEx(step, kAltaBasePitch);
    });
}

void CAll8ChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    members.insert(members.end(), GetPieces().begin(), GetPieces().end());
}

CChunk* CAll8ChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CAll8ChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

void CAll8ChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    writer.WriteU16(static_cast<std::uint16_t>(m_nSubtype));
    // Voice -1 is stored as the byte 0xFF and comes back as -1 because Read casts through int8_t.
    writer.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(m_nVoice)));
    // Stores the height in effect, even if never set: an untouched bassa line writes
    // kBassaBasePitch, and once read back it no longer follows the kind.
    writer.WriteU32(static_cast<std::uint32_t>(GetBasePitch()));
}

void CAll8ChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    m_nSubtype = reader.ReadU16();
    m_nVoice = static_cast<std::int8_t>(reader.ReadU8());
    SetBasePitch(static_cast<std::int32_t>(reader.ReadU32()));
}

std::int32_t CAll8ChunkData::GetBasePitch() const
{
    // The flag decides, not the value, so 0 can be a set height.
    if (m_bBasePitchSet)
        return m_nBasePitch;
    return m_nSubtype == kKindBassa ? kBassaBasePitch : kAltaBasePitch;
}

void CAll8ChunkData::SetBasePitch(std::int32_t pitch)
{
    m_nBasePitch = pitch;
    m_bBasePitchSet = true;
}

void CAll8ChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions*, std::int32_t offset)
{
    PasteByMarkers(target, transaction, associations, offset);
}

void CAll8ChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    // Only the voice is taken over; equal voices make no change.
    if (GetVoice() != source.GetVoice())
        SetVoiceEx(transaction, source.GetVoice());
}

void CAll8ChunkData::UpdateMembers()
{
    // Released first, so a chord that stays covered is not listed twice and one that is no longer
    // covered loses its shift.
    ReleaseChords();
    for (CStemChunk* chord : CollectChordsBetweenMarkers(GetBeginMarker(), GetEndMarker(), m_nVoice))
        chord->AddOttava(*this);
}

void CAll8ChunkData::MarkMembers(bool mark)
{
    for (CStemChunk* chord : m_chords)
        mark ? chord->Highlight() : chord->Unhighlight();
}

std::unique_ptr<CLongChunk> CAll8ChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CAll8Chunk>(id);
}

void CAll8ChunkData::OnMemberAdded(CChunk& member)
{
    if (auto* chord = dynamic_cast<CStemChunk*>(&member))
        m_chords.push_back(chord);
}

void CAll8ChunkData::OnMemberRemoved(CChunk& member)
{
    // Erases every entry of the member; one not in the list changes nothing.
    m_chords.erase(std::remove(m_chords.begin(), m_chords.end(), &member), m_chords.end());
}

void CAll8ChunkData::DropMember(CChunk& member)
{
    OnMemberRemoved(member);
}

// ---- Piece ------------------------------------------------------------------------------------

std::int32_t CAll8Chunk::GetHandlePitch() const
{
    return m_pSpanData ? m_pSpanData->GetBasePitch() : CAll8ChunkData::kAltaBasePitch;
}

// A piece is drawn and hit in the box it takes over its measure, from its
// start to its end, around the line's height.
void CAll8Chunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    LayoutAroundBasePitch(pool, args, boxes);
}

void CAll8Chunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (!m_pSpanData)
        return;
    const unsigned selected = m_pSpanData->IsSelected() ? chunkDrawSelected : 0u;
    context.BeginItemDraw(flags | selected, m_pSpanData->GetVoice());
    // Pieces before the last run on by 9/8 of a staff space, so 16 gives 18; the last ends at its
    // own length.
    const std::int32_t endOffset = IsLastPiece() ? 0 : m_pSpanData->GetEndOffset(context.GetStaffSpace());
    context.DrawOttavaLine(IsFirstPiece(), box.left - GetLengthBefore(), box.left, box.right,
                           box.right + GetLengthAfter() + endOffset, m_pSpanData->GetSubtype() == CAll8ChunkData::kKindAlta,
                           m_pSpanData->GetBasePitch());
    context.EndItemDraw();
}

bool CAll8Chunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    // Delete mode: its own tools, or no tool (the line itself goes).
    if ((mode & 0x40u) && (tool == 0 || tool == kToolAlta || tool == kToolBassa))
        return true;
    if (mode & (0x100u | 0x400u | 0x100000u))
        return true;
    return (mode & 0x10u) && (mode & 0x10000u) && tool == 0;
}

int CAll8Chunk::GetToolId(CChunkBox*)
{
    // A piece without data reports the bassa tool, since && binds before the conditional.
    return m_pSpanData && m_pSpanData->GetSubtype() == CAll8ChunkData::kKindAlta ? kToolAlta : kToolBassa;
}

namespace {
std::unique_ptr<CScoreObject> CreateOttavaData(std::uint32_t, ScoreId id)
{
    // Starts as ottava alto, the default kind; Read then puts in the stored one.
    return std::make_unique<CAll8ChunkData>(id);
}
} // namespace

void RegisterOttavaKind(CChunkTagTable& table)
{
    RegisterLongChunkKind(table, CAll8ChunkData::kTag, &CreateOttavaData, true);
}

} // namespace jx
