// "Generate Automatic Drumtrack Pattern" over the shared MIDI fixture: the
// drum notes of a range become pattern events, the ranges follow the
// source's measure count, and every refusal keeps the dialog open.
#include "CDrumTrackCreateDialog.h"

#include "AppFolders.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "Controls/JXQtSpinBox.h"
#include "Core/CScoreDocumentCore.h"
#include "DialogDriver.h"
#include "File/CMidiFileReader.h"
#include "File/SmfBytes.h"
#include "Tables/CDrumData.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace jx::test {
namespace {

// Scripts the pattern creation dialog step by step and then judges the pattern it left on disk.
// The fixture parses the MIDI file once and lends that document to the dialogs, while the user's
// pattern folder is emptied before and after a test, so that a pattern from one test can't raise
// the overwrite question in another. Steps fill the real widgets and click OK or Cancel; after Run
// returns, the pattern is loaded by name and its strokes are compared. One test builds a two-part
// document from bytes instead.
const CString kSharedMidi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid";

// Measure and beat count from 0 at the start of the pattern. Offset and length are in thousandths
// of a beat: 60 ticks at 120 ticks a beat give 500. The casts narrow silently, so beat, key and
// velocity must not exceed 255.
tagDrumEvent Stroke(int measure, int beat, int offset, int key, int length, int velocity)
{
    tagDrumEvent event;
    event.measure = static_cast<std::uint16_t>(measure);
    event.beat = static_cast<std::uint8_t>(beat);
    event.offset = static_cast<std::uint16_t>(offset);
    event.key = static_cast<std::uint8_t>(key);
    event.length = static_cast<std::uint16_t>(length);
    event.velocity = static_cast<std::uint8_t>(velocity);
    return event;
}

// Position and duplicates play no part in the match, so a test that cares about the number of
// strokes checks that as well.
bool Contains(const CDrumData& pattern, const tagDrumEvent& wanted)
{
    return std::find(pattern.GetEvents().begin(), pattern.GetEvents().end(), wanted) != pattern.GetEvents().end();
}

QString CreationUserFolder()
{
    return QString::fromUtf8(static_cast<const char*>(GetPatternFolder(kDrumFolderUser)));
}

// A MIDI document read from bytes or a file, kept with its document.
struct LoadedMidi {
    // Declared before the CMidi that is given its address, so the document is built first and
    // destroyed last. The address must stay put, hence the unique_ptr holders.
    CScoreDocumentCore document;
    CMidi midi;
    LoadedMidi() { midi.SetDocument(&document); }
};

class DrumPatternCreation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        shared = std::make_unique<LoadedMidi>();
        CMidiFileReader reader(kSharedMidi);
        ASSERT_TRUE(reader.Read(&shared->midi)) << static_cast<const char*>(reader.GetMessage());
    }
    static void TearDownTestSuite()
    {
        // Released here rather than by the static pointer at exit, so the document is gone before
        // main destroys the application object.
        shared.reset();
        QStandardPaths::setTestModeEnabled(false);
    }
    void SetUp() override { QDir(CreationUserFolder()).removeRecursively(); }
    void TearDown() override
    {
        // One test puts a plain file at this path, which has to go by QFile::remove. When the path
        // is a folder this call fails without effect and the next line clears it.
        QFile::remove(CreationUserFolder());
        QDir(CreationUserFolder()).removeRecursively();
    }

    static QComboBox* Combo(CDrumTrackCreateDialog& dialog, int id)
    {
        return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget());
    }
    static JXQtSpinBox* Spin(CDrumTrackCreateDialog& dialog, int id)
    {
        return dynamic_cast<JXQtSpinBox*>(dialog.GetDlgItem(id)->HandleWidget());
    }
    // Name, source (an item whose text holds it, or "All"), begin, length.
    static void Fill(CDrumTrackCreateDialog& dialog, const char* name, const char* source, int begin, int length)
    {
        dialog.SetDlgItemText(CDrumTrackCreateDialog::kNameId, name);
        QComboBox* tracks = Combo(dialog, CDrumTrackCreateDialog::kTrackId);
        // The loop doesn't stop at a hit, so the last item containing the text wins; without a hit
        // the current choice stays.
        for (int i = 0; i < tracks->count(); ++i)
            if (tracks->itemText(i).contains(QString::fromUtf8(source)))
                tracks->setCurrentIndex(i);
        // Begin goes before length, because it decides how long the range may be.
        Spin(dialog, CDrumTrackCreateDialog::kBeginSpinId)->setValue(begin);
        Spin(dialog, CDrumTrackCreateDialog::kLengthSpinId)->setValue(length);
    }
    // Loads into a fresh object that knows only the name, so the checks see what was written.
    // EXPECT is used because ASSERT can't leave a function that returns a value; after a failed
    // load the test goes on.
    static CDrumData Saved(const char* name)
    {
        CDrumData pattern;
        pattern.SetName(name);
        EXPECT_TRUE(pattern.Load(true));
        return pattern;
    }

    static std::unique_ptr<LoadedMidi> shared;
};

std::unique_ptr<LoadedMidi> DrumPatternCreation::shared;

TEST_F(DrumPatternCreation, TheDrumNotesOfTheRangeBecomeThePattern)
{
    CDrumTrackCreateDialog dialog(&shared->midi);
    // Set before Run so that the dialog opens on this style: "Latin" in the list, category 9 in
    // the saved pattern.
    dialog.m_nStyleIndex = 9;
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
        // Every track in part order, then "All", which is chosen.
        QComboBox* tracks = Combo(dialog, CDrumTrackCreateDialog::kTrackId);
        EXPECT_EQ(tracks->count(), 6);
        EXPECT_EQ(tracks->currentText(), QString("All"));
        EXPECT_EQ(Combo(dialog, CDrumTrackCreateDialog::kStyleId)->currentText(), QString("Latin"));
        // Measures 3 and 4 of the song become measures 0 and 1 of the pattern.
        Fill(dialog, "Twinkle Groove", "All", 3, 2);
        DialogDriver::SaveScreenshot(dialog, "drum-pattern-create.png");
        DialogDriver::Click(dialog, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strName, "Twinkle Groove");
    const CDrumData pattern = Saved("Twinkle Groove");
    EXPECT_EQ(pattern.GetCategory(), 9);
    EXPECT_EQ(pattern.GetBeats(), 4);
    EXPECT_EQ(pattern.GetMeasures(), 2);
    // Per measure: bass drum, snare, bass drum, snare and four off-beat hats.
    EXPECT_EQ(pattern.GetEvents().size(), 16u);
    EXPECT_TRUE(Contains(pattern, Stroke(1, 0, 0, 36, 500, 100)));
    EXPECT_TRUE(Contains(pattern, Stroke(0, 0, 500, 42, 500, 70)));
}

TEST_F(DrumPatternCreation, ATiedDrumNoteCountsOnceWithItsWholeLength)
{
    CDrumTrackCreateDialog dialog(&shared->midi);
    DialogDriver driver;
    ASSERT_EQ(driver.Run(dialog, {[&] {
                  Fill(dialog, "Crash Over", "Drums", 5, 2);
                  DialogDriver::Click(dialog, IDOK);
              }}),
              IDOK);
    const CDrumData pattern = Saved("Crash Over");
    EXPECT_EQ(std::count_if(pattern.GetEvents().begin(), pattern.GetEvents().end(),
                            [](const tagDrumEvent& e) { return e.key == 49; }),
              1);
    // The stroke starts on the last beat of a 4/4 measure and lasts 2000, two beats, so half of it
    // lies past the bar line. Counted per written note it would be two events.
    EXPECT_TRUE(Contains(pattern, Stroke(0, 3, 0, 49, 2000, 110)));
}

TEST_F(DrumPatternCreation, TheRangeStaysWithinTheSourcesMeasures)
{
    CDrumTrackCreateDialog dialog(&shared->midi);
    DialogDriver driver;
    driver.Run(dialog, {[&] {
        // Of 12 measures, 10, 11 and 12 are left: 12 - 10 + 1 = 3 is the length's maximum, and the
        // 5 is cut down to it.
        Fill(dialog, "x", "All", 10, 5);
        EXPECT_EQ(Spin(dialog, CDrumTrackCreateDialog::kLengthSpinId)->value(), 3);
        EXPECT_EQ(Spin(dialog, CDrumTrackCreateDialog::kLengthSpinId)->maximum(), 3);
        EXPECT_EQ(Spin(dialog, CDrumTrackCreateDialog::kBeginSpinId)->maximum(), 12);
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    // SetUp removed the folder, so its absence shows that Cancel wrote nothing.
    EXPECT_FALSE(QDir(CreationUserFolder()).exists());
}

TEST_F(DrumPatternCreation, RefusalsKeepTheDialogOpen)
{
    CDrumData existing;
    existing.SetName("Taken");
    // One stroke is enough to tell the old pattern from the new one, which has 8 after the
    // overwrite.
    existing.AddEvent(Stroke(0, 0, 0, 40, 1000, 80));
    ASSERT_TRUE(existing.Save());

    CDrumTrackCreateDialog dialog(&shared->midi);
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);   // no name
    driver.AnswerMessageBox(IDOK);   // a name that leaves the folder
    driver.AnswerMessageBox(IDOK);   // only melodic notes
    driver.AnswerMessageBox(IDNO);   // keep "Taken"
    driver.AnswerMessageBox(IDYES);  // overwrite it
    // Called at the start of the next step, once the message box is answered and the dialog must
    // be the modal window again.
    const auto stillOpen = [&] { EXPECT_EQ(DialogDriver::ModalDialog(), &dialog); };
    const INT_PTR result = driver.Run(dialog, {
        [&] {
            Fill(dialog, "", "All", 1, 1);
            DialogDriver::Click(dialog, IDOK);
        },
        [&] {
            stillOpen();
            Fill(dialog, "../Escaped", "All", 1, 1);
            DialogDriver::Click(dialog, IDOK);
        },
        [&] {
            stillOpen();
            Fill(dialog, "Melodic", "Melody", 1, 4);
            DialogDriver::Click(dialog, IDOK);
        },
        [&] {
            stillOpen();
            Fill(dialog, "Taken", "Drums", 1, 1);
            DialogDriver::Click(dialog, IDOK);
        },
        [&] {
            stillOpen();
            // The fields are unchanged: after No the same name raises the question again, and Yes
            // now lets the dialog close with IDOK.
            DialogDriver::Click(dialog, IDOK);
        },
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 5u);
    EXPECT_EQ(driver.MessageBoxes()[0], "Please enter name for new style.");
    EXPECT_EQ(driver.MessageBoxes()[1], "Please enter name for new style.");
    EXPECT_EQ(driver.MessageBoxes()[2],
              "There aren't drum events in selected region. Please correct your selection.");
    EXPECT_EQ(driver.MessageBoxes()[3], "Style exist!\nOverwrite previous style definition?");
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(static_cast<const char*>(GetAppDataPath("Escaped.jxd")))));
    EXPECT_EQ(Saved("Taken").GetEvents().size(), 8u);
}

TEST_F(DrumPatternCreation, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    // A file where the user folder should be: no pattern can be written.
    QDir().mkpath(QString::fromUtf8(static_cast<const char*>(GetAppDataPath(""))));
    QFile blocker(CreationUserFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    CDrumTrackCreateDialog dialog(&shared->midi);
    DialogDriver driver;
    driver.AnswerMessageBox(IDOK);
    driver.Run(dialog, {[&] {
                            Fill(dialog, "Nowhere", "Drums", 1, 1);
                            DialogDriver::Click(dialog, IDOK);
                        },
                        [&] {
                            EXPECT_EQ(DialogDriver::ModalDialog(), &dialog);
                            // Another OK would raise a second message with no answer queued, so
                            // the dialog is left by Cancel.
                            DialogDriver::Click(dialog, IDCANCEL);
                        }});
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].find("Error during saving"), std::string::npos);
}

// Two parts of a format-2 file: a 3/4 part with a melody and a 4/4 part
// with one snare at tick 660. Returned with the 3/4 part first.
std::unique_ptr<LoadedMidi> TwoParts()
{
    // At 120 ticks a beat a 3/4 measure has 360 ticks, so the note of 1080 ticks fills three
    // measures, the range the test asks for.
    const SmfData waltz = TrackChunk(Concat({VarLen(0), {0xFF, 0x58, 0x04, 3, 2, 24, 8}, VarLen(0), {0x90, 60, 90},
                                             VarLen(1080), {0x80, 60, 0}, VarLen(0), {0xFF, 0x2F, 0x00}}));
    const SmfData drums = TrackChunk(Concat({VarLen(660), {0x99, 38, 100}, VarLen(60), {0x89, 38, 0}, VarLen(0),
                                             {0xFF, 0x2F, 0x00}}));
    // The test needs the 3/4 part as part 0 without relying on how the reader orders parts, so
    // both chunk orders are tried, each with a fresh document. Null means that reading failed or
    // neither order fits.
    for (bool swapped : {false, true}) {
        auto loaded = std::make_unique<LoadedMidi>();
        const SmfData bytes = swapped ? SmfFileBytes(2, 120, {drums, waltz}) : SmfFileBytes(2, 120, {waltz, drums});
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        if (!reader.ReadLoaded(&loaded->midi))
            return nullptr;
        if (loaded->midi.GetPartCount() == 2 && loaded->midi.GetPart(0)->GetFirstSystem()->GetNumerator() == 3)
            return loaded;
    }
    return nullptr;
}

TEST_F(DrumPatternCreation, AllPlacesOtherPartsNotesInTheFirstPartsMeasuresByTick)
{
    std::unique_ptr<LoadedMidi> loaded = TwoParts();
    ASSERT_NE(loaded, nullptr);
    CDrumTrackCreateDialog dialog(&loaded->midi);
    DialogDriver driver;
    ASSERT_EQ(driver.Run(dialog, {[&] {
                  Fill(dialog, "Two Parts", "All", 1, 3);
                  DialogDriver::Click(dialog, IDOK);
              }}),
              IDOK);
    const CDrumData pattern = Saved("Two Parts");
    // Tick 660 is beat 2 and a half of the second 3/4 measure (beat 1 and a
    // half of the second 4/4 measure in its own part).
    ASSERT_EQ(pattern.GetEvents().size(), 1u);
    // 660 - 360 leaves 300 ticks in measure 1; that is beat 2 with 60 ticks over, and 60 * 1000 /
    // 120 = 500. Measures of 4/4 would give beat 1, from 660 - 480 = 180.
    EXPECT_EQ(pattern.GetEvents()[0], Stroke(1, 2, 500, 38, 500, 100));
    EXPECT_EQ(pattern.GetBeats(), 3);
    EXPECT_EQ(pattern.GetMeasures(), 3);
}

} // namespace
} // namespace jx::test
