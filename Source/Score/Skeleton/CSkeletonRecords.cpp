// The records of parts, staves, systems and measures in the score stream.
// Reading fills the reference rows only; the loader links the objects.
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Items/CLongChunkData.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// Version thresholds of the skeleton records.
constexpr std::uint16_t kPartOffsetsVersion = 523;
// The thresholds gate each group of fields on its own. A stream of version 576 has the staff's
// percussion map and the measure's line fields but no hidden lines; one of 517 has none of the
// fields gated by these constants.
constexpr std::uint16_t kStaffPercussionMapVersion = 576;
constexpr std::uint16_t kMeasureLyricsVersion = 518;
constexpr std::uint16_t kMeasureLinesVersion = 576;
constexpr std::uint16_t kMeasureHiddenLinesVersion = 580;

// A null pointer gives kNoScoreId instead of being skipped, so a fixed field or list entry keeps
// its position in the record.
ScoreId SkeletonRecordId(const CScoreObject* object)
{
    return object ? object->GetObjectId() : kNoScoreId;
}

} // namespace

// ---- Part ---------------------------------------------------------------------------

void CPart::Read(CLnfReader& reader)
{
    // Row 0 takes the staff ids and row 1 the system ids. CreateSystemManager later sizes the
    // manager from these two rows.
    m_referenceRows.resize(2);
    reader.ReadString(m_strName, kLnfEncodingUtf8);
    m_bTitleShown = reader.ReadU8() != 0;
    m_bComposerShown = reader.ReadU8() != 0;
    if (reader.GetVersion() >= kPartOffsetsVersion) {
        m_nTitleOffset = reader.ReadI32();
        m_nComposerOffset = reader.ReadI32();
        // Page 1 draws the headings this far below their reserved space.
        reader.CheckValue(m_nTitleOffset, -kLnfMaxLength, kLnfMaxLength, "title offset");
        reader.CheckValue(m_nComposerOffset, -kLnfMaxLength, kLnfMaxLength, "composer offset");
    }
    m_pageFormats.Read(reader);
    reader.ReadIdList(m_referenceRows[0]);
    reader.ReadIdList(m_referenceRows[1]);
    m_pageImages.Read(reader);
}

// The part's own record is closed first, then the staves and systems follow as records of their
// own. Fields are written without any version test, so the stream must carry a version of at least
// 523 for Read to take the two offsets back.
void CPart::Write(CLnfWriter& writer, bool selectedOnly)
{
    writer.BeginChunk(kTag, m_nId);
    writer.WriteString(m_strName, kLnfEncodingUtf8);
    writer.WriteU8(m_bTitleShown ? 1 : 0);
    writer.WriteU8(m_bComposerShown ? 1 : 0);
    writer.WriteI32(m_nTitleOffset);
    writer.WriteI32(m_nComposerOffset);
    m_pageFormats.Write(writer);
    // Without a manager the part still writes two empty lists, since Read expects both before the
    // page images.
    writer.WriteIdList(m_pManager ? m_pManager->GetStaffIds() : std::vector<ScoreId>());
    writer.WriteIdList(m_pManager ? m_pManager->GetSystemIds() : std::vector<ScoreId>());
    m_pageImages.Write(writer);
    writer.EndChunk();
    if (m_pManager) {
        m_pManager->WriteStaves(writer, selectedOnly);
        m_pManager->WriteSystems(writer, selectedOnly);
    }
}

void CPart::CreateSystemManager(CScore* score)
{
    // A second call changes nothing, so staves and systems already held by the manager are not
    // replaced.
    if (m_pManager)
        return;
    // A part that was never read may have no rows yet; resizing keeps the rows that are there and
    // adds empty ones, which give a manager with 0 staves and 0 systems.
    m_referenceRows.resize(2);
    MakeSystemManager(score);
    m_pManager->Init(this, m_referenceRows[0].size(), m_referenceRows[1].size());
}

// ---- Staff ----------------------------------------------------------------------------

void CStaff::Read(CLnfReader& reader)
{
    // Row 0 holds the part's id, row 1 the measures and row 2 the spans. Assigning drops rows from
    // an earlier read, which the push_back below would otherwise extend.
    m_referenceRows.assign(3, {});
    m_referenceRows[0].push_back(reader.ReadU32());
    m_nIndex = static_cast<int>(reader.ReadU32());
    reader.ReadString(m_strName, kLnfEncodingUtf8);
    reader.ReadString(m_strShortName, kLnfEncodingUtf8);
    m_nBracketing = reader.ReadU32();
    // The index travels as an unsigned number and is cast back, so a negative one survives: -1 is
    // stored as 0xFFFFFFFF and read as -1.
    m_nVoiceTableIndex = static_cast<std::int32_t>(reader.ReadU32());
    m_nOssiaKind = reader.ReadU8();
    for (CMidiInstrument& instrument : m_instruments)
        instrument.Read(reader);
    if (reader.GetVersion() >= kStaffPercussionMapVersion)
        m_percussionMap.Read(reader);
    reader.ReadIdList(m_referenceRows[1]);
    // One empty slot per listed measure, in the order of the ids; the pointers stay null until the
    // loader links the objects.
    m_measures.assign(m_referenceRows[1].size(), nullptr);
    reader.ReadIdList(m_referenceRows[2]);
}

void CStaff::Write(CLnfWriter& writer, bool selectedOnly)
{
    // Taken before the chunk begins, so that the length tested further down covers everything
    // written for this record.
    const int start = writer.GetLength();
    writer.BeginChunk(kTag, m_nId);
    writer.WriteU32(SkeletonRecordId(GetPart()));
    writer.WriteU32(static_cast<std::uint32_t>(m_nIndex));
    writer.WriteString(m_strName, kLnfEncodingUtf8);
    writer.WriteString(m_strShortName, kLnfEncodingUtf8);
    writer.WriteU32(m_nBracketing);
    writer.WriteU32(static_cast<std::uint32_t>(m_nVoiceTableIndex));
    writer.WriteU8(static_cast<std::uint8_t>(m_nOssiaKind));
    // No count goes into the record, so reading and writing must go through the same number of
    // instruments or every later field shifts.
    for (const CMidiInstrument& instrument : m_instruments)
        instrument.Write(writer);
    m_percussionMap.Write(writer);
    std::vector<ScoreId> measures;
    measures.reserve(m_measures.size());
    for (const CMeasure* measure : m_measures)
        measures.push_back(SkeletonRecordId(measure));
    writer.WriteIdList(measures);
    // The spans' data follows the staff's record, selected-only the marked ones.
    std::vector<CLongChunkData*> spans;
    std::vector<ScoreId> spanIds;
    for (CLongChunkData* data : m_spanData)
        if (!selectedOnly || data->IsCopyMarked()) {
            // The ids go into the record while the pointers are kept for after EndChunk. Filling
            // both lists in one pass makes the span records that follow match the list exactly.
            spans.push_back(data);
            spanIds.push_back(data->GetObjectId());
        }
    writer.WriteIdList(spanIds);
    // The record lists every measure and span of the staff; one that the
    // format cannot frame is named, so that the user learns which staff
    // holds too much.
    if (writer.GetLength() - start > kLnfMaxCount) {
        CString reason;
        reason.Format("staff %d of the part \"%s\" holds %zu measures and %zu slurs, beams, ties and other "
                      "spans, more than one staff of a score file can list",
                      m_nIndex + 1, GetPart() ? static_cast<const char*>(GetPart()->GetName()) : "",
                      measures.size(), spanIds.size());
        // Failing does not leave the function: the chunk is still closed and the spans are still
        // written.
        writer.Fail(reason);
    }
    writer.EndChunk();
    for (CLongChunkData* data : spans)
        data->Write(writer);
}

// ---- System ---------------------------------------------------------------------------

void CSystem::Read(CLnfReader& reader)
{
    // The rows do not follow stream order. Row 0 is the measures, which come last, row 1 the part,
    // row 2 the start and then the end barline, and row 3 the time signature.
    m_referenceRows.assign(4, {});
    m_referenceRows[1].push_back(reader.ReadU32());
    m_referenceRows[2].push_back(reader.ReadU32());
    m_referenceRows[2].push_back(reader.ReadU32());
    m_referenceRows[3].push_back(reader.ReadU32());
    m_nMultiRestCount = static_cast<std::int32_t>(reader.ReadU32());
    // The cast above turns a stored 0xFFFFFFFF into -1, which falls below this range just as 70000
    // falls above it.
    reader.CheckValue(m_nMultiRestCount, 0, 0xFFFF, "multi-rest count");
    reader.ReadIdList(m_referenceRows[0]);
    // Clearing first lets go of measures from an earlier read; resizing alone would keep them in
    // the leading slots.
    m_measures.clear();
    m_measures.resize(m_referenceRows[0].size());
    const std::int32_t width = static_cast<std::int32_t>(reader.ReadU32());
    reader.CheckValue(width, 0, kLnfMaxLength, "system width");
    SetWidth(width);
    // The first parameter takes 16 bits in the record, the other four 32. Write narrows it the
    // same way: -5 goes out as 65531 and comes back as -5, so its value must fit a signed 16-bit
    // number.
    m_params[0] = reader.ReadI16();
    // Indents, label position and top offset: distances the line's layout
    // adds to the page's.
    for (int p = 1; p < 5; ++p) {
        m_params[p] = static_cast<std::int32_t>(reader.ReadU32());
        reader.CheckValue(m_params[p], -kLnfMaxLength, kLnfMaxLength, "system distance");
    }
    m_bMeterPlayback = reader.ReadU8() != 0;
}

// A partial copy still writes this record and those of all its measures in full; selectedOnly is
// only handed on, and narrows what each measure lists.
void CSystem::Write(CLnfWriter& writer, bool selectedOnly)
{
    writer.BeginChunk(kTag, m_nId);
    writer.WriteU32(SkeletonRecordId(GetPart()));
    writer.WriteU32(SkeletonRecordId(m_pStartBarline));
    writer.WriteU32(SkeletonRecordId(m_pEndBarline));
    writer.WriteU32(SkeletonRecordId(m_pTimeSignature));
    writer.WriteU32(static_cast<std::uint32_t>(m_nMultiRestCount));
    std::vector<ScoreId> measures;
    measures.reserve(m_measures.size());
    for (const auto& measure : m_measures)
        measures.push_back(SkeletonRecordId(measure.get()));
    writer.WriteIdList(measures);
    writer.WriteU32(static_cast<std::uint32_t>(m_nWidth));
    writer.WriteU16(static_cast<std::uint16_t>(m_params[0]));
    for (int p = 1; p < 5; ++p)
        writer.WriteU32(static_cast<std::uint32_t>(m_params[p]));
    writer.WriteU8(m_bMeterPlayback ? 1 : 0);
    writer.EndChunk();
    for (auto& measure : m_measures)
        if (measure)
            measure->Write(writer, selectedOnly);
    // Likewise every system of a partial copy names its time signature.
    if (TimeSignatureStartsHere())
        m_pTimeSignature->Write(writer, selectedOnly);
}

// ---- Measure ---------------------------------------------------------------------------

void CMeasure::Read(CLnfReader& reader)
{
    // Row 0 is the system, row 1 the staff, row 2 the items and row 3 the key signature, although
    // the key signature comes before the items in the stream.
    m_referenceRows.assign(4, {});
    m_referenceRows[0].push_back(reader.ReadU32());
    m_referenceRows[1].push_back(reader.ReadU32());
    m_referenceRows[3].push_back(reader.ReadU32());
    m_nSpaceAbove = reader.ReadI32();
    m_nSpaceBelow = reader.ReadI32();
    m_nLineSpacing = reader.ReadI16();
    const std::uint16_t version = reader.GetVersion();
    if (version >= kMeasureLyricsVersion)
        m_nLyricsPosition = reader.ReadI32();
    if (version >= kMeasureLinesVersion) {
        m_nFirstLineStep = reader.ReadI32();
        m_nLineCount = reader.ReadI32();
    }
    if (version >= kMeasureHiddenLinesVersion)
        m_nHiddenLines = reader.ReadI32();
    // The strips' heights and line positions are computed from these.
    reader.CheckValue(m_nSpaceAbove, -kLnfMaxLength, kLnfMaxLength, "space above the staff");
    reader.CheckValue(m_nSpaceBelow, -kLnfMaxLength, kLnfMaxLength, "space below the staff");
    // A signed 16-bit value cannot exceed the upper bound, so this check in effect turns away zero
    // and negative spacing.
    reader.CheckValue(m_nLineSpacing, 1, 0x7FFF, "staff line spacing");
    // In a stream older than version 576 the line count and first step were not read, so these two
    // checks see the values the measure already had and those must lie in range too.
    reader.CheckValue(m_nLineCount, 0, 32, "staff line count");
    reader.CheckValue(m_nFirstLineStep, 0, 0xFFFF, "first staff line step");
    m_imageArea.Read(reader);
    m_bShown = reader.ReadU8() != 0;
    m_bRepeatLast = reader.ReadU8() != 0;
    reader.ReadIdList(m_referenceRows[2]);
}

// All versioned fields are written unconditionally, so Read finds its place again only in a stream
// of version 580 or later.
void CMeasure::Write(CLnfWriter& writer, bool selectedOnly)
{
    writer.BeginChunk(kTag, m_nId);
    writer.WriteU32(SkeletonRecordId(m_pSystem));
    writer.WriteU32(SkeletonRecordId(m_pStaff));
    writer.WriteU32(SkeletonRecordId(m_pKeySignature));
    writer.WriteI32(m_nSpaceAbove);
    writer.WriteI32(m_nSpaceBelow);
    writer.WriteU16(static_cast<std::uint16_t>(m_nLineSpacing));
    writer.WriteI32(m_nLyricsPosition);
    writer.WriteI32(m_nFirstLineStep);
    writer.WriteI32(m_nLineCount);
    writer.WriteI32(m_nHiddenLines);
    m_imageArea.Write(writer);
    writer.WriteU8(m_bShown ? 1 : 0);
    writer.WriteU8(m_bRepeatLast ? 1 : 0);
    std::vector<ScoreId> items;
    // A partial copy always carries the clef this measure holds at its start,
    // so that what is pasted reads in the clef it was copied in.
    CMeasureChunk* ownClef = nullptr;
    // A start clef that belongs to another measure is left out here; this record lists only a clef
    // of its own.
    if (selectedOnly && m_pStartClef && m_pStartClef->GetMeasure() == this)
        ownClef = m_pStartClef;
    // Run-time pieces that other items place here are made again, not stored.
    const auto stored = [selectedOnly, ownClef](const CMeasureChunk& chunk) {
        if (chunk.IsVisitingPiece())
            return false;
        if (!selectedOnly)
            return true;
        // The own clef is listed separately, so it is excluded here even when marked; an id listed
        // twice would make the stream damaged for the linker. With clef 7 and marked items 7 and
        // 9, the list is 7, 9.
        return &chunk != ownClef && chunk.IsCopyMarked() && chunk.GetTag() != MakeScoreTag("meta");
    };
    // In a full write ownClef is null, and the clef goes out with the other chunks in their order.
    if (ownClef)
        items.push_back(ownClef->GetId());
    for (const auto& chunk : m_chunks)
        if (stored(*chunk))
            items.push_back(chunk->GetId());
    writer.WriteIdList(items);
    writer.EndChunk();
    if (ownClef)
        ownClef->Write(writer, true);
    // The same test as for the id list picks the records, so each listed item has its record after
    // the measure. Changing one loop without the other would leave ids that no object fills.
    for (auto& chunk : m_chunks)
        if (stored(*chunk))
            chunk->Write(writer, selectedOnly);
    // The measure that owns its key signature writes it, in a partial copy
    // too: every measure of the copy names the key it reads in.
    if (OwnsKeySignature())
        m_pKeySignature->Write(writer, selectedOnly);
}

// ---- System manager -----------------------------------------------------------------

std::vector<ScoreId> CSystemManager::GetStaffIds() const
{
    // The ids keep the order of the staves, and their number becomes the staff count that
    // CreateSystemManager passes to Init when the part is read back.
    std::vector<ScoreId> ids;
    for (const auto& staff : m_staves)
        ids.push_back(SkeletonRecordId(staff.get()));
    return ids;
}

std::vector<ScoreId> CSystemManager::GetSystemIds() const
{
    std::vector<ScoreId> ids;
    for (const auto& system : m_systems)
        ids.push_back(SkeletonRecordId(system.get()));
    return ids;
}

void CSystemManager::WriteStaves(CLnfWriter& writer, bool selectedOnly)
{
    // Every staff is written even in a partial copy; the flag only narrows the spans that go with
    // it.
    for (auto& staff : m_staves)
        staff->Write(writer, selectedOnly);
}

void CSystemManager::WriteSystems(CLnfWriter& writer, bool selectedOnly)
{
    // Taking the front of an empty vector is undefined, so a part without systems stops here.
    if (m_systems.empty())
        return;
    // Only the first system's start barline is written on its own. A later system's start barline
    // must be the end barline of the system before it to get a record here: two systems give
    // barline, system, barline, system, barline.
    if (CBarlineChunk* first = m_systems.front()->GetStartBarline())
        first->Write(writer, selectedOnly);
    for (auto& system : m_systems) {
        system->Write(writer, selectedOnly);
        if (CBarlineChunk* end = system->GetEndBarline())
            end->Write(writer, selectedOnly);
    }
}

} // namespace jx
