// A score goes out as MusicXML, comes back in through the importer and goes
// out again: both files are valid, and the score read back has the
// structure of the one written.
#include "LoadXmlTree.h"
#include "MusicXmlExportFixture.h"
#include "MusicXmlExporter.h"
#include "MusicXmlImporter.h"
#include "MusicXmlSchemaCheck.h"
#include "XmlTestFiles.h"
#include "XmlTree.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jx {
namespace {

using test::CheckMusicXmlFile;
using test::XmlTestFolder;

// The structure of a score part as text, one line per staff and per system:
// names and staff group, then per system the time signature, the barline
// kinds and per staff the key, the clef kinds and the rests in order
// (type, dots, voice).
std::string RoundTripStructure(const CPart& part)
{
    // The part must already have a system manager, and the objects reached below are used without
    // a null check, so the text can only be built for a fully laid out part. Staves and systems
    // are visited by index, which makes the line order the same for the score written and the
    // score read back.
    const CSystemManager& manager = *part.GetSystemManager();
    std::string text;
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        const CStaff& staff = *manager.GetStaff(static_cast<int>(s));
        // Bits 8 to 10 of the bracketing value are the group printed: 0x307 shifted right by 8
        // gives 3, and 0x507 gives 5. The low byte is left out, so a difference there does not
        // fail the comparison.
        text += "staff " + std::string(staff.GetOwnName()) + " group " +
                std::to_string((staff.GetBracketing() >> 8) & 7) + "\n";
    }
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        const CSystem& system = *manager.GetSystem(k);
        text += "system " + std::to_string(k) + " time ";
        // A signature is printed only where it starts, and "-" stands for one that carries on.
        // That way an import that repeats the signature in every measure differs from the score
        // written, even though the music would count the same.
        text += system.TimeSignatureStartsHere() ? std::to_string(system.GetTimeSignature()->GetNumerator()) + "/" +
                                                       std::to_string(system.GetTimeSignature()->GetDenominator())
                                                 : "-";
        text += " bars " + std::to_string(system.GetStartBarline()->GetKind()) + "-" +
                std::to_string(system.GetEndBarline()->GetKind()) + "\n";
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
            const CMeasure& measure = *manager.GetStaff(static_cast<int>(s))->GetMeasure(k);
            text += "  key ";
            // As with the time signature, a key is printed only by the measure that owns it. The
            // accidental kind follows the count because two flats and two sharps have the same
            // count.
            text += measure.OwnsKeySignature() ? std::to_string(measure.GetKeySignature()->GetCount()) + "/" +
                                                     std::to_string(measure.GetKeySignature()->GetAccidentalKind())
                                               : "-";
            // A measure without a clef at its start prints 0, which also avoids following a null
            // pointer.
            text += " clef " + std::to_string(measure.ClefAt(0) ? measure.ClefAt(0)->GetKind() : 0) + " rests";
            // The chunks are taken in stored order and those that are not vertical events are
            // skipped. A slot that holds no rest gives a null cast and prints nothing. A dotted
            // half in slot 1 prints " 3.1v1". Positions are not printed, so a rest may move a
            // little as long as the order stays the same.
            for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
                    for (int slot = 0; slot < 4; ++slot)
                        if (auto* rest = dynamic_cast<CRestChunk*>(event->GetVoice(slot)))
                            text += " " + std::to_string(rest->GetCode()) + "." + std::to_string(rest->GetDots()) +
                                    "v" + std::to_string(slot);
            text += "\n";
        }
    }
    return text;
}

// The parts of an exported file, without the frame, whose date changes from
// run to run, the part list, whose instruments the import names anew, the
// system margins, which an imported score takes from its own new
// systems, and the measure widths, which the import's spacing sets anew.
std::string RoundTripParts(const std::string& path)
{
    const std::string text = test::ReadXmlTestFile(path);
    // The space after "part" keeps the search from stopping at the part-list or part-name
    // elements. If no part is found the whole text is compared, so a file without parts still
    // shows up as a difference.
    const std::size_t from = text.find("<part id=");
    std::string parts = from == std::string::npos ? text : text.substr(from);
    const std::string open = "<system-margins>", close = "</system-margins>";
    // After an erase the next search begins at the same index, where the text that followed the
    // removed piece now stands. An element that is never closed ends the loop and stays in the
    // text.
    for (std::size_t at = parts.find(open); at != std::string::npos; at = parts.find(open, at)) {
        const std::size_t end = parts.find(close, at);
        if (end == std::string::npos)
            break;
        parts.erase(at, end + close.size() - at);
    }
    // The leading space makes the match begin at an attribute name, so a longer name that merely
    // ends in "width" is kept.
    const std::string width = " width=\"";
    for (std::size_t at = parts.find(width); at != std::string::npos; at = parts.find(width, at)) {
        // The search begins behind the opening quote, otherwise it would find that one. For
        // width="120" the pattern takes 8 characters with its space, the closing quote is at
        // offset 11, and 12 characters are erased.
        const std::size_t end = parts.find('"', at + width.size());
        if (end == std::string::npos)
            break;
        parts.erase(at, end + 1 - at);
    }
    return parts;
}

// Holds two separate documents, each with its own score and transaction, so that nothing of the
// written score can reach the imported one except through the file. Only the written side has an
// operation history.
class MusicXmlRoundTripTest : public ::testing::Test {
protected:
    MusicXmlRoundTripTest()
        : transaction(&document, &history, document.GetIdCounter()),
          importTransaction(&importDocument, nullptr, importDocument.GetIdCounter())
    {
        // Both documents number their first measure 1, since the exported parts are compared as
        // text and the measure numbers are part of it.
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        importDocument.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
        imported.SetDocument(&importDocument);
        history.SetDocument(&document);
        // The written score needs its part before a test body runs: Manager and Measure go through
        // part 0. The imported score stays without parts, as the importer has to create them.
        Step([this] { score.InsertPart(transaction, 0); });
    }

    // Runs one change between Begin and End of the written score's transaction. Rest opens a step
    // of its own, so the tests call it outside of Step and do not nest the two.
    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }
    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    // Takes the system first and the staff second, the reverse of the order in which the two are
    // looked up.
    CMeasure& Measure(std::size_t system, int staff) { return *Manager().GetStaff(staff)->GetMeasure(system); }
    // Puts a rest into a measure as a step of its own. The default voice of -1 is none of the
    // slots 0 to 3 that RoundTripStructure reads; it is handed on to CRestChunk::Insert as it is.
    void Rest(std::size_t system, int staff, std::int32_t position, int code, int dots = 0, int voice = -1)
    {
        Step([&] {
            CMeasure& measure = Measure(system, staff);
            // An event already at the position is used again, so rests of two voices that begin
            // together share one event. A new event is inserted only when none is found.
            CVerticalEventChunk* event = measure.FindEventAtPosition(position, true, false);
            if (!event)
                event = CVerticalEventChunk::Insert(transaction, measure, position);
            CRestChunk* rest = CRestChunk::Insert(transaction, *event, voice, code);
            if (dots != 0)
                rest->SetParamRaw(durationParamDots, dots);
        });
    }

    // Exports the score's part, checks the file and answers its path.
    std::string Export(CScore& from, const char* name)
    {
        // Prepare has to come before ExportPart. The checks are EXPECT and not ASSERT because an
        // ASSERT cannot be used in a function that returns a value; after a failure the path is
        // still returned and the caller goes on.
        const std::string path = folder.Path(name);
        CMusicXmlExporter exporter(from, path.c_str());
        EXPECT_TRUE(exporter.Prepare(0));
        EXPECT_TRUE(exporter.ExportPart(nullptr, 0));
        EXPECT_EQ(CheckMusicXmlFile(path), "") << name;
        return path;
    }

    // The order of these members matters. The constructor hands each transaction the address of
    // its document and reads that document's id counter, so the documents and the history have to
    // be declared above the transactions. Destruction runs the other way and ends the transactions
    // first.
    XmlTestFolder folder;
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
    CScoreDocumentCore importDocument;
    CScore imported;
    CEditTransaction importTransaction;
};

TEST_F(MusicXmlRoundTripTest, PartsStavesSignaturesBarlinesAndRestsComeBackAsTheyWent)
{
    // Three staves, the first two a piano's, over four systems.
    Step([this] {
        // Inserting the part may already have made systems, so the loop fills up to four instead
        // of adding a fixed number. The staves at 1 and 2 likewise join the one at 0.
        while (Manager().GetSystemCount() < 4)
            Manager().CreateSystem(transaction, Manager().GetSystemCount(), true);
        Manager().CreateStaff(transaction, ossiaNone, 1);
        Manager().CreateStaff(transaction, ossiaNone, 2);
    });
    Manager().GetStaff(0)->SetName("Piano");
    Manager().GetStaff(1)->SetName("Piano");
    Manager().GetStaff(2)->SetName("Cello");
    Manager().GetStaff(0)->SetBracketingDirect(0x307);
    Manager().GetStaff(1)->SetBracketingDirect(0x507);
    Step([this] {
        // Signatures are set on systems 0 and 2 only. Systems 1 and 3 must then print "-" on both
        // sides, which shows that the importer carries a signature on without writing it again.
        CTimeSignatureChunk::Insert(transaction, *Manager().GetSystem(0), transaction.NextId())->SetValues(3, 4, true);
        CTimeSignatureChunk::Insert(transaction, *Manager().GetSystem(2), transaction.NextId())->SetValues(6, 8, true);
        Measure(0, 0).SetStartClefKind(transaction, clefTreble);
        Measure(0, 1).SetStartClefKind(transaction, clefBass);
        Measure(0, 2).SetStartClefKind(transaction, clefAlto);
        Measure(0, 0).SetKeySignature(transaction, 3, keyFlats, false);
        Measure(0, 1).SetKeySignature(transaction, 3, keyFlats, false);
        Measure(0, 2).SetKeySignature(transaction, 3, keyFlats, false);
        // The key changes in the same measure as the time signature, from three flats to two
        // sharps, so both kinds of change have to be read at one place.
        Measure(2, 0).SetKeySignature(transaction, 2, keySharps, false);
        Measure(2, 1).SetKeySignature(transaction, 2, keySharps, false);
        Measure(2, 2).SetKeySignature(transaction, 2, keySharps, false);
    });
    // The four end barlines each get a different kind. The one after system 1 closes one repeat
    // and opens the next, so a single barline of the score carries what MusicXML writes as two
    // repeat elements.
    Manager().GetSystem(0)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineStartRepeat);
    Manager().GetSystem(1)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineEndAndStartRepeat);
    Manager().GetSystem(2)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineDouble);
    Manager().GetSystem(3)->GetEndBarline()->SetParamRaw(barlineParamKind, barlineFinal);
    for (std::size_t k = 0; k < 2; ++k) {
        // 3/4: a half and a quarter; the second voice a dotted half.
        Rest(k, 0, 100, 3);
        // Positions count from 100, and a quarter takes about 11000: the quarter after the half
        // stands at 22000, and the three quarters of the cello at 100, 11000 and 22000.
        Rest(k, 0, 22000, 4);
        // Position 100 already has the event of the half rest, so this dotted half joins it in
        // voice 1.
        Rest(k, 0, 100, 3, 1, 1);
        Rest(k, 1, 100, 3, 1);
        Rest(k, 2, 100, 4);
        Rest(k, 2, 11000, 4);
        Rest(k, 2, 22000, 4);
    }
    for (std::size_t k = 2; k < 4; ++k) {
        // 6/8: two dotted quarters, the cello three quarters.
        Rest(k, 0, 100, 4, 1);
        // A dotted quarter is one and a half times 11000, hence 16500.
        Rest(k, 0, 16500, 4, 1);
        Rest(k, 1, 100, 3, 1);
        Rest(k, 2, 100, 5);
        Rest(k, 2, 8000, 4);
        Rest(k, 2, 22000, 3);
    }

    const std::string first = Export(score, "first.xml");
    CMusicXmlImporter importer(imported, nullptr);
    // A failed import ends the test here, because the comparisons below follow pointers into part
    // 0.
    ASSERT_TRUE(importer.Import(importTransaction, first.c_str())) << static_cast<const char*>(importer.GetError());
    ASSERT_EQ(imported.GetPartCount(), 1u);
    EXPECT_EQ(RoundTripStructure(*imported.GetPart(0)), RoundTripStructure(*score.GetPart(0)));

    // The structure text leaves out much of what a part holds, so the second export is compared
    // with the first as text too. RoundTripParts removes the pieces that may differ.
    const std::string second = Export(imported, "second.xml");
    EXPECT_EQ(RoundTripParts(second), RoundTripParts(first));
}

TEST_F(MusicXmlRoundTripTest, AnUpbeatWholeBarRestsAndOctaveClefsComeBackAsTheyWent)
{
    // 4/4 over three systems under a treble clef an octave down and a bass
    // clef an octave up: a quarter-rest upbeat, then whole-bar rests.
    Step([this] {
        while (Manager().GetSystemCount() < 3)
            Manager().CreateSystem(transaction, Manager().GetSystemCount(), true);
        Manager().CreateStaff(transaction, ossiaNone, 1);
        CTimeSignatureChunk::Insert(transaction, *Manager().GetSystem(0), transaction.NextId())->SetValues(4, 4, true);
        Measure(0, 0).SetStartClefKind(transaction, clefTrebleOttavaBassa);
        Measure(0, 1).SetStartClefKind(transaction, clefBassOttavaAlta);
        Measure(0, 0).SetKeySignature(transaction, 0, keyFlats, false);
        Measure(0, 1).SetKeySignature(transaction, 0, keyFlats, false);
    });
    Manager().GetStaff(0)->SetBracketingDirect(0x307);
    Manager().GetStaff(1)->SetBracketingDirect(0x507);
    for (int s = 0; s < 2; ++s) {
        // Only a quarter rest goes into the first 4/4 measure, which makes it the upbeat; the two
        // measures after it are each filled by one whole rest on each staff.
        Rest(0, s, 100, 4);
        Rest(1, s, 100, 2);
        Rest(2, s, 100, 2);
    }

    const std::string first = Export(score, "first.xml");
    const std::string text = test::ReadXmlTestFile(first);
    // The closing quote keeps the search from matching numbers such as 20. Everything before this
    // point is the head of the file and the upbeat measure. The check that follows matters, as
    // substr with npos would take the whole file.
    const std::size_t second = text.find("<measure number=\"2\"");
    ASSERT_NE(second, std::string::npos);
    const std::string upbeat = text.substr(0, second);
    EXPECT_NE(upbeat.find("implicit=\"yes\""), std::string::npos) << "the upbeat stays short";
    // A forward element moves the time on without a note. None may appear here, or the upbeat
    // would have been filled up to a full 4/4 measure.
    EXPECT_EQ(upbeat.find("<forward>"), std::string::npos);
    EXPECT_EQ(text.find("<forward>"), std::string::npos) << "whole-bar rests are rest notes";
    EXPECT_NE(text.find("<rest measure=\"yes\"/>"), std::string::npos);
    // MusicXML gives the octave shift of a clef as a signed number: -1 for the treble clef an
    // octave down and 1 for the bass clef an octave up.
    EXPECT_NE(text.find("<clef-octave-change>-1</clef-octave-change>"), std::string::npos);
    EXPECT_NE(text.find("<clef-octave-change>1</clef-octave-change>"), std::string::npos);

    CMusicXmlImporter importer(imported, nullptr);
    ASSERT_TRUE(importer.Import(importTransaction, first.c_str())) << static_cast<const char*>(importer.GetError());
    ASSERT_EQ(imported.GetPartCount(), 1u);
    EXPECT_EQ(RoundTripStructure(*imported.GetPart(0)), RoundTripStructure(*score.GetPart(0)));
    EXPECT_EQ(RoundTripParts(Export(imported, "second.xml")), RoundTripParts(first));
}

// A file's forward repeats, one after a plain barline and one where a
// repeat ends, stay in the imported score and come back in its export, in
// their measures, with the count of the repeat they open.
TEST_F(MusicXmlRoundTripTest, ImportedForwardRepeatsStayInTheScoreAndItsExport)
{
    // Only measure 1 carries attributes; the later ones inherit them. With one division to the
    // quarter, the duration of 4 fills a 4/4 measure.
    const auto measure = [](int number, const std::string& barlines) {
        return "<measure number=\"" + std::to_string(number) + "\">" +
               (number == 1 ? "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                              "</time><clef><sign>G</sign><line>2</line></clef></attributes>"
                            : "") +
               "<note><rest/><duration>4</duration><type>whole</type></note>" + barlines + "</measure>";
    };
    // The forward repeat has no times attribute, so the count the test expects on the barline of
    // measure 2 can come only from the backward repeat that closes the section in measure 3.
    const std::string forward = "<barline location=\"left\"><bar-style>heavy-light</bar-style>"
                                "<repeat direction=\"forward\"/></barline>";
    const std::string file = folder.Path("repeats.xml");
    test::WriteXmlTestFile(
        file, "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\"><part-name>Flute</part-name>"
              "</score-part></part-list><part id=\"P1\">" +
                  measure(1, "") + measure(2, forward) +
                  measure(3, "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat "
                             "direction=\"backward\" times=\"3\"/></barline>") +
                  measure(4, forward) + measure(5, "") + "</part></score-partwise>\n");
    CMusicXmlImporter importer(imported, nullptr);
    ASSERT_TRUE(importer.Import(importTransaction, file.c_str())) << static_cast<const char*>(importer.GetError());
    const CSystemManager& manager = *imported.GetPart(0)->GetSystemManager();
    // Measures are numbered from 1 and systems from 0, so system 1 is measure 2 and system 3 is
    // measure 4.
    ASSERT_EQ(manager.GetSystemCount(), 5u);
    EXPECT_EQ(manager.GetSystem(1)->GetStartBarline()->GetKind(), barlineStartRepeat);
    EXPECT_EQ(manager.GetSystem(1)->GetStartBarline()->GetRepeatCount(), 3) << "the section plays three times";
    // Measure 3 ends a repeat where measure 4 opens one, and the score holds that as one combined
    // kind.
    EXPECT_EQ(manager.GetSystem(3)->GetStartBarline()->GetKind(), barlineEndAndStartRepeat);

    CJXXmlTree tree;
    ASSERT_TRUE(LoadXmlTree(tree, Export(imported, "exported.xml").c_str()));
    const auto measures = test::ExportAll(tree.GetRoot(), "measure");
    ASSERT_EQ(measures.size(), 5u);
    // Each repeat becomes one string of measure number, direction and times. The combined barline
    // has to split again on export: its backward half belongs to measure 3 and its forward half to
    // measure 4.
    std::vector<std::string> repeats;
    for (std::size_t m = 0; m < measures.size(); ++m)
        for (const CJXXmlElement* repeat : test::ExportAll(measures[m], "repeat"))
            repeats.push_back(std::to_string(m + 1) + " " + test::ExportAttr(repeat, "direction") + " " +
                              test::ExportAttr(repeat, "times"));
    EXPECT_EQ(repeats, (std::vector<std::string>{"2 forward <none>", "3 backward 3", "4 forward <none>"}));
}

// A file's MIDI volume, read in as its 0-to-127 value, goes out as the
// percentage the file gave.
TEST_F(MusicXmlRoundTripTest, AFilesMidiVolumeGoesOutAsItCameIn)
{
    // With a whole number in between, 3 percent of 127 is 3.81, rounded to 4, and 4 of 127 is 3.15
    // percent, which rounds back to 3. Cutting off the fractions would give 3 and then 2.
    for (const int percent : {1, 3, 50, 78, 100}) {
        SCOPED_TRACE(percent);
        const std::string in = folder.Path("in.xml");
        test::WriteXmlTestFile(
            in, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
                "<score-part id=\"P1\"><part-name>Flute</part-name><score-instrument id=\"P1-I1\"><instrument-name>"
                "Flute</instrument-name></score-instrument><midi-instrument id=\"P1-I1\"><midi-channel>1"
                "</midi-channel><midi-program>74</midi-program><volume>" + std::to_string(percent) +
                "</volume></midi-instrument></score-part></part-list><part id=\"P1\"><measure number=\"1\">"
                "<attributes><divisions>1</divisions><time><beats>1</beats><beat-type>4</beat-type></time>"
                "<clef><sign>G</sign><line>2</line></clef></attributes><note><pitch><step>C</step><octave>5"
                "</octave></pitch><duration>1</duration><type>quarter</type></note></measure></part>"
                "</score-partwise>\n");
        // Each pass reads into a new document and score, so no volume of an earlier pass can
        // satisfy the check. The fixture's own scores are not used.
        CScoreDocumentCore readDocument;
        CScore read;
        read.SetDocument(&readDocument);
        CEditTransaction readTransaction(&readDocument, nullptr, readDocument.GetIdCounter());
        CMusicXmlImporter importer(read, nullptr);
        ASSERT_TRUE(importer.Import(readTransaction, in.c_str())) << static_cast<const char*>(importer.GetError());
        const std::string text = test::ReadXmlTestFile(Export(read, "out.xml"));
        // The volume stands in the part list, which RoundTripParts cuts away, so it is looked for
        // in the whole file. With both tags in the pattern, 1 does not match 100.
        EXPECT_NE(text.find("<volume>" + std::to_string(percent) + "</volume>"), std::string::npos);
    }
}

} // namespace
} // namespace jx
