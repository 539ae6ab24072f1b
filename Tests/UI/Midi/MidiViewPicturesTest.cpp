// The piano roll and the overview drawn over a real score's rendition: the
// pictures carry note bars, and with MELVANE_SCREENSHOT_DIR set they are
// saved for a look.
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "MidiViewTestHosts.h"
#include "ScoreFrameTestSupport.h"

#include <QImage>

namespace jx::test {
namespace {

// Draws the MIDI views over a score from the samples and judges the piano roll and the overview by
// the note-coloured pixels in the picture. SetUp opens the document, takes its MIDI model and
// sizes the host. Each test then creates its view in that host, and DrawAndCount grabs the host
// with the view in it. The event list is checked by its rows and its open editor instead, over the
// score's model and over one from a MIDI file.
const QString kPictureScore = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");
const QString kPictureMidi = QStringLiteral(MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid");

class MidiViewPictures : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        // The base sets up first, as OpenDocument relies on it. A failed assertion in SetUp keeps
        // the test body from running, so the tests can use midi without checking it.
        ScoreFrameTest::SetUp();
        document = OpenDocument(kPictureScore);
        ASSERT_NE(document, nullptr);
        midi = document->GetMidi();
        ASSERT_NE(midi, nullptr);
        ASSERT_GT(midi->GetPartCount(), 0);
        // The same size the tests give their views, so the grab holds the whole view.
        host.m_widget->resize(1000, 420);
    }
    // Draws the host and counts the pixels of the note colour.
    int DrawAndCount(const char* name)
    {
        // Grabbing renders the widget into an image even when it is not shown on a screen.
        const QImage picture = host.m_widget->grab().toImage();
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            picture.save(folder + "/" + name, "PNG");
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == QColor(0xFF, 0, 0) ? 1 : 0;
        return count;
    }

    TimelineHost host;
    CMelvane4Doc* document = nullptr;
    CMidi* midi = nullptr;
};

TEST_F(MidiViewPictures, ThePianoRollShowsATracksNotesOverTheKeyboard)
{
    // Local to the test, so the view is destroyed before the host in the fixture.
    auto view = MakeMidiView<PianoRollTestView>(host, midi, midi->GetPart(0), 1000, 420);
    CMidiTrack* track = view->GetTrack();
    ASSERT_NE(track, nullptr);
    // A selection of a few notes and velocities that vary.
    int index = 0;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && event->GetStatusValue() == midiNoteOn) {
                // The velocities stay between 30 and 126: note 0 gets 30, note 1 gets 47, and note
                // 6 wraps, as 102 % 97 = 5 gives 35.
                note->SetVelocities(30 + (index * 17) % 97, 30 + (index * 17) % 97, false);
                if (index >= 4 && index < 8)
                    note->Select();
                ++index;
            }
    // Velocities and selection were changed behind the view's back, so its bars are built again
    // before the grab.
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    ASSERT_FALSE(view->Rows().empty());
    EXPECT_GT(DrawAndCount("midi-piano-roll.png"), 0);
}

TEST_F(MidiViewPictures, TheOverviewShowsEveryTrackOfThePart)
{
    auto view = MakeMidiView<OverViewTestView>(host, midi, midi->GetPart(0), 1000, 420);
    EXPECT_EQ(view->GetRowEnd(), midi->GetPart(0)->GetTrackCount(false));
    EXPECT_GT(DrawAndCount("midi-overview.png"), 0);
}

TEST_F(MidiViewPictures, TheEventListShowsATrackWithAnOpenEdit)
{
    CMelvane4Doc* file = OpenDocument(kPictureMidi);
    ASSERT_NE(file, nullptr);
    // Shown, so that the header labels the editors line up with are laid out.
    host.m_widget->show();
    struct Case {
        CMidi* model;
        const char* name;
    };
    for (const Case& c : {Case{midi, "midi-event-list-score.png"}, Case{file->GetMidi(), "midi-event-list-file.png"}}) {
        ASSERT_NE(c.model, nullptr);
        auto view = MakeEventListView(host, c.model, 1000, 420);
        CMidiTrack* track = c.model->GetFirstTrack();
        // Stops at the first track with a note, or at null, which the assertion below reports with
        // the picture's name.
        while (track && !track->GetFirstNote())
            track = c.model->GetNextTrack(track);
        ASSERT_NE(track, nullptr) << c.name;
        view->SetTrack(track);
        const int row = view->listBox.FindRow(track->GetFirstNote(), 0);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(view->listBox.BeginEdit(row), 1) << c.name;
        // Lets the editors just opened be laid out and drawn before the picture is taken.
        QCoreApplication::processEvents();
        // The count is ignored here; the call only saves the picture when a folder is set.
        DrawAndCount(c.name);
        EXPECT_GT(view->listBox.GetCount(), 10) << c.name;
    }
}

} // namespace
} // namespace jx::test
