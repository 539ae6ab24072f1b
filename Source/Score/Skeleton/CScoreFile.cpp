// The score file as a whole: the file header, the score chunk with the part
// ids and the header record, then every part's chunks.
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/ChunkFactory.h"
#include "Core/DocumentOptionBlock.h"
#include "Core/LnfTextEncoding.h"
#include "OldFormat/COldScoreConverter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CScoreLinker.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "base/Logging.h"

namespace jx {

namespace {

constexpr std::uint16_t kScoreFileFirstVersion = 512;
constexpr std::uint16_t kScoreFileExtensionVersion = 581;
constexpr std::uint16_t kScoreFileDrumPartVersion = 513;
constexpr std::uint16_t kScoreFileMapInHeaderBefore = 576;
constexpr std::uint16_t kScoreFileOutputPairsVersion = 528;
constexpr std::uint16_t kScoreFileDrumMixVersion = 525;
constexpr std::uint16_t kScoreFileSpacingVersion = 516;

// The header record as read, applied to the score only once the whole file
// has been read and linked.
struct ScoreFileHeader {
    CString title;
    CString composer;
    std::int32_t beatUnit = 4;
    std::int32_t dots = 0;
    std::int32_t rate = 100;
    CScoreVoiceTable voices;
    CETextStyleMgr styles;
    std::map<UINT, int> options;
    std::map<UINT, CString> textOptions;
    CDrumTrackArrangement drumTracks;
    ScoreId drumPartId = kNoScoreId;
    ScoreOutputPairs outputPairs{};
    std::int32_t drumPan = 64;
    std::int32_t drumVolume = 100;
    bool spacing = false;
    // Files before staves kept maps of their own hold one for all staves.
    bool sharedPercussionMap = false;
    CPercussionMap percussionMap;
};

// Header field 9: written empty; other writers' content is passed by its counts.
void SkipScoreExtensionBlock(CLnfReader& reader)
{
    if (reader.ReadU8() == 0)
        return;
    reader.Skip(4);
    reader.Skip(static_cast<int>(reader.ReadU32() & 0x7FFFFFFF));
    const std::uint32_t wide = reader.ReadU32();
    reader.CheckValue(wide, 0, 0x3FFFFFFF, "extension count");
    reader.Skip(static_cast<int>(wide) * 2);
    for (int table = 0; table < 2; ++table) {
        const std::uint32_t count = reader.ReadU32();
        reader.CheckValue(count, 0, reader.GetLength(), "extension count");
        for (std::uint32_t i = 0; i < count; ++i)
            if (reader.ReadU8() != 0)
                reader.Skip(8);
    }
}

void ReadScoreFileHeader(CLnfReader& reader, ScoreFileHeader& header)
{
    const std::uint16_t version = reader.GetVersion();
    reader.ReadString(header.title, kLnfEncodingUtf8);
    reader.ReadString(header.composer, kLnfEncodingUtf8);
    header.beatUnit = reader.ReadU16();
    header.dots = reader.ReadU8();
    header.rate = reader.ReadU16();
    header.voices.Read(reader);
    header.styles.Read(reader);
    ReadDocumentOptionBlock(reader, header.options, &header.textOptions);
    if (version >= kScoreFileExtensionVersion)
        SkipScoreExtensionBlock(reader);
    header.drumTracks.Read(reader);
    if (version >= kScoreFileDrumPartVersion)
        header.drumPartId = reader.ReadU32();
    if (version < kScoreFileMapInHeaderBefore) {
        header.percussionMap.Read(reader);
        header.sharedPercussionMap = true;
    }
    for (auto& pair : header.outputPairs)
        pair = {0xFFFF, 0xFFFF};
    if (version >= kScoreFileOutputPairsVersion)
        for (auto& pair : header.outputPairs)
            pair = {reader.ReadU16(), reader.ReadU16()};
    if (version >= kScoreFileDrumMixVersion) {
        header.drumPan = reader.ReadI32();
        header.drumVolume = reader.ReadI32();
    }
    if (version >= kScoreFileSpacingVersion)
        header.spacing = reader.ReadU8() != 0;
}

// The body of a file older than the chunked stream, converted.
BOOL ReadOldScoreBody(CScore& score, CLnfReader& reader, CScoreObjectList& objects, std::vector<ScoreId>& partIds,
                      ScoreFileHeader& header)
{
    COldScoreConverter converter(reader, score, objects, partIds);
    try {
        converter.ReadBody();
    } catch (CLnfFormatException* e) {
        LOG(ERROR) << "old score file damaged: " << static_cast<const char*>(e->m_strDetail);
        e->Delete();
        return FALSE;
    }
    const COldScoreConverter::Header& old = converter.GetHeader();
    header.title = old.title;
    header.composer = old.composer;
    header.voices = old.voices;
    header.styles = old.styles;
    header.drumTracks = old.drumTracks;
    return TRUE;
}

// The objects of a part that can find themselves empty after a load: the
// events of its measures and the ties among its staves' span data, in the
// order a walk of the whole part meets them. Only these two kinds drop
// themselves, and gathering them so spares the walk of every chord and note.
std::vector<CScoreObject*> DroppableObjects(CPart& part)
{
    CSystemManager& manager = *part.GetSystemManager();
    std::vector<CVerticalEventChunk*> events;
    manager.CollectEvents(events);
    std::vector<CScoreObject*> objects(events.begin(), events.end());
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
        if (const CStaff* staff = manager.GetStaff(static_cast<int>(s)))
            for (CLongChunkData* span : staff->GetLongChunkData())
                if (auto* tie = AsTagged<CTieChunkData>(span))
                    objects.push_back(tie);
    return objects;
}

void RemoveConvertedRedundantClefs(CScore& score)
{
    // Old files wrote a clef at every row start; those that change nothing go.
    CEditTransaction transaction(score.GetDocument(), nullptr, score.GetIdCounter());
    for (std::size_t p = 0; p < score.GetPartCount(); ++p)
        score.GetPart(p)->GetSystemManager()->RemoveRedundantClefs(transaction);
}

} // namespace

ScoreOutputPairs CScore::MakeEmptyOutputPairs()
{
    ScoreOutputPairs pairs{};
    for (auto& pair : pairs)
        pair = {0xFFFF, 0xFFFF};
    return pairs;
}

void CScore::SetDrumMix(std::int32_t pan, std::int32_t volume)
{
    m_nDrumPan = pan;
    m_nDrumVolume = volume;
}

void CScore::Write(CLnfWriter& writer, bool markedOnly)
{
    writer.WriteHeader();
    writer.BeginChunk(kTag, m_nId);
    std::vector<CPart*> parts;
    for (const auto& part : m_parts)
        if (!markedOnly || part->IsCopyMarked())
            parts.push_back(part.get());
    writer.WriteU16(static_cast<std::uint16_t>(parts.size()));
    for (CPart* part : parts)
        writer.WriteU32(part->GetObjectId());
    writer.WriteString(m_strTitle, kLnfEncodingUtf8);
    writer.WriteString(m_strComposer, kLnfEncodingUtf8);
    writer.WriteU16(static_cast<std::uint16_t>(m_nBeatUnit));
    writer.WriteU8(static_cast<std::uint8_t>(m_nBeatDots));
    writer.WriteU16(static_cast<std::uint16_t>(m_nTempoRate));
    m_voiceTable.Write(writer);
    m_textStyles.Write(writer);
    if (m_pDocument != nullptr)
        WriteDocumentOptionBlock(writer, m_pDocument->GetNumberedOptions(), m_pDocument->GetTextOptions());
    else
        WriteDocumentOptionBlock(writer, {});
    writer.WriteU8(0);
    m_drumTracks.Write(writer);
    writer.WriteU32(m_pDrumTrackPart ? m_pDrumTrackPart->GetObjectId() : kNoScoreId);
    for (const auto& pair : m_outputPairs) {
        writer.WriteU16(pair[0]);
        writer.WriteU16(pair[1]);
    }
    writer.WriteI32(m_nDrumPan);
    writer.WriteI32(m_nDrumVolume);
    writer.WriteU8(m_bSpacingFlag ? 1 : 0);
    writer.EndChunk();
    for (CPart* part : parts)
        part->Write(writer, markedOnly);
}

BOOL CScore::ReadBody(CLnfReader& reader)
{
    if (!m_pDocument || !m_parts.empty() || reader.GetVersion() > kLnfCurrentVersion)
        return FALSE;
    ScoreFileHeader header;
    std::vector<ScoreId> partIds;
    CScoreObjectList objects;
    ReadObjectKeys keys;
    const bool converted = reader.GetVersion() < kScoreFileFirstVersion;
    if (converted) {
        if (!ReadOldScoreBody(*this, reader, objects, partIds, header))
            return FALSE;
    } else {
        try {
            const int start = reader.GetPosition();
            reader.ReadU32();
            const int length = reader.ReadU16();
            reader.ReadU32();
            if (length < kLnfChunkHeadSize || length > reader.GetLength() - start)
                ThrowLnfFormatException(CLnfFormatException::badChunkHead, "score chunk length");
            // The header record may not read into the parts' chunks.
            reader.SetChunkEnd(start + length);
            const int count = reader.ReadU16();
            for (int p = 0; p < count; ++p)
                partIds.push_back(reader.ReadU32());
            ReadScoreFileHeader(reader, header);
            reader.ClearChunkEnd();
            reader.SetPosition(start + length);
        } catch (CLnfFormatException* e) {
            LOG(ERROR) << "score header damaged: " << static_cast<const char*>(e->m_strDetail);
            e->Delete();
            reader.ClearChunkEnd();
            return FALSE;
        }
        if (!CreateChunkFromStream(objects, reader, m_pDocument->GetTagTable(), nullptr, &keys))
            return FALSE;
    }
    if (converted)
        keys = ReadObjectKeysOf(objects);
    // Every object, in file order, whether or not it finds its place.
    std::vector<CScoreObject*> fileOrder;
    for (const auto& object : objects)
        fileOrder.push_back(object.get());

    CScoreLinker linker(objects, std::move(keys));
    std::vector<std::unique_ptr<CPart>> parts;
    if (!linker.Link(partIds, *this, parts)) {
        LOG(ERROR) << "score file damaged: " << static_cast<const char*>(linker.GetFailure());
        return FALSE;
    }
    for (const auto& part : parts)
        if (header.drumPartId != kNoScoreId && part->GetObjectId() == header.drumPartId)
            m_pDrumTrackPart = part.get();
    for (CScoreObject* object : fileOrder)
        object->SetObjectId(m_pDocument->NextObjectId());
    if (converted)
        RepairConvertedStems(fileOrder);
    // Derived data of the items that found their place (a symbol's width).
    for (const auto& part : parts) {
        std::vector<CScoreObject*> linked;
        part->Collect(linked);
        for (CScoreObject* object : linked)
            object->AfterLoad();
    }
    // Leftovers such as events without any voice go; each takes itself out.
    for (const auto& part : parts)
        for (CScoreObject* object : DroppableObjects(*part))
            object->DropIfEmpty(nullptr);

    m_strTitle = header.title;
    m_strComposer = header.composer;
    ApplyDefaultTempo(header.beatUnit, header.dots, header.rate);
    m_voiceTable = header.voices;
    m_textStyles = header.styles;
    // Old files keep no options: the document's stay.
    if (!converted) {
        m_pDocument->SetNumberedOptions(std::move(header.options));
        m_pDocument->SetTextOptions(std::move(header.textOptions));
    }
    m_drumTracks = header.drumTracks;
    m_outputPairs = header.outputPairs;
    m_nDrumPan = header.drumPan;
    m_nDrumVolume = header.drumVolume;
    m_bSpacingFlag = header.spacing;
    for (auto& part : parts) {
        CSystemManager& manager = *part->GetSystemManager();
        if (header.sharedPercussionMap)
            for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
                manager.GetStaff(static_cast<int>(s))->PercussionMap() = header.percussionMap;
        manager.Renumber();
        m_parts.push_back(std::move(part));
    }
    RenumberParts();
    if (converted)
        RemoveConvertedRedundantClefs(*this);
    // Notes drawn on the staff above or below read its clef through stand-ins
    // of their events there, which the file does not keep. The events stand
    // in the measures: only those are walked, not every chord and note.
    for (const auto& part : m_parts) {
        std::vector<CVerticalEventChunk*> events;
        part->GetSystemManager()->CollectEvents(events);
        for (CVerticalEventChunk* event : events)
            event->MakeVisitingEvents();
    }
    // The voices' offsets inside their events are not stored: each event
    // places its voices (a second voice's rest beside the first's notes) and
    // accidentals again, as the spacing after an edit does.
    SpaceVoices();
    return TRUE;
}

BOOL CScore::LoadFile(CScoreDocumentCore& document, CLnfReader& reader, CString* message)
{
    SetDocument(&document);
    reader.SetPosition(0);
    if (!reader.ReadHeader())
        return FALSE;
    if (reader.GetMagic() != kLnfMagic && reader.GetMagic() != kLnfMagicAlternative)
        return FALSE;
    const std::uint16_t version = reader.GetVersion();
    if (version > kLnfCurrentVersion) {
        if (message)
            *message = "Incorrect file version";
        return FALSE;
    }
    // The body changes neither the score nor the document unless it succeeds.
    if (!ReadBody(reader)) {
        if (message)
            *message = "File corrupted";
        return FALSE;
    }
    return TRUE;
}

} // namespace jx
