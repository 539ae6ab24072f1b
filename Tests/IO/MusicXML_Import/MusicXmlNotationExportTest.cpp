/*
 * Builds small measures of chords and rests, exports them as MusicXML and compares what the notes
 * hold in their "notations" element, from slurs, ties and tuplets to marks, arpeggios and
 * tablature positions. The score is edited first, mostly in steps of a transaction, and the export
 * then turns the finished score into a tree. NotationShapes reduces that tree to one string per
 * note, while SpanNumbers keeps just the type and number of one kind of span. An edit made after
 * an export shows up in the next export, not in the tree already read.
 */
#include "MusicXmlItemFixture.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CGlissChunkData.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"

namespace jx {
namespace {

using test::ExportAll;
using test::ExportAttr;
using test::ExportText;
using test::NotationShapes;

class MusicXmlNotationExportTest : public test::MusicXmlItemExportTest {
protected:
    // Both markers lie in measure 0. Chords stand at 0x1000, 0x3000, 0x5000 and 0x7000, so a
    // marker at 0x0800 is before the first chord and one at 0x3800 is after the second; the slur
    // runs from the first to the last chord between its markers.
    CSlurChunkData& Slur(std::int32_t begin, std::int32_t end)
    {
        CSlurChunkData* slur = nullptr;
        Step([&] { slur = CSlurChunkData::Create(transaction, Measure(0), begin, Measure(0), end); });
        return *slur;
    }
    // The elements of the name in each note, as "type:number" joined by
    // blanks, the notes joined by " | ".
    std::string SpanNumbers(const char* name)
    {
        std::string numbers;
        // The score is exported again at each call, so the text reflects the edits made up to that
        // moment.
        for (const CJXXmlElement* note : ExportAll(Export(), "note")) {
            if (!numbers.empty())
                numbers += " | ";
            std::string own;
            for (const CJXXmlElement* element : ExportAll(note, name))
                own += (own.empty() ? "" : " ") + ExportAttr(element, "type") + ":" + ExportAttr(element, "number");
            numbers += own;
        }
        return numbers;
    }
};

// The middle note ends one tie and begins another. Its stop has to come first, because that
// releases number 1 before the second start needs a number.
TEST_F(MusicXmlNotationExportTest, TiedChordsStopTheirTieBeforeStartingTheNext)
{
    const auto chords = Chords(Measure(0), 3, 4);
    auto& first = Join<CTieChunkData>(CTieChunkData::kTag, {chords[0]->GetFirstNote(), chords[1]->GetFirstNote()});
    Join<CTieChunkData>(CTieChunkData::kTag, {chords[1]->GetFirstNote(), chords[2]->GetFirstNote()});
    // The number the first tie gave back serves the second.
    EXPECT_EQ(SpanNumbers("tied"), "start:1 | stop:1 start:1 | stop:1");
    // SpanNumbers returns no more than type and number, so the orientation is read from the tree
    // of a second export.
    const auto tied = ExportAll(ExportAll(Export(), "note")[0], "tied");
    ASSERT_EQ(tied.size(), 1u);
    EXPECT_EQ(ExportAttr(tied[0], "orientation"), first.IsBelow() ? "under" : "over");
}

// The outer slur covers the chords from 0x1000 to 0x7000, the inner one those at 0x3000 and
// 0x5000. Number 1 is still taken when the inner slur opens, so it gets 2 and gives it back before
// the outer slur stops.
TEST_F(MusicXmlNotationExportTest, ANestedSlurTakesTheNextNumber)
{
    Chords(Measure(0), 4, 5);
    Slur(0x0800, 0x7800);
    Slur(0x2800, 0x5800);
    EXPECT_EQ(SpanNumbers("slur"), "start:1 | start:2 | stop:2 | stop:1");
}

// MusicXML numbers overlapping slurs from 1 to 6, so a seventh has no number left. Its stop must
// be dropped along with its start, or the file would hold a stop that belongs to no start.
TEST_F(MusicXmlNotationExportTest, TheSeventhSlurOpenAtOnceIsWrittenNeitherAtItsStartNorAtItsEnd)
{
    Chords(Measure(0), 3, 5);
    for (int i = 0; i < 7; ++i)
        Slur(0x0800, 0x3800);
    // The third chord, at 0x5000, lies past the slurs' end at 0x3800 and adds just the separator,
    // hence the blank at the end of the expected text.
    EXPECT_EQ(SpanNumbers("slur"),
              "start:1 start:2 start:3 start:4 start:5 start:6 | stop:1 stop:2 stop:3 stop:4 stop:5 stop:6 | ");
}

// A chord of three heads is exported as three notes. The staccato is repeated at all three, while
// the slur must appear once, at the first head, to keep its starts and stops paired.
TEST_F(MusicXmlNotationExportTest, MarksGoToEveryHeadAndSpansOnlyToTheFirst)
{
    CStemChunk& chord = Chord(Measure(0), 0x1000, 4, {0, 2, 4});
    Chord(Measure(0), 0x3000, 4, {4});
    // The marks are changed in a copy and set back as a whole, which leaves the chord's other
    // marks as they were.
    CStemArticulations marks = chord.GetArticulations();
    marks.Set(articulationStaccato, 1);
    Step([&] { chord.SetArticulations(marks); });
    Slur(0x0800, 0x3800);
    const auto shapes = NotationShapes(Export());
    const std::vector<std::string> expected = {
        "notations{slur[type=start,number=1] articulations{staccato[placement=below]}}",
        "notations{articulations{staccato[placement=below]}}",
        "notations{articulations{staccato[placement=below]}}",
        "notations{slur[type=stop,number=1]}",
    };
    EXPECT_EQ(shapes, expected);
}

// With 60 divisions to the quarter an eighth lasts 30, and two thirds of that is 20, a whole
// number as the duration requires.
TEST_F(MusicXmlNotationExportTest, ATripletOfEighthsReportsItsShownTypeAtSixtyDivisions)
{
    Chords(Measure(0), 3, 5);
    Step([&] { CTupletChunkData::Create(&transaction, Measure(0), 0x0800, Measure(0), 0x5800); });
    const CJXXmlElement* root = Export();
    EXPECT_EQ(ExportText(root, "divisions"), "60");
    const auto notes = ExportAll(root, "note");
    ASSERT_EQ(notes.size(), 3u);
    for (const CJXXmlElement* note : notes) {
        EXPECT_EQ(ExportText(note, "duration"), "20");
        EXPECT_EQ(ExportText(note, "actual-notes") + "/" + ExportText(note, "normal-notes"), "3/2");
    }
    const std::vector<std::string> expected = {
        "notations{tuplet[type=start,number=1]{tuplet-actual{tuplet-number:3 tuplet-type:eighth} "
        "tuplet-normal{tuplet-number:2 tuplet-type:eighth}}}",
        // A member inside the tuplet has notations, with nothing to say.
        "notations",
        "notations{tuplet[type=stop,number=1]}",
    };
    EXPECT_EQ(NotationShapes(root), expected);
}

// The first trill spans the chords at 0x1000, 0x3000 and 0x5000, which gives the wavy line a
// start, a continue and a stop. The second holds just the chord at 0x7000, so it has a trill mark
// and no line. The accidental stays with the first chord of its trill.
TEST_F(MusicXmlNotationExportTest, TrillsMarkTheirFirstChordAndCarryAWavyLineAcrossTheOthers)
{
    Chords(Measure(0), 4, 5);
    auto& trill = Line<CTrillChunkData>(CTrillChunkData::kTag, Measure(0), 0x0800, Measure(0), 0x5800);
    Step([&] { trill.SetAccidentalRaw(kAccidentalSharp); });
    Line<CTrillChunkData>(CTrillChunkData::kTag, Measure(0), 0x6800, Measure(0), 0x7800);
    const std::vector<std::string> expected = {
        "notations{ornaments{trill-mark accidental-mark[placement=above]:sharp wavy-line[type=start,number=1]}}",
        "notations{ornaments{wavy-line[type=continue,number=1]}}",
        "notations{ornaments{wavy-line[type=stop,number=1]}}",
        "notations{ornaments{trill-mark}}",
    };
    EXPECT_EQ(NotationShapes(Export()), expected);
}

// Both chords carry the stroke count, 3, as the text of their tremolo element, and the type tells
// the start from the stop.
TEST_F(MusicXmlNotationExportTest, ATwoChordTremoloStartsAndStopsWithItsBeams)
{
    const auto chords = Chords(Measure(0), 2, 3);
    Step([&] {
        CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(transaction, *chords[0], *chords[1]);
        // The assertion leaves the lambda here, before a null tremolo would be dereferenced below.
        ASSERT_NE(tremolo, nullptr);
        transaction.Execute(std::make_unique<COpLongChunkProperty>(score, *tremolo,
                                                                   CLongTremoloChunkData::kParamStrokes, 3));
    });
    const std::vector<std::string> expected = {
        "notations{ornaments{tremolo[type=start]:3}}",
        "notations{ornaments{tremolo[type=stop]:3}}",
    };
    EXPECT_EQ(NotationShapes(Export()), expected);
}

// The value -1 puts the fermata above the rest, which is written as type "upright". The second
// rest has no marks and so no "notations" element at all, shown as "-".
TEST_F(MusicXmlNotationExportTest, ARestWithAFermataAboveHoldsOnlyTheFermata)
{
    Step([&] { Rest(Measure(0), 0x1000, 4).SetParamRaw(durationParamFermata, -1); });
    Step([&] { Rest(Measure(0), 0x3000, 4); });
    EXPECT_EQ(NotationShapes(Export()), (std::vector<std::string>{"notations{fermata[type=upright]}", "-"}));
}

// The sign of a value gives the side: in these cases negative is above and positive below. Bowing
// differs, as -2 and -1 are both above and choose between up-bow and down-bow. The tremolo's value
// is its stroke count.
TEST_F(MusicXmlNotationExportTest, ChordMarksGiveOrnamentsTechnicalMarksAndArticulations)
{
    struct Case {
        std::vector<std::pair<int, int>> bytes;   // articulation byte, value
        const char* shape;
    };
    const Case cases[] = {
        // An ornament accidental without a sign writes no mark at all.
        {{{articulationTurn, -1}, {articulationUpperOrnamentAccidental, 0x40},
          {articulationLowerOrnamentAccidental, kAccidentalFlat}},
         "notations{ornaments{turn[placement=above] accidental-mark[placement=below]:flat}}"},
        {{{articulationInvertedMordent, 1}, {articulationUpperOrnamentAccidental, kAccidentalSharp}},
         "notations{ornaments{inverted-mordent[placement=below] accidental-mark:sharp}}"},
        {{{articulationMordent, -1}, {articulationLowerOrnamentAccidental, kAccidentalNatural}},
         "notations{ornaments{mordent[placement=above] accidental-mark:natural}}"},
        {{{articulationTremolo, 2}}, "notations{ornaments{tremolo:2}}"},
        {{{articulationAccent, -1}, {articulationSoftAccent, 1}, {articulationStaccato, -1}, {articulationTenuto, 2}},
         "notations{articulations{accent[placement=above] strong-accent[placement=below] "
         "staccato[placement=above] tenuto[placement=below]}}"},
        {{{articulationBowing, -2}}, "notations{technical{up-bow[placement=above]}}"},
        {{{articulationBowing, -1}}, "notations{technical{down-bow[placement=above]}}"},
    };
    CStemChunk& chord = Chord(Measure(0), 0x1000, 4, {4});
    for (const Case& c : cases) {
        // The one chord serves all cases, so the marks start from a new object each time and
        // nothing from the case before is carried over.
        CStemArticulations marks;
        for (const auto& [byte, value] : c.bytes)
            marks.Set(byte, value);
        Step([&] { chord.SetArticulations(marks); });
        EXPECT_EQ(NotationShapes(Export()), std::vector<std::string>{c.shape}) << c.shape;
    }
}

// The glissando joins two note heads, whereas an arpeggio is inserted at the vertical event of a
// chord. Both still end up in the "notations" of the same note. Kind 0 has no arrow and therefore
// writes no direction.
TEST_F(MusicXmlNotationExportTest, GlissandiAndArpeggiosGoToTheirHeads)
{
    const auto chords = Chords(Measure(0), 2, 4);
    Join<CGlissChunkData>(CGlissChunkData::kTag, {chords[0]->GetFirstNote(), chords[1]->GetFirstNote()});
    Step([&] { CArpeggioChunk::Insert(transaction, *chords[0]->GetVerticalEvent(), CArpeggioChunk::kKindArrowDown); });
    Step([&] { CArpeggioChunk::Insert(transaction, *chords[1]->GetVerticalEvent(), 0); });
    const std::vector<std::string> expected = {
        "notations{glissando[type=start,number=1] arpeggiate[direction=down]}",
        "notations{glissando[type=stop,number=1] arpeggiate}",
    };
    EXPECT_EQ(NotationShapes(Export()), expected);
}

// The tablature clef takes the place of the treble clef set by the fixture, and the chord and note
// are of the tablature kinds, which hold a string and a fret instead of a staff step.
TEST_F(MusicXmlNotationExportTest, TablatureNotesGiveFretAndStringCountedFromTheTop)
{
    Clef(0, 0, clefTablature);
    Step([&] {
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, Event(Measure(0), 0x1000), 0, 4));
        ASSERT_NE(chord, nullptr);
        CTabulatureNoteChunk::Insert(transaction, *chord, 1)->SetNoteParam(tabNoteParamFret, 3);
    });
    // String 1 lies on the line above the bottom one.
    const int lines = Measure(0).GetParam(measureParamLineCount);
    EXPECT_EQ(NotationShapes(Export()),
              std::vector<std::string>{"notations{technical{fret:3 string:" + std::to_string(lines - 1) + "}}"});
}

} // namespace
} // namespace jx
