// The score document's MIDI data: the rendition every score gets, MIDI
// documents opened from Standard MIDI Files, and MIDI files saved in either
// format with the articulation choice. Boxes and dialogs answer through
// their hooks.
#include "AfxMessageBox.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiPlaybackStyles.h"
#include "CMidiTrack.h"
#include "Controls/JXQtFileDialog.h"
#include "File/CMidiFileWriter.h"
#include "CMidiScoreConverter.h"
#include "DocumentRequests.h"
#include "MidiToScoreOptions.h"
#include "Operations/COperationHistory.h"
#include "ReadOnlyFolder.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CScore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Tests how a score document makes, reads, changes and writes its MIDI data. The fixture replaces
// the application's options, both kinds of message box and the file dialog, so no test waits for a
// user and the texts shown are recorded. Small files are written from byte strings into a
// temporary folder and opened through OnOpenDocument. From there the tests convert the CMidi to a
// score, save it and look at the bytes, or switch playback styles and compare notes and ties with
// a snapshot taken before. The hooks are static and outlive a test, so they are put back
// afterwards.
std::vector<std::string>& MidiDocBoxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}

int MidiDocMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    MidiDocBoxes().emplace_back(text);
    return IDOK;
}

CString MidiDocPath(const QString& path) { return CString(path.toUtf8().constData()); }

// A file that cannot be opened reads as an empty array, which then differs from the bytes a test
// expects.
QByteArray MidiDocRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function without a result and ends only this helper; the failure is recorded
// but the caller runs on.
void MidiDocWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString kMidiDocSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

// Format 0, division 120: one middle C of a quarter.
const QByteArray kMidiDocFormat0("MThd\0\0\0\6\0\0\0\1\0\x78"
                                 "MTrk\0\0\0\x0C\0\x90\x3C\x40\x78\x80\x3C\x40\0\xFF\x2F\0",
                                 34);

// Format 1, division 120, one track: a middle C struck three ticks late.
const QByteArray kMidiDocLateNote("MThd\0\0\0\6\0\1\0\1\0\x78"
                                  "MTrk\0\0\0\x0C\3\x90\x3C\x40\x78\x80\x3C\x40\0\xFF\x2F\0",
                                  34);

class Melvane4DocMidiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MidiDocBoxes().clear();
        previousBox = AfxSetMessageBoxHandler(MidiDocMessageBox);
        // The handler captures the fixture, so TearDown has to put the previous one back before
        // the fixture is gone. Its texts go to captioned, apart from the plain boxes in
        // MidiDocBoxes, so a test can tell which kind was shown.
        previousCaptioned = CMelvane4Doc::SetCaptionedMessageBox(
            [this](const CString& text, const CString& caption, UINT type) {
                captioned.push_back({std::string(text), std::string(caption), type});
                return IDOK;
            });
        previousOptions = *GetSettingsApp();
        options.CreateMainSet(false);
        // Option 1442 holds the articulation choice and 1443 whether to ask for it. With 1 and
        // false a MIDI save takes the stored choice and opens no question.
        options.AddInt(1442, false, 1);
        options.AddBool(1443, false, false);
        options.AddString(optionLastMidiFolder, false, CString(), false);
        *GetSettingsApp() = &options;
        // By default the file dialog answers with no file; a test that saves through it installs
        // its own answerer.
        JXQtFileDialog::SetAnswerer([](const JXQtFileDialog::Request&, QString&) { return QStringList(); });
    }
    void TearDown() override
    {
        JXQtFileDialog::SetAnswerer(nullptr);
        CMelvane4Doc::SetArticulationsQuestion(nullptr);
        CMelvane4Doc::SetCaptionedMessageBox(previousCaptioned);
        *GetSettingsApp() = previousOptions;
        AfxSetMessageBoxHandler(previousBox);
    }

    // The file stays until the temporary folder is destroyed with the fixture, so a document can
    // still save to the path later in the test.
    QString Fixture(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        MidiDocWrite(path, bytes);
        return path;
    }

    struct Captioned {
        std::string text;
        std::string caption;
        UINT type;
    };
    std::vector<Captioned> captioned;
    QTemporaryDir folder;
    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
    AfxMessageBoxHandler previousBox = nullptr;
    CMelvane4Doc::CaptionedMessageBox previousCaptioned;
};

// The convert command quantises the MIDI document it converts: one step to
// undo, and the document counts as changed. Splitting a format-0 file's
// track cannot be taken back: the document is changed and keeps no steps
// that would no longer find their tracks.
TEST_F(Melvane4DocMidiTest, ConvertingQuantisesTheMidiDocumentAsAChangeItKeeps)
{
    // The options dialog is accepted at once with its preset options. The hooks returned here are
    // put back at the end of the test.
    CMelvane4Doc::CommandDialogs dialogs;
    dialogs.midiToScore = [](CMidi&, MidiToScoreOptions&) { return true; };
    const CMelvane4Doc::CommandDialogs previous = CMelvane4Doc::SetCommandDialogs(std::move(dialogs));
    // Tracks without notes are passed over, so the note is found wherever the tracks lie; null
    // comes back when there is none.
    const auto firstNote = [](CMidi& midi) {
        for (CMidiTrack* track = midi.GetFirstTrack(); track; track = midi.GetNextTrack(track))
            if (CMidiNote* note = track->GetFirstNote())
                return note;
        return static_cast<CMidiNote*>(nullptr);
    };

    CMelvane4Doc late;
    ASSERT_TRUE(late.OnOpenDocument(MidiDocPath(Fixture("late.mid", kMidiDocLateNote))));
    ASSERT_NE(firstNote(*late.GetMidi()), nullptr);
    ASSERT_EQ(firstNote(*late.GetMidi())->GetTime(), 3);
    ASSERT_FALSE(late.IsModified());
    late.ConvertMidiToScore();
    EXPECT_EQ(firstNote(*late.GetMidi())->GetTime(), 0) << "on the 1/16 grid";
    EXPECT_TRUE(late.IsModified());
    EXPECT_EQ(late.GetHistory().GetUndoCount(), 1);
    ASSERT_TRUE(late.GetHistory().Undo());
    EXPECT_EQ(firstNote(*late.GetMidi())->GetTime(), 3);
    {
        // The new score document the conversion makes counts it.
        CMidiScoreConverter converter(*late.GetMidi());
        // Neither the converter nor the request is handed to the new document, so both have to be
        // in place before OnNewDocument runs.
        SetApplicationRequests(requestConvertMidi);
        CMelvane4Doc made;
        ASSERT_TRUE(made.OnNewDocument());
        EXPECT_EQ(made.GetDocumentOption(145), 1);
    }

    CMelvane4Doc zero;
    ASSERT_TRUE(zero.OnOpenDocument(MidiDocPath(Fixture("zero.mid", kMidiDocFormat0))));
    ASSERT_FALSE(zero.IsModified());
    zero.ConvertMidiToScore();
    // The format going from 0 to 1 is the sign that the track was split. The document is modified
    // from here on although its history offers nothing to undo.
    EXPECT_EQ(zero.GetMidi()->GetFileFormat(), 1);
    EXPECT_TRUE(zero.IsModified());
    EXPECT_EQ(zero.GetHistory().GetUndoCount(), 0);
    CMelvane4Doc::SetCommandDialogs(previous);
}

// A tiny file of a huge piece: the score it makes is cut where the file's
// notes could fill it, and the user is told which file and where.
TEST_F(Melvane4DocMidiTest, AConversionThatCutsThePieceNamesTheFileAndTheMeasures)
{
    const QString path = QStringLiteral(MELVANE_SOURCE_DIR "/fuzz/regression/miditoscore/one-note-huge-delta.mid");
    CMelvane4Doc source;
    ASSERT_TRUE(source.OnOpenDocument(MidiDocPath(path)));
    // The message quotes this path, so the document is given it before the conversion.
    source.SetPathName(MidiDocPath(path), FALSE);
    CMidiScoreConverter converter(*source.GetMidi());
    SetApplicationRequests(requestConvertMidi);
    CMelvane4Doc made;
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_EQ(MidiDocBoxes().size(), 1u);
    // The limit is a base number of measures plus an allowance for each note, and this file has
    // one note.
    const int limit = CMidiScoreConverter::kBaseMeasures + CMidiScoreConverter::kMeasuresPerNote;
    EXPECT_EQ(MidiDocBoxes()[0], "\"" + path.toStdString() + "\" is 10000 measures long: the score holds its first " +
                                     std::to_string(limit) + " measures.");
}

TEST_F(Melvane4DocMidiTest, NewOpenedAndCopiedScoresCarryTheirRendition)
{
    CMelvane4Doc made;
    ASSERT_TRUE(made.OnNewDocument());
    CMelvane4Doc opened;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(opened.OnOpenDocument(MidiDocPath(kMidiDocSample)));
    const qint64 openMs = clock.elapsed();
    CMelvane4Doc copied;
    ASSERT_TRUE(copied.CopyFromDocument(&opened, nullptr));
    // However the score came about, GetMidi must point back to that document's own score and have
    // one part for each of its parts. For the copy this rules out a rendition still tied to the
    // source.
    for (CMelvane4Doc* document : {&made, &opened, &copied}) {
        ASSERT_NE(document->GetMidi(), nullptr);
        EXPECT_TRUE(document->HasOwnMidi());
        EXPECT_FALSE(document->IsMidiOnly());
        EXPECT_EQ(document->GetMidi()->GetScore(), document->GetScore());
        EXPECT_EQ(static_cast<std::size_t>(document->GetMidi()->GetPartCount()), document->GetScore()->GetPartCount());
    }
    EXPECT_GT(opened.GetMidi()->GetEndTime(), 0) << "the minuet's notes were rendered";
    // Under the sanitizers; a release build opens it in a fraction of this.
    EXPECT_LT(openMs, 3000) << "opening the sample with its rendition";
    std::printf("[ timing ] minuet.lnf opened with its rendition in %lld ms\n", static_cast<long long>(openMs));
}

TEST_F(Melvane4DocMidiTest, ExtensionsInAnyCaseOpenMidiAndOthersOpenNothingSilently)
{
    struct Case {
        const char* name;
        bool opens;
    };
    // All names get the same valid bytes, so only the extension decides. song.mid2 begins like a
    // MIDI extension and must still be refused, without a box.
    for (const Case& c : {Case{"song.mid", true}, Case{"SONG.MID", true}, Case{"song.midi", true},
                          Case{"song.rmi", true}, Case{"song.mid2", false}, Case{"song", false}}) {
        CMelvane4Doc document;
        EXPECT_EQ(document.OnOpenDocument(MidiDocPath(Fixture(c.name, kMidiDocFormat0))) != FALSE, c.opens) << c.name;
        EXPECT_TRUE(document.IsIdle());
        if (c.opens) {
            ASSERT_TRUE(document.IsMidiOnly()) << c.name;
            EXPECT_TRUE(document.HasOwnMidi());
            EXPECT_EQ(document.GetMidi()->GetFileFormat(), 0);
            EXPECT_GT(document.GetMidi()->GetEndTime(), 0) << c.name;
        } else {
            EXPECT_EQ(document.GetMidi(), nullptr) << c.name;
        }
    }
    EXPECT_TRUE(captioned.empty());
    EXPECT_TRUE(MidiDocBoxes().empty());
}

TEST_F(Melvane4DocMidiTest, ReaderErrorsAreShownWithTheirPositionUnderTheMidiCaption)
{
    // A RIFF file that is no MIDI wrapper: the reader gives no text.
    CMelvane4Doc wrapper;
    // The form type JUNK ends at byte 12, counted as 4 for RIFF, 4 for the size and 4 for the
    // type, which is the position the message gives.
    EXPECT_FALSE(wrapper.OnOpenDocument(MidiDocPath(Fixture("wrapped.rmi", QByteArray("RIFF\4\0\0\0JUNKdata", 16)))));
    CMelvane4Doc cut;
    // 26 bytes are the 14-byte header, the 8-byte track header and the first 4-byte event, so the
    // track ends 8 bytes short of the 12 it announces.
    EXPECT_FALSE(cut.OnOpenDocument(MidiDocPath(Fixture("cut.mid", kMidiDocFormat0.left(26)))));
    ASSERT_EQ(captioned.size(), 2u);
    EXPECT_EQ(captioned[0].text, "The file \"wrapped.rmi\" cannot be opened: Error while opening MIDI file (at byte 12).");
    EXPECT_EQ(captioned[0].caption, "MIDI file");
    EXPECT_EQ(captioned[0].type, static_cast<UINT>(MB_ICONERROR));
    // rfind with position 0 matches only at the start of the text, so this is a prefix test.
    EXPECT_EQ(captioned[1].text.rfind("The file \"cut.mid\" cannot be opened: ", 0), 0u) << captioned[1].text;
    EXPECT_NE(captioned[1].text.find(" (at byte "), std::string::npos) << "a plain byte count";
    EXPECT_EQ(captioned[1].text.find("Error while opening MIDI file"), std::string::npos) << "the reader's own text";
    EXPECT_EQ(wrapper.GetMidi(), nullptr);
    EXPECT_EQ(cut.GetMidi(), nullptr);
}

// A note held for 2,100 measures in a file of one note: it ends with its
// first measure, and the user hears of it under the MIDI caption.
TEST_F(Melvane4DocMidiTest, ANoteHeldForThousandsOfMeasuresIsCutWithAWord)
{
    // BD C3 00 is a variable-length number: 61 * 16384 + 67 * 128 + 0 = 1,008,000 ticks. A file
    // without a time signature counts as 4/4, and at 480 ticks to such a measure that is 2,100
    // measures.
    const char track[] = {0x00, char(0x90), 0x3C, 0x64, char(0xBD), char(0xC3), 0x00, char(0x80), 0x3C, 0x00,
                          0x00, char(0xFF), 0x2F, 0x00};
    // The length is given because the text holds zero bytes, which would end a plain string; the
    // last byte, 14, is the size of track.
    QByteArray bytes("MThd\0\0\0\6\0\1\0\1\0\x78MTrk\0\0\0\x0E", 22);
    bytes.append(track, sizeof(track));
    CMelvane4Doc held;
    ASSERT_TRUE(held.OnOpenDocument(MidiDocPath(Fixture("held.mid", bytes))));
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].text,
              "The file \"held.mid\" holds notes that are held on for so many measures that 1 of them end with their "
              "first measure.");
    EXPECT_EQ(captioned[0].caption, "MIDI file");
}

TEST_F(Melvane4DocMidiTest, SaveAsOfMidiDataOffersTheTwoFormatsAndKeepsTheDocumentsFormat)
{
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(MidiDocPath(Fixture("zero.mid", kMidiDocFormat0))));
    document.SetPathName(MidiDocPath(folder.filePath("zero.mid")), FALSE);
    const QString target = folder.filePath("one.mid");
    JXQtFileDialog::Request asked;
    // The answerer keeps the request for the checks below and returns a format 1 filter through
    // chosen, although the dialog opened on format 0. The format written thus comes from the
    // user's choice, not from the document.
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request& request, QString& chosen) {
        asked = request;
        chosen = JXQtFileDialog::BuildFilter(JXQtFileDialog::kMidiFormat1);
        return QStringList{target};
    });
    document.OnFileSaveAs();
    EXPECT_EQ(asked.filter, JXQtFileDialog::BuildFilter(JXQtFileDialog::kMidiFormat0 | JXQtFileDialog::kMidiFormat1));
    EXPECT_EQ(asked.selectedFilter, JXQtFileDialog::BuildFilter(JXQtFileDialog::kMidiFormat0));
    const QByteArray one = MidiDocRead(target);
    ASSERT_GE(one.size(), 14);
    // The format is a two-byte number at offset 8, high byte first, so byte 9 tells format 0 from
    // format 1.
    EXPECT_EQ(one[9], '\1') << "a format-1 file";
    EXPECT_EQ(document.GetMidi()->GetFileFormat(), 0);
    EXPECT_EQ(document.GetPathName(), MidiDocPath(target));
    EXPECT_EQ(options.GetString(optionLastMidiFolder), MidiDocPath(folder.path() + "/"));
    // A plain save writes the document's own format again.
    document.OnFileSave();
    // The document took the new path but kept format 0, so the plain save turns the same file from
    // format 1 back to 0.
    EXPECT_EQ(MidiDocRead(target)[9], '\0');
    EXPECT_TRUE(MidiDocBoxes().empty());
}

TEST_F(Melvane4DocMidiTest, StoredArticulationChoiceDecidesTheRenditionWrittenWithoutAsking)
{
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(MidiDocPath(kMidiDocSample)));
    document.SetPathName(MidiDocPath(kMidiDocSample), FALSE);
    bool asked = false;
    CMelvane4Doc::SetArticulationsQuestion([&](bool, bool&) {
        asked = true;
        return true;
    });
    // The writer's argument runs against the stored value: 0 is built with 1, and 1 with 0. Whole
    // files are compared byte for byte.
    for (const int keep : {0, 1}) {
        options.SetInt(1442, keep);
        const QString path = folder.filePath(QString("keep%1.mid").arg(keep));
        ASSERT_TRUE(document.SaveAsType(MidiDocPath(path), CMelvane4Doc::saveMidiFormat1, false));
        CMidiFileWriter expected(document.GetMidi());
        ASSERT_TRUE(expected.Build(keep == 0 ? 1 : 0));
        EXPECT_EQ(MidiDocRead(path),
                  QByteArray(reinterpret_cast<const char*>(expected.GetData()), expected.GetLength()))
            << "keep " << keep;
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(document.GetPathName(), MidiDocPath(kMidiDocSample)) << "a score keeps its LNF path";

    // Asked: the answer is stored, and a ticked box stops the asking.
    options.SetBool(1443, TRUE);
    // The loop left 1442 at 1, so the question comes with true preselected. Answering false with
    // the box ticked must store 0 in 1442 and clear 1443.
    CMelvane4Doc::SetArticulationsQuestion([&](bool preselected, bool& dontAsk) {
        EXPECT_TRUE(preselected);
        dontAsk = true;
        return false;
    });
    ASSERT_TRUE(document.SaveAsType(MidiDocPath(folder.filePath("asked.mid")), CMelvane4Doc::saveMidiFormat0, false));
    EXPECT_EQ(options.GetInt(1442), 0);
    EXPECT_FALSE(options.GetBool(1443));
}

TEST_F(Melvane4DocMidiTest, FailedMidiWriteIsReportedAndKeepsTheOldFileAndTheDocumentState)
{
    CMelvane4Doc document;
    const QString old = Fixture("old.mid", kMidiDocFormat0);
    ASSERT_TRUE(document.OnOpenDocument(MidiDocPath(old)));
    document.SetPathName(MidiDocPath(old), FALSE);
    // The flag is set so that a failed save which cleared it would be noticed.
    document.SetModifiedFlag(TRUE);
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    const QString target = locked + "/song.mid";
    MidiDocWrite(target, QByteArray("the user's own file"));
    {
        // The folder is guarded only for the length of this block. If files can be made in it all
        // the same, the save could succeed and the test would prove nothing, so it is skipped.
        ReadOnlyFolder lock(locked);
        if (lock.Leaks())
            GTEST_SKIP() << "this user can write into a read-only folder";
        EXPECT_FALSE(document.SaveAsType(MidiDocPath(target), CMelvane4Doc::saveMidiFormat1, false));
    }
    ASSERT_EQ(MidiDocBoxes().size(), 1u);
    EXPECT_NE(MidiDocBoxes()[0].find("could not be saved"), std::string::npos);
    EXPECT_EQ(MidiDocRead(target), QByteArray("the user's own file"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), MidiDocPath(old));
}

TEST_F(Melvane4DocMidiTest, NewMidiDocumentHasOnePartWithItsTrackAndMeasure)
{
    CMelvane4Doc document;
    ASSERT_TRUE(document.NewMidiDocument());
    ASSERT_TRUE(document.IsMidiOnly());
    ASSERT_EQ(document.GetMidi()->GetPartCount(), 1);
    const CMidiPart& part = *document.GetMidi()->GetPart(0);
    EXPECT_EQ(part.GetTrackCount(false), 2) << "the part's first track and the new one";
    EXPECT_EQ(part.GetSystemCount(), 1);
    EXPECT_NE(document.GetTransaction(), nullptr);
}

// One measure of 2/4: two beamed eighths (C, D), then a quarter (E).
const QByteArray kMidiDocEighths(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"4.0\"><part-list><score-part id=\"P1\"><part-name>Piano</part-name>"
    "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
    "<time><beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
    "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>"
    "<beam number=\"1\">begin</beam></note>"
    "<note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>"
    "<beam number=\"1\">end</beam></note>"
    "<note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration><type>quarter</type></note>"
    "</measure></part></score-partwise>\n");

// Start and played length of every note of the rendition, by pitch.
std::map<int, std::pair<std::int64_t, int>> MidiDocNotes(CMidi& midi)
{
    // The map has one entry per pitch, and a later note of the same pitch replaces an earlier one.
    // In the tied piece 76 therefore stands for the second E.
    std::map<int, std::pair<std::int64_t, int>> notes;
    for (CMidiTrack* track = midi.GetFirstTrack(); track != nullptr; track = midi.GetNextTrack(track))
        for (int m = 0; m < track->GetMeasureCount(); ++m)
            for (CMidiTrackEvent* event : track->GetMeasure(m)->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event))
                    notes[note->GetPitch()] = {note->GetTime(), note->GetDuration()};
    return notes;
}

TEST_F(Melvane4DocMidiTest, DocumentPreferencesSwingThePairsOfBeamedEighthsAndRandomizeInPlace)
{
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(MidiDocPath(Fixture("eighths.musicxml", kMidiDocEighths))));
    // The reference is kept through every change of options below, which requires that
    // ApplyOptionsToScore alters this CMidi and does not replace it.
    CMidi& midi = *document.GetMidi();
    const auto straight = MidiDocNotes(midi);
    ASSERT_EQ(straight.size(), 3u);
    // C5 in MusicXML is pitch 72, so D is 74 and E is 76. A quarter is 120 ticks, an eighth 60.
    EXPECT_EQ(straight.at(72).second, 60);
    EXPECT_EQ(straight.at(74).first - straight.at(72).first, 60);

    document.SetDocumentOption(kDocOptionSwing, 1);
    document.ApplyOptionsToScore();
    ASSERT_NE(midi.GetStyles().FindStyle(20), nullptr);
    const auto swung = MidiDocNotes(midi);
    // The pair still fills 120 ticks, split 2 to 1: C plays from 0 to 80, D starts at 60 + 20 = 80
    // and lasts 40, and E begins at 120 as before.
    EXPECT_EQ(swung.at(72).second, 80) << "long";
    EXPECT_EQ(swung.at(74).first - straight.at(74).first, 20) << "the second starts late";
    EXPECT_EQ(swung.at(74).second, 40) << "and is short";
    EXPECT_EQ(swung.at(76), straight.at(76)) << "the quarter plays as written";

    document.SetDocumentOption(kDocOptionSwing, 0);
    document.ApplyOptionsToScore();
    EXPECT_EQ(midi.GetStyles().FindStyle(20), nullptr);
    EXPECT_EQ(MidiDocNotes(midi), straight);

    // The randomizer switched on twice keeps one style with the new ranges.
    document.SetDocumentOption(kDocOptionRandomizer, 1);
    document.ApplyOptionsToScore();
    // The pointer is kept to see later that new ranges went into this same style and did not make
    // a second one.
    const CMidiStyle* random = midi.GetStyles().FindStyle(21);
    ASSERT_NE(random, nullptr);
    document.SetDocumentOption(kDocOptionRandomTime, 40);
    document.SetDocumentOption(kDocOptionRandomVelocity, 30);
    document.ApplyOptionsToScore();
    ASSERT_EQ(midi.GetStyles().FindStyle(21), random);
    EXPECT_EQ(midi.GetStyles().GetStyles().size(), 1u);
    EXPECT_EQ(static_cast<const CMidiRandomStyle*>(random)->GetTimeRange(), 40);
    EXPECT_EQ(static_cast<const CMidiRandomStyle*>(random)->GetVelocityRange(), 30);
    // Offsets are measured from the straight times, so shifts that piled up from one application
    // to the next could break the bound of 40.
    for (const auto& [pitch, note] : MidiDocNotes(midi))
        EXPECT_LE(std::abs(note.first - straight.at(pitch).first), 40) << pitch;
}

// Two measures of 2/4: two beamed eighths (C, D) and a quarter E tied over
// the bar line into a quarter E, then a quarter F.
const QByteArray kMidiDocTiedEighths(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"4.0\"><part-list><score-part id=\"P1\"><part-name>Piano</part-name>"
    "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2</divisions>"
    "<time><beats>2</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
    "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>"
    "<beam number=\"1\">begin</beam></note>"
    "<note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><type>eighth</type>"
    "<beam number=\"1\">end</beam></note>"
    "<note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration><tie type=\"start\"/>"
    "<type>quarter</type><notations><tied type=\"start\"/></notations></note></measure>"
    "<measure number=\"2\"><note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration>"
    "<tie type=\"stop\"/><type>quarter</type><notations><tied type=\"stop\"/></notations></note>"
    "<note><pitch><step>F</step><octave>5</octave></pitch><duration>2</duration><type>quarter</type></note>"
    "</measure></part></score-partwise>\n");

// The tie links of the rendition: each tied note's start, with the start of
// the note it is tied to.
std::vector<std::pair<std::int64_t, std::int64_t>> MidiDocTies(CMidi& midi)
{
    // A link counts only if both ends agree: the next note must point back to this one. A style
    // that rebuilt one note without repairing its partner would make the pair drop out.
    std::vector<std::pair<std::int64_t, std::int64_t>> ties;
    for (CMidiTrack* track = midi.GetFirstTrack(); track != nullptr; track = midi.GetNextTrack(track))
        for (int m = 0; m < track->GetMeasureCount(); ++m)
            for (CMidiTrackEvent* event : track->GetMeasure(m)->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event))
                    if (CMidiNote* next = note->GetTiedTo(); next != nullptr && next->GetTiedFrom() == note)
                        ties.emplace_back(note->GetTime(), next->GetTime());
    return ties;
}

// Swing and randomizer change the rendition through the playback styles,
// from their commands and from applied preferences alike; the tie over the
// bar line is still a tie afterwards and the rendition comes back whole.
TEST_F(Melvane4DocMidiTest, PlaybackStylesKeepTheTiesOfTheRendition)
{
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(MidiDocPath(Fixture("tied.musicxml", kMidiDocTiedEighths))));
    CMidi& midi = *document.GetMidi();
    const auto straight = MidiDocNotes(midi);
    const auto ties = MidiDocTies(midi);
    ASSERT_EQ(ties.size(), 1u);
    // The first E starts at 120, after the two eighths, and the second at 240, at the bar line.
    EXPECT_EQ(ties[0].second - ties[0].first, 120) << "the quarter E tied into the next measure";

    document.OnSwing();
    EXPECT_NE(midi.GetStyles().FindStyle(20), nullptr);
    EXPECT_NE(MidiDocNotes(midi).at(72), straight.at(72)) << "the eighths swing";
    EXPECT_EQ(MidiDocTies(midi), ties);
    document.OnRandomizer();
    EXPECT_NE(midi.GetStyles().FindStyle(21), nullptr);
    // Random shifts may move the starts, so only the number of ties is compared here.
    EXPECT_EQ(MidiDocTies(midi).size(), 1u);
    // Each command switches its style off again when called a second time. With no style left,
    // notes and ties must equal the snapshots exactly, so nothing random may remain.
    document.OnRandomizer();
    document.OnSwing();
    EXPECT_TRUE(midi.GetStyles().GetStyles().empty());
    EXPECT_EQ(MidiDocTies(midi), ties);
    EXPECT_EQ(MidiDocNotes(midi), straight);

    // The document preferences applied, as the preferences dialog applies them.
    document.SetDocumentOption(kDocOptionSwing, 1);
    document.SetDocumentOption(kDocOptionRandomizer, 1);
    // Both options are applied in one call, which must leave two styles and the one tie.
    document.ApplyOptionsToScore();
    EXPECT_EQ(midi.GetStyles().GetStyles().size(), 2u);
    EXPECT_EQ(MidiDocTies(midi).size(), 1u);
    document.SetDocumentOption(kDocOptionSwing, 0);
    document.SetDocumentOption(kDocOptionRandomizer, 0);
    document.ApplyOptionsToScore();
    EXPECT_EQ(MidiDocTies(midi), ties);
    EXPECT_EQ(MidiDocNotes(midi), straight);
}

} // namespace
} // namespace jx::test
