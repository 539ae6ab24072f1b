/*
 * Converts one old-format row that holds many kinds of item and checks what becomes of them.
 * OldEveryKindFile() describes the file, WriteOldScoreFile() turns it into bytes and
 * LoadedOldScore loads them. The tests then look for plain items in the measure, for spanning
 * items in the staff's list and for barlines and the time signature on the system. Some tests and
 * the hidden flags address the row's items by index, so their order matters.
 */
#include "OldFormat/LoadedOldScore.h"
#include "OldFormat/OldScoreWriter.h"
#include "Support/ScoreDump.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBeamChunkData.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace jx::test {
namespace {

// Builds an item with a fixed vertical extent, since these tests vary only its horizontal place. A
// start record and its end or change record carry the same key, such as 2 for both "beam" and
// "bea~"; kind is a variant whose meaning depends on the tag.
OldItemDesc OldKindItem(const std::string& tag, int left, int right, int key = 0, int kind = 0)
{
    OldItemDesc item = OldItem(tag, left, 100, right, 300);
    item.key = key;
    item.kind = kind;
    return item;
}

// Two measures of one row holding an item of every kind that converts.
OldFileDesc OldEveryKindFile(int version)
{
    OldFileDesc desc;
    desc.version = version;
    desc.styles = {{"A", 10}, {"B", 9}, {"C", 8}};
    OldRowDesc row;
    OldBytes& pool = row.section.pool;
    const int textHandle = AppendOldText(pool, "dolce", 2);
    // The chord goes into slot 1, which is where the articulation test looks for it. The same stem
    // and note descriptions serve both measures.
    OldItemDesc stem = OldItem("stem", 0, 100, 20, 300);
    stem.durationCode = 4;
    stem.stemFlags = 8;
    stem.voiceSlot = 1;
    stem.articulationA = 0x80;
    OldItemDesc note = OldItem("not~");
    note.notePosition = 130;
    OldItemDesc key = OldKindItem("kysg", 60, 90);
    key.a = 2;
    key.accidental = 128;
    OldItemDesc meter = OldKindItem("tmsg", 90, 120);
    meter.a = 3;
    meter.b = 4;
    OldItemDesc tuplet = OldKindItem("tupl", 200, 240, 3);
    tuplet.a = 3;
    tuplet.b = 2;
    // The slur has no end record. Its outer points carry the ends, from x 200 in the first measure
    // to 640 in the second, past the barline at 500.
    OldItemDesc slur = OldKindItem("slur", 200, 640, 6);
    slur.voice = 5;
    slur.points[0][0] = 200;
    slur.points[3][0] = 640;
    OldItemDesc tieStart = OldKindItem("tieb", 220, 620, 1);
    tieStart.points[1][1] = 50;
    // One pedal record and one change record with the same key 5 come out as a single pedal span
    // of three steps.
    OldItemDesc pedal = OldKindItem("pedd", 150, 800, 5, 16);
    pedal.second = 3;
    OldItemDesc change = OldKindItem("ped^", 0, 0, 5, 16);
    change.left = 300;
    OldItemDesc tempo = OldKindItem("temk", 130, 160);
    tempo.a = 4;
    tempo.b = 96;
    OldItemDesc text = OldKindItem("text", 300, 400);
    // Text offsets count back from the end of the pool, so this must be worked out after the last
    // append; more text added later would shift it.
    text.textOffset = static_cast<int>(pool.size()) - textHandle;
    OldItemDesc arpeggio = OldKindItem("arpg", 190, 200, 4, 1);
    row.section.items = {OldItem("sbeg"), OldKindItem("clef", 10, 60), key, meter,
                         OldKindItem("vrte", 200, 240), stem, note, tieStart, OldKindItem("beam", 200, 640, 2),
                         tuplet, arpeggio, OldKindItem("dyns", 250, 280, 0, 3), OldKindItem("brth", 300, 310),
                         OldKindItem("fing", 320, 330, 0, 2), OldKindItem("pedl", 340, 350, 0, 1),
                         OldKindItem("temp", 360, 370, 0, 2), tempo, OldKindItem("guch", 380, 420), text,
                         OldKindItem("cres", 200, 450, 7, 1), OldKindItem("dyna", 200, 450, 8, 2),
                         OldKindItem("acct", 200, 450, 9, 4), OldKindItem("ritt", 200, 450, 10),
                         OldKindItem("all8", 200, 450, 11, 4096), OldKindItem("tril", 200, 450, 12, 2), slur,
                         pedal, change, OldKindItem("barl", 500, 504), OldKindItem("vrte", 600, 640), stem, note,
                         OldKindItem("tie-", 600, 620, 1), OldKindItem("bea~", 600, 640, 2),
                         OldKindItem("tup~", 600, 640, 3), OldKindItem("barl", 900, 904), OldItem("send")};
    // Hidden items stay hidden.
    row.section.items[12].flags = 2;
    // Index 28 is the first barline and index 12 the "brth" item. Inserting anything before them
    // moves the flags to other items, and inserting before index 5 also breaks the articulation
    // test, which expects the first stem there.
    row.section.items[28].flags = 2;
    row.distance = 600;
    OldPartDesc part;
    part.pages.push_back({"", 0, {{row}}});
    desc.parts.push_back(part);
    return desc;
}

TEST(OldScoreItemKinds, EveryKindConvertsAndLinks)
{
    // The expectations change at two versions: hidden flags count from 285 and slur voices from
    // 291. The first two versions lie below both limits and 298 lies above them.
    for (int version : {274, 275, 298}) {
        SCOPED_TRACE(version);
        LoadedOldScore loaded(WriteOldScoreFile(OldEveryKindFile(version)));
        ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
        CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
        ASSERT_EQ(manager.GetSystemCount(), 2u);
        CMeasure& first = *manager.GetSystem(0)->GetMeasure(0);
        std::set<std::string> items;
        for (std::size_t i = 0; i < first.GetChunkCount(); ++i) {
            const std::uint32_t tag = first.GetChunk(i)->GetTag();
            // A tag packs four characters with the first in the highest byte; each cast to char
            // keeps just the lowest byte of the shifted value.
            items.insert(std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)});
        }
        // The set records presence, not number, so a kind converted twice would still count as 1.
        // The old "vrte" record appears here under the tag "vert".
        for (const char* tag : {"clef", "vert", "dyns", "brth", "fing", "pedl", "temp", "temk", "guch", "text"})
            EXPECT_EQ(items.count(tag), 1u) << tag;
        for (std::size_t i = 0; i < first.GetChunkCount(); ++i)
            EXPECT_EQ(first.GetChunk(i)->IsHidden(), version >= 285 && first.GetChunk(i)->GetTag() == MakeScoreTag("brth"));
        // The barline is reached through the system, not among the measure's chunks, so its hidden
        // flag needs a check of its own.
        EXPECT_EQ(manager.GetSystem(0)->GetEndBarline()->IsHidden(), version >= 285);
        ASSERT_NE(first.GetKeySignature(), nullptr);
        ASSERT_NE(manager.GetSystem(0)->GetTimeSignature(), nullptr);
        EXPECT_EQ(manager.GetSystem(0)->GetTimeSignature()->GetNumerator(), 3);

        // Keyed by tag, so a later span with the same tag would replace an earlier one. Looking up
        // an absent tag yields a null pointer, which the assertions below catch before it is used.
        std::map<std::string, CLongChunkData*> spans;
        for (CLongChunkData* data : manager.GetStaff(0)->GetLongChunkData()) {
            const std::uint32_t tag = data->GetTag();
            spans[std::string{char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)}] = data;
        }
        for (const char* tag : {"slu-", "tie-", "bea-", "tup-", "cre-", "dyn-", "acc-", "al8-", "tri-", "ped-"})
            EXPECT_EQ(spans.count(tag), 1u) << tag;
        auto* tie = dynamic_cast<CTieChunkData*>(spans["tie-"]);
        ASSERT_NE(tie, nullptr);
        // Both notes are set only if the "tieb" record in the first measure was joined with the
        // "tie-" record of key 1 in the second.
        EXPECT_NE(tie->GetStartNote(), nullptr);
        EXPECT_NE(tie->GetEndNote(), nullptr);
        auto* pedal = dynamic_cast<CLongPedalChunkData*>(spans["ped-"]);
        ASSERT_NE(pedal, nullptr);
        EXPECT_EQ(pedal->GetSteps().size(), 3u);
        ASSERT_NE(spans["slu-"], nullptr);
        // The file stores voice 5, which comes back as 1; older versions give -1, meaning no voice
        // was read.
        EXPECT_EQ(spans["slu-"]->GetVoice(), version >= 291 ? 1 : -1);
    }
}

TEST(OldScoreItemKinds, EveryKindSavesAndReadsBackAlike)
{
    LoadedOldScore loaded(WriteOldScoreFile(OldEveryKindFile(298)));
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    loaded.ExpectSavesAndReadsBackAlike();
}

TEST(OldScoreItemKinds, StemArticulationsAndFermata)
{
    // Each case sets the stem's byte a and five bytes b and names the articulation to read. Values
    // are signed bytes: 255 stands for -1 and 254 for -2. For index 0, 0x80 alone gives -1 and
    // 0xC0 gives 1; the pairs 0x08 and 0x0C, 0x02 and 0x03, 0x20 and 0x30 do the same for other
    // indexes.
    const struct {
        int a;
        std::uint8_t b[5];
        int index, expected;
    } cases[] = {
        {0x80, {}, 0, 255}, {0xC0, {}, 0, 1}, {0x08, {}, 1, 255}, {0x0C, {}, 1, 1}, {0x02, {}, 2, 255},
        {0x03, {}, 2, 1}, {0x20, {}, 4, 255}, {0x30, {}, 4, 1}, {0, {0x80}, 5, 255}, {0, {0xC0}, 5, 1},
        {0, {0, 0x80}, 6, 255}, {0, {0, 0, 0x80}, 3, 255}, {0, {0, 0, 0xC0}, 3, 1}, {0, {0, 0, 0, 0, 0x0D}, 7, 5},
        {0, {0, 0, 0, 0x80}, 8, 255}, {0, {0, 0, 0, 0x40}, 8, 254},
        // Index -1: the fermata.
        {0, {0, 0, 0, 3}, -1, 1}, {0, {0, 0, 0, 2}, -1, 255}, {0, {0, 0, 0, 1}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.index);
        OldFileDesc desc = OldEveryKindFile(298);
        OldItemDesc& stem = desc.parts[0].pages[0].blocks[0][0].section.items[5];
        // Guards the fixed index: if the row's order changes, the test stops here instead of
        // altering some other item.
        ASSERT_EQ(stem.tag, "stem");
        // Replaces the 0x80 that the base row sets, so that just the bits of this case are
        // present.
        stem.articulationA = c.a;
        std::copy(std::begin(c.b), std::end(c.b), stem.articulationB);
        LoadedOldScore loaded(WriteOldScoreFile(desc));
        ASSERT_TRUE(loaded.ok);
        CMeasure& first = *loaded.score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
        CStemChunk* chord = nullptr;
        for (std::size_t i = 0; i < first.GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(first.GetChunk(i)))
                chord = dynamic_cast<CStemChunk*>(event->GetVoice(1));
        ASSERT_NE(chord, nullptr);
        // Fermatas share the fourth b byte with articulation 8 but are read through their own
        // getter, hence the special index.
        const int value = c.index < 0 ? chord->GetFermata() : chord->GetArticulations().Get(c.index);
        EXPECT_EQ(value, static_cast<std::int8_t>(c.expected));
    }
}

} // namespace
} // namespace jx::test
