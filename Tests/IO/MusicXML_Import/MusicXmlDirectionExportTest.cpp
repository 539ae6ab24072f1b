/*
 * Builds small scores whose measures hold dynamics, wedges, octave lines, tempo marks and texts,
 * exports them to MusicXML and compares the directions that come out. A test puts items into a
 * measure, mostly inside a Step, may then set raw values on them directly, and calls Directions or
 * DirectionElements, which run a new export and reduce the found elements to strings. The cases of
 * a table share one score, so a case removes or replaces its item before the next begins. The
 * last, larger test puts many kinds of item into one score and looks for their element names in
 * the loaded tree.
 */
#include "MusicXmlItemFixture.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CGlissChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CPedalChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace jx {
namespace {

using test::ExportAll;
using test::ExportAttr;
using test::ExportText;
using test::ItemExportShape;

// Position words: two steps below the bottom line, and well above the staff.
constexpr std::int32_t kDirectionBelow = 0x087FFE00;
// Both words count from 0x08800000, the bottom line, with 0x100 to a staff step: 0x200 less is two
// steps below it, and 0x1000 more is sixteen steps, or eight staff spaces, above it.
constexpr std::int32_t kDirectionAbove = 0x08801000;

// Adds to the item fixture two readers that export the score and give back strings. A shape holds
// an element's name, its attributes in square brackets, its children in braces and its text after
// a colon, so one string comparison covers the whole element, and an extra or lost child fails the
// test.
class MusicXmlDirectionExportTest : public test::MusicXmlItemExportTest {
protected:
    // The shapes of the exported directions, in order.
    std::vector<std::string> Directions()
    {
        // The strings outlive the tree: Export loads the fixture's one tree anew, so element
        // pointers from an earlier call must not be used after a later one.
        std::vector<std::string> shapes;
        for (const CJXXmlElement* direction : ExportAll(Export(), "direction"))
            shapes.push_back(ItemExportShape(direction));
        return shapes;
    }
    // The shapes of the exported elements of the name inside directions.
    std::vector<std::string> DirectionElements(const char* name)
    {
        // The search runs over the whole tree and not just below directions, so a sound that
        // stands directly in a measure is found as well.
        std::vector<std::string> shapes;
        for (const CJXXmlElement* element : ExportAll(Export(), name))
            shapes.push_back(ItemExportShape(element));
        return shapes;
    }
};

// The sound is the volume as a percentage of 90, the volume of the f case, with the fraction cut
// off: 60 gives 66.7 and so 66, 85 gives 94.4 and so 94, and 127 gives 141.1 and so 141.
TEST_F(MusicXmlDirectionExportTest, DynamicsSoundTheirVelocityAgainstThatOfForte)
{
    struct Case {
        int kind;
        int volume;
        std::int32_t place;
        const char* shape;
    };
    const Case cases[] = {
        {5, 60, kDirectionBelow,
         "direction[placement=below]{direction-type{dynamics{p}} staff:1 sound[dynamics=66]}"},
        {8, 90, kDirectionAbove,
         "direction[placement=above]{direction-type{dynamics{f}} staff:1 sound[dynamics=100]}"},
        // A mark shown only by its text has no letters to write.
        {0, 85, kDirectionBelow,
         "direction[placement=below]{direction-type{dynamics} staff:1 sound[dynamics=94]}"},
        {15, 127, kDirectionBelow,
         "direction[placement=below]{direction-type{dynamics{fp}} staff:1 sound[dynamics=141]}"},
    };
    for (const Case& c : cases) {
        CDynaSymbolChunk* mark = nullptr;
        // The insertion goes through the transaction; the place and the volume are then set on the
        // mark itself, outside any step.
        Step([&] { mark = CDynaSymbolChunk::Insert(transaction, Measure(0), c.kind, 0x1000); });
        mark->SetPitchRaw(c.place);
        mark->SetVolume(c.volume);
        // The vector of one shape also demands that no second direction is written.
        EXPECT_EQ(Directions(), std::vector<std::string>{c.shape}) << c.kind;
        // Without the deletion the next case would export two directions.
        Step([&] { mark->Delete(transaction, nullptr); });
    }
}

// The accent belongs to the chord, yet it is written as a dynamics direction of its own, with
// letters that depend on the accent kind and the same sound for both kinds.
TEST_F(MusicXmlDirectionExportTest, AForteAccentInAOneStaffPartPrecedesItsChordWithoutStaff)
{
    struct Case {
        int accentKind;
        const char* shape;
    };
    const Case cases[] = {
        {2, "direction[placement=below]{direction-type{dynamics{sfz}} sound[dynamics=122]}"},
        {1, "direction[placement=below]{direction-type{dynamics{sf}} sound[dynamics=122]}"},
    };
    CStemChunk& chord = Chord(Measure(0), 0x1000, 2, {4});
    for (const Case& c : cases) {
        CStemArticulations marks;
        marks.Set(articulationAccentKind, c.accentKind);
        // The chord is kept and its articulations are set anew for each case, so nothing has to be
        // deleted in between.
        Step([&] { chord.SetArticulations(marks); });
        const CJXXmlElement* measure = Measures(Export()).front();
        std::string order;
        // Walking the measure's direct children keeps their written order; children of other names
        // are passed over.
        for (const CJXXmlElement* child = measure->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetName() == "direction" || child->GetName() == "note")
                order += std::string(child->GetName()) + " ";
        // The string also fixes the counts: exactly one direction and one note.
        EXPECT_EQ(order, "direction note ");
        EXPECT_EQ(ItemExportShape(ExportAll(measure, "direction").front()), c.shape);
    }
}

// The outer wedge runs from 0x0800 to 0x7800 and the inner one from 0x2800 to 0x5800. Number 1 is
// still taken when the inner one starts, so it gets 2, and as it ends first, its stop comes before
// the stop of number 1.
TEST_F(MusicXmlDirectionExportTest, ADiminuendoInsideACrescendoTakesTheSecondNumber)
{
    Step([&] {
        CDynamicCommonChunkData::Insert(transaction, Measure(0), 0x0800, Measure(0), 0x7800, CHairpinTypes::Get(),
                                        CDynamicCommonChunkData::subtypeGrowing);
        CDynamicCommonChunkData::Insert(transaction, Measure(0), 0x2800, Measure(0), 0x5800, CHairpinTypes::Get(),
                                        CDynamicCommonChunkData::subtypeDiminishing);
    });
    const std::vector<std::string> expected = {"wedge[type=crescendo,number=1]", "wedge[type=diminuendo,number=2]",
                                               "wedge[type=stop,number=2]", "wedge[type=stop,number=1]"};
    EXPECT_EQ(DirectionElements("wedge"), expected);
}

// The type tells how the written notes are moved against the sounding ones: under an alta line
// they are written an octave lower, hence down, and under a bassa line an octave higher, hence up.
TEST_F(MusicXmlDirectionExportTest, OttavasShiftTheWrittenNotesAgainstTheirSound)
{
    struct Case {
        std::int32_t kind;
        const char* start;
    };
    const Case cases[] = {{CAll8ChunkData::kKindAlta, "octave-shift[type=down,number=1]"},
                          {CAll8ChunkData::kKindBassa, "octave-shift[type=up,number=1]"}};
    for (const Case& c : cases) {
        auto& ottava = Line<CAll8ChunkData>(CAll8ChunkData::kTag, Measure(0), 0x0800, Measure(0), 0x7800, c.kind);
        EXPECT_EQ(DirectionElements("octave-shift"),
                  (std::vector<std::string>{c.start, "octave-shift[type=stop,number=1]"}));
        // The line must be gone before the next case, which would otherwise find four elements
        // instead of two.
        Step([&] { ottava.Remove(transaction); });
    }
}

// The tempo is the beats per minute times the length of the beat in quarters: a dotted quarter at
// 60 gives 60 times 1.5, or 90, an eighth at 120 gives 60, and a half with two dots at 50 gives 50
// times 2 times 1.75, or 175.
TEST_F(MusicXmlDirectionExportTest, MetronomeMarksSoundTheirTempoInQuarters)
{
    struct Case {
        int unit;
        int dots;
        int perMinute;
        const char* shape;
    };
    const Case cases[] = {
        {4, 1, 60,
         "direction[placement=above]{direction-type{metronome{beat-unit:quarter beat-unit-dot per-minute:60}} "
         "staff:1 sound[tempo=90]}"},
        {5, 0, 120,
         "direction[placement=above]{direction-type{metronome{beat-unit:eighth per-minute:120}} staff:1 "
         "sound[tempo=60]}"},
        {3, 2, 50,
         "direction[placement=above]{direction-type{metronome{beat-unit:half beat-unit-dot beat-unit-dot "
         "per-minute:50}} staff:1 sound[tempo=175]}"},
        // A unit outside the table counts as a quarter and is written as one.
        {12, 0, 72,
         "direction[placement=above]{direction-type{metronome{beat-unit:quarter per-minute:72}} staff:1 "
         "sound[tempo=72]}"},
    };
    for (const Case& c : cases) {
        CTempoMarkChunk* mark = nullptr;
        Step([&] { mark = CTempoMarkChunk::Insert(transaction, Measure(0), 0x1000, transaction.NextId()); });
        // SetTempo takes the unit code, its dots, the beats per minute and whether the mark is
        // shown. A refusal ends the test here, before a shape is compared.
        ASSERT_TRUE(mark->SetTempo(c.unit, c.dots, c.perMinute, true));
        mark->SetPitchRaw(kDirectionAbove);
        EXPECT_EQ(Directions(), std::vector<std::string>{c.shape}) << c.unit;
        Step([&] { mark->Delete(transaction, nullptr); });
    }
}

// A mark that is not shown sets only the tempo: the measure's own sound
// says it, with no metronome mark to print.
TEST_F(MusicXmlDirectionExportTest, AMarkNotShownIsASoundOfItsTempo)
{
    CTempoMarkChunk* mark = nullptr;
    Step([&] { mark = CTempoMarkChunk::Insert(transaction, Measure(0), 0x1000, transaction.NextId()); });
    // Unit 4 with one dot is a dotted quarter, and false hides the mark.
    ASSERT_TRUE(mark->SetTempo(4, 1, 64, false));
    // No direction may appear, so the sound found next can only be one that stands outside a
    // direction.
    EXPECT_TRUE(Directions().empty());
    // 64 dotted quarters a minute are 64 times 1.5, or 96 quarters.
    EXPECT_EQ(DirectionElements("sound"), std::vector<std::string>{"sound[tempo=96]"});
}

// A kind brings its own words, as 5 brings Allegro and 9 brings a tempo, unless the symbol has a
// text of its own, as Grave here. Comparing the exact shape shows that no sound element follows
// the words.
TEST_F(MusicXmlDirectionExportTest, TempoWordsAreBoldWordsWithoutSound)
{
    struct Case {
        int kind;
        const char* text;   // own text, or null
        const char* shape;
    };
    const Case cases[] = {
        {5, nullptr, "direction[placement=above]{direction-type{words[font-weight=bold]:Allegro} staff:1}"},
        {9, nullptr, "direction[placement=above]{direction-type{words[font-weight=bold]:a tempo} staff:1}"},
        {2, "Grave", "direction[placement=above]{direction-type{words[font-weight=bold]:Grave} staff:1}"},
    };
    for (const Case& c : cases) {
        CTempoSymbolChunk* word = nullptr;
        Step([&] { word = CTempoSymbolChunk::Insert(transaction, Measure(0), c.kind, 0x1000); });
        word->SetPitchRaw(kDirectionAbove);
        // A null text leaves the symbol with the words of its kind.
        if (c.text)
            word->SetUncommonNameRaw(c.text);
        EXPECT_EQ(Directions(), std::vector<std::string>{c.shape}) << c.kind;
        Step([&] { word->Delete(transaction, nullptr); });
    }
}

TEST_F(MusicXmlDirectionExportTest, ATwoLineTextIsOneWordsElementWithItsLinesJoined)
{
    Step([&] {
        CTextChunk* text = CTextChunk::Insert(transaction, Measure(0), 0x1000);
        text->SetDataRaw(CTextData(CString("Dolce\ncantabile"), 0));
    });
    // The check reads the raw text of the file, because a loaded tree shows the resolved character
    // and not the reference. The line break has to be written as a reference, since an XML parser
    // turns a bare carriage return into a line feed.
    const std::string written = ExportedText();
    EXPECT_NE(written.find(">Dolce&#xd;cantabile</words>"), std::string::npos);
    EXPECT_EQ(ExportAll(Export(), "words").size(), 1u);
}

TEST_F(MusicXmlDirectionExportTest, TextPlacesItselfAgainstTheTimeCursorAndTakesItsStyle)
{
    // A half note leaves the cursor at the middle of the measure; the text
    // after it stands at the measure's start.
    Chord(Measure(0), 0, 3, {4});
    CTextChunk* text = nullptr;
    Step([&] {
        text = CTextChunk::Insert(transaction, Measure(0), 0);
        text->SetDataRaw(CTextData(CString("espr."), 0));
    });
    const CJXXmlElement* words = ExportAll(Export(), "words").front();
    const double width = System(0).GetWidth();
    // With a width of zero the next check would also hold for a text that was not moved at all.
    ASSERT_GT(width, 0.0);
    // 54 score units make one tenth. The cursor is half a measure past the text, so the offset is
    // minus half the width.
    EXPECT_NEAR(std::atof(ExportAttr(words, "relative-x").c_str()), -0.5 * width / 54.0, 1e-4);

    // The reference stays bound to style 0, so after the face name is emptied below, the height
    // still serves for the second comparison.
    const tagETextStyle& style = score.GetTextStyles().GetAt(0);
    EXPECT_EQ(ExportAttr(words, "font-family"), std::string(ETextStyleFaceName(style)));
    // The size is written as a positive number, whatever sign the height carries.
    EXPECT_EQ(ExportAttr(words, "font-size"), std::to_string(std::abs(style.height)));
    EXPECT_EQ(ExportAttr(words, "font-style"), style.italic ? "italic" : "normal");
    // A weight of 700 or more counts as bold.
    EXPECT_EQ(ExportAttr(words, "font-weight"), style.weight < 700 ? "normal" : "bold");
    // The text hangs at eight staff spaces above the bottom line: four
    // spaces above the top line.
    const double space = Measure(0).GetParam(measureParamLineSpacing);
    // MusicXML measures default-y from the top line of the staff, so of the eight spaces the four
    // inside the staff fall away.
    EXPECT_NEAR(std::atof(ExportAttr(words, "default-y").c_str()), 4.0 * space / 54.0, 1e-4);

    // A style without a face name names no font family (an empty one would
    // make the file invalid), and a style index out of range takes style 0.
    SetETextStyleFaceName(score.GetTextStyles().ElementAt(0), "");
    // Index 99 together with a nameless style 0 puts both fallbacks into one export.
    text->SetDataRaw(CTextData(CString("espr."), 99));
    // This export loads the tree again, so the earlier words pointer is not used from here on.
    const CJXXmlElement* fallback = ExportAll(Export(), "words").front();
    EXPECT_EQ(ExportAttr(fallback, "font-family"), "<none>");
    EXPECT_EQ(ExportAttr(fallback, "font-size"), std::to_string(std::abs(style.height)));
}

// A piano part of two staves and a tablature part, holding every kind of
// item that has a MusicXML notation or direction.
TEST_F(MusicXmlDirectionExportTest, AScoreWithEveryItemKindExportsValidly)
{
    // Two more staves make three: 0 and 1 are bracketed into the piano part, and 2 stays outside
    // the group and becomes the tablature part.
    AddStaff();
    AddStaff();
    Bracket(0, 1);
    Clef(0, 1, clefBass);
    Clef(0, 2, clefTablature);
    GrowTo(2);

    // Staff 1: spans, ornaments and marks over four eighths and a half note.
    auto chords = Chords(Measure(0), 4, 5);
    CStemChunk& half = Chord(Measure(1), 0x1000, 3, {2, 4});
    // The tie, like the slur below, reaches from the first measure into the second, so its two
    // ends are written in different measures.
    Join<CTieChunkData>(CTieChunkData::kTag, {chords[3]->GetFirstNote(), half.GetLastNote()});
    Join<CGlissChunkData>(CGlissChunkData::kTag, {chords[0]->GetFirstNote(), chords[1]->GetFirstNote()});
    Step([&] {
        CSlurChunkData::Create(transaction, Measure(0), 0x0800, Measure(1), 0x1800);
        CTupletChunkData::Create(&transaction, Measure(0), 0x0800, Measure(0), 0x5800);
        CArpeggioChunk::Insert(transaction, *half.GetVerticalEvent(), CArpeggioChunk::kKindArrowDown);
    });
    Line<CTrillChunkData>(CTrillChunkData::kTag, Measure(0), 0x0800, Measure(0), 0x3800);
    Line<CAll8ChunkData>(CAll8ChunkData::kTag, Measure(0), 0x0800, Measure(1), 0x7800, CAll8ChunkData::kKindAlta);
    CStemArticulations marks;
    // The list needs one pair type throughout, which is why the sharp is turned into an int.
    for (const auto& [byte, value] :
         {std::pair{articulationAccent, -1}, std::pair{articulationSoftAccent, 1}, std::pair{articulationStaccato, 1},
          std::pair{articulationTenuto, -1}, std::pair{articulationTurn, -1}, std::pair{articulationMordent, 1},
          std::pair{articulationInvertedMordent, -1}, std::pair{articulationTremolo, 3},
          std::pair{articulationBowing, -2}, std::pair{articulationAccentKind, 2},
          std::pair{articulationUpperOrnamentAccidental, int{kAccidentalSharp}}})
        marks.Set(byte, value);
    Step([&] {
        half.SetArticulations(marks);
        half.SetParamRaw(durationParamFermata, 1);
    });

    // Staff 2: a two-chord tremolo, a rest with a fermata, lines and marks.
    CStemChunk& low1 = Chord(Measure(0, 1), 0x1000, 3, {0});
    CStemChunk& low2 = Chord(Measure(0, 1), 0x5000, 3, {2});
    Step([&] {
        // The tremolo joins two chords that are already in place, so both half notes are inserted
        // before this step.
        CLongTremoloChunkData::CreateTremolo(transaction, low1, low2);
        Rest(Measure(1, 1), 0x1000, 2).SetParamRaw(durationParamFermata, -1);
        // The hairpin and the crescendo line after it share one insertion function and differ in
        // the table of types passed to it.
        CDynamicCommonChunkData::Insert(transaction, Measure(0, 1), 0x0800, Measure(0, 1), 0x7800,
                                        CHairpinTypes::Get(), CDynamicCommonChunkData::subtypeGrowing);
        CDynamicCommonChunkData::Insert(transaction, Measure(1, 1), 0x0800, Measure(1, 1), 0x7800,
                                        CCrescendoTypes::Get(), CDynamicCommonChunkData::subtypeDiminishing);
        CAccelerandoChunkData::Insert(transaction, Measure(1, 1), 0x0800, Measure(1, 1), 0x6800,
                                      CAccelerandoChunkData::kindRitenuto);
        CDynaSymbolChunk::Insert(transaction, Measure(0, 1), 5, 0x1000);
        CExpressionChunk::Insert(transaction, Measure(0, 1), 0x2000)->SetUncommonNameRaw("dolce");
        CRehearsalChunk::Insert(transaction, Measure(0, 0), 0)->SetDataRaw(CTextData(CString("A"), 0));
        CTextChunk::Insert(transaction, Measure(1, 0), 0x2000)->SetDataRaw(CTextData(CString("poco\na poco"), 0));
        // The pedal goes down in the first measure and up in the second, so the pair crosses a
        // barline.
        InsertPedalMark(transaction, Measure(0, 1), 0x1000, CPedalChunk::kKindDown);
        InsertPedalMark(transaction, Measure(1, 1), 0x7000, CPedalChunk::kKindUp);
        CTempoMarkChunk::Insert(transaction, Measure(0, 0), 0, transaction.NextId())->SetTempo(4, 1, 60, true);
        CTempoSymbolChunk::Insert(transaction, Measure(1, 0), 5, 0);
        CTempoRubatoChunk::Insert(transaction, Measure(1, 0), 0x4000, transaction.NextId(), 50);
    });

    // Staff 3: tablature notes with fret and string.
    Step([&] {
        // Insert returns a pointer of a more general type; the cast gives the tablature stem that
        // the notes are inserted into.
        auto* tab = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, Event(Measure(0, 2), 0x1000), 0, 2));
        // A failed ASSERT leaves just this lambda, so the step is still closed and the test goes
        // on to the later checks.
        ASSERT_NE(tab, nullptr);
        CTabulatureNoteChunk::Insert(transaction, *tab, 0)->SetNoteParam(tabNoteParamFret, 3);
        CTabulatureNoteChunk::Insert(transaction, *tab, 2)->SetNoteParam(tabNoteParamFret, 5);
    });

    // Both files pass the schema and the DTD (checked by the export).
    std::set<std::string> written;
    // A lambda cannot call itself by name, so it is handed to itself as the second argument.
    const auto collect = [&written](const CJXXmlElement* element, const auto& self) -> void {
        for (const CJXXmlElement* child = element->GetFirstChild(); child; child = child->GetNextSibling()) {
            written.insert(std::string(child->GetName()));
            self(child, self);
        }
    };
    collect(Export("every.xml"), collect);
    for (const char* name : {"tied", "slur", "tuplet", "glissando", "trill-mark", "wavy-line", "turn", "mordent",
                             "inverted-mordent", "tremolo", "up-bow", "accent", "strong-accent", "staccato",
                             "tenuto", "fermata", "arpeggiate", "accidental-mark", "octave-shift", "wedge",
                             "dynamics", "words", "rehearsal", "pedal", "metronome", "sound", "time-modification"})
        EXPECT_EQ(written.count(name), 1u) << name;
    // The tablature part has fret and string.
    const auto parts = ExportAll(tree.GetRoot(), "part");
    // The two staff groups become two part elements of one tree, in staff order, so the tablature
    // is the second.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(ExportAll(parts[1], "fret").size(), 2u);
    EXPECT_EQ(ExportAll(parts[1], "string").size(), 2u);
}

} // namespace
} // namespace jx
