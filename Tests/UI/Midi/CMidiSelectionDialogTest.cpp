// "Select" driven off-screen over a MIDI-only part of three tracks: what
// stays selected after each way of confirming, the range rules between the
// time edits and the track list, the arrows on the view's grid, and the
// voice list of a score-linked model.
#include "CMidiListParams.h"
#include "CMidiScrView.h"
#include "Controls/ColorConversion.h"
#include "CMidiSelectionDialog.h"
#include "DialogDriver.h"
#include "Support/MidiEditFixture.h"
#include "Support/MidiScoreFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <functional>
#include <string>

namespace jx::test {
namespace {

// Drives the selection dialog through its real Qt widgets over a model of three tracks with four
// notes each, and reads the outcome back from the notes' own selected state. GridView hands the
// dialog the fixture's model and ignores update notifications, so no document is needed. A test
// builds a Dialog and gives DialogDriver the steps to perform while it runs. Selection lives in
// the shared model, so where the starting selection matters it is set before the dialog is built.
// Steps that click no closing button must end the dialog themselves.
class GridView : public CMidiScrView {
public:
    explicit GridView(CMidi& midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return &m_midi; }
    void Update(CView*, LPARAM, CObject*) override {}

private:
    CMidi& m_midi;
};

using Dialog = CMidiSelectionDialog;

// The id must name an existing control, because the result of GetDlgItem is dereferenced directly.
// A control of another widget class yields null.
QListWidget* ListOf(Dialog& dialog, int id)
{
    return qobject_cast<QListWidget*>(dialog.GetDlgItem(id)->HandleWidget());
}

QAbstractButton* ButtonOf(Dialog& dialog, int id)
{
    return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->HandleWidget());
}

QLineEdit* EditOf(Dialog& dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->HandleWidget());
}

// Types the time and leaves the edit.
void TypeTime(Dialog& dialog, int id, const char* text)
{
    QLineEdit* edit = EditOf(dialog, id);
    edit->setText(QString::fromLatin1(text));
    // setText alone does not emit editingFinished, so the focus change is what commits the time.
    // sendEvent delivers at once, which lets the caller check the dialog right after TypeTime
    // returns.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

class MidiSelectionDialog : public MidiEditFixture {
protected:
    // midi belongs to the base fixture and so exists before view binds its reference to it.
    MidiSelectionDialog() : view(midi)
    {
        // All tracks get notes at the same ticks, so a time range picks the same notes on each and
        // only the track number tells them apart.
        for (int track = 0; track < 3; ++track)
            for (int tick : {0, 240, 480, 960})
                AddNote(track, tick, 120, 60 + track);
    }

    // "track:tick" of every selected note.
    std::string Selected()
    {
        // The text runs by track and then by measure, so the expected strings must be in that
        // order. The cast leaves out selected events that are not notes.
        std::string text;
        for (int track = 0; track < 3; ++track)
            for (CMidiMeasure* m = Track(track).GetFirstMeasure(); m; m = m->GetNext())
                for (CMidiTrackEvent* event : m->GetEvents())
                    if (event->IsSelected() && dynamic_cast<CMidiNote*>(event))
                        text += (text.empty() ? "" : " ") + std::to_string(track) + ":" +
                                std::to_string(event->GetTime());
        return text;
    }

    GridView view;
    DialogDriver driver;
};

TEST_F(MidiSelectionDialog, WhatEachConfirmationSelects)
{
    struct Case {
        const char* name;
        std::function<void(Dialog&)> act;
        const char* selected;
    };
    const Case cases[] = {
        {"OK at once: the model's two tracks whole", [](Dialog& d) { DialogDriver::Click(d, IDOK); },
         "1:0 1:240 1:480 1:960 2:0 2:240 2:480 2:960"},
        {"the All button: everything", [](Dialog& d) { DialogDriver::Click(d, Dialog::kAllButtonId); },
         "0:0 0:240 0:480 0:960 1:0 1:240 1:480 1:960 2:0 2:240 2:480 2:960"},
        // Typing From first collapses the range, which lets go of the
        // tracks; the range to To then takes every track.
        {"an event exactly at To is taken",
         [](Dialog& d) {
             // With 480 ticks to a measure and 120 to a beat, 1:3:0 is tick 240 and 2:1:0 is tick
             // 480. The notes at 0 and 960 fall outside, and the one at 480 shows that the end is
             // inclusive.
             TypeTime(d, Dialog::kFromEditId, "1:3:0");
             TypeTime(d, Dialog::kToEditId, "2:1:0");
             DialogDriver::Click(d, IDOK);
         },
         "0:240 0:480 1:240 1:480 2:240 2:480"},
        {"no track left: nothing",
         [](Dialog& d) {
             // Confirming without a track also clears what the model had selected before the
             // dialog opened.
             ListOf(d, Dialog::kTrackListId)->clearSelection();
             DialogDriver::Click(d, IDOK);
         },
         ""},
    };
    for (const Case& c : cases) {
        // Each case resets the model and builds a new dialog, so nothing left by the case before
        // can leak into the next.
        DeselectAll();
        Track(1).Select();
        Track(2).Select();
        // A single note of track 0 does not make the track count as selected: 0:0 is absent from
        // the result of the plain OK case.
        FirstNote(0)->Select();
        Dialog dialog(&midi, &view);
        driver.Run(dialog, {[&] { c.act(dialog); }});
        EXPECT_EQ(Selected(), c.selected) << c.name;
    }
    EXPECT_EQ(history.GetUndoCount(), 0) << "selecting records no step";
}

// The checks form one sequence on a single dialog, each starting from the state the previous step
// left, so their order matters.
TEST_F(MidiSelectionDialog, RangeRulesBetweenTheTimesAndTheTracks)
{
    DeselectAll();
    Dialog dialog(&midi, &view);
    driver.Run(dialog, {[&] {
        DialogDriver::SaveScreenshot(dialog, "midi-selection.png");
        QListWidget* tracks = ListOf(dialog, Dialog::kTrackListId);
        ASSERT_EQ(tracks->count(), 3);
        EXPECT_EQ(ListOf(dialog, Dialog::kVoiceListId)->count(), 16) << "a MIDI-only model lists the channels";
        EXPECT_FALSE(ListOf(dialog, Dialog::kVoiceListId)->isVisible());

        tracks->item(1)->setSelected(true);
        EXPECT_EQ(dialog.m_nFrom, 0);
        // Six measures of 480 ticks give 2880, the end of the model.
        EXPECT_EQ(dialog.m_nTo, 6 * 480) << "an empty range becomes the whole model";
        EXPECT_TRUE(ButtonOf(dialog, Dialog::kFullTimeId)->isChecked());
        tracks->clearSelection();
        EXPECT_EQ(dialog.m_nTo, dialog.m_nFrom) << "no track: To collapses onto From";
        EXPECT_EQ(EditOf(dialog, Dialog::kToEditId)->text(), "1:1:0000");

        // No track is selected at this point, so the three selected rows come from the typed range
        // alone.
        TypeTime(dialog, Dialog::kToEditId, "3:1:0");
        EXPECT_EQ(tracks->selectedItems().size(), 3) << "a range selects every track";
        // All three rows are selected, yet the All button stays unchecked: it does not follow the
        // number of selected rows.
        EXPECT_FALSE(ButtonOf(dialog, Dialog::kTracksAllId)->isChecked());

        // The click releases All, which shows the list with its first voice selected.
        ButtonOf(dialog, Dialog::kVoicesAllId)->click();
        QListWidget* voices = ListOf(dialog, Dialog::kVoiceListId);
        EXPECT_TRUE(voices->isVisible());
        EXPECT_TRUE(voices->item(0)->isSelected());
        // Each row draws its channel's colour as a swatch at its left.
        const QRect second = voices->visualItemRect(voices->item(1));
        const QImage drawn = voices->viewport()->grab().toImage();
        // The sample is taken at the middle of the swatch: in a row 20 pixels high it lies 2 + 10
        // - 2 = 10 pixels from the left edge.
        EXPECT_EQ(QColor(drawn.pixel(second.left() + 2 + second.height() / 2 - 2, second.center().y())),
                  QColorFromColorRef(CMidiChannelParam::GetEntryColour(1, false)));
        ListOf(dialog, Dialog::kVoiceListId)->clearSelection();
        EXPECT_TRUE(ButtonOf(dialog, Dialog::kVoicesAllId)->isChecked()) << "no voice: All again";
        EXPECT_FALSE(ListOf(dialog, Dialog::kVoiceListId)->isVisible());
        dialog.EndDialog(IDCANCEL);
    }});
}

TEST_F(MidiSelectionDialog, ArrowsStepOnTheViewsGrid)
{
    // The step of the arrows comes from the view's snap. With this value one step is a quarter,
    // from 1:1 to 1:2.
    view.SetSnap(22406);
    Dialog dialog(&midi, &view);
    driver.Run(dialog, {[&] {
        ButtonOf(dialog, Dialog::kFullTimeId)->click();
        QScrollBar* from = qobject_cast<QScrollBar*>(dialog.GetDlgItem(Dialog::kFromBarId)->HandleWidget());
        // The add action belongs to a scroll bar's down arrow, so here it lowers the time, while
        // the sub action raises it.
        from->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(EditOf(dialog, Dialog::kFromEditId)->text(), "1:1:0000") << "down at 0 stays";
        from->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(EditOf(dialog, Dialog::kFromEditId)->text(), "1:2:0000") << "up: one quarter";
        EXPECT_FALSE(ButtonOf(dialog, Dialog::kFullTimeId)->isChecked());
        dialog.EndDialog(IDCANCEL);
    }});
}

TEST_F(MidiSelectionDialog, TheViewsSelectCommandRunsTheDialog)
{
    DeselectAll();
    // OnSelect creates its own dialog, so the step has to fetch it through ModalDialog.
    driver.RunCommand([&] { view.OnSelect(); },
                      {[] { DialogDriver::Click(*DialogDriver::ModalDialog(), Dialog::kAllButtonId); }});
    EXPECT_EQ(Selected(), "0:0 0:240 0:480 0:960 1:0 1:240 1:480 1:960 2:0 2:240 2:480 2:960");
}

class ScoreSelectionDialog : public MidiScoreFixture {};

TEST_F(ScoreSelectionDialog, AScoreLinkedModelListsFourVoices)
{
    BuildPart(1, 1);
    // The score is attached before the dialog is built, and the voice list then has 4 rows instead
    // of the 16 channels. The null view shows that the list does not depend on one.
    midi.AttachScore(&score);
    DialogDriver driver;
    Dialog dialog(&midi, nullptr);
    driver.Run(dialog, {[&] {
        EXPECT_EQ(ListOf(dialog, Dialog::kVoiceListId)->count(), 4);
        dialog.EndDialog(IDCANCEL);
    }});
}

} // namespace
} // namespace jx::test
