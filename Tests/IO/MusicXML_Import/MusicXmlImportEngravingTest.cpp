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

// One 4/4 treble measure of four quarters E4 G4 B4 D5 (stems as the file
// leaves them) with the given notations on each note and the directions
// before the first.
std::string EngravingMeasure(const std::string& directions, const std::array<std::string, 4>& notations,
                             const std::string& stop = "")
{
    const char* steps[] = {"E", "G", "B", "D"};
    const int octaves[] = {4, 4, 4, 5};
    std::string notes;
    for (int k = 0; k < 4; ++k) {
        if (k == 3)
            notes += stop;
        notes += "<note><pitch><step>" + std::string(steps[k]) + "</step><octave>" + std::to_string(octaves[k]) +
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
    for (const EngravedBox& box : engraved->Boxes()) {
        const auto* piece = dynamic_cast<const CLongChunk*>(box.owner);
        const bool hairpin = piece && dynamic_cast<const CHairpinChunkData*>(piece->GetData());
        if (!hairpin && !dynamic_cast<const CDynaSymbolChunk*>(box.owner))
            continue;
        (hairpin ? hairpins : dynamics)++;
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

} // namespace
} // namespace jx::test
