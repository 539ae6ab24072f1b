/*
 * Loads small old-format scores and checks the structure the loader builds from them: systems,
 * barlines, positions, clefs, styles, staves, lyrics and page images. The tests start from
 * OldTwoMeasureRow(), change or insert items by index, wrap the row with OldRowFile() and load the
 * written bytes through LoadedOldScore. Barlines cut a row into systems, and an item's x becomes a
 * position within its measure on a scale of 32768. Expected widths and positions therefore follow
 * directly from the coordinates in the row.
 */
#include "OldFormat/LoadedOldScore.h"
#include "OldFormat/OldScoreWriter.h"
#include "Support/ScoreDump.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

OldItemDesc OldEvent(int x)
{
    return OldItem("vrte", x, 0, x + 40, 400);
}

// The tests pass flags 8 for the stems of chords and 0 for a rest, where a code of 12 becomes a
// count of measures.
OldItemDesc OldStem(int code, int flags, int top = 100, int bottom = 300)
{
    OldItemDesc stem = OldItem("stem", 0, top, 20, bottom);
    stem.durationCode = code;
    stem.stemFlags = flags;
    return stem;
}

// Widths of systems are measured to the left edge x; the thickness of 4 does not enter into them.
OldItemDesc OldBarline(int x)
{
    return OldItem("barl", x, 0, x + 4, 400);
}

// One part, one staff, one page and block with one row of the items (the
// section 1000 wide, a staff space of 100).
OldFileDesc OldRowFile(int version, std::vector<OldItemDesc> items, OldBytes pool = {})
{
    OldFileDesc desc;
    desc.version = version;
    desc.styles = {{"First", 12}, {"Second", 10}, {"Third", 9}};
    desc.voices = {{"Piano", 1}};
    OldPartDesc part;
    OldRowDesc row;
    row.distance = 800;
    row.section.items = std::move(items);
    row.section.pool = std::move(pool);
    part.pages.push_back({"", 0, {{row}}});
    desc.parts.push_back(part);
    return desc;
}

// sbeg, clef, notes, barl, items, barl, send.
std::vector<OldItemDesc> OldTwoMeasureRow()
{
    // Indexes the tests rely on: 1 is the clef, 2 the first event, 5 the first barline, 6 the
    // second event and 8 the last barline. Inserting at 5 thus adds to the first measure and
    // inserting at 6 opens the second.
    OldItemDesc note = OldItem("not~");
    note.notePosition = 130;
    return {OldItem("sbeg"), OldItem("clef", 10, 0, 100, 400), OldEvent(200), OldStem(4, 8), note,
            OldBarline(500), OldEvent(600), OldStem(4, 8), OldBarline(900), OldItem("send")};
}

TEST(OldScoreLoad, VersionsLoadWithTheirOwnLayout)
{
    for (int version : {265, 275, 297, 298}) {
        SCOPED_TRACE(version);
        OldFileDesc desc = OldRowFile(version, OldTwoMeasureRow());
        desc.parts[0].staves[0].name = "Violin";
        LoadedOldScore loaded(WriteOldScoreFile(desc));
        ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
        EXPECT_EQ(loaded.score.GetTitle(), CString("Title"));
        EXPECT_EQ(loaded.score.GetComposer(), CString("Composer"));
        EXPECT_EQ(loaded.score.GetVoiceTable().GetCount(), 1);
        EXPECT_EQ(loaded.score.GetPart(0)->GetName(), CString("Part"));
        EXPECT_EQ(loaded.Manager().GetStaff(0)->GetName(), CString("Violin"));
        EXPECT_EQ(loaded.Manager().GetSystemCount(), 2u);
    }
}

TEST(OldScoreLoad, TextStylesBefore298LeaveRoomForTheNewDefaults)
{
    OldFileDesc desc = OldRowFile(297, OldTwoMeasureRow());
    // Versions before 298 lose their first two styles to the defaults and gain three blank ones. A
    // and B give way, C moves from 2 to 5 and D from 3 to 6, which makes 4 + 3 = 7 entries.
    desc.styles = {{"A", 12}, {"B", 10}, {"C", 9}, {"D", 8}};
    LoadedOldScore old(WriteOldScoreFile(desc));
    ASSERT_TRUE(old.ok);
    CETextStyleMgr& styles = old.score.GetTextStyles();
    ASSERT_EQ(styles.GetSize(), 7);
    EXPECT_EQ(ETextStyleName(styles.GetAt(0)), CString("Default"));
    EXPECT_EQ(ETextStyleName(styles.GetAt(1)), CString("Lyric"));
    for (int empty : {2, 3, 4})
        EXPECT_EQ(ETextStyleName(styles.GetAt(empty)), CString(""));
    EXPECT_EQ(ETextStyleName(styles.GetAt(5)), CString("C"));
    EXPECT_EQ(ETextStyleName(styles.GetAt(6)), CString("D"));
    // The stored size of 8 is held as a negative height.
    EXPECT_EQ(styles.GetAt(6).height, -8);
    EXPECT_EQ(ETextStyleFaceName(styles.GetAt(6)), CString("Old Face"));

    // The same four styles in a 298 file keep their number and their places.
    desc.version = 298;
    LoadedOldScore current(WriteOldScoreFile(desc));
    ASSERT_TRUE(current.ok);
    ASSERT_EQ(current.score.GetTextStyles().GetSize(), 4);
    EXPECT_EQ(ETextStyleName(current.score.GetTextStyles().GetAt(2)), CString("C"));
}

TEST(OldScoreLoad, FirstRowMakesOneSystemPerBarlineAndNoneAfterTheLast)
{
    LoadedOldScore loaded(WriteOldScoreFile(OldRowFile(298, OldTwoMeasureRow())));
    ASSERT_TRUE(loaded.ok);
    CSystemManager& manager = loaded.Manager();
    ASSERT_EQ(manager.GetSystemCount(), 2u);
    // The first system runs from 0 to the barline at 500 and the second from 500 to 900. The
    // remaining 100 of the section, which hold no items, make no third system.
    EXPECT_EQ(manager.GetSystem(0)->GetWidth(), 500);
    EXPECT_EQ(manager.GetSystem(1)->GetWidth(), 400);
    // Neighbouring systems share one barline object, not two equal ones.
    EXPECT_EQ(manager.GetSystem(0)->GetEndBarline(), manager.GetSystem(1)->GetStartBarline());
    EXPECT_TRUE(loaded.Measure(0).IsShown());
    EXPECT_EQ(loaded.Measure(0).GetParam(0), 0);
    EXPECT_EQ(loaded.Measure(0).GetParam(1), 400);
    // The clef of the row start widens the header: the event at 200 lies
    // (200 - 100) / (500 - 100) into the measure.
    const auto events = loaded.Items(0, CVerticalEventChunk::kTag);
    ASSERT_EQ(events.size(), 1u);
    // A quarter of the way into the measure, on the scale of 32768, is 8192.
    EXPECT_EQ(events[0]->GetPosition(), 8192);
    // The second measure has no header to subtract: the event at 600 lies 100 past the barline in
    // a width of 400.
    EXPECT_EQ(loaded.Items(1, CVerticalEventChunk::kTag)[0]->GetPosition(), 32768 * 100 / 400);

    // Without a last barline the section's width closes the last system.
    std::vector<OldItemDesc> open = OldTwoMeasureRow();
    // Second from the end is the last barline, just before "send". Without it the system runs from
    // 500 to the section's width of 1000.
    open.erase(open.end() - 2);
    LoadedOldScore unclosed(WriteOldScoreFile(OldRowFile(298, open)));
    ASSERT_TRUE(unclosed.ok);
    ASSERT_EQ(unclosed.Manager().GetSystemCount(), 2u);
    EXPECT_EQ(unclosed.Manager().GetSystem(1)->GetWidth(), 500);
}

TEST(OldScoreLoad, ClefInsideTheMeasureLeavesTheHeaderAlone)
{
    std::vector<OldItemDesc> items = OldTwoMeasureRow();
    // With this kind the clef counts as an item of the measure and no longer as part of its
    // header. Positions are then taken from x 0 over the full 500: the event at 200 lands on 13107
    // and the clef at 10 on 655, fractions dropped.
    items[1].kind = 0x80;
    LoadedOldScore loaded(WriteOldScoreFile(OldRowFile(298, items)));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.Items(0, CVerticalEventChunk::kTag)[0]->GetPosition(), 32768 * 200 / 500);
    const auto clefs = loaded.Items(0, CClefChunk::kTag);
    ASSERT_EQ(clefs.size(), 1u);
    EXPECT_EQ(clefs[0]->GetPosition(), 32768 * 10 / 500);
}

TEST(OldScoreLoad, RepeatSignAndMultiMeasureRest)
{
    std::vector<OldItemDesc> items = OldTwoMeasureRow();
    OldItemDesc repeat = OldItem("repe", 650, 0, 750, 400);
    repeat.kind = 10;
    // Inserted first, because the two insertions below come earlier in the row and would shift
    // index 6.
    items.insert(items.begin() + 6, repeat);
    // A rest of code 12 before any event of the row sets nothing.
    items.insert(items.begin() + 1, OldStem(12, 0));
    // Index 4 already counts the rest added above, so this one falls between the first event and
    // its stem. Its code of 12 becomes the first system's count of measures.
    items.insert(items.begin() + 4, OldStem(12, 0));
    LoadedOldScore loaded(WriteOldScoreFile(OldRowFile(298, items)));
    ASSERT_TRUE(loaded.ok);
    EXPECT_FALSE(loaded.Measure(0).IsRepeatLast());
    EXPECT_TRUE(loaded.Measure(1).IsRepeatLast());
    // The repeat sign shows up as a property of the measure, which holds a single chunk although
    // the row has both a sign and an event there.
    EXPECT_EQ(loaded.Measure(1).GetChunkCount(), 1u);
    EXPECT_EQ(loaded.Manager().GetSystem(0)->GetMultiRestCount(), 12);
    EXPECT_EQ(loaded.Manager().GetSystem(1)->GetMultiRestCount(), 0);
}

TEST(OldScoreLoad, TupletNumberText)
{
    // A normal count of 2 leaves just the actual number, so 7 in 2 reads "7", while 7 in 4 is
    // written out as a ratio.
    const struct {
        int actual, normal;
        const char* text;
    } cases[] = {{7, 2, "7"}, {7, 4, "7:4"}, {3, 2, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<OldItemDesc> items = OldTwoMeasureRow();
        OldItemDesc tuplet = OldItem("tupl", 200, 0, 240, 400);
        tuplet.a = c.actual;
        tuplet.b = c.normal;
        items.insert(items.begin() + 5, tuplet);
        LoadedOldScore loaded(WriteOldScoreFile(OldRowFile(298, items)));
        ASSERT_TRUE(loaded.ok);
        // The tuplet is the only spanning item in the row, so it comes first in the staff's list.
        auto* data = dynamic_cast<CTupletChunkData*>(loaded.Manager().GetStaff(0)->GetLongChunkData().front());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetNumberText(), CString(c.text));
    }
}

TEST(OldScoreLoad, LyricSyllablesBecomeLyricLines)
{
    OldBytes pool;
    // The first syllable has code 0 and becomes text followed by a space. The second has code 12
    // and no text, and becomes a line that shows the hyphen itself.
    const int handle = AppendOldLyric(pool, {{0, "la"}, {12, ""}});
    std::vector<OldItemDesc> items = OldTwoMeasureRow();
    // The offset counts back from the pool's end, and index 2 is the event at 200. The pool has to
    // be complete at this point.
    items[2].textOffset = static_cast<int>(pool.size()) - handle;
    LoadedOldScore loaded(WriteOldScoreFile(OldRowFile(298, items, pool)));
    ASSERT_TRUE(loaded.ok);
    auto* event = static_cast<CVerticalEventChunk*>(loaded.Items(0, CVerticalEventChunk::kTag)[0]);
    ASSERT_EQ(event->GetLyricLineCount(), 2u);
    EXPECT_EQ(event->GetLyric(0).m_strText, CString("la"));
    EXPECT_EQ(event->GetLyric(0).m_nSeparator, ' ');
    EXPECT_EQ(event->GetLyric(1).m_strText, CString("-"));
    EXPECT_EQ(event->GetLyric(1).m_nSeparator, '-');
}

TEST(OldScoreLoad, StaffNamesAndVoiceTableIndex)
{
    OldFileDesc desc = OldRowFile(298, OldTwoMeasureRow());
    // The added staff refers to the file's voice table, whose one entry is "Piano", and so takes
    // its name from there. The first staff has no such link and gets the name "Staff".
    desc.parts[0].staves.push_back(OldStaffDesc{{5, 6, 7, 8}, 1, 0, "Ignored", "Ig"});
    LoadedOldScore loaded(WriteOldScoreFile(desc));
    ASSERT_TRUE(loaded.ok);
    CStaff& named = *loaded.Manager().GetStaff(0);
    CStaff& indexed = *loaded.Manager().GetStaff(1);
    EXPECT_EQ(named.GetVoiceTableIndex(), -1);
    EXPECT_EQ(named.GetName(), CString("Staff"));
    EXPECT_EQ(indexed.GetVoiceTableIndex(), 0);
    // The name comes from the voice table, not from the staff's record.
    EXPECT_EQ(indexed.GetName(), CString("Piano"));
    // Voice 2 takes the third of the four numbers 5, 6, 7, 8 in the staff's record.
    EXPECT_EQ(indexed.VoiceInstrument(2).m_nProgram, 7);
    // No row names the second staff: its measures stay hidden.
    EXPECT_FALSE(loaded.Manager().GetSystem(0)->GetMeasure(1)->IsShown());
}

TEST(OldScoreLoad, PageImageNeedsAFolderInItsPath)
{
    for (const auto& [path, linked] : {std::pair<std::string, bool>{"scan.tif", false}, {"scans/page.tif", true}}) {
        SCOPED_TRACE(path);
        OldFileDesc desc = OldRowFile(298, OldTwoMeasureRow());
        desc.parts[0].pages[0].imagePath = path;
        LoadedOldScore loaded(WriteOldScoreFile(desc));
        ASSERT_TRUE(loaded.ok);
        // A bare file name gives no image, but the page keeps its format either way.
        EXPECT_EQ(loaded.score.GetPart(0)->PageImages().GetAt(0) != nullptr, linked);
        EXPECT_EQ(loaded.score.GetPart(0)->PageFormats().GetPageFormatCount(), 1u);
    }
}

TEST(OldScoreLoad, BlocksAndPagesContinueTheSystemsOfThePart)
{
    OldFileDesc desc = OldRowFile(298, OldTwoMeasureRow());
    OldPartDesc& part = desc.parts[0];
    part.pages[0].blocks.push_back(part.pages[0].blocks[0]);
    // Copied after the second block was added, so both pages have two blocks. That makes 2 pages
    // with 2 rows of 2 measures, or 8 systems.
    part.pages.push_back(part.pages[0]);
    LoadedOldScore loaded(WriteOldScoreFile(desc));
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    CSystemManager& manager = loaded.Manager();
    ASSERT_EQ(manager.GetSystemCount(), 8u);
    // The shared barline also joins systems across the borders of blocks and pages, so the part is
    // one unbroken chain.
    for (std::size_t k = 1; k < 8; ++k)
        EXPECT_EQ(manager.GetSystem(k)->GetStartBarline(), manager.GetSystem(k - 1)->GetEndBarline()) << k;
    EXPECT_EQ(loaded.score.GetPart(0)->PageFormats().GetPageFormatCount(), 2u);
}

TEST(OldScoreLoad, ClefsThatChangeNothingAreRemoved)
{
    std::vector<OldItemDesc> items = OldTwoMeasureRow();
    // The same clef again at the start of the second measure, then another.
    items.insert(items.begin() + 6, OldItem("clef", 510, 0, 560, 400));
    LoadedOldScore same(WriteOldScoreFile(OldRowFile(298, items)));
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(same.Items(0, CClefChunk::kTag).size(), 1u);
    EXPECT_TRUE(same.Items(1, CClefChunk::kTag).empty());

    // Index 6 is still the clef inserted above, as the row was passed by value. With another kind
    // it changes something and is kept.
    items[6].kind = 2;
    LoadedOldScore other(WriteOldScoreFile(OldRowFile(298, items)));
    ASSERT_TRUE(other.ok);
    EXPECT_EQ(other.Items(1, CClefChunk::kTag).size(), 1u);
}

TEST(OldScoreLoad, ConvertedScoreSavesAndReadsBackAlike)
{
    std::vector<OldItemDesc> items = OldTwoMeasureRow();
    OldItemDesc slur = OldItem("slur", 200, 50, 640, 150);
    slur.points[0][0] = 200;
    slur.points[3][0] = 640;
    // The slur goes in before the meter because the meter's lower index would shift this one. It
    // reaches from 200 to 640, so the saved score has a span that crosses a barline.
    items.insert(items.begin() + 5, slur);
    OldItemDesc meter = OldItem("tmsg", 100, 0, 140, 400);
    meter.a = 3;
    meter.b = 4;
    items.insert(items.begin() + 2, meter);
    LoadedOldScore loaded(WriteOldScoreFile(OldRowFile(298, items)));
    ASSERT_TRUE(loaded.ok) << static_cast<const char*>(loaded.message);
    loaded.ExpectSavesAndReadsBackAlike();
}

} // namespace
} // namespace jx::test
