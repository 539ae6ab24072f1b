// Imported scores engraved: the marks a file places stand where print puts
// them, checked against the layout's own boxes.
#include "EngravedScore.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunk.h"
#include "MusicXmlImporter.h"
#include "XmlTestFiles.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace jx::test {
namespace {

struct XmlPitch {
    const char* step;
    int octave;
};

// One 4/4 treble measure of four quarters, E4 G4 B4 D5 unless told (stems
// as the file leaves them), with the given notations on each note and the
// directions before the first.
std::string EngravingMeasure(const std::string& directions, const std::array<std::string, 4>& notations,
                             const std::string& stop = "",
                             const std::array<XmlPitch, 4>& pitches = {{{"E", 4}, {"G", 4}, {"B", 4}, {"D", 5}}})
{
    std::string notes;
    for (int k = 0; k < 4; ++k) {
        if (k == 3)
            notes += stop;
        const XmlPitch& pitch = pitches[static_cast<std::size_t>(k)];
        notes += "<note><pitch><step>" + std::string(pitch.step) + "</step><octave>" + std::to_string(pitch.octave) +
                 "</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type>";
        if (!notations[static_cast<std::size_t>(k)].empty())
            notes += "<notations>" + notations[static_cast<std::size_t>(k)] + "</notations>";
        notes += "</note>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="4.0"><part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list>
<part id="P1"><measure number="1"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>
<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>)" +
           directions + notes + "</measure></part></score-partwise>";
}

class MusicXmlImportEngraving : public ::testing::Test {
protected:
    std::unique_ptr<EngravedScore> Engrave(const std::string& content)
    {
        const std::string path = folder.Path("engraved.xml");
        WriteXmlTestFile(path, content);
        return std::make_unique<EngravedScore>([&](CScoreDocumentCore& document, CScore& score) {
            score.SetDocument(&document);
            CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
            CMusicXmlImporter importer(score, nullptr);
            EXPECT_TRUE(importer.Import(transaction, path.c_str())) << importer.GetError();
        });
    }
    // The four quarters under one slur the file puts above.
    std::unique_ptr<EngravedScore> EngraveUnderSlurAbove(const std::array<XmlPitch, 4>& pitches)
    {
        return Engrave(EngravingMeasure("",
                                        {R"(<slur type="start" number="1" placement="above"/>)", "", "",
                                         R"(<slur type="stop" number="1"/>)"},
                                        "", pitches));
    }

    XmlTestFolder folder;
};

TEST_F(MusicXmlImportEngraving, MarksStandOnTheSideTheFileGivesAndUnplacedOnesBesideTheHeads)
{
    // A "p" and a crescendo to the last note the file puts below, a staccato and an accent
    // without a placement on the two stem-up notes, a staccato placed
    // above on the stem-down D5.
    auto engraved = Engrave(EngravingMeasure(
        R"(<direction placement="below"><direction-type><dynamics><p/></dynamics></direction-type></direction>
<direction placement="below"><direction-type><wedge type="crescendo"/></direction-type></direction>)",
        {"<articulations><staccato/></articulations>", "<articulations><accent/></articulations>", "",
         R"(<articulations><staccato placement="above"/></articulations>)"},
        R"(<direction placement="below"><direction-type><wedge type="stop"/></direction-type></direction>)"));
    ASSERT_EQ(engraved->Chords().size(), 4u);
    const EngravedChord& e4 = engraved->Chords()[0];
    const QImage& image = engraved->Image(e4.page);
    const int s = e4.space;
    const int bottomLine = e4.stepY(0x8000);
    const int topLine = e4.stepY(0x8008);

    int dynamics = 0, hairpins = 0;
    const EngravedBox* dynamicBox = nullptr;
    const EngravedBox* hairpinBox = nullptr;
    for (const EngravedBox& box : engraved->Boxes()) {
        const auto* piece = dynamic_cast<const CLongChunk*>(box.owner);
        const bool hairpin = piece && dynamic_cast<const CHairpinChunkData*>(piece->GetData());
        if (!hairpin && !dynamic_cast<const CDynaSymbolChunk*>(box.owner))
            continue;
        (hairpin ? hairpins : dynamics)++;
        (hairpin ? hairpinBox : dynamicBox) = &box;
        EXPECT_GT(box.deviceTop, bottomLine + s) << (hairpin ? "the hairpin" : "the dynamic") << " stands below the staff";
        // The crescendo runs from its first note to the D5 it stops at.
        if (hairpin) {
            EXPECT_NEAR(box.deviceLeft, e4.x, 2 * s);
            EXPECT_GT(box.deviceRight, engraved->Chords()[2].x);
            EXPECT_LT(box.deviceRight, engraved->Chords()[3].x + 2 * s) << "and ends there, not at the barline";
        }
    }
    EXPECT_EQ(dynamics, 1);
    EXPECT_EQ(hairpins, 1);
    // Starting at the note of the "p", the wedge begins after its letters.
    ASSERT_TRUE(dynamicBox && hairpinBox);
    EXPECT_GT(hairpinBox->deviceLeft, dynamicBox->deviceRight);
    EXPECT_GT(EngravedInkIn(image, dynamicBox->deviceRight + 1, hairpinBox->deviceTop, hairpinBox->deviceRight,
                            hairpinBox->deviceBottom),
              0)
        << "the wedge is drawn where its box stands";
    // Letters and wedge stand apart: a blank column lies between them.
    bool gap = false;
    for (int x = dynamicBox->deviceLeft + 1; x < hairpinBox->deviceRight && !gap; ++x)
        gap = EngravedInkIn(image, x, hairpinBox->deviceTop, x, hairpinBox->deviceBottom) == 0 &&
              EngravedInkIn(image, dynamicBox->deviceLeft, hairpinBox->deviceTop, x, hairpinBox->deviceBottom) > 0;
    EXPECT_TRUE(gap) << "nothing of the wedge runs into the letters";

    // The unplaced marks of the stem-up notes sit under their heads, within
    // a space of them; nothing of them floats over the stems.
    for (std::size_t k : {0u, 1u}) {
        const EngravedChord& chord = engraved->Chords()[k];
        SCOPED_TRACE(k);
        const int head = chord.stepY(k == 0 ? 0x8000 : 0x8002);
        EXPECT_GT(chord.InkOffLines(image, chord.x - s, head + s * 2 / 3, chord.x + 2 * s, head + s * 3 / 2), 0);
        EXPECT_EQ(chord.InkOffLines(image, chord.x - s, topLine - 4 * s, chord.x + 2 * s, chord.stemEndY - s / 4), 0);
    }
    // A placement the file gives is kept: the stem-down D5's staccato stands
    // over its head.
    const EngravedChord& d5 = engraved->Chords()[3];
    const int d5Head = d5.stepY(0x8007);
    EXPECT_GT(d5.InkOffLines(image, d5.x - s, d5Head - s * 3 / 2, d5.x + 2 * s, d5Head - s * 2 / 3), 0);
}

TEST_F(MusicXmlImportEngraving, MarksOverTheFirstLineStayUnderTheTopMargin)
{
    // A crescendo the file does not place stands high over the staff.
    auto engraved = Engrave(EngravingMeasure(
        R"(<direction><direction-type><wedge type="crescendo"/></direction-type></direction>)", {"", "", "", ""},
        R"(<direction><direction-type><wedge type="stop"/></direction-type></direction>)"));
    const QImage& image = engraved->Image(0);
    const int margin = engraved->TopMarginY(0);
    int hairpins = 0;
    for (const EngravedBox& box : engraved->Boxes())
        if (const auto* piece = dynamic_cast<const CLongChunk*>(box.owner);
            piece && dynamic_cast<const CHairpinChunkData*>(piece->GetData())) {
            ++hairpins;
            EXPECT_GE(box.deviceTop, margin);
            EXPECT_LT(box.deviceBottom, engraved->Chords().front().stepY(0x8008)) << "over the staff";
        }
    EXPECT_EQ(hairpins, 1);
    EXPECT_EQ(EngravedInkIn(image, 0, 0, image.width() - 1, margin - 1), 0) << "nothing inside the top margin";
}

TEST_F(MusicXmlImportEngraving, SlurOverMixedStemsPassesOverTheInnerStems)
{
    // B4 and B4 stem down at the ends, A4 and G4 stem up between them, under
    // one slur the file puts above.
    auto engraved = EngraveUnderSlurAbove({{{"B", 4}, {"A", 4}, {"G", 4}, {"B", 4}}});
    ASSERT_EQ(engraved->Chords().size(), 4u);
    const QImage& image = engraved->Image(engraved->Chords()[0].page);
    for (std::size_t k : {1u, 2u}) {
        const EngravedChord& chord = engraved->Chords()[k];
        SCOPED_TRACE(k);
        const int s = chord.space;
        ASSERT_LT(chord.stemEndY, chord.stepY(0x8000) - s) << "the stem points up";
        // Beside the stem just under its end only the staff lines stand: the
        // slur does not cut through the stem.
        EXPECT_EQ(chord.InkOffLines(image, chord.x - s / 2, chord.stemEndY + 2, chord.x - 3, chord.stemEndY + s), 0);
        EXPECT_EQ(chord.InkOffLines(image, chord.x + 3, chord.stemEndY + 2, chord.x + s / 2, chord.stemEndY + s), 0);
        // It passes over the stem's end.
        EXPECT_GT(chord.InkOffLines(image, chord.x - s / 2, chord.stemEndY - 2 * s, chord.x + s / 2, chord.stemEndY - 2),
                  0);
    }
}

TEST_F(MusicXmlImportEngraving, ASlurOverAHighNoteNearItsStartPassesCloseOverIt)
{
    // E5 G6 E5 E5 under one slur above: the high note lies near the slur's
    // start, where raising the inner points alone makes a tall arch.
    auto engraved = EngraveUnderSlurAbove({{{"E", 5}, {"G", 6}, {"E", 5}, {"E", 5}}});
    ASSERT_EQ(engraved->Chords().size(), 4u);
    const std::vector<EngravedChord>& chords = engraved->Chords();
    const QImage& image = engraved->Image(chords[0].page);
    const int s = chords[1].space;
    const int headY = chords[1].stepY(0x8011);
    // The topmost ink over the four chords is the slur's.
    int top = -1;
    for (int y = 0; y < image.height() && top < 0; ++y)
        if (EngravedInkIn(image, chords[0].x, y, chords[3].x, y) > 0)
            top = y;
    ASSERT_GE(top, 0);
    EXPECT_LT(top, headY - s / 2) << "the slur passes over the high head";
    EXPECT_GE(top, headY - 3 * s) << "and no more than three spaces over it";
}

} // namespace
} // namespace jx::test
