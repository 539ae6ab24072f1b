#include "Support/TimingFixture.h"

#include "Core/CLnfWriter.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CStaff.h"

namespace jx {
namespace {

struct PartialWriteRecord {
    std::uint32_t tag;
    ScoreId id;
};

// The records of a stream in order: tag and id of each chunk.
std::vector<PartialWriteRecord> PartialWriteRecords(const CLnfWriter& writer)
{
    const std::uint8_t* data = writer.GetData();
    const auto be = [data](int at, int n) {
        std::uint32_t value = 0;
        for (int i = 0; i < n; ++i)
            value = (value << 8) | data[at + i];
        return value;
    };
    std::vector<PartialWriteRecord> records;
    for (int at = 0; at + 10 <= writer.GetLength();) {
        const int length = static_cast<int>(be(at + 4, 2));
        records.push_back({be(at, 4), be(at + 6, 4)});
        if (length <= 0)
            break;
        at += length;
    }
    return records;
}

// The id list closing the measure record (the first record): a 16-bit
// count and the ids. Test ids are far above the counts, so the first count
// that matches its distance from the end is the list's.
std::vector<ScoreId> PartialWriteMeasureIds(const CLnfWriter& writer)
{
    const std::uint8_t* data = writer.GetData();
    const int length = (data[4] << 8) | data[5];
    for (int n = 0; length - 2 - 4 * n >= 10; ++n) {
        const int at = length - 2 - 4 * n;
        if (((data[at] << 8) | data[at + 1]) != n)
            continue;
        std::vector<ScoreId> ids;
        for (int k = 0; k < n; ++k) {
            const std::uint8_t* id = data + at + 2 + 4 * k;
            ids.push_back((ScoreId(id[0]) << 24) | (ScoreId(id[1]) << 16) | (ScoreId(id[2]) << 8) | id[3]);
        }
        return ids;
    }
    return {};
}

class PartialWrites : public test::TimingFixture {
protected:
    PartialWrites()
    {
        GrowTo(2);
        clef = CClefChunk::Insert(transaction, Measure(1), 0, transaction.NextId());
        clef->SetKind(transaction, clefBass);
        Manager().GetStaff(0)->PropagateClefs();
        clef->Deselect();
        chord = &Event(0x2000, 1);
        chordRest = &Rest(*chord, 4);
        other = &Event(0x5000, 1);
        Rest(*other, 4);
    }

    CClefChunk* clef = nullptr;
    CVerticalEventChunk* chord = nullptr;
    CRestChunk* chordRest = nullptr;
    CVerticalEventChunk* other = nullptr;
};

TEST_F(PartialWrites, AMeasureWritesItsOwnStartClefFirstThenOnlyMarkedItems)
{
    chordRest->Select();
    ASSERT_TRUE(Measure(1).MarkCopyFromSelection());
    CLnfWriter writer;
    Measure(1).Write(writer, true);
    EXPECT_EQ(PartialWriteMeasureIds(writer), (std::vector<ScoreId>{clef->GetId(), chord->GetId()}));
    const auto records = PartialWriteRecords(writer);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[1].id, clef->GetId());
    EXPECT_EQ(records[2].id, chord->GetId());
    for (const auto& record : records)
        EXPECT_NE(record.id, other->GetId());

    // A measure whose start clef lies in an earlier measure carries none.
    Measure(0).SelectMeasure();
    Measure(0).MarkCopyFromSelection();
    CLnfWriter first;
    Measure(0).Write(first, true);
    EXPECT_TRUE(PartialWriteMeasureIds(first).empty());
}

TEST_F(PartialWrites, TheKeySignatureFollowsTheMeasureMarks)
{
    Step([&] { Measure(0).SetKeySignature(transaction, 2, keySharps, false); });
    CKeySignatureChunk* key = Measure(0).GetKeySignature();
    ASSERT_NE(key, nullptr);
    Measure(0).SetCopyMark(true);
    EXPECT_TRUE(key->IsCopyMarked());
    Measure(0).SetCopyMark(false);
    EXPECT_FALSE(key->IsCopyMarked());

    Measure(0).SelectMeasure();
    EXPECT_TRUE(Measure(0).MarkCopyFromSelection());
    EXPECT_TRUE(key->IsCopyMarked());
    CLnfWriter writer;
    Measure(0).Write(writer, true);
    EXPECT_EQ(PartialWriteRecords(writer).back().tag, CKeySignatureChunk::kTag);

    // Selected on its own, the key signature marks its measure.
    Measure(0).DeselectMeasure();
    key->Select();
    EXPECT_TRUE(Measure(0).MarkCopyFromSelection());
}

} // namespace
} // namespace jx
