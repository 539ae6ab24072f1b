// "MIDI To LNF" driven as a user drives it: its opening state, "None", the
// two grids that keep each other consistent, and its result prepared on a
// single-track file with notes off the grid on two channels.
#include "CMidi2ScoreDialog.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "Controls/JXQtRadioButtonG.h"
#include "Core/CScoreDocumentCore.h"
#include "DialogDriver.h"
#include "File/CMidiFileReader.h"
#include "MidiToScoreOptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <set>

namespace jx::test {
namespace {

// Works the conversion dialog through its widgets and checks what it shows, what its members hold
// after OK, and what the options made from them do to a document. The fixture builds the dialog on
// a document that is still empty; a test first reads a file into it and then runs steps on the
// open dialog. Tests that need further dialogs make their own on the same document. The last test
// follows the whole path, from the options through PrepareMidiForScore to the resulting tracks,
// and changes its document on the way.
const CString kConvertSharedMidi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid";
// The same song's melody and bass (channels 1 and 3) in one track, each
// onset a few ticks off the beat.
const CString kConvertFormatZeroMidi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared-format0.mid";

// A MIDI document read from a file or from bytes, kept with its document.
struct Midi2ScoreData {
    CScoreDocumentCore document;
    CMidi midi;
    Midi2ScoreData() { midi.SetDocument(&document); }
};

class Midi2ScoreDialogTest : public ::testing::Test {
protected:
    // ASSERT needs a function without a result, and a failure ends this helper alone, not the test
    // that called it.
    void Read(const CString& path)
    {
        CMidiFileReader reader(path);
        ASSERT_TRUE(reader.Read(&data.midi)) << static_cast<const char*>(reader.GetMessage());
    }
    void ReadShared() { Read(kConvertSharedMidi); }
    void ReadFormatZero()
    {
        Read(kConvertFormatZeroMidi);
        ASSERT_EQ(data.midi.GetFileFormat(), 0);
    }

    // Null when the dialog has no such control or its widget is of another class. The helpers
    // below use the result directly, so their ids must exist and fit the widget type they ask for.
    template <class Widget>
    Widget* Child(int id)
    {
        CWnd* control = dialog.GetDlgItem(id);
        return control != nullptr ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
    }
    QComboBox* List(int id) { return Child<QComboBox>(id); }
    QString Shown(int id) { return List(id)->currentText(); }
    bool Enabled(int id) { return Child<QWidget>(id)->isEnabled(); }
    bool Checked(int id) { return Child<QAbstractButton>(id)->isChecked(); }
    // The user picks an entry of a list.
    void Choose(int id, int index) { List(id)->setCurrentIndex(index); }
    void Click(int id) { Child<QAbstractButton>(id)->click(); }

    Midi2ScoreData data;
    // Takes the address of data.midi, so it must stay declared after data. It is built before the
    // test reads a file, so the opening state that depends on the file has to be worked out when
    // the dialog opens.
    CMidi2ScoreDialog dialog{&data.midi};
    DialogDriver driver;
};

TEST_F(Midi2ScoreDialogTest, OpensOnTheSixteenthGridWithOneVoiceAndThreeMeasuresALine)
{
    ReadShared();
    const INT_PTR result = driver.Run(dialog, {[&] {
        EXPECT_EQ(Shown(CMidi2ScoreDialog::kNoteOnQuantId), "1/16");
        EXPECT_EQ(Shown(CMidi2ScoreDialog::kDurationQuantId), "1/16");
        EXPECT_TRUE(Checked(CMidi2ScoreDialog::kNoteOffModeId));
        EXPECT_EQ(Child<QLabel>(CMidi2ScoreDialog::kDurationLabelId)->text(), "NoteOff");
        for (int id : {CMidi2ScoreDialog::kShortenId, CMidi2ScoreDialog::kLengthenId, CMidi2ScoreDialog::kJustifyId})
            EXPECT_FALSE(Enabled(id)) << id << ": lengths are evened out only for durations";
        EXPECT_TRUE(Checked(CMidi2ScoreDialog::kJustifyId));
        EXPECT_EQ(Shown(CMidi2ScoreDialog::kMaxVoicesId), "1");
        EXPECT_EQ(Shown(CMidi2ScoreDialog::kMeasuresPerSystemId), "3");
        EXPECT_EQ(Shown(CMidi2ScoreDialog::kSystemsPerPageId), "Auto");
        // "Auto" is the one entry on offer.
        EXPECT_EQ(List(CMidi2ScoreDialog::kSystemsPerPageId)->count(), 1);
        EXPECT_TRUE(Checked(CMidi2ScoreDialog::kSmoothVoicesId));
        EXPECT_TRUE(Checked(CMidi2ScoreDialog::kDivideByBeatsId));
        EXPECT_FALSE(Child<QWidget>(CMidi2ScoreDialog::kTupletsId)->isVisible());
        EXPECT_FALSE(Checked(CMidi2ScoreDialog::kByChannelId)) << "a format-1 file has its tracks";
        EXPECT_FALSE(Enabled(CMidi2ScoreDialog::kByChannelId));
        DialogDriver::SaveScreenshot(dialog, "midi-to-score-dialog.png");
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(Midi2ScoreDialogTest, NoneTakesTheFinestGridAndDisablesTheQuantization)
{
    ReadShared();
    const int lists[] = {CMidi2ScoreDialog::kNoteOnQuantId, CMidi2ScoreDialog::kDurationQuantId};
    // Both mode buttons are in the list too: with None on, the user can't switch between note-offs
    // and durations either.
    const int quantization[] = {CMidi2ScoreDialog::kNoteOnQuantId, CMidi2ScoreDialog::kDurationQuantId,
                                CMidi2ScoreDialog::kNoteOnLabelId,  CMidi2ScoreDialog::kDurationLabelId,
                                CMidi2ScoreDialog::kNoteOffModeId,  CMidi2ScoreDialog::kDurationModeId,
                                CMidi2ScoreDialog::kShortenId,      CMidi2ScoreDialog::kJustifyId};
    driver.Run(dialog, {[&] {
                            Click(CMidi2ScoreDialog::kNoneId);
                            for (int id : lists)
                                EXPECT_EQ(Shown(id), "1/128") << id;
                            for (int id : quantization)
                                EXPECT_FALSE(Enabled(id)) << id;
                            EXPECT_EQ(dialog.GetNoteOnQuantum(), 3);
                            EXPECT_EQ(dialog.GetDurationQuantum(), 3);

                            // The second click takes None back, and both lists return to the 1/16
                            // they showed before the first.
                            Click(CMidi2ScoreDialog::kNoneId);
                            for (int id : lists)
                                EXPECT_EQ(Shown(id), "1/16") << id;
                            EXPECT_TRUE(Enabled(CMidi2ScoreDialog::kNoteOnQuantId));
                            EXPECT_FALSE(Enabled(CMidi2ScoreDialog::kShortenId)) << "still NoteOn / NoteOff";
                            Click(CMidi2ScoreDialog::kDurationModeId);
                            EXPECT_TRUE(Enabled(CMidi2ScoreDialog::kShortenId));
                            EXPECT_EQ(Child<QLabel>(CMidi2ScoreDialog::kDurationLabelId)->text(), "NoteDuration");
                            Click(CMidi2ScoreDialog::kLengthenId);

                            // None follows the onset list. The finest grid for durations leaves it
                            // unchecked; the same choice for onsets checks it and disables the
                            // lists, as a click on None does.
                            Choose(CMidi2ScoreDialog::kDurationQuantId, CMidi2ScoreDialog::kQuant128th);
                            EXPECT_FALSE(Checked(CMidi2ScoreDialog::kNoneId)) << "only the onset grid means None";
                            Choose(CMidi2ScoreDialog::kNoteOnQuantId, CMidi2ScoreDialog::kQuant128th);
                            EXPECT_TRUE(Checked(CMidi2ScoreDialog::kNoneId));
                            EXPECT_FALSE(Enabled(CMidi2ScoreDialog::kNoteOnQuantId));
                            DialogDriver::Click(dialog, IDOK);
                        }});
    EXPECT_EQ(dialog.m_bNoQuantize, 1);
    EXPECT_EQ(dialog.m_nQuantMode, 1);
    EXPECT_EQ(dialog.m_nLengthMode, 1);
    // The dialog's choices reach the converter through these options: both grids are 0 under None,
    // while the duration mode and the lengthening, picked before None came back, are still carried
    // as 1.
    const MidiToScoreOptions options = dialog.GetOptions();
    EXPECT_EQ(options.noteOnGrid, 0);
    EXPECT_EQ(options.secondGrid, 0);
    EXPECT_EQ(options.timing, 1);
    EXPECT_EQ(options.rounding, 1);
    EXPECT_EQ(GetMidiToScoreTolerance(data.midi, options), 1) << "a third of 1/128, at least a tick";
}

TEST_F(Midi2ScoreDialogTest, TheGridsKeepTheDurationFinerAndBothTripletOrNeither)
{
    ReadShared();
    // Positions in the two lists, where a higher number is a finer grid and T marks a triplet
    // grid. In the expected pairs below the duration is as coarse as the onset or coarser, and the
    // two are triplets together or not at all.
    enum : int { q4 = 3, q8 = 4, q8T = 5, q16 = 6, q16T = 7, q32 = 8 };
    struct Case {
        const char* what;
        int noteOn, duration;       // set before the user's choice
        int changed, chosen;        // the list the user changes and the entry
        int wantNoteOn, wantDuration;
        int tuplets;
    };
    // The list the user didn't touch usually gives way, but not in the second case: a 1/8T onset
    // against a 1/4 duration ends with both at 1/8, so the user's own choice changes too. In the
    // third, leaving the triplets for 1/16 moves the duration to plain 1/8, not to 1/16.
    const Case cases[] = {
        {"1/8T onset pulls the duration to 1/8T", q8, q8, CMidi2ScoreDialog::kNoteOnQuantId, q8T, q8T, q8T, 1},
        {"1/8T onset against 1/4 ends at 1/8 and 1/8", q8, q4, CMidi2ScoreDialog::kNoteOnQuantId, q8T, q8, q8, 0},
        {"1/16 onset against 1/8T makes the duration 1/8", q8T, q8T, CMidi2ScoreDialog::kNoteOnQuantId, q16, q16, q8,
         0},
        {"1/16T duration against 1/16 makes the onset 1/16T", q16, q16, CMidi2ScoreDialog::kDurationQuantId, q16T,
         q16T, q16T, 1},
        {"1/32 duration against 1/8 makes the onset 1/32", q8, q8, CMidi2ScoreDialog::kDurationQuantId, q32, q32, q32,
         0},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no choice is carried over from the one before. The
        // fixture's helpers look at its own dialog, hence the separate lookup inside.
        CMidi2ScoreDialog run(&data.midi);
        driver.Run(run, {[&] {
            const auto list = [&](int id) {
                return qobject_cast<QComboBox*>(run.GetDlgItem(id)->HandleWidget());
            };
            // The starting pair is set as the dialog sets it: quietly.
            for (const auto& [id, index] : {std::pair{CMidi2ScoreDialog::kNoteOnQuantId, c.noteOn},
                                            std::pair{CMidi2ScoreDialog::kDurationQuantId, c.duration}}) {
                // With signals on, setting the first list could make the dialog adjust the second
                // before the pair is complete. The blocker ends with each pass of the loop, so the
                // user's choice further down is heard.
                const QSignalBlocker blocker(list(id));
                list(id)->setCurrentIndex(index);
            }
            // The blocked signals told the dialog nothing, so its members are brought in line with
            // the lists by hand. Otherwise it would judge the next change against the old pair.
            run.m_nNoteOnQuant = c.noteOn;
            run.m_nDurationQuant = c.duration;
            list(c.changed)->setCurrentIndex(c.chosen);
            EXPECT_EQ(list(CMidi2ScoreDialog::kNoteOnQuantId)->currentIndex(), c.wantNoteOn) << c.what;
            EXPECT_EQ(list(CMidi2ScoreDialog::kDurationQuantId)->currentIndex(), c.wantDuration) << c.what;
            DialogDriver::Click(run, IDOK);
        }});
        EXPECT_EQ(run.m_nNoteOnQuant, c.wantNoteOn) << c.what;
        EXPECT_EQ(run.m_nDurationQuant, c.wantDuration) << c.what;
        // 1 is expected only where both grids end up as triplets.
        EXPECT_EQ(run.m_bInterpretTuplets, c.tuplets) << c.what;
    }
}

TEST_F(Midi2ScoreDialogTest, FormatZeroSplitsByChannelOntoTheChosenGrid)
{
    ReadFormatZero();
    driver.Run(dialog, {[&] {
        EXPECT_TRUE(Checked(CMidi2ScoreDialog::kByChannelId));
        EXPECT_TRUE(Enabled(CMidi2ScoreDialog::kByChannelId));
        // Entry 4 is 1/8, coarser than the 1/16 onsets.
        Choose(CMidi2ScoreDialog::kDurationQuantId, 4);
        EXPECT_EQ(Shown(CMidi2ScoreDialog::kNoteOnQuantId), "1/16") << "a coarser duration leaves the onsets";
        DialogDriver::Click(dialog, IDOK);
    }});
    EXPECT_EQ(dialog.GetNoteOnQuantum(), 30);
    EXPECT_EQ(dialog.GetDurationQuantum(), 60);
    // A third of the onset grid, 30 / 3 = 10; the duration grid of 60 would give 20.
    EXPECT_EQ(GetMidiToScoreTolerance(data.midi, dialog.GetOptions()), 10);
    // The routine the convert command runs with the result.
    PrepareMidiForScore(data.midi, dialog.GetOptions());
    // The document is changed in place: splitting its single track by channel turns format 0 into
    // format 1.
    EXPECT_EQ(data.midi.GetFileFormat(), 1);
    int notes = 0;
    std::vector<std::set<int>> channels;
    // Collects the channels used by the notes of each track. Other events are passed over by the
    // cast, and a track without notes adds no entry, so it can't upset the comparison below.
    for (CMidiTrack* track = data.midi.GetFirstTrack(); track != nullptr; track = data.midi.GetNextTrack(track)) {
        std::set<int> used;
        for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr; measure = measure->GetNext())
            for (CMidiTrackEvent* event : measure->GetEvents())
                if (auto* note = dynamic_cast<CMidiNote*>(event)) {
                    used.insert(note->GetChannel());
                    ++notes;
                    // The file's onsets lie a few ticks off the beat, so a remainder of 0 shows
                    // that they were moved. 30 ticks are the 1/16 chosen for onsets.
                    EXPECT_EQ(note->GetTime() % 30, 0) << "onset " << note->GetTime() << " off the 1/16 grid";
                }
        if (!used.empty())
            channels.push_back(used);
    }
    // Channels count from 0 here, so the melody's channel 1 and the bass's channel 3 appear as 0
    // and 2, the melody's track first.
    EXPECT_EQ(channels, (std::vector<std::set<int>>{{0}, {2}})) << "one track per channel";
    // The total shows that neither the split nor the move to the grid lost or doubled a note.
    EXPECT_EQ(notes, 42 + 48) << "the melody's and the bass's notes";

    // A second dialog on the converted document shows that the choice by channel depends on the
    // format the document has now, not on the one it was read with.
    CMidi2ScoreDialog again(&data.midi);
    driver.Run(again, {[&] {
        const auto* byChannel = qobject_cast<QAbstractButton*>(again.GetDlgItem(CMidi2ScoreDialog::kByChannelId)->HandleWidget());
        EXPECT_FALSE(byChannel->isChecked()) << "split already";
        EXPECT_FALSE(byChannel->isEnabled());
        DialogDriver::Click(again, IDCANCEL);
    }});
}

} // namespace
} // namespace jx::test
