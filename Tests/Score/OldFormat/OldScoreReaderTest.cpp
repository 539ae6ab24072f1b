/*
 * Tests the lower layers of old-format reading and how loading copes with damaged input. The first
 * tests feed byte pools to COldTextPool and single records to COldItem, then check the arithmetic
 * that rebuilds the control points of slurs and ties. The damage tests start from a small valid
 * description, spoil one thing or cut the bytes short, and expect the load to report failure. The
 * last one loads an odd but valid file and looks at the positions it produces.
 */
#include "OldFormat/OldScoreWriter.h"

#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CVerticalEventChunk.h"
#include "OldFormat/COldItem.h"
#include "OldFormat/COldTextPool.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(OldTextPool, StyleIndexOfOlderFilesSkipsTheNewDefaults)
{
    // In files before 298 a stored index from 2 on moves up by three, past the new entries, so 2
    // becomes 5. Indexes 0 and 1 stay, as do all of those tested in a 298 file.
    const struct {
        int version, stored, expected;
    } cases[] = {{297, 2, 5}, {297, 1, 1}, {297, 0, 0}, {298, 2, 2}, {298, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.stored);
        OldBytes bytes;
        // A first text ahead of the wanted one makes sure the offset really selects an entry.
        AppendOldText(bytes, "other", 0);
        const int handle = AppendOldText(bytes, "Allegro", c.stored);
        COldTextPool pool;
        pool.SetBytes(bytes);
        CString text;
        int style = -1;
        ASSERT_TRUE(pool.GetText(c.version, static_cast<int>(bytes.size()) - handle, text, style));
        EXPECT_EQ(text, CString("Allegro"));
        EXPECT_EQ(style, c.expected);
    }
}

TEST(OldTextPool, SyllablesWithSeparatorsAndConnectors)
{
    OldBytes bytes;
    // Code 0 gives a space, 12 and 14 a hyphen and 15 an underscore. A syllable without text takes
    // its connector as text, while "ra" keeps its own.
    const int handle = AppendOldLyric(bytes, {{0, "to"}, {12, ""}, {15, ""}, {14, "ra"}});
    COldTextPool pool;
    pool.SetBytes(bytes);
    std::vector<CString> texts;
    std::vector<char> connectors;
    ASSERT_TRUE(pool.GetSyllables(static_cast<int>(bytes.size()) - handle, texts, connectors));
    EXPECT_EQ(texts, (std::vector<CString>{"to", "-", "_", "ra"}));
    EXPECT_EQ(connectors, (std::vector<char>{' ', '-', '_', '-'}));
}

TEST(OldTextPool, OffsetsOutsideThePoolAreRefused)
{
    OldBytes bytes;
    const int handle = AppendOldText(bytes, "x", 0);
    COldTextPool pool;
    pool.SetBytes(bytes);
    CString text;
    int style = 0;
    std::vector<CString> texts;
    std::vector<char> connectors;
    // Offsets count back from the end: 0 leaves no bytes to read, the size plus one lies before
    // the start, and 1 and 2 leave too few bytes for an entry.
    for (int offset : {0, -1, static_cast<int>(bytes.size()) + 1, 2, 1}) {
        SCOPED_TRACE(offset);
        EXPECT_FALSE(pool.GetText(298, offset, text, style));
        EXPECT_FALSE(pool.GetSyllables(offset, texts, connectors));
    }
    // The refusals above come from the offsets alone: the same pool still answers a valid one.
    EXPECT_TRUE(pool.GetText(298, static_cast<int>(bytes.size()) - handle, text, style));
}

// An arc record of the tag at the version read back.
COldItem ReadOldArc(const char* tag, int version, int voice)
{
    // Writes a complete file with a single item and then reads back just that record, so the
    // item's layout is tested as the writer produces it for that version.
    OldFileDesc desc;
    desc.version = version;
    CLnfWriter raw;
    OldItemDesc item = OldItem(tag, 10, 20, 30, 40);
    item.voice = voice;
    OldSectionDesc section;
    section.items = {item};
    OldPageDesc page;
    OldRowDesc row;
    row.section = section;
    page.blocks = {{row}};
    OldPartDesc part;
    part.pages = {page};
    desc.parts = {part};
    const OldBytes bytes = WriteOldScoreFile(desc);
    // The item is the last record but for the pool: find its tag.
    const std::string text(bytes.begin(), bytes.end());
    // Searching from the back finds the record itself even if the same four characters occur
    // earlier in the file.
    const std::size_t at = text.rfind(tag);
    raw.WriteRaw(bytes.data() + at, static_cast<int>(bytes.size() - at));
    CScoreDocumentCore document;
    CLnfReader reader(raw, &document);
    // The copied bytes begin at the item and carry no file header, so the reader must be told the
    // version before it reads the record.
    reader.SetVersion(static_cast<std::uint16_t>(version));
    COldItem read;
    read.Read(reader, 9144);
    return read;
}

TEST(OldItemRecord, VoiceOfSlursAndTiesByVersion)
{
    // Slurs carry a voice from version 291 and ties from 294. The pairs on either side of each
    // limit show that an older record yields -1; the edges are checked as well, because a wrong
    // record length would shift them.
    const struct {
        const char* tag;
        int version, expected;
    } cases[] = {{"slur", 290, -1}, {"slur", 291, 2}, {"tieb", 293, -1}, {"tieb", 294, 2}, {"tie-", 299, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.version);
        const COldItem item = ReadOldArc(c.tag, c.version, 2);
        EXPECT_EQ(item.m_nVoice, c.expected);
        EXPECT_EQ(item.m_nLeft, 10);
        EXPECT_EQ(item.m_nBottom, 40);
    }
}

TEST(OldItemRecord, ArcControlPointsOfCoincidingEndsStayOnThem)
{
    const OldPoint end{100, 200};
    // Ends without any distance between them give no direction to bulge in, so the control points
    // must fall back on the ends.
    OldPoint first, second;
    ComputeOldArcControlPoints(end, end, true, first, second);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(second.y, 200);
    // A flat slur bulges away from the line between its ends.
    ComputeOldArcControlPoints({0, 0}, {1000, 0}, false, first, second);
    // The control points mirror each other: 65 in from the left end and 1000 - 65 = 935 from the
    // right, both 52 off the line.
    EXPECT_EQ(first.x, 65);
    EXPECT_EQ(first.y, -52);
    EXPECT_EQ(second.x, 935);
    EXPECT_EQ(second.y, -52);
}

TEST(OldItemRecord, ArcsBefore266RebuildTheirControlPointsFromTheEnds)
{
    // The ends are the last two points; an end on the item's top turns the
    // order round.
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop);
        COldItem item;
        // A top of 100 equals the height of both ends, while 50 lies away from them; this decides
        // both the order of the points and the side of the bulge.
        item.m_nTop = onTop ? 100 : 50;
        item.m_points[2] = {0, 100};
        item.m_points[3] = {1040, 100};
        RebuildOldArcPoints(item, false);
        // The control points lie 52 off the line at 100, giving 152 or 48, and 65 in from each
        // end, giving 65 and 1040 - 65 = 975. With the top at 100 the arc runs from the third
        // stored point to the fourth, otherwise the other way.
        const int bulge = onTop ? 152 : 48;
        const std::vector<std::pair<int, int>> expected = onTop
            ? std::vector<std::pair<int, int>>{{0, 100}, {65, bulge}, {975, bulge}, {1040, 100}}
            : std::vector<std::pair<int, int>>{{1040, 100}, {975, bulge}, {65, bulge}, {0, 100}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(item.m_points[static_cast<std::size_t>(i)].x, expected[static_cast<std::size_t>(i)].first) << i;
            EXPECT_EQ(item.m_points[static_cast<std::size_t>(i)].y, expected[static_cast<std::size_t>(i)].second) << i;
        }
    }
}

OldFileDesc OldDamageBase()
{
    // The damage cases address items by index: 1 is the event, 4 the text and the last one "send".
    // Keep this order when adding to the row.
    OldFileDesc desc;
    desc.version = 298;
    desc.styles = {{"A", 10}};
    OldPartDesc part;
    OldRowDesc row;
    OldItemDesc note = OldItem("not~");
    note.notePosition = 130;
    OldItemDesc stem = OldItem("stem", 0, 100, 20, 300);
    stem.durationCode = 4;
    stem.stemFlags = 8;
    OldItemDesc text = OldItem("text", 300, 0, 400, 50);
    const int handle = AppendOldText(row.section.pool, "Dolce", 1);
    text.textOffset = static_cast<int>(row.section.pool.size()) - handle;
    row.section.items = {OldItem("sbeg"), OldItem("vrte", 200, 0, 240, 400), stem, note, text,
                         OldItem("barl", 500, 0, 504, 400), OldItem("send")};
    part.pages.push_back({"", 0, {{row}}});
    desc.parts.push_back(part);
    return desc;
}

// Takes the path of a real load, from raw bytes through a reader to LoadFile(). The score ends
// with the call, so callers learn just the result and the message.
bool LoadOldBytes(const OldBytes& bytes, CString& message)
{
    CScoreDocumentCore document;
    CScore score;
    CLnfWriter raw;
    raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
    CLnfReader reader(raw, &document);
    return score.LoadFile(document, reader, &message) != FALSE;
}

TEST(OldScoreDamage, DamagedFilesFailAsCorrupted)
{
    // Each function spoils one aspect of a copy of the valid description, so a failure can be put
    // down to that change.
    const struct {
        const char* what;
        void (*damage)(OldFileDesc&);
    } cases[] = {
        {"text offset past the pool", [](OldFileDesc& s) { s.parts[0].pages[0].blocks[0][0].section.items[4].textOffset = 900; }},
        {"lyric offset past the pool", [](OldFileDesc& s) { s.parts[0].pages[0].blocks[0][0].section.items[1].textOffset = 900; }},
        {"staff row past the staves", [](OldFileDesc& s) { s.parts[0].pages[0].blocks[0][0].staff = 3; }},
        {"staff type past the table", [](OldFileDesc& s) { s.parts[0].pages[0].blocks[0][0].type = 1; }},
        {"staff types past the capacity", [](OldFileDesc& s) { s.staffTypes.assign(17, 400); }},
        {"staff of no height", [](OldFileDesc& s) { s.staffTypes = {0}; }},
        {"voice index past the table", [](OldFileDesc& s) { s.parts[0].staves[0].voiceIndex = 4; }},
        {"section without its end", [](OldFileDesc& s) { s.parts[0].pages[0].blocks[0][0].section.items.pop_back(); }},
        {"records up to a sum past the file", [](OldFileDesc& s) { s.parts[0].pages[0].blocks[0][0].section.total = 5000; }},
        {"more measures than any score holds", [](OldFileDesc& s) {
             // The row's own barline and 1000 more make 1001 systems; with 1100 staves that is
             // 1101100 measures. The barlines go in before "send" so that the section still ends
             // properly.
             s.parts[0].staves.assign(1100, OldStaffDesc{});
             auto& items = s.parts[0].pages[0].blocks[0][0].section.items;
             for (int k = 0; k < 1000; ++k)
                 items.insert(items.end() - 1, OldItem("barl", 510 + k, 0, 511 + k, 400));
         }},
        {"meter of no beats", [](OldFileDesc& s) {
             s.parts[0].pages[0].blocks[0][0].section.items.insert(
                 s.parts[0].pages[0].blocks[0][0].section.items.begin() + 1, OldItem("tmsg", 10, 0, 40, 400));
         }},
    };
    const OldFileDesc base = OldDamageBase();
    CString message;
    // The untouched description has to load, or the failures below would prove nothing about the
    // damage.
    ASSERT_TRUE(LoadOldBytes(WriteOldScoreFile(base), message)) << static_cast<const char*>(message);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OldFileDesc desc = base;
        c.damage(desc);
        // Clears the text of the previous case, which would otherwise satisfy the comparison even
        // if this load left the message alone.
        message.Empty();
        EXPECT_FALSE(LoadOldBytes(WriteOldScoreFile(desc), message));
        EXPECT_EQ(message, CString("File corrupted"));
    }
}

TEST(OldScoreDamage, EveryShortenedFileFailsCleanly)
{
    // Every length through the part's records, a sample before them.
    const OldBytes bytes = WriteOldScoreFile(OldDamageBase());
    // The last 400 bytes are cut one by one and the part before them in steps of 17. The file has
    // to be longer than 400 bytes, since the unsigned subtraction would wrap round and leave the
    // coarse step for all lengths.
    const std::size_t dense = bytes.size() - 400;
    // The full length is left out, because the complete file loads.
    for (std::size_t length = 6; length < bytes.size(); length += length < dense ? 17 : 1) {
        CString message;
        EXPECT_FALSE(LoadOldBytes(OldBytes(bytes.begin(), bytes.begin() + long(length)), message)) << length;
    }
}

TEST(OldScoreDamage, HeaderAsWideAsItsSystemPlacesItemsFirst)
{
    OldFileDesc desc = OldDamageBase();
    // A clef at the row start reaching past the barline.
    OldItemDesc clef = OldItem("clef", 10, 0, 700, 400);
    auto& items = desc.parts[0].pages[0].blocks[0][0].section.items;
    items.insert(items.begin() + 1, clef);
    // Loaded here and not through LoadOldBytes(), as the measure must be inspected afterwards.
    CScoreDocumentCore document;
    CScore score;
    const OldBytes bytes = WriteOldScoreFile(desc);
    CLnfWriter raw;
    raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
    CLnfReader reader(raw, &document);
    CString message;
    ASSERT_TRUE(score.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
    CMeasure& measure = *score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetMeasure(0);
    // The clef reaches to 700 but the system ends at 500, so the header leaves no width to divide
    // by. Every chunk then takes position 0, including the event at 200 and the text at 300.
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        EXPECT_EQ(measure.GetChunk(i)->GetPosition(), 0) << i;
}

} // namespace
} // namespace jx::test
