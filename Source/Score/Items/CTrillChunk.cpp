/*
 * Keeps a trill line between two markers in step with the chords it covers and with its MIDI
 * rendition. RebuildChunks makes the pieces from the markers, gathers the chords between them and
 * updates the geometry; chords call back into OnMemberAdded and OnMemberRemoved, which maintain
 * m_chords. SyncMidi then hands the notes of these chords to the MIDI link, and m_bGathering holds
 * it back while many chords change at once. Edits are recorded as atoms when a step and a score
 * path exist and are applied directly otherwise. The pieces draw and take tools, reading their
 * values from the shared data.
 */
#include "Items/CTrillChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MarkedLineRemoval.h"
#include "Items/SpanCoveredChords.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpTrill.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

// A new trill takes the program's default trill value; a file's body
// replaces it when read.
CTrillChunkData::CTrillChunkData(ScoreId id)
    : CLongChunkData(kTag, id), m_nValue(GetProgramInt(kOptionDefaultTrillValue, kDefaultValue))
{
}

// Moves the markers tightly around the nearest event if the begin marker lies within the measure's
// snap distance of it. With an event at 43008 the begin marker goes to 43007 and an end marker in
// the same measure to 43009; an end marker in another measure stays where it is.
void CTrillChunkData::SnapToEvent()
{
    CLongChunkEnd* begin = GetBeginMarker();
    CMeasure* measure = begin ? begin->GetMeasure() : nullptr;
    const CMeasureChunk* event = measure ? measure->FindVerticalEventNear(begin->GetPosition(), 0) : nullptr;
    if (!event)
        return;
    const std::int64_t distance = std::llabs(std::int64_t{event->GetPosition()} - begin->GetPosition());
    if (distance > measure->GetSnapDistance())
        return;
    // An event at 0 keeps the marker at 0 rather than at a position no
    // measure has.
    begin->SetPositionRaw(std::max(event->GetPosition() - 1, 0));
    if (CLongChunkEnd* end = GetEndMarker(); end && end->GetMeasure() == measure)
        end->SetPositionRaw(event->GetPosition() + 1);
    // Raw positions do not reorder the measure, so its chunks are sorted once both markers are
    // placed.
    measure->SortChunks();
}

CTrillChunkData::~CTrillChunkData()
{
    // Stops SyncMidi before the chords are released, so that their callbacks do not send a
    // half-destroyed trill to the MIDI link.
    m_bGathering = true;
    ReleaseChords();
}

void CTrillChunkData::ReleaseChords()
{
    // Each release calls back into OnMemberRemoved, which edits the list.
    const std::vector<CStemChunk*> chords = m_chords;
    for (CStemChunk* chord : chords)
        chord->RemoveTrill(*this);
    // Clears whatever the callbacks left in the list.
    m_chords.clear();
}

void CTrillChunkData::SetValue(std::int32_t value)
{
    m_nValue = value;
    SyncMidi();
}

void CTrillChunkData::RebuildChunks()
{
    // The order matters: the chords and the geometry are worked out from markers and pieces that
    // must already be up to date.
    RebuildFromMarkers();
    UpdateMembers();
    UpdateGeometry();
}

bool CTrillChunkData::IsComplete() const
{
    return GetBeginMarker() && GetEndMarker();
}

bool CTrillChunkData::Remove(CEditTransaction& transaction)
{
    // The callback puts the line's properties back to neutral values inside the deleting step, so
    // that each atom remembers the former value and undo restores it on the line made anew.
    return RemoveMarkedLine(*this, transaction, kIdsDeleteTrill, [this](CEditTransaction& step, IScorePathModel& score) {
        ChangeTrillAccidental(*this, step, 0);
        SetVoiceEx(step, -1);
        step.Execute(std::make_unique<COpHideLongChunk>(score, *this, false));
        SetBasePitchEx(step, kDefaultBasePitch);
        // Undone, this gives the value back to the line made anew.
        step.Execute(std::make_unique<COpTrillChangeValue>(score, *this, m_nValue));
    });
}

void CTrillChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    members.insert(members.end(), GetPieces().begin(), GetPieces().end());
}

CChunk* CTrillChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CTrillChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

void CTrillChunkData::WriteBody(CLnfWriter& writer)
{
    // The voice takes one byte: -1 is stored as 255 and comes back as -1 through the signed cast
    // in Read. Order and widths must match Read.
    CLongChunkData::WriteBody(writer);
    writer.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(m_nVoice)));
    writer.WriteU16(static_cast<std::uint16_t>(m_nValue));
    writer.WriteU8(m_nAccidental);
    writer.WriteU32(static_cast<std::uint32_t>(m_nBasePitch));
}

void CTrillChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    const std::uint16_t version = reader.GetVersion();
    // Each field that an older stream lacks must be skipped, not read, or the following fields
    // would be taken from the wrong bytes. Defaults stand in for it.
    m_nVoice = version >= kVersionVoiceAndPitch ? static_cast<std::int8_t>(reader.ReadU8()) : 0;
    m_nValue = reader.ReadU16();
    m_nAccidental = version >= kVersionAccidental ? reader.ReadU8() : 0;
    m_nBasePitch = version >= kVersionVoiceAndPitch ? static_cast<std::int32_t>(reader.ReadU32()) : kDefaultBasePitch;
}

void CTrillChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                            const PasteOptions*, std::int32_t offset)
{
    PasteByMarkers(target, transaction, associations, offset);
}

void CTrillChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    auto* trill = dynamic_cast<CTrillChunkData*>(&source);
    // The voice is copied from a line of any kind, the trill value only from another trill and
    // only if it differs.
    if (GetVoice() != source.GetVoice())
        SetVoiceEx(transaction, source.GetVoice());
    if (!trill || trill->GetValue() == GetStoredValue())
        return;
    IScorePathModel* score =
        transaction.GetHistory() && transaction.IsStepOpen() ? MarkedLinePathModel(transaction, GetOwner()) : nullptr;
    if (score)
        transaction.Execute(std::make_unique<COpTrillChangeValue>(*score, *this, trill->GetValue()));
    else
        SetValue(trill->GetValue());
}

void CTrillChunkData::UpdateMembers()
{
    // Without the flag each callback would sync: releasing three chords and adding four would send
    // the trill seven times, six of them with an incomplete list. So it is sent once, after the
    // flag is cleared.
    m_bGathering = true;
    ReleaseChords();
    for (CStemChunk* chord : CollectChordsBetweenMarkers(GetBeginMarker(), GetEndMarker(), m_nVoice))
        chord->AddTrill(*this);
    m_bGathering = false;
    SyncMidi();
}

void CTrillChunkData::SyncMidi()
{
    const CPart* part = GetOwner() ? GetOwner()->GetPart() : nullptr;
    const CScore* score = part ? part->GetScore() : nullptr;
    CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // Nothing is sent during gathering, nor while the trill has no way through owner, part and
    // score to a document.
    if (m_bGathering || !document)
        return;
    // The list may be empty when no chord lies between the markers; the link is called all the
    // same.
    std::vector<CScoreObject*> notes;
    for (CStemChunk* chord : m_chords)
        for (const auto& note : chord->GetNotes())
            notes.push_back(note.get());
    document->GetMidiLink().SyncTrill(*this, GetValue(), m_nAccidental, notes);
}

void CTrillChunkData::MarkMembers(bool mark)
{
    for (CStemChunk* chord : m_chords)
        mark ? chord->Highlight() : chord->Unhighlight();
}

std::unique_ptr<CLongChunk> CTrillChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CTrillChunk>(id);
}

void CTrillChunkData::OnMemberAdded(CChunk& member)
{
    // Members other than chords are ignored.
    if (auto* chord = dynamic_cast<CStemChunk*>(&member)) {
        m_chords.push_back(chord);
        SyncMidi();
    }
}

void CTrillChunkData::OnMemberRemoved(CChunk& member)
{
    const auto end = std::remove(m_chords.begin(), m_chords.end(), &member);
    // A member that was not in the list changes nothing, so the rendition is left alone.
    if (end == m_chords.end())
        return;
    m_chords.erase(end, m_chords.end());
    SyncMidi();
}

void CTrillChunkData::DropMember(CChunk& member)
{
    // The chord is going: its notes must not reach the MIDI group again.
    m_chords.erase(std::remove(m_chords.begin(), m_chords.end(), &member), m_chords.end());
}

// ---- Piece ------------------------------------------------------------------------------------

void CTrillChunk::SetAccidental(CEditTransaction& transaction, std::uint8_t code)
{
    // A piece without data, or with data of another kind, ignores the call.
    if (auto* data = dynamic_cast<CTrillChunkData*>(m_pSpanData))
        ChangeTrillAccidental(*data, transaction, code);
}

std::int32_t CTrillChunk::GetHandlePitch() const
{
    return m_pSpanData ? m_pSpanData->GetBasePitch() : CTrillChunkData::kDefaultBasePitch;
}

void CTrillChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    LayoutAroundBasePitch(pool, args, boxes);
}

void CTrillChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (!m_pSpanData)
        return;
    const unsigned selected = m_pSpanData->IsSelected() ? chunkDrawSelected : 0u;
    context.BeginItemDraw(flags | selected, m_pSpanData->GetVoice());
    // The end offset is added only on pieces that the line continues beyond.
    const std::int32_t endOffset = IsLastPiece() ? 0 : m_pSpanData->GetEndOffset(context.GetStaffSpace());
    // The outer positions extend the box by the lengths of the neighbouring pieces: for a box from
    // 5000 to 8000 with 1000 before and 2000 after, they are 4000 and 10000, plus the end offset.
    context.DrawTrillLine(IsFirstPiece(), box.left - GetLengthBefore(), box.left, box.right,
                          box.right + GetLengthAfter() + endOffset, m_pSpanData->GetBasePitch(),
                          m_pSpanData->GetAccidental());
    context.EndItemDraw();
}

bool CTrillChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // The three accidental tools, the same ids that TrillAccidentalForTool turns into codes.
    const bool accidentalTool = tool == 16416 || tool == 16418 || tool == 16420;
    if (extra & 1u)
        return true;
    if ((mode & 0x10u) && accidentalTool)
        return true;
    if ((mode & 0x40u) && (tool == 0 || accidentalTool || tool == kToolId))
        return true;
    if (mode & (0x100u | 0x400u | 0x100000u))
        return true;
    // The last case needs both mode bits, and no tool chosen.
    return (mode & 0x10u) && (mode & 0x10000u) && tool == 0;
}

// Tools other than the three give 0, the code with which Remove clears the accidental.
std::uint8_t TrillAccidentalForTool(int tool)
{
    switch (tool) {
    case 16416:
        return 128;
    case 16418:
        return 32;
    case 16420:
        return 8;
    default:
        return 0;
    }
}

namespace {

IScorePathModel* TrillStepPathModel(CTrillChunkData& data, CEditTransaction& transaction)
{
    // Null without a history; callers then change the data directly.
    return transaction.GetHistory() ? MarkedLinePathModel(transaction, data.GetOwner()) : nullptr;
}

std::unique_ptr<CScoreObject> CreateTrillData(std::uint32_t, ScoreId id)
{
    return std::make_unique<CTrillChunkData>(id);
}

} // namespace

bool ChangeTrillAccidental(CTrillChunkData& data, CEditTransaction& transaction, std::uint8_t code)
{
    IScorePathModel* score = TrillStepPathModel(data, transaction);
    transaction.Begin(kIdsChangeTrillAccidental);
    bool done = true;
    // The test comes after Begin, which is what opens a step when none was open. The direct path
    // counts as done, and End closes the step on both paths.
    if (score && transaction.IsStepOpen())
        done = transaction.Execute(std::make_unique<COpTrillChangeAccdt>(*score, data, code));
    else
        data.SetAccidentalRaw(code);
    transaction.End();
    return done;
}

bool ChangeTrillValue(CTrillChunkData& data, CEditTransaction& transaction, std::int32_t value)
{
    IScorePathModel* score = TrillStepPathModel(data, transaction);
    transaction.Begin(kIdsTrillProperties);
    bool done = true;
    // Works like ChangeTrillAccidental, but the direct path goes through SetValue, which also
    // updates the MIDI rendition.
    if (score && transaction.IsStepOpen())
        done = transaction.Execute(std::make_unique<COpTrillChangeValue>(*score, data, value));
    else
        data.SetValue(value);
    transaction.End();
    return done;
}

void RegisterTrillKind(CChunkTagTable& table)
{
    // The factory makes the line's data with the given id; its pieces come from CreatePiece.
    RegisterLongChunkKind(table, CTrillChunkData::kTag, &CreateTrillData, true);
}

} // namespace jx
