// One part of one staff and two systems built through recorded steps, whose
// dump adds every measure item's stored record (without its id) to the score
// model, and helpers that write one item's record and read it back at a
// file version.
#pragma once

#include "Support/ScoreEditSetup.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"
#include "Skeleton/CMeasure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace jx::test {

using RecordBytes = std::vector<std::uint8_t>;

inline RecordBytes WriteItemRecord(CChunk& item)
{
    CLnfWriter writer;
    item.Write(writer, false);
    return RecordBytes(writer.GetData(), writer.GetData() + writer.GetLength());
}

// The record's tag and body, its id and its measure's id left out (both
// change when a file is loaded).
inline std::string ItemRecordText(CChunk& item)
{
    const RecordBytes bytes = WriteItemRecord(item);
    std::string text(bytes.begin(), bytes.begin() + 4);
    for (std::size_t i = 14; i < bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02x", bytes[i]);
        text += hex;
    }
    return text;
}

// The one object the record reads as at the version; null when it does not read.
inline std::unique_ptr<CScoreObject> ReadItemRecord(const RecordBytes& bytes, std::uint16_t version)
{
    CLnfWriter raw;
    raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
    CLnfReader reader(raw, nullptr);
    reader.SetVersion(version);
    CScoreObjectList objects;
    if (!CreateChunkFromStream(objects, reader) || objects.size() != 1)
        return nullptr;
    return std::move(objects[0]);
}

template <class T>
std::unique_ptr<T> ReadItemAs(const RecordBytes& bytes, std::uint16_t version)
{
    std::unique_ptr<CScoreObject> object = ReadItemRecord(bytes, version);
    auto* item = dynamic_cast<T*>(object.get());
    if (!item)
        return nullptr;
    object.release();
    return std::unique_ptr<T>(item);
}

// The record's body with the last count bytes dropped, its length fixed.
inline RecordBytes DropRecordTail(RecordBytes bytes, int count)
{
    bytes.resize(bytes.size() - static_cast<std::size_t>(count));
    const std::size_t length = bytes.size();
    bytes[4] = static_cast<std::uint8_t>(length >> 8);
    bytes[5] = static_cast<std::uint8_t>(length & 0xFF);
    return bytes;
}

inline std::string DumpMeasureItemRecords(CScore& score)
{
    std::string out;
    for (std::size_t p = 0; score.GetPart(p); ++p) {
        CSystemManager& manager = *score.GetPart(p)->GetSystemManager();
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            for (std::size_t s = 0; s < manager.GetStaffCount(); ++s)
                if (CMeasure* measure = manager.GetSystem(k)->GetMeasure(s))
                    for (std::size_t i = 0; i < measure->GetChunkCount(); ++i)
                        out += std::to_string(k) + ": " + ItemRecordText(*measure->GetChunk(i)) + "\n";
    }
    return out;
}

class TextItemsFixture : public ::testing::Test, public ScoreEditSetup {
protected:
    TextItemsFixture() { BuildPart(1, 2); }

    std::string Dump() override { return ScoreEditSetup::Dump() + DumpMeasureItemRecords(score); }
    CMeasure& Measure(std::size_t k = 0) { return *System(k).GetMeasure(0); }
};

} // namespace jx::test
