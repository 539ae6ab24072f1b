// Score files damaged by hand, one record field at a time: each is refused
// with "File corrupted" before anything is linked, and the undamaged file
// loads.
#include "Support/SpanFixture.h"

#include "Items/CBarlineChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"

#include <cstring>
#include <optional>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A chunk of the file: where it starts and its tag.
struct DamageChunk {
    // Counted from the start of the file, and pointing at the tag.
    std::size_t at;
    std::string tag;
};

// Walks the chunks from behind the 6-byte file header. Each starts with a 4-byte tag, a 16-bit
// length with the high byte first, and a 4-byte id, so its record begins at offset 10. The length
// includes these ten bytes, which is why adding it leads straight to the next chunk.
std::vector<DamageChunk> DamageChunks(const Bytes& bytes)
{
    std::vector<DamageChunk> chunks;
    std::size_t at = 6;
    // Ten bytes must remain for the tag, length and id to be readable. A length of zero would
    // never move on, so it ends the walk.
    while (at + 10 <= bytes.size()) {
        chunks.push_back({at, std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4)});
        const std::size_t length = std::size_t(bytes[at + 4]) * 256 + bytes[at + 5];
        if (length == 0)
            break;
        at += length;
    }
    return chunks;
}

std::uint32_t DamageU32(const Bytes& bytes, std::size_t at)
{
    // The cast comes before the shift because a byte of 0x80 or more, shifted by 24 as a plain
    // int, would run into the sign bit.
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

void DamagePutU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    // Writes the highest byte first: 0x12345678 becomes 12 34 56 78. Four bytes are overwritten in
    // place, so no length or later offset changes.
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Builds one score holding every kind of record the cases damage, writes it to memory and indexes
// its chunks. While building, it notes the values that later serve to find a field in the bytes.
class DamagedScoreFile : public test::SpanFixture {
protected:
    DamagedScoreFile()
    {
        Step([this] {
            CNoteChunk* first = Note(1, 0x1000, 0);
            CNoteChunk* second = Note(1, 0x6000, 0);
            Note(1, 0x1000, 1);
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CTieChunkData::kTag, id, 0));
            auto* tie = dynamic_cast<CTieChunkData*>(Staff(0).FindLongChunkData(id));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, *first));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, *second));
            // Find later looks for these exact coordinates in the written file. An edit further
            // down that moved the tie would make that search fail; the same holds for the pitches
            // noted below.
            tieStart = tie->GetPoint(0);
            // Each staff has a key signature of its own from the first measure.
            Measure(0, 0).SetKeySignature(transaction, 2, keySharps, false);
            // Both signatures have the same content, so pointing one staff's measure at the
            // other's is wrong only in whose signature it is.
            Measure(0, 1).SetKeySignature(transaction, 2, keySharps, false);
            // Two beamed eighths under a tuplet, a dynamic and a pedal line.
            CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff(0));
            for (const std::int32_t position : {0x2000, 0x4000}) {
                CStemChunk* chord = Chord(2, position);
                CNoteChunk::Insert(transaction, *chord, kNoteAnchorOwn + 0x8006);
                beam->AddMember(&transaction, *chord);
            }
            beamPitches = {beam->GetStartPitch(), beam->GetEndPitch()};
            // The range reaches one unit beyond the first and the last chord, so that both lie
            // inside it.
            CTupletChunkData* tuplet =
                CTupletChunkData::Create(&transaction, Measure(2), 0x2000 - 1, Measure(2), 0x4000 + 1);
            tuplet->SetRatioEx(transaction, 3, 2, CString("3"));
            tupletPitches = {tuplet->GetBracketPitch(0), tuplet->GetBracketPitch(1)};
            CDynaSymbolChunk::Insert(transaction, Measure(3), 5, 0x2000);
            CLongPedalChunkData* pedal =
                CreatePedalLine(transaction, CLongPedalChunkData::kKindPlain, Measure(4), 0x1000, Measure(4), 0x6000);
            pedalPitches = {pedal->GetBasePitch(), pedal->GetParam0()};
            Staff(0).UpdateLongChunks();
        });
        auto jump = std::make_unique<CJumpChunk>(document.NextObjectId(), jumpDaCapo);
        jump->SetOffsetX(-30);
        // Read before the jump is moved into the barline, as the local pointer is empty
        // afterwards.
        jumpPlace = {-30, jump->GetPitch()};
        Manager().GetSystem(1)->GetEndBarline()->AddJump(std::move(jump));
        // Two distinct numbers that end up side by side in the part's record, where Find can
        // recognise them.
        Part().SetParam(partParamTitleOffset, 1234);
        Part().SetParam(partParamComposerOffset, 5678);
        CLnfWriter writer;
        score.Write(writer, false);
        // The bytes are copied because the writer is gone when the constructor returns. The index
        // then fits every later copy of them, since damage keeps the size.
        bytes.assign(writer.GetData(), writer.GetData() + writer.GetLength());
        chunks = DamageChunks(bytes);
    }

    CStemChunk* Chord(std::size_t system, std::int32_t position, int staff = 0)
    {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(system, staff), position);
        return dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
    }
    CNoteChunk* Note(std::size_t system, std::int32_t position, int staff)
    {
        return CNoteChunk::Insert(transaction, *Chord(system, position, staff), kNoteAnchorOwn + 0x8004);
    }

public:
    // The start of the n-th chunk of the tag.
    std::size_t Chunk(const char* tag, int n = 0) const
    {
        // The count goes down only on chunks with the right tag, because the second test is
        // skipped for the others. With n = 1 the first match lowers it to 0 and the second is
        // returned.
        for (const DamageChunk& chunk : chunks)
            if (chunk.tag == tag && n-- == 0)
                return chunk.at;
        // This records a failure without stopping the test; the caller carries on with offset 0.
        ADD_FAILURE() << "no chunk " << tag;
        return 0;
    }
    ScoreId IdOf(std::size_t chunk) const { return DamageU32(bytes, chunk + 6); }
    // Where the two numbers stand one after the other in the chunk's record.
    std::size_t Find(std::size_t chunk, std::uint32_t first, std::uint32_t second) const
    {
        const std::size_t end = chunk + std::size_t(bytes[chunk + 4]) * 256 + bytes[chunk + 5];
        // Tries every byte offset behind the ten header bytes, since 16-bit fields can leave a
        // number unaligned. Asking for two neighbouring numbers makes a chance match less likely
        // than with one. The first match wins, and its offset is that of the first number; callers
        // add 4 to reach the second.
        for (std::size_t at = chunk + 10; at + 8 <= end; ++at)
            if (DamageU32(bytes, at) == first && DamageU32(bytes, at + 4) == second)
                return at;
        ADD_FAILURE() << "no such numbers in the record";
        return chunk;
    }

    // These members are public because the damage functions reach them through a DamagedScoreFile
    // reference, which protected access from the derived test class would not allow.
    Bytes bytes;
    ArcPoint tieStart;
    // Pairs of numbers that stand side by side in their records.
    std::pair<std::int32_t, std::int32_t> beamPitches, tupletPitches, pedalPitches, jumpPlace;
    std::vector<DamageChunk> chunks;
};

// Each case overwrites one field in a fresh copy of the bytes and loads it. The load must fail
// with the one message and leave a score without parts.
TEST_F(DamagedScoreFile, EachDamagedFieldIsRefusedAsCorrupted)
{
    // Offsets inside records: a measure names its key signature after its
    // system and staff, a system its time signature after its part and
    // barlines; the geometry follows.
    constexpr std::size_t kMeasureKey = 18, kMeasureAbove = 22, kMeasureSpacing = 30, kMeasureLines = 40;
    // Offsets count from the chunk's tag, header included: 10 bytes, then the ids of the part and
    // two barlines make 22, and the time signature's own id brings the rest count to 26.
    constexpr std::size_t kSystemMeter = 22, kSystemRestCount = 26;
    // The 10 header bytes and the measure id. A symbol's pitch is 4 further on, at 18.
    constexpr std::size_t kItemPosition = 14;
    struct Case {
        const char* what;
        std::function<void(DamagedScoreFile&, Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"key signature missing", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("meas") + kMeasureKey, 0x7FFFFFF0); }},
        {"key signature naming a measure", [](DamagedScoreFile& f, Bytes& b) {
             // The id written here does exist, so looking it up succeeds; what is wrong is the
             // type of the object it names.
             const std::size_t measure = f.Chunk("meas");
             DamagePutU32(b, measure + kMeasureKey, f.IdOf(measure));
         }},
        {"key signature of another staff", [](DamagedScoreFile& f, Bytes& b) {
             // The first two measures are the two staves' cells of system 0.
             DamagePutU32(b, f.Chunk("meas", 1) + kMeasureKey, DamageU32(b, f.Chunk("meas") + kMeasureKey));
         }},
        {"time signature missing", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("syst") + kSystemMeter, 0x7FFFFFF0); }},
        {"time signature naming a system", [](DamagedScoreFile& f, Bytes& b) {
             const std::size_t system = f.Chunk("syst", 1);
             DamagePutU32(b, system + kSystemMeter, f.IdOf(system));
         }},
        {"time signature naming a key signature", [](DamagedScoreFile& f, Bytes& b) {
             // Again an existing object, this time another kind of signature.
             DamagePutU32(b, f.Chunk("syst") + kSystemMeter, f.IdOf(f.Chunk("kysg")));
         }},
        {"system indent past any page", [](DamagedScoreFile& f, Bytes& b) {
             // After the measure ids, the width and the 16-bit line spacing.
             const std::size_t system = f.Chunk("syst");
             // The number of measure ids, a 16-bit value, comes right after the rest count. With 2
             // measures the indent lies at 32 + 8 + 4 + 2 = 46.
             const std::size_t count = std::size_t(b[system + 30]) * 256 + b[system + 31];
             DamagePutU32(b, system + 32 + 4 * count + 4 + 2, 0x65000000);
         }},
        {"multi-rest count below zero", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("syst") + kSystemRestCount, 0xFFFFFFFF); }},
        {"space above the staff past any page", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("meas") + kMeasureAbove, 0x7FFFFFF0); }},
        {"staff line spacing below zero", [](DamagedScoreFile& f, Bytes& b) { b[f.Chunk("meas") + kMeasureSpacing] = 0x80; }},
        {"staff of a thousand lines", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("meas") + kMeasureLines, 1000); }},
        {"note pitch outside the staff steps", [](DamagedScoreFile& f, Bytes& b) {
             // The pitch word follows the note's chord.
             const std::size_t note = f.Chunk("note");
             // Relies on the first note in the file belonging to the first chord and having been
             // made by Note, whose pitch differs from that of the beamed notes.
             const std::uint32_t chord = f.IdOf(f.Chunk("stem"));
             DamagePutU32(b, f.Find(note, chord, kNoteAnchorOwn + 0x8004) + 4, 0x7FFFFFF0);
         }},
        {"tie point far off the page", [](DamagedScoreFile& f, Bytes& b) {
             const std::size_t tie = f.Chunk("tie-");
             DamagePutU32(b, f.Find(tie, std::uint32_t(f.tieStart.x), std::uint32_t(f.tieStart.y)), 0x7FFFFFF0);
         }},
        // After its measure id an item holds its position; a symbol then its pitch.
        {"event position far past its measure", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("vert") + kItemPosition, 0x7FFFFFF0); }},
        {"event position far before its measure", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("vert") + kItemPosition, 0x80000010); }},
        {"symbol pitch beyond any staff", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("dyns") + kItemPosition + 4, 0x7FFFFF00); }},
        {"symbol pitch below any staff", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Chunk("dyns") + kItemPosition + 4, 0x80000100); }},
        {"beam end pitch beyond any staff", [](DamagedScoreFile& f, Bytes& b) {
             const auto [start, end] = f.beamPitches;
             // The added 4 passes over the start pitch, so only the end pitch is damaged.
             DamagePutU32(b, f.Find(f.Chunk("bea-"), std::uint32_t(start), std::uint32_t(end)) + 4, 0x80000000);
         }},
        {"tuplet bracket pitch beyond any staff", [](DamagedScoreFile& f, Bytes& b) {
             const auto [start, end] = f.tupletPitches;
             // Nothing is added here, so the first of the two pitches is hit.
             DamagePutU32(b, f.Find(f.Chunk("tup-"), std::uint32_t(start), std::uint32_t(end)), 0x7FFFFF00);
         }},
        {"pedal line height beyond any staff", [](DamagedScoreFile& f, Bytes& b) {
             const auto [base, height] = f.pedalPitches;
             DamagePutU32(b, f.Find(f.Chunk("ped-"), std::uint32_t(base), std::uint32_t(height)) + 4, 0x7FFFFF00);
         }},
        {"jump sign offset past any page", [](DamagedScoreFile& f, Bytes& b) {
             const auto [offset, pitch] = f.jumpPlace;
             DamagePutU32(b, f.Find(f.Chunk("repe"), std::uint32_t(offset), std::uint32_t(pitch)), 0x7FFFFFF0);
         }},
        {"title offset past any page", [](DamagedScoreFile& f, Bytes& b) { DamagePutU32(b, f.Find(f.Chunk("part"), 1234, 5678), 0x7FFFFFF0); }},
    };
    {
        // The untouched bytes must load first; otherwise a refusal below would prove nothing about
        // the damaged field. The known space above the staff then confirms that the fixed measure
        // offsets still fit the layout.
        test::LoadedScore whole(bytes, &table);
        ASSERT_TRUE(whole.ok) << whole.message;
        ASSERT_EQ(DamageU32(bytes, Chunk("meas") + kMeasureAbove), 2286u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = bytes;
        c.damage(*this, damaged);
        test::LoadedScore loaded(damaged, &table);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.message, "File corrupted");
        EXPECT_EQ(loaded.score.GetPartCount(), 0u);
    }
}

} // namespace
} // namespace jx
